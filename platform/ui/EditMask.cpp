#include "EditMask.h"

#include "FormatSettings.h"

namespace {

// Characters that the Qt mask reads as rules: a literal one must be escaped there.
bool isQtMaskRule(QChar c)
{
    return QStringLiteral("AaNnXx90DdHhBb#><!\\[]{};").contains(c);
}

void addLiteral(TEditMask& Mask, QChar c)
{
    if (isQtMaskRule(c))
        Mask.QtMask += u'\\';
    Mask.QtMask += c;
    Mask.Literal << true;
}

void addInput(TEditMask& Mask, QChar QtRule)
{
    Mask.QtMask += QtRule;
    Mask.Literal << false;
}

} // namespace

TEditMask ParseEditMask(const QString& EditMask)
{
    TEditMask mask;
    // The mask ends at the first ";" that is not escaped; the save-literals flag and the blank follow.
    qsizetype end = 0;
    for (; end < EditMask.size(); ++end) {
        if (EditMask.at(end) == u'\\') {
            ++end;
            continue;
        }
        if (EditMask.at(end) == u';')
            break;
    }
    const QString body = EditMask.left(end);
    if (body.isEmpty())
        return mask;
    const QStringList tail = EditMask.mid(end + 1).split(u';');
    if (end < EditMask.size() && !tail.value(0).isEmpty())
        mask.SaveLiterals = tail.value(0).at(0) != u'0';
    if (tail.size() > 1 && !tail.at(1).isEmpty())
        mask.Blank = tail.at(1).at(0);

    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        switch (c.unicode()) {
        case '!': break;
        case '>': mask.QtMask += u'>'; break;
        case '<':
            if (i + 1 < body.size() && body.at(i + 1) == u'>') {
                mask.QtMask += u'!';
                ++i;
                break;
            }
            mask.QtMask += u'<';
            break;
        case '\\':
            if (i + 1 < body.size())
                addLiteral(mask, body.at(++i));
            break;
        case 'L': addInput(mask, u'A'); break;
        case 'l': addInput(mask, u'a'); break;
        case 'A': addInput(mask, u'N'); break;
        case 'a': addInput(mask, u'n'); break;
        case 'C': addInput(mask, u'X'); break;
        case 'c': addInput(mask, u'x'); break;
        case '0': addInput(mask, u'9'); break;
        case '9': addInput(mask, u'0'); break;
        case '#': addInput(mask, u'#'); break;
        case ':': addLiteral(mask, FormatSettings.TimeSeparator); break;
        case '/': addLiteral(mask, FormatSettings.DateSeparator); break;
        case '_': addLiteral(mask, u' '); break;
        default: addLiteral(mask, c); break;
        }
    }
    mask.QtMask += u';';
    mask.QtMask += mask.Blank;
    return mask;
}
