// The data-aware edits and combos on a real Firebird table: what they show, what they store, and when
// they put the dataset into edit state.

#include "CalcEdits.h"
#include "ControlsDatabase.h"
#include "QoDBComboBox.h"
#include "QoDBEdit.h"

#include "DateUtils.h"
#include "Exceptions.h"
#include "Field.h"
#include "FileSearch.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

namespace {

TDateTime pinnedNow()
{
    return EncodeDateTime(2025, 7, 14, 16, 45, 30, 0);
}

// Counts the red pixels (within a tolerance) and the black ones of a grabbed widget.
std::pair<int, int> redAndBlack(QWidget* Widget)
{
    const QImage image = Widget->grab().toImage();
    int red = 0, black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                ++red;
            else if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                ++black;
        }
    return {red, black};
}

void typeText(QWidget* Widget, const QString& Text)
{
    for (QChar c : Text)
        QTest::keyClick(Widget, c.toLatin1());
}

} // namespace

using DBTimeEdit = ControlsDatabase;

TEST_F(DBTimeEdit, TypedTimeKeepsTheDateOfTheTimestampAndATimeColumnTakesTheTime)
{
    open({QStringLiteral("1, 'a', '2024-03-05 10:00:00', '10:00:00', 0, 0")});
    auto* stamp = add(new TQoDBTimeEdit(&form));
    stamp->SetDataSource(&source);
    stamp->SetDataField(QStringLiteral("ZAMAN"));
    auto* time = add(new TQoDBTimeEdit(&form));
    time->SetDataSource(&source);
    time->SetDataField(QStringLiteral("SAAT"));
    auto* other = add(new QLineEdit(&form));
    show();
    EXPECT_EQ(stamp->Text(), QStringLiteral("10:00"));
    EXPECT_TRUE(stamp->isReadOnly()); // browsing

    for (TQoDBTimeEdit* edit : {stamp, time}) {
        edit->setFocus();
        edit->setCursorPosition(0);
        typeText(edit, QStringLiteral("0930"));
        EXPECT_EQ(query->State(), dsEdit);
        EXPECT_FALSE(edit->isReadOnly());
        other->setFocus();
    }
    query->Post();
    EXPECT_EQ(stored(QStringLiteral("SELECT DATEDIFF(MINUTE FROM TIMESTAMP '2024-03-05 00:00' TO ZAMAN) FROM T")).toInt(),
              9 * 60 + 30);
    EXPECT_EQ(stored(QStringLiteral("SELECT EXTRACT(HOUR FROM SAAT) * 100 + EXTRACT(MINUTE FROM SAAT) FROM T")).toInt(),
              930);
    EXPECT_TRUE(stamp->isReadOnly());
}

TEST_F(DBTimeEdit, ClearingStoresNullAndANullFieldShowsTheEmptyTime)
{
    open({QStringLiteral("1, 'a', '2024-03-05 10:00:00', NULL, 0, 0")});
    auto* edit = add(new TQoDBTimeEdit(&form));
    edit->SetDataSource(&source);
    edit->SetDataField(QStringLiteral("ZAMAN"));
    auto* empty = add(new TQoDBTimeEdit(&form));
    empty->SetDataSource(&source);
    empty->SetDataField(QStringLiteral("SAAT"));
    auto* other = add(new QLineEdit(&form));
    show();
    EXPECT_EQ(empty->Time(), 1.0);
    EXPECT_EQ(empty->Text(), QStringLiteral("  :  "));

    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    other->setFocus();
    query->Post();
    EXPECT_TRUE(stored(QStringLiteral("SELECT ZAMAN FROM T WHERE ID = 1")).isNull());
}

