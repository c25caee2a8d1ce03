#pragma once
// Texts in labels of a fixed size (the progress window's values, the disk strip's names and notes): a text
// that does not fit is shortened with an ellipsis and the label's tooltip holds the whole text; a text that
// fits shows as it is, without a tooltip. User-interface thread.

#include <QString>

#include <Qt>

class QLabel;

namespace app {

// One line: Text shortened where Mode says (ElideMiddle keeps both ends of a path) to the label's width.
void ShowFitted(QLabel* Label, const QString& Text, Qt::TextElideMode Mode);

// A word-wrapped label: the label takes the height Text needs, between MinHeight and MaxHeight (its width
// stays); what still does not fit ends in an ellipsis.
void ShowWrappedFitted(QLabel* Label, const QString& Text, int MinHeight, int MaxHeight);

} // namespace app
