// Colours, fonts and shortcut texts as the class library writes them, and colours as they paint.

#include "Edits.h"
#include "Exceptions.h"
#include "Graphics.h"
#include "Panel.h"
#include "ShortCuts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

TEST(ShortCutTexts, ReadAndWrittenAsTheClassLibraryDoes)
{
    const struct {
        const char* text;
        QKeyCombination key;
    } table[] = {
        {"Ctrl+F2", Qt::CTRL | Qt::Key_F2},
        {"Alt+F2", Qt::ALT | Qt::Key_F2},
        {"Ctrl+Alt+F9", Qt::CTRL | Qt::ALT | Qt::Key_F9},
        {"Shift+Ins", Qt::SHIFT | Qt::Key_Insert},
        {"Shift+Ctrl+Del", Qt::SHIFT | Qt::CTRL | Qt::Key_Delete},
        {"PgUp", QKeyCombination(Qt::Key_PageUp)},
        {"PgDn", QKeyCombination(Qt::Key_PageDown)},
        {"Home", QKeyCombination(Qt::Key_Home)},
        {"End", QKeyCombination(Qt::Key_End)},
        {"Esc", QKeyCombination(Qt::Key_Escape)},
        {"Enter", QKeyCombination(Qt::Key_Return)},
        {"Tab", QKeyCombination(Qt::Key_Tab)},
        {"BkSp", QKeyCombination(Qt::Key_Backspace)},
        {"Space", QKeyCombination(Qt::Key_Space)},
        {"Up", QKeyCombination(Qt::Key_Up)},
        {"Down", QKeyCombination(Qt::Key_Down)},
        {"Left", QKeyCombination(Qt::Key_Left)},
        {"Right", QKeyCombination(Qt::Key_Right)},
        {"F1", QKeyCombination(Qt::Key_F1)},
        {"F12", QKeyCombination(Qt::Key_F12)},
        {"Ctrl+S", Qt::CTRL | Qt::Key_S},
        {"Alt+7", Qt::ALT | Qt::Key_7},
    };
    for (const auto& row : table) {
        const QString text = QString::fromLatin1(row.text);
        EXPECT_EQ(TextToShortCut(text), QKeySequence(row.key)) << row.text;
        EXPECT_EQ(ShortCutToText(QKeySequence(row.key)), text) << row.text;
    }
    // Read without regard to case; the modifiers in any order.
    EXPECT_EQ(TextToShortCut(QStringLiteral("pgdn")), QKeySequence(Qt::Key_PageDown));
    EXPECT_EQ(TextToShortCut(QStringLiteral("ctrl+f2")), QKeySequence(Qt::CTRL | Qt::Key_F2));
    EXPECT_EQ(TextToShortCut(QStringLiteral("Alt+Ctrl+F9")), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F9));
    // Texts that name no key give no shortcut.
    for (const char* none : {"", "Ctrl+Xyz", "Ctrl+", "F13", "F0", "Strg+F2", "Ctrl+F2x"})
        EXPECT_TRUE(TextToShortCut(QString::fromLatin1(none)).isEmpty()) << none;
    EXPECT_EQ(ShortCutToText(QKeySequence()), QString());
    EXPECT_EQ(ShortCutToText(QKeySequence(Qt::Key_Print)), QString());
}

TEST(ColourTexts, NamesHexadecimalAndNumbersBothWays)
{
    EXPECT_EQ(clWindow, TColor(0x80000005u));
    EXPECT_EQ(clWindow, -2147483643);
    const struct {
        const char* text;
        TColor color;
    } table[] = {
        {"clBlack", 0},
        {"clWindow", clWindow},
        {"clBtnFace", clBtnFace},
        {"clInfoBk", clInfoBk},
        {"clRed", 0x0000FF},
        {"clNone", clNone},
        {"$00FFE9D2", 0x00FFE9D2},
        {"$80000063", TColor(0x80000063u)}, // a system colour without a name
    };
    for (const auto& row : table) {
        EXPECT_EQ(ColorToString(row.color), QString::fromLatin1(row.text)) << row.text;
        EXPECT_EQ(StringToColor(QString::fromLatin1(row.text)), row.color) << row.text;
    }
    EXPECT_EQ(StringToColor(QStringLiteral("123")), 123);
    EXPECT_EQ(StringToColor(QStringLiteral("-2147483643")), clWindow); // as files keep it
    EXPECT_EQ(StringToColor(QStringLiteral("CLWINDOW")), clWindow);
    EXPECT_EQ(StringToColor(QStringLiteral("$ff")), 0xFF);
    for (const char* bad : {"xyz", "", "$", "$GG", "$123456789", "12a", "99999999999"})
        EXPECT_THROW(StringToColor(QString::fromLatin1(bad)), EConvertError) << bad;
}

