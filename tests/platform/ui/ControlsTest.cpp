// Combos, check boxes and page controls: which changes raise their events, and in which order. Speed
// buttons: where the image stands against the caption.

#include "Buttons.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "Edits.h"
#include "Forms.h"
#include "ImageList.h"
#include "PageControl.h"
#include "TypInfo.h"

#include <QAbstractItemView>
#include <QImage>
#include <QLineEdit>
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

namespace {

// A combo that logs its redraw step.
class TRedrawLoggingCombo : public TsComboBox {
public:
    using TsComboBox::TsComboBox;
    QList<bool> redraws;

protected:
    void SetRedraw(bool Redraw) override
    {
        redraws << Redraw;
        TsComboBox::SetRedraw(Redraw);
    }
};

// The centre of the pure red pixels of Widget's picture; (-1, -1) when there are none.
QPointF controlsTestRedCentre(QWidget& Widget)
{
    const QImage picture = Widget.grab().toImage();
    qint64 sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) == QColor(Qt::red)) {
                sumX += x;
                sumY += y;
                ++count;
            }
    return count ? QPointF(double(sumX) / count, double(sumY) / count) : QPointF(-1, -1);
}

} // namespace

TEST(ComboBoxes, OnChangeFollowsTheUserOnlyAndOnDropDownRunsBeforeTheList)
{
    TForm form;
    auto* combo = new TRedrawLoggingCombo(&form);
    new QVBoxLayout(&form);
    form.layout()->addWidget(combo);
    combo->SetStyle(csDropDownList);
    combo->Items().Assign({QStringLiteral("Dizin"), QStringLiteral("Firebird"), QStringLiteral("MySql")});
    EXPECT_EQ(combo->redraws, QList<bool>({false, true}));
    int changes = 0;
    combo->OnChange = [&](QObject*) { ++changes; };
    form.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));

    EXPECT_EQ(combo->ItemIndex(), -1); // filling chooses nothing
    combo->SetItemIndex(2);
    combo->SetText(QStringLiteral("firebird"));
    combo->SetItemIndex(-1);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(changes, 0);

    combo->setFocus();
    combo->SetItemIndex(0);
    QTest::keyClick(combo, Qt::Key_Down); // the user's choice
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), QStringLiteral("Firebird"));
    EXPECT_EQ(changes, 1);

    // Nested updates switch the redrawing once.
    combo->redraws.clear();
    combo->Items().BeginUpdate();
    combo->Items().BeginUpdate();
    combo->Items().Add(QStringLiteral("MS SQLServer"));
    combo->Items().EndUpdate();
    EXPECT_EQ(combo->redraws, QList<bool>({false}));
    combo->Items().EndUpdate();
    EXPECT_EQ(combo->redraws, QList<bool>({false, true}));
    EXPECT_EQ(combo->Items().IndexOf(QStringLiteral("ms sqlserver")), 3);

    bool listShownInDropDown = true;
    combo->OnDropDown = [&](QObject*) { listShownInDropDown = combo->view()->isVisible(); };
    combo->SetDropDownWidth(300);
    combo->SetDroppedDown(true);
    EXPECT_FALSE(listShownInDropDown);
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_GE(combo->view()->window()->width(), 300);
    combo->SetDroppedDown(false);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(changes, 1);
}

TEST(ComboBoxes, TypingIntoAFreeTextComboIsAChangeAndSettingItsTextIsNot)
{
    TsComboBox combo;
    combo.Items().Assign({QStringLiteral("a"), QStringLiteral("b")});
    int changes = 0;
    combo.OnChange = [&](QObject*) { ++changes; };
    combo.SetText(QStringLiteral("serbest"));
    EXPECT_EQ(combo.Text(), QStringLiteral("serbest"));
    EXPECT_EQ(changes, 0);
    QTest::keyClicks(static_cast<QWidget*>(combo.lineEdit()), QStringLiteral("x"));
    EXPECT_EQ(changes, 1);
}

