// The data-aware controls on an open memory table: what they show, that one freed while its source stays open
// lets go of the link without reaching into the part of it already gone, and that the edit holds as many
// characters as its field.

#include "DBControls.h"
#include "DataSource.h"
#include "MemoryDataSet.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

TEST(DBControls, AControlFreedWhileItsDatasetStaysOpenLetsGoOfTheLink)
{
    TJvMemoryData table;
    table.FieldDefs().Add(QStringLiteral("ADI"), ftString, 20);
    table.FieldDefs().Add(QStringLiteral("AKTIF"), ftBoolean);
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("ADI"))->SetAsString(QStringLiteral("Yedek"));
    table.FieldByName(QStringLiteral("AKTIF"))->SetAsBoolean(true);
    table.Post();
    TDataSource source;
    source.SetDataSet(&table);

    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        std::function<QString(QWidget*)> shown;
    };
    const Case cases[] = {
        {"edit",
         [&source] {
             auto* c = new TsDBEdit;
             c->SetDataSource(&source);
             c->SetDataField(QStringLiteral("ADI"));
             return c;
         },
         [](QWidget* w) { return static_cast<TsDBEdit*>(w)->text(); }},
        {"combo",
         [&source] {
             auto* c = new TsDBComboBox;
             c->SetDataSource(&source);
             c->SetDataField(QStringLiteral("ADI"));
             return c;
         },
         [](QWidget* w) { return static_cast<TsDBComboBox*>(w)->currentText(); }},
        {"check box",
         [&source] {
             auto* c = new TsDBCheckBox;
             c->SetDataSource(&source);
             c->SetDataField(QStringLiteral("AKTIF"));
             return c;
         },
         [](QWidget* w) { return static_cast<TsDBCheckBox*>(w)->isChecked() ? QStringLiteral("Yedek") : QString(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> control(c.make());
        EXPECT_EQ(c.shown(control.get()), QStringLiteral("Yedek"));
        control.reset();
        EXPECT_TRUE(table.Active());
        table.Edit();
        table.FieldByName(QStringLiteral("ADI"))->SetAsString(QStringLiteral("Sonra"));
        table.Post(); // nothing left listens
        table.Edit();
        table.FieldByName(QStringLiteral("ADI"))->SetAsString(QStringLiteral("Yedek"));
        table.Post();
    }
}

namespace {

// A key press typing Text (one character), as the X keyboard sends an emoji: its code point as the key, both
// halves of the pair as the text of one event.
void typeKey(QWidget* Widget, const QString& Text)
{
    const int key = int(Text.size() == 2 ? QChar::surrogateToUcs4(Text.at(0), Text.at(1)) : Text.at(0).toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, Text);
    QApplication::sendEvent(Widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, Text);
    QApplication::sendEvent(Widget, &release);
}

} // namespace

TEST(DBControls, TheEditHoldsAsManyCharactersAsItsFieldAndNeverHalfAPair)
{
    const QString emoji = QString::fromUtf16(u"😀");
    TJvMemoryData table;
    table.FieldDefs().Add(QStringLiteral("ADI"), ftString, 10);
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("ADI"))->SetAsString(emoji.repeated(10));
    table.Post();
    TDataSource source;
    source.SetDataSet(&table);
    TsDBEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField(QStringLiteral("ADI"));
    edit.show();
    edit.setFocus();
    EXPECT_EQ(edit.MaxLength(), 10);
    EXPECT_EQ(edit.text(), emoji.repeated(10)) << "the field's whole value is shown";

    // Posting writes the edit's text to the field.
    const auto stored = [&] {
        table.Post();
        return table.FieldByName(QStringLiteral("ADI"))->AsString();
    };
    // Pasting (the clipboard by Ctrl+V, and the paste step): what fits in characters, never half a pair.
    const struct {
        QString before; // in the edit, the caret at its end
        QString pasted;
        QString after;
    } pastes[] = {
        {QString(), emoji.repeated(10), emoji.repeated(10)},
        {QString(), emoji.repeated(12), emoji.repeated(10)},
        {QStringLiteral("abcdefghi"), emoji.repeated(2), QStringLiteral("abcdefghi") + emoji},
        {emoji.repeated(9), QStringLiteral("xy"), emoji.repeated(9) + QStringLiteral("x")},
        {QString(), QString::fromUtf16(u"e\u0301").repeated(6), QString::fromUtf16(u"e\u0301").repeated(5)},
    };
    for (const auto& p : pastes) {
        SCOPED_TRACE(p.pasted.toStdString());
        table.Edit();
        edit.SetText(p.before);
        edit.end(false);
        QGuiApplication::clipboard()->setText(p.pasted);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit.text(), p.after);
        EXPECT_EQ(stored(), p.after);
        table.Edit();
        edit.SetText(p.before);
        edit.end(false);
        edit.PasteText(p.pasted);
        EXPECT_EQ(edit.text(), p.after);
        table.Cancel();
    }

    // Typing: an emoji goes in whole while a character is left, and nothing goes in past the field's size.
    table.Edit();
    edit.SetText(QStringLiteral("abcdefgh"));
    edit.end(false);
    typeKey(&edit, emoji);
    typeKey(&edit, emoji);
    typeKey(&edit, emoji);
    QTest::keyClick(&edit, Qt::Key_Z);
    EXPECT_EQ(edit.text(), QStringLiteral("abcdefgh") + emoji.repeated(2));
    edit.selectAll();
    typeKey(&edit, emoji); // in place of the selection
    EXPECT_EQ(edit.text(), emoji);
    EXPECT_EQ(stored(), emoji);

    // An input method's text: what fits.
    table.Edit();
    edit.SetText(emoji.repeated(8));
    edit.end(false);
    QInputMethodEvent composed;
    composed.setCommitString(emoji.repeated(3));
    QApplication::sendEvent(&edit, &composed);
    EXPECT_EQ(edit.text(), emoji.repeated(10));

    // Text set from code, by either call, is cut to the field's size in characters.
    table.Edit();
    for (const auto& [text, kept] : {std::pair{emoji.repeated(12), emoji.repeated(10)},
                                     std::pair{QString(25, u'a'), QString(10, u'a')},
                                     std::pair{QString(9, u'a') + emoji.repeated(2), QString(9, u'a') + emoji}}) {
        edit.setText(text);
        EXPECT_EQ(edit.text(), kept);
        edit.SetText(text);
        EXPECT_EQ(edit.text(), kept);
    }
    table.Cancel();

    // An edit limited in UTF-16 units keeps no half of a pair either.
    TCustomEdit units;
    units.SetMaxLength(5);
    units.show();
    units.setFocus();
    units.SetText(QStringLiteral("abcd") + emoji);
    EXPECT_EQ(units.text(), QStringLiteral("abcd"));
    typeKey(&units, emoji);
    EXPECT_EQ(units.text(), QStringLiteral("abcd"));
    units.PasteText(emoji.repeated(3));
    EXPECT_EQ(units.text(), QStringLiteral("abcd"));
    units.SetText(QString());
    units.PasteText(emoji.repeated(3));
    EXPECT_EQ(units.text(), emoji.repeated(2));
}
