// MDI frames and children (order, activation, closing), the queued activate and close, and the key events
// forms and the application see before actions and controls.

#include "Application.h"
#include "Edits.h"
#include "Exceptions.h"
#include "Forms.h"
#include "MdiTestSupport.h"
#include "PageControl.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

// An MDI main form that makes children.
struct MdiChildMaker : testing_support::MdiMainForm {
    TForm& frame = form;

    // A child with an edit, owned by nobody (its sub-window frees it).
    TForm* child(const QString& Name)
    {
        auto* made = new TForm;
        made->setObjectName(Name);
        auto* layout = new QVBoxLayout(made);
        layout->addWidget(new TCustomEdit(made));
        made->SetFormStyle(fsMDIChild);
        return made;
    }

    QStringList order() const
    {
        QStringList names;
        for (int i = 0; i < frame.MDIChildCount(); ++i)
            names << frame.MDIChildren(i)->objectName();
        return names;
    }
};

void settleMdi()
{
    testing_support::settleEvents();
}

} // namespace

TEST(MdiForms, ChildrenAreSubWindowsTopmostFirstAndActivationIsReported)
{
    MdiChildMaker f;
    TForm* a = f.child(QStringLiteral("A"));
    TForm* b = f.child(QStringLiteral("B"));
    TForm* c = f.child(QStringLiteral("C"));
    settleMdi();
    ASSERT_NE(f.frame.ClientWindow(), nullptr);
    EXPECT_EQ(f.frame.ClientWindow()->subWindowList().size(), 3);
    EXPECT_EQ(f.order(), QStringList({"C", "B", "A"}));
    EXPECT_EQ(f.frame.ActiveMDIChild(), c);
    EXPECT_EQ(c->SubWindow()->mdiArea(), f.frame.ClientWindow());
    EXPECT_EQ(c->BorderIcons(), TBorderIcons(biSystemMenu | biMinimize | biMaximize));

    int activations = 0;
    a->OnActivate = [&](QObject* Sender) {
        EXPECT_EQ(Sender, a);
        ++activations;
    };
    ui::ActivateForm(a);
    EXPECT_EQ(activations, 0); // queued
    settleMdi();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(f.frame.ActiveMDIChild(), a);
    EXPECT_EQ(f.order(), QStringList({"A", "C", "B"}));
    EXPECT_EQ(b->WindowState(), wsNormal);

    // A minimised child is restored by the activation.
    b->SetWindowState(wsMinimized);
    EXPECT_EQ(b->WindowState(), wsMinimized);
    ui::ActivateForm(b);
    settleMdi();
    EXPECT_EQ(b->WindowState(), wsNormal);
    EXPECT_EQ(f.frame.ActiveMDIChild(), b);
}

