#pragma once
// Edit masks in the class library's notation ("!99:99;1;_": the mask, whether the literals are kept in
// the text, the blank character) and their Qt input masks. The notation's characters: L letter, l
// optional letter, A letter or digit, a optional one, C any character, c optional one, 0 digit, 9
// optional digit, # optional digit or sign, ":" and "/" the time and date separators of the format
// settings, "_" a blank, ">" upper case, "<" lower case, "<>" no case change, "\" the next character
// literally, "!" (leading blanks) no effect here; anything else is a literal. Any thread.

#include <QList>
#include <QString>

struct TEditMask {
    QString QtMask;           // the Qt input mask, with its blank character ("00:00;_"); empty for none
    bool SaveLiterals = true; // the text holds the literals
    QChar Blank = u'_';       // the blank character shown for an unfilled position
    QList<bool> Literal;      // per position of the shown text: a literal
};

// The Qt form of EditMask; an empty mask gives an empty QtMask.
TEditMask ParseEditMask(const QString& EditMask);