TEST_F(DBTimeEdit, TStoresThePinnedClockAndRemovingTheSourceUnbinds)
{
    open({QStringLiteral("1, 'a', '2024-03-05 10:00:00', NULL, 0, 0")});
    auto* edit = add(new TQoDBTimeEdit(&form));
    edit->SetDataSource(&source);
    edit->SetDataField(QStringLiteral("ZAMAN"));
    show();
    SetNowSource(pinnedNow);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_T);
    SetNowSource(nullptr);
    EXPECT_EQ(edit->Text(), QStringLiteral("16:45"));
    EXPECT_DOUBLE_EQ(query->FieldByName(QStringLiteral("ZAMAN"))->AsDateTime(), pinnedNow());
    query->Post();
    EXPECT_EQ(stored(QStringLiteral("SELECT ZAMAN FROM T WHERE ID = 1")).toDateTime(),
              QDateTime(QDate(2025, 7, 14), QTime(16, 45, 30)));

    {
        auto* second = new TDataSource;
        edit->SetDataSource(second);
        delete second;
    }
    EXPECT_EQ(edit->DataSource(), nullptr);
    EXPECT_EQ(edit->Time(), 1.0);
}

TEST_F(DBTimeEdit, AWriteThatFailsOnLeavingKeepsTheFocusWithTheTextSelected)
{
    open({QStringLiteral("1, 'a', '2024-03-05 10:00:00', NULL, 0, 0")});
    auto* edit = add(new TQoDBTimeEdit(&form));
    edit->SetDataSource(&source);
    edit->SetDataField(QStringLiteral("ZAMAN"));
    auto* other = add(new QLineEdit(&form));
    int refused = 0;
    query->FieldByName(QStringLiteral("ZAMAN"))->OnValidate = [&](TField*) {
        ++refused;
        throw Exception(QStringLiteral("Saat kabul edilmedi"));
    };
    show();
    edit->setFocus();
    edit->setCursorPosition(0);
    typeText(edit, QStringLiteral("11"));
    // The error goes on to the application's handler.
    try {
        other->setFocus();
    } catch (const Exception&) {
    }
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return QApplication::focusWidget() == edit; }, 2000));
    EXPECT_EQ(edit->selectedText(), edit->displayText());
    query->FieldByName(QStringLiteral("ZAMAN"))->OnValidate = nullptr;
    query->Cancel();
}

using DBBtnEdit = ControlsDatabase;

TEST_F(DBBtnEdit, TypingInBrowseStateEditsKeepsTheFirstCharacterAndStopsAtTheFieldSize)
{
    open({QStringLiteral("1, '', NULL, NULL, 0, 0")});
    auto* edit = add(new TQoDBBtnEdit(&form));
    edit->SetDataSource(&source);
    edit->SetDataField(QStringLiteral("AD"));
    auto* other = add(new QLineEdit(&form));
    show();
    EXPECT_EQ(edit->MaxLength(), 50);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_K);
    EXPECT_EQ(query->State(), dsEdit);
    EXPECT_EQ(edit->text(), QStringLiteral("k"));
    typeText(edit, QString(59, u'x'));
    EXPECT_EQ(edit->text().size(), 50);
    other->setFocus();
    query->Post();
    EXPECT_EQ(stored(QStringLiteral("SELECT AD FROM T WHERE ID = 1")).toString(), QStringLiteral("k") + QString(49, u'x'));

    edit->setFocus();
    edit->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("satır\r\nsonu"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(query->State(), dsEdit);
    query->Post();
    EXPECT_EQ(stored(QStringLiteral("SELECT AD FROM T WHERE ID = 1")).toString(), QStringLiteral("satırsonu"));
}

