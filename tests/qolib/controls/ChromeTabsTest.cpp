// The chrome tab strip over an MDI main form's children: tabs following the forms opened through the
// general component, choosing and closing forms from their tabs, and the menu shortcuts it dispatches.

#include "Application.h"
#include "CustomContextMenu.h"
#include "Edits.h"
#include "ExecutablePath.h"
#include "Forms.h"
#include "MdiTestSupport.h"
#include "Menus.h"
#include "ModalFormWatch.h"
#include "QOFormHeader.h"
#include "QoChromeTabs.h"
#include "QoGenelU.h"
#include "TestSupport.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// A form with a header titled "Sekme" and an edit.
class TK_SekmeF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_SekmeF(QObject* AOwner = nullptr) : TForm(AOwner)
    {
        auto* layout = new QVBoxLayout(this);
        header = new TQOFormHeader(this);
        header->setObjectName(QStringLiteral("QOFormHeader1"));
        header->SetTitle(QStringLiteral("Sekme"));
        layout->addWidget(header);
        layout->addWidget(new TCustomEdit(this));
    }
    TQOFormHeader* header;
};

namespace {

void settleChrome()
{
    testing_support::settleEvents();
}

// An MDI main form (the main form while it lives) with a loaded strip above its client, and a general
// component that uses the strip as its tab menu.
struct ChromeMain {
    testing_support::TempDir dir;
    TQoGenelCmp genel;
    TQoChromeTabs* strip = nullptr;
    testing_support::MdiMainForm frame{[this](TForm& Main) {
        qo::setExecutablePath(dir.file(QStringLiteral("prog")));
        auto* layout = new QVBoxLayout(&Main);
        strip = new TQoChromeTabs(&Main);
        layout->addWidget(strip);
        strip->Loaded();
    }};
    TForm& main = frame.form;

    ~ChromeMain()
    {
        qo::setExecutablePath(QString());
        TCustomContextMenu::Finalize();
    }

    TK_SekmeF* open()
    {
        QPointer<TK_SekmeF> form;
        genel.FormGoster(TK_SekmeF::staticMetaObject, form, true, true, {}, {}, strip, false, false, nullptr, -1, false,
                         nullptr, {});
        settleChrome();
        return form.data();
    }
    QStringList titles() const
    {
        QStringList texts;
        for (int i = 0; i < strip->count(); ++i)
            texts << strip->tabText(i);
        return texts;
    }
    void clickTab(int Index, Qt::MouseButton Button = Qt::LeftButton, Qt::KeyboardModifiers Keys = {})
    {
        QTest::mousePress(strip, Button, Keys, strip->tabRect(Index).center());
        QTest::mouseRelease(strip, Button, Keys, strip->tabRect(Index).center());
        settleChrome();
    }
};

// A menu bar (a form that shows it frees it) whose items record their runs.
struct MenuWithShortCuts {
    QPointer<TMainMenu> menu = new TMainMenu;
    QStringList runs;
    ~MenuWithShortCuts() { delete menu.data(); }

    TMenuItem* item(TMenuItem* Parent, const QString& Name, const QString& Keys, bool Enabled = true)
    {
        auto* item = new TMenuItem(menu);
        item->SetCaption(Name);
        item->SetShortCutText(Keys);
        item->SetEnabled(Enabled);
        item->OnClick = [this, Name](QObject*) { runs << Name; };
        Parent->Add(item);
        return item;
    }
};

} // namespace

TEST(ChromeTabs, FormsOpenedThroughTheGeneralComponentGetOneTabEachFollowingTheirTitles)
{
    ChromeMain m;
    TK_SekmeF* a = m.open();
    TK_SekmeF* b = m.open();
    TK_SekmeF* c = m.open();
    EXPECT_EQ(m.titles(), QStringList({"Sekme (1)", "Sekme (2)", "Sekme (3)"}));
    EXPECT_EQ(m.strip->currentIndex(), 2);
    EXPECT_EQ(m.main.ActiveMDIChild(), c);
    m.strip->AddForm(b);
    EXPECT_EQ(m.strip->count(), 3);
    b->header->SetTitle(QStringLiteral("Yeni"));
    EXPECT_EQ(m.strip->tabText(1), QStringLiteral("Yeni"));

    // Choosing a tab brings its form forward, a minimised one restored.
    a->SetWindowState(wsMinimized); // which Qt makes the active child
    m.clickTab(2);
    EXPECT_EQ(m.main.ActiveMDIChild(), c);
    m.clickTab(0);
    EXPECT_EQ(m.main.ActiveMDIChild(), a);
    EXPECT_EQ(a->WindowState(), wsNormal);
    // Activating a form selects its tab.
    ui::ActivateForm(b);
    settleChrome();
    EXPECT_EQ(m.strip->currentIndex(), 1);
    EXPECT_EQ(m.main.ActiveMDIChild(), b);
    EXPECT_FALSE(m.strip->NotTabActiveChange);
}