TEST(ComboBoxes, FillingAnEmptyComboChoosesNothingAndSignalsNoChangeUntilTheUserChooses)
{
    const struct {
        const char* what;
        TComboBoxStyle style;
        std::function<void(TComboBoxStrings&)> fill;
    } cases[] = {
        {"a list, item by item", csDropDownList, [](TComboBoxStrings& Items) {
             Items.Add(QStringLiteral("Dizin"));
             Items.Add(QStringLiteral("Firebird"));
         }},
        {"a list, inserted", csDropDownList, [](TComboBoxStrings& Items) {
             Items.Insert(0, QStringLiteral("Firebird"));
             Items.Insert(0, QStringLiteral("Dizin"));
         }},
        {"a list, assigned", csDropDownList,
         [](TComboBoxStrings& Items) { Items.Assign({QStringLiteral("Dizin"), QStringLiteral("Firebird")}); }},
        {"free text, item by item", csDropDown, [](TComboBoxStrings& Items) {
             Items.Add(QStringLiteral("Dizin"));
             Items.Add(QStringLiteral("Firebird"));
         }},
        {"free text, assigned", csDropDown,
         [](TComboBoxStrings& Items) { Items.Assign({QStringLiteral("Dizin"), QStringLiteral("Firebird")}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TForm form;
        auto* combo = new TsComboBox(&form);
        combo->SetStyle(c.style);
        int changes = 0, indexChanges = 0;
        combo->OnChange = [&](QObject*) { ++changes; };
        QObject::connect(combo, &QComboBox::currentIndexChanged, [&] { ++indexChanges; });
        c.fill(combo->Items());
        EXPECT_EQ(combo->Items().Count(), 2);
        EXPECT_EQ(combo->ItemIndex(), -1);
        EXPECT_TRUE(combo->Text().isEmpty());
        EXPECT_EQ(indexChanges, 0);

        // Items added to a filled combo leave the choice as it is.
        combo->SetItemIndex(1);
        combo->Items().Add(QStringLiteral("MySql"));
        EXPECT_EQ(combo->ItemIndex(), 1);
        combo->SetItemIndex(-1);
        indexChanges = 0;

        form.show();
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down); // the user's choice
        EXPECT_EQ(combo->ItemIndex(), 0);
        EXPECT_EQ(combo->Text(), QStringLiteral("Dizin"));
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(indexChanges, 1);
    }

    // A free-text combo keeps what its edit shows.
    TsComboBox typed;
    typed.SetText(QStringLiteral("elle yazılan"));
    typed.Items().Add(QStringLiteral("Dizin"));
    EXPECT_EQ(typed.ItemIndex(), -1);
    EXPECT_EQ(typed.Text(), QStringLiteral("elle yazılan"));
}

TEST(Memos, TypingAndPastingStopWhereWhatTheMemoKeepsFillsMaxLength)
{
    TCustomMemo memo;
    memo.show();
    memo.setFocus();
    // Kept with CR LF between its lines: a line break counts twice.
    memo.SetMaxLength(10);
    memo.StoredLength = [](const QString& Text) { return Text.size() + Text.count(u'\n'); };
    memo.PasteText(QStringLiteral("abc\ndef\nghi"));
    EXPECT_EQ(memo.Text(), QStringLiteral("abc\ndef\n")); // 3 + 2 + 3 + 2
    QTest::keyClick(&memo, Qt::Key_X);
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_EQ(memo.Text(), QStringLiteral("abc\ndef\n"));
    // In place of a selection, what fits goes in.
    memo.selectAll();
    memo.PasteText(QStringLiteral("0123456789ab"));
    EXPECT_EQ(memo.Text(), QStringLiteral("0123456789"));
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(2);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
    QTest::keyClick(&memo, Qt::Key_Return); // two for two
    EXPECT_EQ(memo.Text(), QStringLiteral("01\n456789"));

    // Without a measure of its own, characters are counted.
    TCustomMemo plain;
    plain.SetMaxLength(4);
    plain.PasteText(QStringLiteral("ab\ncdef"));
    EXPECT_EQ(plain.Text(), QStringLiteral("ab\nc"));
    // A pair that does not fit whole stays out whole.
    plain.clear();
    plain.PasteText(QString::fromUtf16(u"abc😀"));
    EXPECT_EQ(plain.Text(), QStringLiteral("abc"));
}

TEST(CheckBoxes, OnClickFollowsEveryChangeOfTheStateByCodeOrByTheUser)
{
    TsCheckBox box;
    int clicks = 0;
    box.OnClick = [&](QObject*) { ++clicks; };
    box.SetChecked(true);
    EXPECT_EQ(clicks, 1);
    box.SetChecked(true); // no change
    EXPECT_EQ(clicks, 1);
    box.show();
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks, 2);
}

TEST(PageControls, OnChangingRunsBeforeTheChangeAndTheNewSheetsOnShowAfter)
{
    TForm form;
    new QVBoxLayout(&form);
    auto* pages = new TsPageControl(&form);
    form.layout()->addWidget(pages);
    QList<TsTabSheet*> sheets;
    for (const char* caption : {"&Genel", "Zamanlama", "Gelişmiş"}) {
        auto* sheet = new TsTabSheet(&form);
        sheet->SetCaption(QString::fromUtf8(caption));
        sheet->SetPageControl(pages);
        sheets << sheet;
    }
    EXPECT_EQ(pages->tabText(0), QStringLiteral("&Genel"));
    EXPECT_EQ(sheets[1]->PageIndex(), 1);
    form.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));

    QStringList log;
    auto name = [&](TsTabSheet* sheet) { return sheet ? sheet->Caption() : QStringLiteral("-"); };
    pages->OnChanging = [&](QObject*) { log << QStringLiteral("changing ") + name(pages->ActivePage()); };
    pages->OnChange = [&](QObject*) { log << QStringLiteral("change ") + name(pages->ActivePage()); };
    for (TsTabSheet* sheet : sheets)
        sheet->OnShow = [&, sheet](QObject*) { log << QStringLiteral("show ") + name(sheet); };

    pages->SetActivePage(sheets[2]); // by code
    EXPECT_EQ(log, QStringList({"changing &Genel", "show Gelişmiş", "change Gelişmiş"}));
    log.clear();
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center()); // by the user
    EXPECT_EQ(log, QStringList({"changing Gelişmiş", "show Zamanlama", "change Zamanlama"}));
    EXPECT_EQ(pages->ActivePage(), sheets[1]);

    sheets[0]->SetTabVisible(false);
    EXPECT_FALSE(pages->tabBar()->isTabVisible(0));
    EXPECT_FALSE(sheets[0]->TabVisible());
    EXPECT_TRUE(pages->tabBar()->isTabVisible(1));
    EXPECT_EQ(pages->PageCount(), 3); // still a page
}

