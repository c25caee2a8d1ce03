#include "Characters.h"

namespace rtl {

qsizetype CharacterCount(QStringView Text)
{
    qsizetype count = 0;
    for (qsizetype at = 0; at < Text.size(); at += CharacterUnits(Text, at))
        ++count;
    return count;
}

qsizetype CharactersUnits(QStringView Text, qsizetype Count)
{
    qsizetype units = 0;
    for (qsizetype characters = 0; characters < Count && units < Text.size(); ++characters)
        units += CharacterUnits(Text, units);
    return units;
}

} // namespace rtl
