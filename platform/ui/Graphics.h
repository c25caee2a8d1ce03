#pragma once
// Colours and fonts as the class library keeps them.
//
// TColor is the 32-bit colour $00BBGGRR (red in the lowest byte), kept in files as the signed integer.
// A value with the top bit set names a system colour (clWindow is 0x80000005, written -2147483643),
// resolved through a widget's palette when it paints. The font record holds a font's name, size in
// points, colour and style bits (bold 1, italic 2, underline 4, strike-out 8). Font names the program
// gives ("MS Sans Serif", "Tahoma") are requested by name and resolved by fontconfig. Conversions are
// safe from any thread; measuring and palettes belong to the user-interface thread.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QFontMetrics;

using TColor = qint32;

inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                        clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                        clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                        clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;

// The system colours: 0x80000000 plus the system's colour index.
inline constexpr TColor clSystemColor = TColor(0x80000000u);
inline constexpr TColor clScrollBar = clSystemColor | 0, clBackground = clSystemColor | 1,
                        clActiveCaption = clSystemColor | 2, clInactiveCaption = clSystemColor | 3,
                        clMenu = clSystemColor | 4, clWindow = clSystemColor | 5, clWindowFrame = clSystemColor | 6,
                        clMenuText = clSystemColor | 7, clWindowText = clSystemColor | 8,
                        clCaptionText = clSystemColor | 9, clActiveBorder = clSystemColor | 10,
                        clInactiveBorder = clSystemColor | 11, clAppWorkSpace = clSystemColor | 12,
                        clHighlight = clSystemColor | 13, clHighlightText = clSystemColor | 14,
                        clBtnFace = clSystemColor | 15, clBtnShadow = clSystemColor | 16,
                        clGrayText = clSystemColor | 17, clBtnText = clSystemColor | 18,
                        clInactiveCaptionText = clSystemColor | 19, clBtnHighlight = clSystemColor | 20,
                        cl3DDkShadow = clSystemColor | 21, cl3DLight = clSystemColor | 22,
                        clInfoText = clSystemColor | 23, clInfoBk = clSystemColor | 24,
                        clHotLight = clSystemColor | 26, clGradientActiveCaption = clSystemColor | 27,
                        clGradientInactiveCaption = clSystemColor | 28, clMenuHighlight = clSystemColor | 29,
                        clMenuBar = clSystemColor | 30;
// No colour (transparent) and the control's default colour.
inline constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// The colour's name ("clBlack" for 0, "clWindow", ...), else "$" and 8 upper-case hexadecimal digits
// ("$00FFE9D2").
QString ColorToString(TColor Color);
// A colour name (letter case ignored), "$" or "0x" and hexadecimal digits, or a decimal number.
// Raises EConvertError for anything else.
TColor StringToColor(const QString& S);
// The colour as Qt draws it: a system colour from Palette (clWindow the Base colour, clHighlight the
// Highlight colour, ...), clNone transparent, clDefault an invalid QColor (the widget's own).
QColor ColorToQColor(TColor Color, const QPalette& Palette = QPalette());
// An opaque Qt colour as $00BBGGRR.
TColor QColorToColor(const QColor& Color);

// Font style bits.
inline constexpr int fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

// A font as the class library stores it.
struct TFontRecord {
    QString Name;
    int Size = 8; // points
    TColor Color = clWindowText;
    int Style = 0; // fsBold | fsItalic | fsUnderline | fsStrikeOut

    QFont ToQFont() const;
    // Name, size and style of Font; Color as given.
    static TFontRecord FromQFont(const QFont& Font, TColor Color = clWindowText);
    bool operator==(const TFontRecord&) const = default;
};

namespace ui {
// The width in pixels of Text drawn in Font (user-interface thread).
int TextWidth(const QString& Text, const QFont& Font);
inline int TextWidth(const QString& Text, const TFontRecord& Font) { return TextWidth(Text, Font.ToQFont()); }

// Whether Text is a file or folder path: it begins at a root ("/", a network share's "\\", "~/", or a
// drive: "C:\" or "C:/").
bool IsPath(const QString& Text);
// The shortest form of a path that still names its file or folder: an ellipsis and the path's last part
// with the separator before it ("…/yedek.zip", "…/Muhasebe Bölümü/"); Path itself when it has no folder part.
QString PathTail(const QString& Path);
// Text as it fits Width pixels of Metrics: whole when it fits; a path keeps its last part whole, and as much
// of its beginning as fits, with an ellipsis between ("/home/ye…/Muhasebe/yedek.zip"; a last part wider
// than Width itself is shortened in its middle); any other text ends in an ellipsis.
QString ElideText(const QString& Text, const QFontMetrics& Metrics, int Width);
} // namespace ui
