#include "Graphics.h"

#include "ColorNames.h"
#include "Exceptions.h"
#include "SysUtils.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>
#include <limits>

namespace {

struct ColorName {
    TColor Color;
    const char* Name;
};

// The class library's colour names, in its order.
constexpr std::array<ColorName, 52> kColorNames = {{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
}};

} // namespace

QList<std::pair<QString, TColor>> ColorNameList()
{
    QList<std::pair<QString, TColor>> names;
    for (const ColorName& c : kColorNames)
        names.push_back({QString::fromLatin1(c.Name), c.Color});
    return names;
}

namespace {

template <class F>
bool forEachName(F&& f)
{
    return std::any_of(kColorNames.cbegin(), kColorNames.cend(), f);
}

bool parseHex(QStringView Digits, quint32& Value)
{
    if (Digits.isEmpty() || Digits.size() > 8)
        return false;
    quint32 v = 0;
    for (QChar c : Digits) {
        const int d = rtl::hexDigitValue(c);
        if (d < 0)
            return false;
        v = v * 16 + quint32(d);
    }
    Value = v;
    return true;
}

// The palette colour that stands for system colour Index.
QColor systemColor(int Index, const QPalette& P)
{
    switch (Index) {
    case 5: return P.color(QPalette::Active, QPalette::Base);               // clWindow
    case 8: return P.color(QPalette::Active, QPalette::Text);               // clWindowText
    case 15: return P.color(QPalette::Active, QPalette::Button);            // clBtnFace
    case 18: return P.color(QPalette::Active, QPalette::ButtonText);        // clBtnText
    case 13:                                                                 // clHighlight
    case 29: return P.color(QPalette::Active, QPalette::Highlight);         // clMenuHighlight
    case 14: return P.color(QPalette::Active, QPalette::HighlightedText);   // clHighlightText
    case 17: return P.color(QPalette::Disabled, QPalette::Text);            // clGrayText
    case 23: return P.color(QPalette::Active, QPalette::ToolTipText);       // clInfoText
    case 24: return P.color(QPalette::Active, QPalette::ToolTipBase);       // clInfoBk
    case 16: return P.color(QPalette::Active, QPalette::Dark);              // clBtnShadow
    case 20: return P.color(QPalette::Active, QPalette::Light);             // clBtnHighlight
    case 21:                                                                 // cl3DDkShadow
    case 6: return P.color(QPalette::Active, QPalette::Shadow);             // clWindowFrame
    case 22: return P.color(QPalette::Active, QPalette::Midlight);          // cl3DLight
    case 7:                                                                  // clMenuText
    case 9: return P.color(QPalette::Active, QPalette::WindowText);         // clCaptionText
    case 2:                                                                  // clActiveCaption
    case 27: return P.color(QPalette::Active, QPalette::Highlight);         // clGradientActiveCaption
    case 3:                                                                  // clInactiveCaption
    case 28: return P.color(QPalette::Inactive, QPalette::Highlight);       // clGradientInactiveCaption
    case 19: return P.color(QPalette::Inactive, QPalette::HighlightedText); // clInactiveCaptionText
    case 26: return P.color(QPalette::Active, QPalette::Link);              // clHotLight
    case 0:                                                                  // clScrollBar
    case 12:                                                                 // clAppWorkSpace
    case 1: return P.color(QPalette::Active, QPalette::Mid);                // clBackground
    default: return P.color(QPalette::Active, QPalette::Window);            // menus, borders, the rest
    }
}

} // namespace

