#pragma once
// Characters as a text field counts its size and a text column its length: a surrogate pair is one character,
// anything else (a lone surrogate too) one UTF-16 unit. Any thread.

#include <QString>
#include <QStringView>

namespace rtl {

// The UTF-16 units of the character at At (2 for a surrogate pair, else 1); At lies within Text.
inline qsizetype CharacterUnits(QStringView Text, qsizetype At)
{
    return Text[At].isHighSurrogate() && At + 1 < Text.size() && Text[At + 1].isLowSurrogate() ? 2 : 1;
}
// The characters of Text.
qsizetype CharacterCount(QStringView Text);
// The UTF-16 units of Text's first Count characters (all of Text when it holds fewer).
qsizetype CharactersUnits(QStringView Text, qsizetype Count);
// WrapText counting characters so: MaxCol is a number of characters.
QString WrapTextInCharacters(const QString& Line, const QString& BreakStr, const QString& BreakChars, int MaxCol);

} // namespace rtl
