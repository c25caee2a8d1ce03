#include "XLSGuiMetrics.h"

#include "XLSFont.h"
#include "XLSFormat.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

bool InstallXLSScreenMetrics()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const int dpi = qRound(screen->logicalDotsPerInchY());
    SetXLSScreenDpi(dpi);
    SetXLSTextMeasurer([dpi](const QString& Text, const TFontData& Font) {
        QFont font(GetFontDataName(Font));
        font.setPixelSize(std::max(1, int(std::lround(double(dpi) * Font.Height / 72.0))));
        font.setBold(Font.Bold);
        font.setItalic(Font.Italic);
        font.setUnderline(Font.Underline);
        font.setStrikeOut(Font.StrikeOut);
        const QFontMetrics metrics(font);
        return QSize(metrics.horizontalAdvance(Text), metrics.height());
    });
    return true;
}