TEST_F(DBBtnEdit, TheButtonWidthDecidesTheButtonAndTheTextArea)
{
    TQoDBBtnEdit edit;
    edit.resize(200, 24);
    EXPECT_EQ(edit.ButtonWidth(), 21);
    EXPECT_EQ(edit.QoWinButton()->objectName(), QStringLiteral("EditButton"));
    EXPECT_EQ(edit.property("QoWinButton").value<TQoEditButton*>(), edit.QoWinButton());
    EXPECT_FALSE(edit.QoWinButton()->icon().isNull()); // the folder picture
    struct Case {
        int width;
        bool shown;
        int margin;
    };
    for (const Case c : {Case{0, false, 0}, Case{1, false, 1}, Case{21, true, 21}}) {
        edit.SetButtonWidth(c.width);
        EXPECT_EQ(edit.QoWinButton()->isVisibleTo(&edit), c.shown) << c.width;
        EXPECT_EQ(edit.textMargins().right(), c.margin) << c.width;
    }
    edit.SetPasswordChar(u'*');
    edit.setText(QStringLiteral("gizli"));
    EXPECT_EQ(edit.displayText().size(), 5);
    EXPECT_NE(edit.displayText(), QStringLiteral("gizli"));
}

TEST_F(DBBtnEdit, TheButtonReachesOnBtnClickOnceWithin500Milliseconds)
{
    TQoDBBtnEdit edit;
    edit.QoWinButton()->click(); // no handler: nothing
    QCoreApplication::processEvents();
    int clicks = 0;
    edit.OnBtnClick = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &edit);
        ++clicks;
    };
    QTest::qWait(520);
    edit.QoWinButton()->click();
    edit.QoWinButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

TEST_F(DBBtnEdit, TheFormTranslationTranslatesTheButtonsHint)
{
    auto* edit = add(new TQoDBBtnEdit(&form));
    edit->setObjectName(QStringLiteral("EditKAYNAK"));
    edit->QoWinButton()->setToolTip(QStringLiteral("Klasör seç"));
    const QString file = dir.file(QStringLiteral("english.lng"));
    testing_support::writeBytes(file, QStringLiteral("; language\r\nKlasör seç=Choose a folder\r\n").toUtf8());
    TFileSearch search;
    search.SetFilename(file);
    search.DilDosyasiYukle(&form, false);
    EXPECT_EQ(edit->QoWinButton()->toolTip(), QStringLiteral("Choose a folder"));
}

using DBComboBox = ControlsDatabase;

TEST_F(DBComboBox, ValuesAreStoredAndUnmatchedValuesShowInTheWarningColour)
{
    open({QStringLiteral("1, 'a', NULL, NULL, 0, 0"), QStringLiteral("2, 'b', NULL, NULL, 5, 0")});
    auto* combo = add(new TQoDBComboBox(&form));
    combo->Items().Assign({QStringLiteral("Evet"), QStringLiteral("Hayır")});
    combo->SetValuesText({QStringLiteral("1"), QStringLiteral("0")});
    combo->SetEnableValues(true);
    combo->SetDataSource(&source);
    combo->SetDataField(QStringLiteral("DURUM"));
    int written = 0;
    combo->OnDataChange = [&](QObject*) { ++written; };
    show();
    EXPECT_EQ(combo->Style(), csDropDownList);
    EXPECT_EQ(combo->Text(), QStringLiteral("Hayır"));

    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up); // the user chooses "Evet"
    EXPECT_EQ(combo->Text(), QStringLiteral("Evet"));
    EXPECT_EQ(query->FieldByName(QStringLiteral("DURUM"))->AsInteger(), 1);
    EXPECT_GE(written, 1);
    query->Post();
    EXPECT_EQ(stored(QStringLiteral("SELECT DURUM FROM T WHERE ID = 1")).toInt(), 1);

    query->Next();
    EXPECT_EQ(combo->ItemIndex(), -1);
    const auto [redBefore, blackBefore] = redAndBlack(combo);
    EXPECT_LT(redBefore, 3);
    combo->SetOutItemControl(true);
    EXPECT_GE(redAndBlack(combo).first, 3); // the raw «5» in red
    combo->OutValueControl = [](QString& Value, TColor& Color) {
        Value = QStringLiteral("Bilinmiyor");
        Color = clBlack;
    };
    combo->RefreshData();
    const auto [red, black] = redAndBlack(combo);
    EXPECT_LT(red, 3);
    EXPECT_GT(black, blackBefore + 10);

    combo->Items().BeginUpdate();
    combo->SetItemIndex(0);
    combo->Items().EndUpdate();
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(0);
    EXPECT_EQ(combo->ItemIndex(), 0);
}

