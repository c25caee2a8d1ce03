#include "PSMessages.h"

TPSPascalCompilerMessage::TPSPascalCompilerMessage(QString text, QString fileName, int pos, int row, int col)
    : FText(std::move(text)), FFileName(std::move(fileName)), FPos(pos), FRow(row), FCol(col)
{
}

QString TPSPascalCompilerMessage::MessageToString() const
{
    if (FRow <= 0)
        return QStringLiteral("%1: %2").arg(KindName(), FText);
    const QString place = QStringLiteral("%1:%2").arg(FRow).arg(FCol);
    if (FFileName.isEmpty())
        return QStringLiteral("%1 (%2): %3").arg(KindName(), place, FText);
    return QStringLiteral("%1 (%2 %3): %4").arg(KindName(), FFileName, place, FText);
}
