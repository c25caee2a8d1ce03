// The button with the double-click guard, the button edit that never holds line breaks, and the
// masked time edit with its repairs on leaving.

#include "ComponentOwners.h"
#include "Forms.h"
#include "QOAlphaControl.h"
#include "QoEdit.h"

#include "DateUtils.h"
#include "Exceptions.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The tick the button guard reads, set by the tests.
std::uint32_t currentTick = 0;

class ButtonGuard : public ::testing::Test {
protected:
    ButtonGuard() { TsBitBtnQO::SetTickSource([] { return currentTick; }); }
    ~ButtonGuard() override { TsBitBtnQO::SetTickSource(nullptr); }
};

// A form shown offscreen with a vertical layout.
struct ShownForm {
    TForm form;
    ShownForm() { new QVBoxLayout(&form); }
    template <class T>
    T* add(T* Widget)
    {
        form.layout()->addWidget(Widget);
        return Widget;
    }
    void show()
    {
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
};

QMenu* openContextMenu(QWidget* Widget)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3), Widget->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(Widget, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void closeMenus()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QCoreApplication::processEvents();
}

} // namespace

// ---------------------------------------------------------------- TsBitBtnQO

struct ClickCase {
    const char* name;
    std::uint32_t first, second;
    int runs;
};

TEST_F(ButtonGuard, ASecondClickWithin500MillisecondsIsIgnoredWhicheverWayItComes)
{
    const ClickCase cases[] = {
        {"300 ms apart", 10000, 10300, 1},
        {"600 ms apart", 10000, 10600, 2},
        {"across the counter's wrap", 0xFFFFFF00u, 0x00000100u, 2},
        {"wrap within 500 ms", 0xFFFFFF00u, 0x00000010u, 1},
    };
    using Way = std::function<void(TsBitBtnQO*)>;
    const std::pair<const char*, Way> ways[] = {
        {"mouse", [](TsBitBtnQO* b) { QTest::mouseClick(b, Qt::LeftButton); }},
        {"space", [](TsBitBtnQO* b) { QTest::keyClick(b, Qt::Key_Space); }},
        {"click()", [](TsBitBtnQO* b) { b->click(); }},
    };
    for (const auto& [wayName, way] : ways) {
        for (const ClickCase& c : cases) {
            ShownForm f;
            auto* button = f.add(new TsBitBtnQO(&f.form));
            int runs = 0;
            QObject::connect(button, &QAbstractButton::clicked, [&] { ++runs; });
            f.show();
            button->setFocus();
            currentTick = c.first;
            way(button);
            QCoreApplication::processEvents();
            currentTick = c.second;
            way(button);
            QCoreApplication::processEvents();
            EXPECT_EQ(runs, c.runs) << wayName << ", " << c.name;
        }
    }
}

TEST(ButtonGuardOnTheSystemTick, TheFirstClicksOfAFreshProgramAreTaken)
{
    // The guard's own clock: a button made and clicked right after the program started takes the click,
    // and so does a second button clicked at once after it.
    ShownForm f;
    auto* first = f.add(new TsBitBtnQO(&f.form));
    auto* second = f.add(new TsBitBtnQO(&f.form));
    int runs = 0;
    for (TsBitBtnQO* b : {first, second})
        QObject::connect(b, &QAbstractButton::clicked, [&] { ++runs; });
    first->click();
    second->click();
    EXPECT_EQ(runs, 2);
}

TEST_F(ButtonGuard, TheDefaultButtonOnEnterAndAnAssignedActionPassTheGuardAndTheActionLeavesTheImage)
{
    ShownForm f;
    auto* button = f.add(new TsBitBtnQO(&f.form));
    button->SetDefault(true);
    auto* other = f.add(new QLineEdit(&f.form));
    TImageList images;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images.Add(red);
    button->SetImages(&images);
    button->SetImageIndex(0);
    QAction action(QStringLiteral("Kaydet"));
    action.setIcon(QIcon());
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    button->SetAction(&action);
    EXPECT_EQ(button->text(), QStringLiteral("Kaydet"));
    EXPECT_EQ(button->ImageIndex(), 0);
    EXPECT_FALSE(button->icon().isNull());
    action.setText(QStringLiteral("Tamam"));
    EXPECT_EQ(button->text(), QStringLiteral("Tamam"));
    EXPECT_FALSE(button->icon().isNull());

    f.show();
    other->setFocus();
    currentTick = 5000;
    QTest::keyClick(&f.form, Qt::Key_Return);
    currentTick = 5200;
    QTest::keyClick(&f.form, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(triggered, 1);
    currentTick = 5800;
    button->click();
    EXPECT_EQ(triggered, 2);
    action.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
}

// ---------------------------------------------------------------- TQoBtnEdit

TEST(BtnEdit, PastesWithoutLineBreaksWhereverThePasteComesFrom)
{
    ShownForm f;
    auto* edit = f.add(new TQoBtnEdit(&f.form));
    f.show();
    edit->setFocus();

    QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    EXPECT_EQ(edit->cursorPosition(), 2);

    edit->setText(QStringLiteral("abc"));
    edit->setCursorPosition(2);
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ny\r"));
    QMenu* menu = openContextMenu(edit);
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Yapıştır"))
            paste = a;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    closeMenus();
    EXPECT_EQ(edit->text(), QStringLiteral("abxyc"));
    EXPECT_EQ(edit->cursorPosition(), 4);

    edit->SetText(QStringLiteral("bir\r\niki\nüç"));
    EXPECT_EQ(edit->text(), QStringLiteral("birikiüç"));

    edit->setReadOnly(true);
    edit->PasteText(QStringLiteral("zz"));
    EXPECT_EQ(edit->text(), QStringLiteral("birikiüç"));

    // What goes past the edit's limit is cut off, never half of a pair.
    edit->setReadOnly(false);
    edit->SetMaxLength(5);
    edit->SetText(QString());
    edit->PasteText(QString::fromUtf16(u"ab\ncd😀"));
    EXPECT_EQ(edit->text(), QStringLiteral("abcd"));
}

TEST(BtnEdit, EnterReachesTheKeyPressHandlerAndIsSwallowed)
{
    ShownForm f;
    auto* edit = f.add(new TQoBtnEdit(&f.form));
    auto* ok = f.add(new TButton(&f.form));
    ok->SetDefault(true);
    int clicked = 0;
    QObject::connect(ok, &QAbstractButton::clicked, [&] { ++clicked; });
    QList<QChar> keys;
    edit->OnKeyPress = [&](QObject*, QChar& Key) { keys << Key; };
    f.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(keys, QList<QChar>({QChar(13)}));
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(edit->About(), QStringLiteral("s1.04"));
}

TEST(BtnEdit, TheButtonShowsTheHandAndReportsItsWidth)
{
    TQoBtnEdit edit;
    edit.resize(200, 24);
    int clicks = 0;
    edit.OnButtonClick = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &edit);
        ++clicks;
    };
    EXPECT_EQ(edit.Button()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_GT(edit.ButtonWidth(), 0);
    EXPECT_EQ(edit.textMargins().right(), edit.ButtonWidth());
    edit.Button()->click();
    EXPECT_EQ(clicks, 1);
    edit.SetShowButton(false);
    EXPECT_EQ(edit.ButtonWidth(), 0);
    EXPECT_EQ(edit.textMargins().right(), 0);
    // Qt's own button is no component of the form.
    EXPECT_TRUE(ui::components(&edit).isEmpty());
}