TEST(Colours, APanelPaintsItsColourAndSystemColoursComeFromThePalette)
{
    TsPanel panel;
    panel.resize(40, 30);
    panel.SetColor(0x00FFE9D2);
    EXPECT_EQ(panel.grab().toImage().pixelColor(20, 15), QColor(210, 233, 255));

    panel.SetColor(clWindow);
    EXPECT_EQ(panel.grab().toImage().pixelColor(20, 15), panel.palette().color(QPalette::Base));
    EXPECT_EQ(panel.palette().color(QPalette::Base), QColor(0xff, 0xff, 0xff)); // offscreen's palette
    QPalette own = panel.palette();
    own.setColor(QPalette::Base, QColor(0x12, 0x34, 0x56));
    panel.setPalette(own);
    EXPECT_EQ(panel.grab().toImage().pixelColor(20, 15), QColor(0x12, 0x34, 0x56));

    EXPECT_EQ(ColorToQColor(clHighlight, QApplication::palette()), QApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(ColorToQColor(0x00FFE9D2), QColor(210, 233, 255));
    EXPECT_EQ(QColorToColor(QColor(210, 233, 255)), 0x00FFE9D2);

    // An edit's Color paints its background; clWindow brings back the palette's.
    TCustomEdit edit;
    edit.resize(80, 24);
    edit.SetColor(clYellow);
    EXPECT_EQ(edit.grab().toImage().pixelColor(40, 12), QColor(255, 255, 0));
    edit.SetColor(clWindow);
    EXPECT_EQ(edit.grab().toImage().pixelColor(40, 12), QApplication::palette(&edit).color(QPalette::Base));
}

TEST(Fonts, TheRecordConvertsBothWaysAndMeasuresWithTheFontItNames)
{
    TFontRecord record;
    record.Name = QStringLiteral("Tahoma");
    record.Size = 10;
    record.Color = clNavy;
    record.Style = fsBold | fsUnderline;
    const QFont font = record.ToQFont();
    EXPECT_EQ(font.family(), QStringLiteral("Tahoma")); // requested by name, resolved by fontconfig
    EXPECT_EQ(font.pointSize(), 10);
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_EQ(TFontRecord::FromQFont(font, clNavy), record);

    const QString text = QStringLiteral("Yedekleme Görevleri");
    TFontRecord regular = record;
    regular.Style = 0;
    EXPECT_GT(ui::TextWidth(text, record), 0);
    EXPECT_EQ(ui::TextWidth(text, record), ui::TextWidth(text, font));
    EXPECT_GT(ui::TextWidth(text + text, regular), ui::TextWidth(text, regular));
    EXPECT_EQ(ui::TextWidth(QString(), record), 0);
}

// A text that does not fit its room ends in an ellipsis; a path keeps its file or folder name whole and
// as much of its beginning as fits; a name wider than the room itself is shortened in its middle.
TEST(ElidedTexts, PathsKeepTheirFileOrFolderNameAndOtherTextsEndInAnEllipsis)
{
    const QFontMetrics metrics(QApplication::font());
    const QString ellipsis(QChar(0x2026));
    const QString file = QStringLiteral("/home/yedek/Şirket Belgeleri/Muhasebe Bölümü/Muhasebe_2024_06_03.zip");
    const QString folder = QStringLiteral("C:\\Yedekler\\Günlük Dizin Yedekleri\\Muhasebe Bölümü\\");
    const QString message = QStringLiteral("Bulut sunucusuna gönderim başarısız oldu: bağlantı kapandı.");
    const auto width = [&](const QString& Text) { return metrics.horizontalAdvance(Text); };

    EXPECT_TRUE(ui::IsPath(file));
    EXPECT_TRUE(ui::IsPath(folder));
    EXPECT_TRUE(ui::IsPath(QStringLiteral("\\\\sunucu\\paylaşım\\a.fdb")));
    EXPECT_TRUE(ui::IsPath(QStringLiteral("~/yedek.zip")));
    EXPECT_FALSE(ui::IsPath(message));
    EXPECT_FALSE(ui::IsPath(QStringLiteral("URETIM_PLANLAMA")));
    EXPECT_FALSE(ui::IsPath(QString()));
    EXPECT_EQ(ui::PathTail(file), ellipsis + QStringLiteral("/Muhasebe_2024_06_03.zip"));
    EXPECT_EQ(ui::PathTail(folder), ellipsis + QStringLiteral("\\Muhasebe Bölümü\\"));
    EXPECT_EQ(ui::PathTail(QStringLiteral("yedek.zip")), QStringLiteral("yedek.zip"));

    const struct {
        const char* What;
        QString Text;
        int Room;
        QString Starts; // what the shown text begins with
        QString Ends;   // and ends with
        bool Elided;
    } cases[] = {
        {"a path that fits", file, width(file), file, file, false},
        {"a path a little too long", file, width(file) - 30, QStringLiteral("/home/yedek/"),
         QStringLiteral("/Muhasebe_2024_06_03.zip"), true},
        {"a path with room for its name only", file, width(ui::PathTail(file)) + 2, ellipsis,
         QStringLiteral("/Muhasebe_2024_06_03.zip"), true},
        {"a folder", folder, width(folder) / 2 + 20, QStringLiteral("C:\\"), QStringLiteral("\\Muhasebe Bölümü\\"),
         true},
        {"a name wider than the room", file, width(QStringLiteral("Muhasebe_2024")), QStringLiteral("Mu"),
         QStringLiteral("03.zip"), true},
        {"a message", message, width(message) / 2, QStringLiteral("Bulut"), ellipsis, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QString shown = ui::ElideText(c.Text, metrics, c.Room);
        EXPECT_LE(width(shown), c.Room) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(c.Starts)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.Ends)) << shown.toStdString();
        EXPECT_EQ(shown.contains(ellipsis), c.Elided) << shown.toStdString();
    }
}
