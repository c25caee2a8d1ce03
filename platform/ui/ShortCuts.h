#pragma once
// Shortcut texts as the class library writes them in the shortcut files: modifiers "Shift+", "Ctrl+" and
// "Alt+" (written in this order, read in any), then a key: "F1" to "F12", letters, digits, "BkSp",
// "Tab", "Esc", "Enter", "Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down", "Ins",
// "Del" ("Ctrl+F2", "Shift+Ins", "PgDn"). The names come from a table of our own: Qt's own names differ
// (QKeySequence::fromString("PgDn") is empty). Any thread.

#include <QKeySequence>
#include <QString>

// The text of ShortCut's first key; empty for no shortcut or a key without a name here.
QString ShortCutToText(const QKeySequence& ShortCut);
// The shortcut Text names, read without regard to letter case; an empty sequence for an empty text or
// one that names no key ("Ctrl+Xyz").
QKeySequence TextToShortCut(const QString& Text);