TEST_F(DBComboBox, TypingIntoAFreeTextComboWritesEveryChangeAtOnce)
{
    open({QStringLiteral("1, 'a', NULL, NULL, 0, 0")});
    auto* combo = add(new TQoDBComboBox(&form));
    combo->SetDataSource(&source);
    combo->SetDataField(QStringLiteral("AD"));
    QStringList seen;
    combo->OnDataChange = [&](QObject*) { seen << query->FieldByName(QStringLiteral("AD"))->AsString(); };
    show();
    EXPECT_EQ(combo->Text(), QStringLiteral("a"));
    query->Edit();
    combo->setFocus();
    combo->lineEdit()->selectAll();
    typeText(combo, QStringLiteral("xy"));
    EXPECT_EQ(query->FieldByName(QStringLiteral("AD"))->AsString(), QStringLiteral("xy"));
    EXPECT_TRUE(seen.contains(QStringLiteral("x")));
    EXPECT_EQ(seen.last(), QStringLiteral("xy"));
}

using DBCheckBox = ControlsDatabase;

TEST_F(DBCheckBox, RecordMovesRaiseOnClickAndCheckingInBrowseStateEdits)
{
    open({QStringLiteral("1, 'a', NULL, NULL, 1, 0"), QStringLiteral("2, 'b', NULL, NULL, 0, 0"),
          QStringLiteral("3, 'c', NULL, NULL, 0, 0")});
    auto* box = add(new TsDBCheckBox(&form));
    box->SetValueChecked(QStringLiteral("1"));
    box->SetValueUnchecked(QStringLiteral("0"));
    int clicks = 0;
    box->OnClick = [&](QObject*) { ++clicks; };
    box->SetDataSource(&source);
    box->SetDataField(QStringLiteral("DURUM"));
    show();
    EXPECT_TRUE(box->isChecked());
    const int atStart = clicks;
    query->Next();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(clicks, atStart + 1);
    query->Next(); // 0 to 0: no change
    EXPECT_EQ(clicks, atStart + 1);
    query->First();
    EXPECT_EQ(clicks, atStart + 2);

    query->Next();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(query->State(), dsEdit);
    EXPECT_TRUE(box->isChecked());
    query->Post();
    EXPECT_EQ(stored(QStringLiteral("SELECT DURUM FROM T WHERE ID = 2")).toInt(), 1);
}

using DBCalcEdit = ControlsDatabase;

TEST_F(DBCalcEdit, ATypedNumberEditsTheRowAndIsStoredLettersAreRefused)
{
    open({QStringLiteral("1, 'a', NULL, NULL, 0, 5")});
    auto* edit = add(new TJvDBCalcEdit(&form));
    edit->SetDecimalPlaces(0);
    edit->SetMaxValue(65535);
    edit->SetZeroEmpty(false);
    edit->SetDataSource(&source);
    edit->SetDataField(QStringLiteral("SAYI"));
    auto* other = add(new QLineEdit(&form));
    show();
    other->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    EXPECT_EQ(edit->DataLink()->Field()->FieldName(), QStringLiteral("SAYI"));

    edit->setFocus(); // everything selected
    typeText(edit, QStringLiteral("x"));
    EXPECT_EQ(query->State(), dsBrowse);
    typeText(edit, QStringLiteral("2x1"));
    EXPECT_EQ(query->State(), dsEdit);
    EXPECT_EQ(edit->text(), QStringLiteral("21"));
    other->setFocus();
    query->Post();
    EXPECT_EQ(stored(QStringLiteral("SELECT SAYI FROM T")).toInt(), 21);

    edit->SetZeroEmpty(true); // an emptied number is stored as NULL
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Backspace);
    other->setFocus();
    query->Post();
    EXPECT_TRUE(stored(QStringLiteral("SELECT SAYI FROM T")).isNull());
    EXPECT_EQ(edit->text(), QString());
}