TEST(MdiForms, ClosingAChildFollowsItsIconsAndHandlersAndNeverLeavesAnEmptySubWindow)
{
    enum class Expect { Minimised, Kept, Hidden, Freed };
    struct Case {
        const char* name;
        TBorderIcons icons;
        bool refuse;
        std::function<void(TCloseAction&)> onClose; // null: no handler
        Expect expect;
    };
    const std::vector<Case> cases = {
        {"minimise icon, no handler", biSystemMenu | biMinimize, false, nullptr, Expect::Minimised},
        {"no minimise icon, no handler", biSystemMenu, false, nullptr, Expect::Kept},
        {"handler frees", biSystemMenu | biMinimize, false, [](TCloseAction& A) { A = caFree; }, Expect::Freed},
        {"handler hides", biSystemMenu, false, [](TCloseAction& A) { A = caHide; }, Expect::Hidden},
        {"close query refuses", biSystemMenu | biMinimize, true, [](TCloseAction& A) { A = caFree; }, Expect::Kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MdiChildMaker f;
        QPointer<TForm> child = f.child(QStringLiteral("X"));
        child->SetBorderIcons(c.icons);
        EXPECT_EQ(child->BorderIcons(), c.icons);
        QPointer<QMdiSubWindow> sub = child->SubWindow();
        child->OnCloseQuery = [&](QObject*, bool& CanClose) { CanClose = !c.refuse; };
        if (c.onClose)
            child->OnClose = [&](QObject*, TCloseAction& Action) { c.onClose(Action); };
        settleMdi();
        child->Close();
        settleMdi();
        if (c.expect == Expect::Freed) {
            EXPECT_TRUE(child.isNull());
            EXPECT_TRUE(sub.isNull());
            EXPECT_EQ(f.frame.MDIChildCount(), 0);
            continue;
        }
        ASSERT_FALSE(child.isNull());
        EXPECT_EQ(f.frame.MDIChildCount(), 1);
        EXPECT_EQ(child->SubWindow(), sub.data()); // the form stays inside its sub-window
        EXPECT_EQ(child->isVisibleTo(sub), c.expect != Expect::Minimised);
        EXPECT_EQ(sub->isVisible(), c.expect != Expect::Hidden);
        EXPECT_EQ(child->WindowState() == wsMinimized, c.expect == Expect::Minimised);
    }
}

TEST(MdiForms, AChildFreedByItsOwnerTakesItsSubWindowAlong)
{
    MdiChildMaker f;
    QPointer<TForm> child = f.child(QStringLiteral("X"));
    QPointer<QMdiSubWindow> sub = child->SubWindow();
    settleMdi();
    delete child.data();
    settleMdi();
    EXPECT_TRUE(sub.isNull());
    EXPECT_EQ(f.frame.MDIChildCount(), 0);
}

TEST(MdiForms, PostedCloseAndActivationLeaveAFormFreedMeanwhileAlone)
{
    MdiChildMaker f;
    QPointer<TForm> kept = f.child(QStringLiteral("Kept"));
    kept->OnClose = [](QObject*, TCloseAction& Action) { Action = caFree; };
    QPointer<TForm> gone = f.child(QStringLiteral("Gone"));
    settleMdi();
    ui::PostClose(gone);
    ui::ActivateForm(gone);
    delete gone.data();
    settleMdi();
    EXPECT_EQ(f.frame.MDIChildCount(), 1);
    ui::PostClose(kept);
    EXPECT_FALSE(kept.isNull()); // queued
    settleMdi();
    EXPECT_TRUE(kept.isNull());
    EXPECT_EQ(f.frame.MDIChildCount(), 0);
}

TEST(MdiForms, TopLevelFormsKeepTheirOwnStateIconsAndActivation)
{
    TForm form;
    form.resize(300, 200);
    int activations = 0;
    form.OnActivate = [&](QObject*) { ++activations; };
    form.SetBorderIcons(biSystemMenu);
    EXPECT_EQ(form.BorderIcons(), TBorderIcons(biSystemMenu));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    form.Constraints().SetMinWidth(250);
    form.SetClientWidth(100);
    EXPECT_EQ(form.ClientWidth(), 250);
    ui::ActivateForm(&form);
    settleMdi();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_GE(activations, 1);
    EXPECT_EQ(form.FormStyle(), fsNormal);
    EXPECT_EQ(form.SubWindow(), nullptr);
    // Without an MDI main form a child is only recorded.
    form.SetFormStyle(fsMDIChild);
    EXPECT_EQ(form.SubWindow(), nullptr);
    EXPECT_TRUE(form.isWindow());
}

// ---------------------------------------------------------------- keys

namespace {

// A shown, active form with an edit holding the focus and a Ctrl+G action.
struct ShortCutForm {
    TForm form;
    TCustomEdit* edit;
    int actions = 0;

    ShortCutForm()
    {
        auto* layout = new QVBoxLayout(&form);
        edit = new TCustomEdit(&form);
        layout->addWidget(edit);
        auto* action = new QAction(&form);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
        QObject::connect(action, &QAction::triggered, [this] { ++actions; });
        form.addAction(action);
        form.Show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        edit->setFocus();
    }
    void press(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form.windowHandle(), Qt::Key(Key), Modifiers);
    }
};

struct AppShortCutHandler {
    explicit AppShortCutHandler(TShortCutEvent Handler) { TApplication::Instance()->OnShortCut = std::move(Handler); }
    ~AppShortCutHandler() { TApplication::Instance()->OnShortCut = nullptr; }
};

} // namespace