TEST(SpeedButtons, LayoutPlacesTheImageBesideOrAboveTheCaptionAndNumGlyphsStaysWithinOneToFour)
{
    TImageList images;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images.Add(red);
    struct Case {
        const char* what;
        TButtonLayout layout;
        bool showCaption;
        Qt::ToolButtonStyle style;
        std::function<bool(QPointF)> imageWhere; // on a 120 x 60 button
    };
    const Case cases[] = {
        {"left", blGlyphLeft, true, Qt::ToolButtonTextBesideIcon, [](QPointF c) { return c.x() < 40; }},
        {"right", blGlyphRight, true, Qt::ToolButtonTextBesideIcon, [](QPointF c) { return c.x() > 80; }},
        {"top", blGlyphTop, true, Qt::ToolButtonTextUnderIcon,
         [](QPointF c) { return c.y() < 26 && std::abs(c.x() - 60) < 6; }},
        {"caption hidden", blGlyphRight, false, Qt::ToolButtonIconOnly,
         [](QPointF c) { return std::abs(c.x() - 60) < 6 && std::abs(c.y() - 30) < 6; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TsSpeedButton button;
        button.SetImages(&images);
        button.SetImageIndex(0);
        button.SetCaption(QStringLiteral("Kayıt"));
        button.SetLayout(c.layout);
        button.SetShowCaption(c.showCaption);
        button.resize(120, 60);
        EXPECT_EQ(button.toolButtonStyle(), c.style);
        const QPointF centre = controlsTestRedCentre(button);
        ASSERT_GE(centre.x(), 0) << "no image drawn";
        EXPECT_TRUE(c.imageWhere(centre)) << centre.x() << ", " << centre.y();
    }

    // Stored by name, as a form's settings hold it.
    TsSpeedButton button;
    ui::SetPropValue(&button, QStringLiteral("Layout"), QStringLiteral("blGlyphTop"));
    EXPECT_EQ(button.Layout(), blGlyphTop);
    EXPECT_EQ(ui::GetPropValue(&button, QStringLiteral("Layout")).toInt(), int(blGlyphTop));
    EXPECT_EQ(button.NumGlyphs(), 1);
    const std::pair<int, int> clamped[] = {{0, 1}, {2, 2}, {4, 4}, {7, 4}};
    for (const auto& [given, kept] : clamped) {
        ui::SetPropValue(&button, QStringLiteral("NumGlyphs"), given);
        EXPECT_EQ(button.NumGlyphs(), kept) << given;
    }
}