// ---------------------------------------------------------------- TQoTimeEdit

TEST(TimeEdit, LeavingRepairsAHalfTypedTime)
{
    struct Case {
        const char* typed; // characters typed from the start, "_" skipping a position
        const char* shown;
    };
    const Case cases[] = {
        {"7_3_", "00:30"}, {"2570", "00:00"}, {"12__", "12:00"}, {"__45", "  :  "}, {"_57_", "05:00"},
    };
    for (const Case& c : cases) {
        ShownForm f;
        auto* edit = f.add(new TQoTimeEdit(&f.form));
        auto* other = f.add(new QLineEdit(&f.form));
        int exits = 0;
        edit->OnExit = [&](QObject*) { ++exits; };
        f.show();
        edit->setFocus();
        edit->setCursorPosition(0);
        for (const char* p = c.typed; *p; ++p) {
            if (*p == '_')
                QTest::keyClick(edit, Qt::Key_Right);
            else
                QTest::keyClick(edit, *p);
        }
        other->setFocus();
        EXPECT_EQ(edit->Text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(exits, 1) << c.typed;
    }
}

TEST(TimeEdit, EmptyZeroAndSecondsReadAndShowAsTheyShould)
{
    TQoTimeEdit edit;
    EXPECT_EQ(edit.EditMask(), QStringLiteral("!99:99;1;_"));
    EXPECT_EQ(edit.Time(), 1.0);
    EXPECT_TRUE(edit.IsEmpty());
    EXPECT_EQ(edit.GetDate(), 0.0);
    EXPECT_EQ(edit.displayText(), QStringLiteral("__:__"));

    edit.SetTime(0.0);
    EXPECT_EQ(edit.Text(), QStringLiteral("00:00"));
    EXPECT_FALSE(edit.IsEmpty());
    EXPECT_EQ(edit.GetDate(), 0.0);

    edit.SetTime(EncodeTime(9, 30, 0, 0));
    EXPECT_DOUBLE_EQ(edit.Time(), EncodeTime(9, 30, 0, 0));
    edit.SetTime(1.0);
    EXPECT_TRUE(edit.IsEmpty());

    edit.SetTimeFormat(TQoTimeEdit::AtfSSDDSS);
    edit.SetTime(EncodeTime(13, 5, 9, 0));
    EXPECT_EQ(edit.Text(), QStringLiteral("13:05:09"));
    EXPECT_DOUBLE_EQ(edit.Time(), EncodeTime(13, 5, 9, 0));

    edit.SetTimeFormat(TQoTimeEdit::AtfSSDD);
    EXPECT_EQ(edit.Text(), QStringLiteral("13:05"));
    EXPECT_EQ(edit.About(), QStringLiteral("s1.03"));
}

TEST(TimeEdit, ReadingAnImpossibleTimeBeforeLeavingRaisesTheConversionError)
{
    TQoTimeEdit edit;
    edit.SetText(QStringLiteral("25:70"));
    EXPECT_THROW(edit.Time(), EConvertError);
    edit.NormaliseTime();
    EXPECT_EQ(edit.Time(), 0.0);
}

TEST(TimeEdit, LettersChangeNothingAndAFullStopReachesTheMask)
{
    ShownForm f;
    auto* edit = f.add(new TQoTimeEdit(&f.form));
    QList<QChar> seen;
    edit->OnKeyPress = [&](QObject*, QChar& Key) { seen << Key; };
    f.show();
    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(edit->Text(), QStringLiteral("  :  "));
    EXPECT_EQ(edit->cursorPosition(), 0);
    QTest::keyClick(edit, '.');
    QTest::keyClick(edit, '1');
    // The handler still runs for the letter, which is no key any more.
    EXPECT_EQ(seen, QList<QChar>({QChar(), QChar(u'.'), QChar(u'1')}));
    EXPECT_TRUE(edit->Text().contains(u'1'));
}