TEST(FormKeys, AFormsShortCutTakesAKeyFromItsActionsAndControls)
{
    ShortCutForm f;
    f.edit->OnKeyDown = [](QObject*, int& Key, Qt::KeyboardModifiers) { EXPECT_NE(Key, Qt::Key_G); };
    QList<int> seen; // the Ctrl key's own press comes too
    f.form.OnShortCut = [&](int Key, Qt::KeyboardModifiers Shift, bool& Handled) {
        seen << Key;
        Handled = Key == Qt::Key_G && Shift == Qt::ControlModifier;
    };
    f.press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(f.actions, 0);
    f.press(Qt::Key_B);
    EXPECT_EQ(f.edit->text(), QStringLiteral("b")); // a key it leaves goes on
    EXPECT_EQ(seen, QList<int>({Qt::Key_Control, Qt::Key_G, Qt::Key_B}));
    f.form.OnShortCut = nullptr;
    f.press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(f.actions, 1);
}

TEST(FormKeys, KeyPreviewSeesKeysBeforeTheControlOnlyWhenSet)
{
    ShortCutForm f;
    int calls = 0;
    f.form.OnKeyDown = [&](QObject* Sender, int& Key, Qt::KeyboardModifiers) {
        EXPECT_EQ(Sender, &f.form);
        ++calls;
        if (Key == Qt::Key_A)
            Key = 0;
    };
    f.press(Qt::Key_A);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(f.edit->text(), QStringLiteral("a"));
    f.form.KeyPreview = true;
    f.press(Qt::Key_A);
    f.press(Qt::Key_C);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(f.edit->text(), QStringLiteral("ac"));
}

TEST(FormKeys, TheApplicationsShortCutSeesEveryWindowAndASilentAbortTakesTheKey)
{
    ShortCutForm f;
    ShortCutForm other;
    QList<QObject*> windows;
    AppShortCutHandler app([&](int Key, Qt::KeyboardModifiers, bool&) {
        if (Key != Qt::Key_Control)
            windows << QApplication::activeWindow();
        if (Key == Qt::Key_G)
            Abort();
    });
    other.press(Qt::Key_G, Qt::ControlModifier);
    other.press(Qt::Key_X);
    EXPECT_EQ(other.actions, 0);
    EXPECT_EQ(other.edit->text(), QStringLiteral("x"));
    f.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
    f.press(Qt::Key_X);
    EXPECT_EQ(windows, QList<QObject*>({&other.form, &other.form, &f.form}));
    // The form's own handler comes first: one that takes the key leaves the application's unasked.
    f.form.OnShortCut = [](int, Qt::KeyboardModifiers, bool& Handled) { Handled = true; };
    f.press(Qt::Key_Y);
    EXPECT_EQ(windows.size(), 3);
}

TEST(FormKeys, CtrlTabSwitchesChildrenUnlessAShortCutTakesIt)
{
    MdiChildMaker f;
    TForm* a = f.child(QStringLiteral("A"));
    TForm* b = f.child(QStringLiteral("B"));
    settleMdi();
    ASSERT_EQ(f.frame.ActiveMDIChild(), b);
    b->findChild<TCustomEdit*>()->setFocus();
    QTest::keyClick(f.frame.windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
    settleMdi();
    EXPECT_EQ(f.frame.ActiveMDIChild(), a);

    int taken = 0;
    a->OnShortCut = [&](int Key, Qt::KeyboardModifiers Shift, bool& Handled) {
        Handled = Key == Qt::Key_Tab && Shift == Qt::ControlModifier;
        taken += Handled;
    };
    a->findChild<TCustomEdit*>()->setFocus();
    QTest::keyClick(f.frame.windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
    settleMdi();
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(f.frame.ActiveMDIChild(), a);
}
