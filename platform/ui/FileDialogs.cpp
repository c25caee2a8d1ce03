#include "FileDialogs.h"

#include "DialogParent.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// A non-native dialog over the running modal window: Qt's own dialog takes input there and can be
// driven without a desktop.
void prepare(QFileDialog& Dialog)
{
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
}

// The dialog's first chosen name, or an empty text when it was cancelled.
QString run(QFileDialog& Dialog)
{
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return QString();
    return Dialog.selectedFiles().constFirst();
}

} // namespace

// ---------------------------------------------------------------- TJvSelectDirectory

TJvSelectDirectory::TJvSelectDirectory(QObject* AOwner) : QObject(AOwner) {}

bool TJvSelectDirectory::Execute()
{
    QFileDialog dialog(qo::dialogParent());
    prepare(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!FDirectory.isEmpty() && QFileInfo(FDirectory).isDir())
        dialog.setDirectory(FDirectory);
    const QString chosen = run(dialog);
    if (chosen.isEmpty())
        return false;
    FDirectory = chosen;
    return true;
}

// ---------------------------------------------------------------- TOpenDialog

TOpenDialog::TOpenDialog(QObject* AOwner) : QObject(AOwner) {}

QStringList TOpenDialog::NameFilters(const QString& Filter)
{
    QStringList filters;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString masks = i + 1 < parts.size() ? parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(' ')
                                             : QString();
        if (description.isEmpty() && masks.trimmed().isEmpty())
            continue;
        if (masks.trimmed().isEmpty())
            masks = QStringLiteral("*");
        const QString suffix = QStringLiteral("(%1)").arg(masks);
        if (description.isEmpty())
            filters << masks;
        else if (description.endsWith(suffix))
            filters << description;
        else
            filters << description + QLatin1Char(' ') + suffix;
    }
    return filters;
}

bool TOpenDialog::Execute()
{
    QFileDialog dialog(qo::dialogParent());
    prepare(dialog);
    // As the class library's open dialog by default, a typed name need not name an existing file.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!FFilter.isEmpty())
        dialog.setNameFilters(NameFilters(FFilter));
    if (!FFileName.isEmpty())
        dialog.selectFile(FFileName);
    const QString chosen = run(dialog);
    if (chosen.isEmpty())
        return false;
    FFileName = chosen;
    return true;
}
