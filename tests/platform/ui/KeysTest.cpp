// Keys, shortcuts and focus: the key steps of the library's controls, window-scoped actions, a control
// that claims a shortcut, and enter and exit.

#include "Buttons.h"
#include "ControlKeys.h"
#include "Edits.h"
#include "Forms.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A form with two edits, shown and active.
struct ActiveForm {
    TForm form;
    TCustomEdit* first;
    TCustomEdit* second;

    ActiveForm()
    {
        auto* layout = new QVBoxLayout(&form);
        first = new TCustomEdit(&form);
        second = new TCustomEdit(&form);
        layout->addWidget(first);
        layout->addWidget(second);
        form.Show();
        activate(&form);
        first->setFocus();
    }

    static void activate(QWidget* window)
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
};

// An edit that wins Ctrl+F over the window's actions and takes the key itself.
class TFindEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
    int finds = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
                e->accept();
                return true;
            }
        }
        return TCustomEdit::event(e);
    }
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override
    {
        if (Key == Qt::Key_F && Shift == Qt::ControlModifier) {
            ++finds;
            Key = 0;
        }
        TCustomEdit::KeyDown(Key, Shift);
    }
};

} // namespace

TEST(ControlKeys, KeyStepsSeeTheLibrarysCharactersAndSwallowWhatTheyZero)
{
    ActiveForm f;
    auto* ok = new TButton(&f.form);
    ok->SetDefault(true);
    ok->show(); // added after the form showed
    int okClicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++okClicks; });

    QList<int> pressed;
    f.first->OnKeyPress = [&](QObject* sender, QChar& key) {
        EXPECT_EQ(sender, f.first);
        pressed << key.unicode();
        if (key == u'x')
            key = QChar();
        else if (key == u'a')
            key = u'A';
    };
    QTest::keyClicks(f.first, QStringLiteral("xaby"));
    EXPECT_EQ(f.first->Text(), QStringLiteral("Aby"));
    QTest::keyClick(f.first, Qt::Key_Backspace);
    QTest::keyClick(f.first, Qt::Key_Escape);
    QTest::keyClick(f.first, Qt::Key_Return);
    EXPECT_EQ(pressed, QList<int>({'x', 'a', 'b', 'y', 8, 27, 13}));
    EXPECT_EQ(f.first->Text(), QStringLiteral("Ab"));
    EXPECT_EQ(okClicks, 1); // Enter went on to the form

    // A KeyDown that sets 0: neither the edit nor the form sees the key.
    f.first->OnKeyDown = [](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Z)
            key = 0;
    };
    pressed.clear();
    QTest::keyClick(f.first, Qt::Key_Return);
    QTest::keyClick(f.first, Qt::Key_Z);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(f.first->Text(), QStringLiteral("Ab"));
    EXPECT_TRUE(pressed.isEmpty());
}

TEST(ControlKeys, AnActionsShortcutWorksInItsOwnWindowAndAClaimingControlWins)
{
    ActiveForm f;
    auto* finder = new TFindEdit(&f.form);
    f.form.layout()->addWidget(finder);
    int gotos = 0, finds = 0;
    auto* gotoAction = new QAction(&f.form);
    gotoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    QObject::connect(gotoAction, &QAction::triggered, [&] { ++gotos; });
    auto* findAction = new QAction(&f.form);
    findAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    QObject::connect(findAction, &QAction::triggered, [&] { ++finds; });
    f.form.addAction(gotoAction);
    f.form.addAction(findAction);

    QTest::keyClick(f.form.windowHandle(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(gotos, 1);
    QTest::keyClick(f.form.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finds, 1); // the plain edit claims nothing
    finder->setFocus();
    QTest::keyClick(f.form.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finds, 1);
    EXPECT_EQ(finder->finds, 1);

    TForm other;
    auto* otherEdit = new TCustomEdit(&other);
    other.Show();
    ActiveForm::activate(&other);
    otherEdit->setFocus();
    QTest::keyClick(other.windowHandle(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(gotos, 1);
}

TEST(ControlKeys, ExitFollowsTabButNotWindowSwitchesOrTheContextMenu)
{
    ActiveForm f;
    int enters = 0, exits = 0;
    f.second->OnEnter = [&](QObject*) { ++enters; };
    f.second->OnExit = [&](QObject*) { ++exits; };
    QTest::keyClick(f.form.windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.second);
    EXPECT_EQ(enters, 1);

    // The edit's context menu takes the focus as a popup: no exit.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), f.second->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(f.second, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    menu->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(exits, 0);

    // Another window activated and this one back: no exit, no enter.
    TForm other;
    other.Show();
    ActiveForm::activate(&other);
    ActiveForm::activate(&f.form);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(enters, 1);

    // The control-exit event counts as an exit; Tab onwards is one.
    QEvent exitEvent(ui::ControlExitEventType());
    QApplication::sendEvent(f.second, &exitEvent);
    EXPECT_EQ(exits, 1);
    QTest::keyClick(f.form.windowHandle(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), f.second);
    EXPECT_EQ(exits, 2);
}
