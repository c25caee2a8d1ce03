#include "FittedText.h"

#include <QLabel>

#include <algorithm>

namespace app {

namespace {

const QChar kEllipsis(0x2026);

} // namespace

void ShowFitted(QLabel* Label, const QString& Text, Qt::TextElideMode Mode)
{
    const QString shown = Label->fontMetrics().elidedText(Text, Mode, Label->contentsRect().width());
    Label->setText(shown);
    Label->setToolTip(shown == Text ? QString() : Text);
}

void ShowWrappedFitted(QLabel* Label, const QString& Text, int MinHeight, int MaxHeight)
{
    const int width = Label->width();
    Label->setText(Text);
    Label->setToolTip(QString());
    const int needed = Label->heightForWidth(width);
    Label->resize(width, std::clamp(needed, MinHeight, std::max(MinHeight, MaxHeight)));
    if (needed <= Label->height())
        return;
    // The longest start of the text that fits with the ellipsis.
    int fits = 0, cut = int(Text.size());
    while (fits + 1 < cut) {
        const int middle = (fits + cut) / 2;
        Label->setText(Text.left(middle) + kEllipsis);
        (Label->heightForWidth(width) <= Label->height() ? fits : cut) = middle;
    }
    Label->setText(Text.left(fits) + kEllipsis);
    Label->setToolTip(Text);
}

} // namespace app