QString ColorToString(TColor Color)
{
    QString name;
    forEachName([&](const ColorName& c) {
        if (c.Color != Color)
            return false;
        name = QLatin1String(c.Name);
        return true;
    });
    if (!name.isEmpty())
        return name;
    return QStringLiteral("$") + QStringLiteral("%1").arg(quint32(Color), 8, 16, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const QString& S)
{
    TColor color = 0;
    if (forEachName([&](const ColorName& c) {
            if (S.compare(QLatin1String(c.Name), Qt::CaseInsensitive) != 0)
                return false;
            color = c.Color;
            return true;
        }))
        return color;
    const QString s = S.trimmed();
    quint32 hex = 0;
    if (s.startsWith(u'$') && parseHex(QStringView(s).mid(1), hex))
        return TColor(hex);
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) && parseHex(QStringView(s).mid(2), hex))
        return TColor(hex);
    bool ok = false;
    const qint64 value = s.toLongLong(&ok, 10);
    if (ok && value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<quint32>::max())
        return TColor(quint32(value));
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(S));
}

QColor ColorToQColor(TColor Color, const QPalette& Palette)
{
    if (Color == clNone)
        return QColor(Qt::transparent);
    if (Color == clDefault)
        return QColor();
    if (quint32(Color) & 0x80000000u)
        return systemColor(int(quint32(Color) & 0xFF), Palette);
    const quint32 c = quint32(Color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

TColor QColorToColor(const QColor& Color)
{
    return TColor(quint32(Color.red()) | (quint32(Color.green()) << 8) | (quint32(Color.blue()) << 16));
}

QFont TFontRecord::ToQFont() const
{
    QFont font(Name);
    if (Size > 0)
        font.setPointSize(Size);
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
    return font;
}

TFontRecord TFontRecord::FromQFont(const QFont& Font, TColor Color)
{
    TFontRecord f;
    f.Name = Font.family();
    f.Size = Font.pointSize() > 0 ? Font.pointSize() : qRound(Font.pointSizeF());
    f.Color = Color;
    f.Style = (Font.bold() ? fsBold : 0) | (Font.italic() ? fsItalic : 0) | (Font.underline() ? fsUnderline : 0)
              | (Font.strikeOut() ? fsStrikeOut : 0);
    return f;
}

namespace ui {

int TextWidth(const QString& Text, const QFont& Font)
{
    return QFontMetrics(Font).horizontalAdvance(Text);
}

namespace {

bool isSeparator(QChar C)
{
    return C == u'/' || C == u'\\';
}

// Where the path's last part begins: the separator before it (a folder's own trailing separator belongs to
// its part); -1 when it has none.
qsizetype lastPartSeparator(const QString& Path)
{
    qsizetype end = Path.size() - 1;
    if (end > 0 && isSeparator(Path[end]))
        --end;
    for (qsizetype i = end; i > 0; --i)
        if (isSeparator(Path[i]))
            return i;
    return -1;
}

} // namespace

bool IsPath(const QString& Text)
{
    if (Text.isEmpty())
        return false;
    if (isSeparator(Text[0]))
        return true;
    if (Text.startsWith(QLatin1String("~/")))
        return true;
    return Text.size() >= 3 && Text[0].isLetter() && Text[1] == u':' && isSeparator(Text[2]);
}

QString PathTail(const QString& Path)
{
    const qsizetype separator = lastPartSeparator(Path);
    return separator <= 0 ? Path : QString(QChar(0x2026)) + Path.mid(separator);
}

QString ElideText(const QString& Text, const QFontMetrics& Metrics, int Width)
{
    if (Metrics.horizontalAdvance(Text) <= Width)
        return Text;
    const qsizetype separator = IsPath(Text) ? lastPartSeparator(Text) : -1;
    if (separator <= 0)
        return Metrics.elidedText(Text, IsPath(Text) ? Qt::ElideMiddle : Qt::ElideRight, Width);
    const QString last = Text.mid(separator); // with the separator before it
    const int room = Width - Metrics.horizontalAdvance(last);
    if (room < Metrics.horizontalAdvance(QChar(0x2026)))
        return Metrics.elidedText(last.mid(1), Qt::ElideMiddle, Width);
    const QString head = Metrics.elidedText(Text.left(separator), Qt::ElideRight, room);
    return (head.isEmpty() ? QString(QChar(0x2026)) : head) + last;
}

} // namespace ui