TEST(ChromeTabs, TheCloseButtonAndTheMiddleButtonAskTheFormAndTheTabGoesOnlyWithIt)
{
    ChromeMain m;
    TK_SekmeF* refusing = m.open();
    refusing->OnCloseQuery = [](QObject*, bool& CanClose) { CanClose = false; };
    // The form's own close handling, ahead of the strip's that took over OnClose.
    auto answer = [](TForm* Form, TCloseAction Answer) {
        Form->OnClose = [Answer, strips = Form->OnClose](QObject* Sender, TCloseAction& Action) {
            Action = Answer;
            strips(Sender, Action);
        };
    };
    QPointer<TK_SekmeF> hiding = m.open();
    answer(hiding, caHide);
    QPointer<TK_SekmeF> freeing = m.open();
    answer(freeing, caFree);

    auto closeButton = [&](int Index) {
        QWidget* button = m.strip->tabButton(Index, QTabBar::RightSide);
        EXPECT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settleChrome();
    };
    closeButton(0);
    EXPECT_EQ(m.strip->count(), 3);
    closeButton(1);
    EXPECT_EQ(m.strip->count(), 2);
    EXPECT_FALSE(hiding.isNull());
    EXPECT_FALSE(hiding->SubWindow()->isVisible());
    EXPECT_EQ(m.strip->FindTab(hiding), -1);

    m.clickTab(1, Qt::MiddleButton, Qt::ControlModifier);
    EXPECT_FALSE(freeing.isNull());
    EXPECT_EQ(m.strip->count(), 2);
    m.clickTab(1, Qt::MiddleButton);
    EXPECT_TRUE(freeing.isNull());
    EXPECT_EQ(m.strip->count(), 1);
    EXPECT_EQ(m.strip->TabObject(0), refusing);
}

TEST(ChromeTabs, AFormFreedWithoutClosingTakesItsTabAlong)
{
    ChromeMain m;
    TK_SekmeF* a = m.open();
    QPointer<TK_SekmeF> b = m.open();
    TK_SekmeF* c = m.open();
    ASSERT_EQ(m.strip->count(), 3);

    delete b.data(); // by its owner, as the program's end frees the children
    settleChrome();
    EXPECT_EQ(m.titles(), QStringList({"Sekme (1)", "Sekme (3)"}));
    EXPECT_EQ(m.strip->TabObject(0), a);
    EXPECT_EQ(m.strip->TabObject(1), c);

    // The active one: the strip moves on to a living form's tab.
    m.clickTab(1);
    ASSERT_EQ(m.main.ActiveMDIChild(), c);
    delete c;
    settleChrome();
    EXPECT_EQ(m.titles(), QStringList({"Sekme (1)"}));
    EXPECT_EQ(m.strip->currentIndex(), 0);

    // Any object a tab holds.
    auto* other = new QObject;
    m.strip->AddObject(QStringLiteral("Nesne"), other);
    ASSERT_EQ(m.strip->count(), 2);
    delete other;
    EXPECT_EQ(m.titles(), QStringList({"Sekme (1)"}));

    // The tab left is the living form's: its close button closes it.
    QWidget* button = m.strip->tabButton(0, QTabBar::RightSide);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    settleChrome();
    EXPECT_EQ(m.strip->count(), 0);
}

TEST(ChromeTabs, AForeignMenusShortCutsRunOnceOutsideModalWindowsDeepestEnabledItemFirst)
{
    int previous = 0;
    TApplication::Instance()->OnShortCut = [&](int Key, Qt::KeyboardModifiers, bool& Handled) {
        previous += Key == Qt::Key_K;
        Handled = Key == Qt::Key_K;
    };
    auto reset = qScopeGuard([] { TApplication::Instance()->OnShortCut = nullptr; });
    MenuWithShortCuts menu;
    {
        ChromeMain m;
        m.strip->SetMainMenu(menu.menu);
        TMenuItem* file = menu.item(menu.menu->Items(), QStringLiteral("Dosya"), QString());
        menu.item(file, QStringLiteral("Kapali"), QStringLiteral("Ctrl+K"), false);
        TMenuItem* more = menu.item(file, QStringLiteral("Diger"), QStringLiteral("Ctrl+K"), false);
        menu.item(more, QStringLiteral("Acik"), QStringLiteral("Ctrl+K"));
        menu.item(file, QStringLiteral("Sonraki"), QStringLiteral("Ctrl+K"));

        QTest::keyClick(m.main.windowHandle(), Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(menu.runs, QStringList({"Acik"}));
        EXPECT_EQ(previous, 1);

        TForm modal;
        testing_support::ModalFormWatch watch([&](QWidget* Form) {
            QTest::keyClick(Form->windowHandle(), Qt::Key_K, Qt::ControlModifier);
            static_cast<TForm*>(Form)->Close();
        });
        modal.ShowModal();
        EXPECT_TRUE(watch.answered());
        EXPECT_EQ(menu.runs.size(), 1);
        EXPECT_EQ(previous, 2);

        // The main form's own menu is left to Qt.
        m.main.SetMenu(menu.menu);
        QTest::keyClick(m.main.windowHandle(), Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(menu.runs.size(), 1);
        m.main.SetMenu(nullptr);
    }
    // The strip gone, the previous handler is back.
    bool handled = false;
    ASSERT_TRUE(TApplication::Instance()->OnShortCut);
    TApplication::Instance()->OnShortCut(Qt::Key_K, Qt::ControlModifier, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(previous, 3);
}

TEST(ChromeTabs, AProgramUnderADravinselFolderLeavesTheStripUnhooked)
{
    testing_support::TempDir dir;
    qo::setExecutablePath(dir.file(QStringLiteral("Dravinsel/prog")));
    auto reset = qScopeGuard([] { qo::setExecutablePath(QString()); });
    TQoChromeTabs strip;
    strip.addTab(QStringLiteral("tasarim"));
    strip.Loaded();
    EXPECT_FALSE(TApplication::Instance()->OnShortCut);
    EXPECT_EQ(strip.count(), 1);
    EXPECT_FALSE(strip.isMovable());
}

#include "ChromeTabsTest.moc"
