// The general component's MDI paths: FormGoster opening children in the main form's MDI client (numbered
// titles, one instance per status code, re-activation), finding them, fitting them to the main form,
// Ctrl+Tab over a child's pages, and closing children in bulk.

#include "GeneralTestSupport.h"

#include "CustomContextMenu.h"
#include "DateUtils.h"
#include "Edits.h"
#include "Forms.h"
#include "MdiTestSupport.h"
#include "PageControl.h"
#include "QOFormHeader.h"
#include "QoFormBaseU.h"
#include "QoGenelU.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

// A list form with a header titled "Liste", a status code and an edit; it records the messages it gets.
class TK_MdiListeF : public TForm {
    Q_OBJECT
    Q_PROPERTY(int FormDurumKodu READ FormDurumKodu WRITE SetFormDurumKodu)
public:
    Q_INVOKABLE explicit TK_MdiListeF(QObject* AOwner = nullptr) : TForm(AOwner)
    {
        auto* layout = new QVBoxLayout(this);
        auto* header = new TQOFormHeader(this);
        header->setObjectName(QStringLiteral("QOFormHeader1"));
        header->SetTitle(QStringLiteral("Liste"));
        layout->addWidget(header);
        layout->addWidget(new TCustomEdit(this));
        resize(300, 200);
    }
    int FormDurumKodu() const { return FCode; }
    void SetFormDurumKodu(int Value) { FCode = Value; }
    QList<UINT> messages;

protected:
    void WndProc(TMessage& Message) override
    {
        messages << Message.Msg;
        TForm::WndProc(Message);
    }

private:
    int FCode = -1;
};

// A derived list form.
class TK_MdiAltListeF : public TK_MdiListeF {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_MdiAltListeF(QObject* AOwner = nullptr) : TK_MdiListeF(AOwner) {}
};

// A dialog-like form without the maximise button.
class TK_MdiKucukF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_MdiKucukF(QObject* AOwner = nullptr) : TForm(AOwner)
    {
        SetBorderIcons(biSystemMenu | biMinimize);
    }
};

// A form with three pages, an edit on each.
class TK_MdiSayfaF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_MdiSayfaF(QObject* AOwner = nullptr) : TForm(AOwner)
    {
        auto* layout = new QVBoxLayout(this);
        pages = new TsPageControl(this);
        layout->addWidget(pages);
        for (int i = 0; i < 3; ++i) {
            auto* sheet = new TsTabSheet(this);
            sheet->SetCaption(QStringLiteral("Sayfa %1").arg(i + 1));
            sheet->SetPageControl(pages);
            auto* sheetLayout = new QVBoxLayout(sheet);
            edits << new TCustomEdit(sheet);
            sheetLayout->addWidget(edits.last());
        }
    }
    TsPageControl* pages;
    QList<TCustomEdit*> edits;
};

// The library's base form as a child.
class TK_MdiBaseF : public TQoFormBaseF {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_MdiBaseF(QObject* AOwner = nullptr) : TQoFormBaseF(AOwner) {}
};

class TK_AF : public TK_MdiListeF {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_AF(QObject* AOwner = nullptr) : TK_MdiListeF(AOwner) {}
};

namespace {

void settleMdiForms()
{
    testing_support::settleEvents();
}

// A program folder, a general component and an MDI main form of 800 x 600.
struct MdiOpener {
    ScopedProgramFolder folder;
    TQoGenelCmp genel;
    testing_support::MdiMainForm frame;
    TForm& main = frame.form;

    ~MdiOpener() { TCustomContextMenu::Finalize(); }

    template <class T>
    T* open(QPointer<T>& form, bool multi = false, qint16 code = -1, QObject* tabMenu = nullptr)
    {
        genel.FormGoster(T::staticMetaObject, form, true, multi, {}, {}, tabMenu, false, false, nullptr, code, false,
                         nullptr, {});
        settleMdiForms();
        return form.data();
    }
    template <class T>
    T* openNew(bool multi = false, qint16 code = -1)
    {
        QPointer<T> form;
        return open(form, multi, code);
    }
};

QString headerTitle(TForm* Form)
{
    return qobject_cast<TQOFormHeader*>(Form->FindComponent(QStringLiteral("QOFormHeader1")))->Title();
}

} // namespace

TEST(MdiFormGoster, ShownFormsBecomeChildrenNumberedWhenMultiCreatedTheLastOnTop)
{
    MdiOpener o;
    std::vector<TK_MdiListeF*> forms;
    for (int i = 0; i < 3; ++i)
        forms.push_back(o.openNew<TK_MdiListeF>(true, -1));
    ASSERT_EQ(o.main.MDIChildCount(), 3);
    EXPECT_EQ(o.main.ClientWindow()->subWindowList().size(), 3);
    EXPECT_EQ(o.main.MDIChildren(0), forms[2]);
    EXPECT_EQ(o.main.ActiveMDIChild(), forms[2]);
    EXPECT_EQ(headerTitle(forms[0]), QStringLiteral("Liste (1)"));
    EXPECT_EQ(headerTitle(forms[2]), QStringLiteral("Liste (3)"));
    EXPECT_EQ(forms[2]->Caption(), QStringLiteral("Liste (3)"));
    EXPECT_EQ(forms[2]->SubWindow()->windowTitle(), QStringLiteral("Liste (3)"));
    // Only children of exactly the class count.
    TK_MdiAltListeF* derived = o.openNew<TK_MdiAltListeF>(true, -1);
    EXPECT_EQ(headerTitle(derived), QStringLiteral("Liste (1)"));
}

TEST(MdiFormGoster, OneChildPerStatusCodeIsBroughtForwardAndTold)
{
    MdiOpener o;
    TK_MdiListeF* four = o.openNew<TK_MdiListeF>(true, 4);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->FormDurumKodu(), 4);
    TK_MdiListeF* five = o.openNew<TK_MdiListeF>(true, 5);
    EXPECT_NE(five, four);
    EXPECT_EQ(o.main.ActiveMDIChild(), five);
    four->messages.clear();

    QPointer<TK_MdiListeF> again;
    o.open(again, true, 4);
    EXPECT_EQ(again.data(), four);
    EXPECT_EQ(o.main.MDIChildCount(), 2);
    EXPECT_EQ(o.main.ActiveMDIChild(), four);
    EXPECT_EQ(four->messages, QList<UINT>({0x1401}));
    EXPECT_EQ(headerTitle(four), QStringLiteral("Liste")); // not numbered with a code
}

TEST(MdiFormGoster, AMinimisedChildReopenedIsRestoredAndActive)
{
    MdiOpener o;
    QPointer<TK_MdiListeF> form;
    o.open(form);
    TK_MdiListeF* first = form.data();
    o.openNew<TK_MdiAltListeF>();
    first->SetWindowState(wsMinimized);
    o.open(form);
    EXPECT_EQ(form.data(), first);
    EXPECT_EQ(o.main.MDIChildCount(), 2);
    EXPECT_EQ(first->WindowState(), wsNormal);
    EXPECT_EQ(o.main.ActiveMDIChild(), first);
}

TEST(MdiFormGoster, ANewChildWithoutTheMaximiseIconTurnsAMaximisedOneToNormal)
{
    MdiOpener o;
    TK_MdiListeF* list = o.openNew<TK_MdiListeF>();
    list->SetWindowState(wsMaximized);
    ASSERT_EQ(list->WindowState(), wsMaximized);
    TK_MdiKucukF* small = o.openNew<TK_MdiKucukF>();
    EXPECT_EQ(list->WindowState(), wsNormal);
    EXPECT_EQ(small->WindowState(), wsNormal);
    EXPECT_EQ(small->BorderIcons(), TBorderIcons(biSystemMenu | biMinimize));
}

TEST(MdiFormGoster, ADoubleClickOnAChildsHeaderTogglesThatChildNotTheMainForm)
{
    MdiOpener o;
    TK_MdiListeF* list = o.openNew<TK_MdiListeF>();
    ASSERT_NE(list, nullptr);
    auto* header = qobject_cast<TQOFormHeader*>(list->FindComponent(QStringLiteral("QOFormHeader1")));
    ASSERT_NE(header, nullptr);
    const auto doubleClick = [&] {
        QTest::mouseDClick(header, Qt::LeftButton, Qt::NoModifier, header->rect().center());
        settleMdiForms();
    };
    ASSERT_EQ(list->WindowState(), wsNormal);
    doubleClick();
    EXPECT_EQ(list->WindowState(), wsMaximized);
    EXPECT_FALSE(o.main.isMaximized());
    doubleClick();
    EXPECT_EQ(list->WindowState(), wsNormal);
    EXPECT_FALSE(o.main.isMaximized());

    // Without the maximise icon a normal child stays as it is.
    list->SetBorderIcons(biSystemMenu | biMinimize);
    doubleClick();
    EXPECT_EQ(list->WindowState(), wsNormal);
    EXPECT_FALSE(o.main.isMaximized());
}

TEST(MdiFormGoster, ABaseFormChildKnowsTheComponentAndLosesItsTitleBarWhenFittedWithout)
{
    for (bool hideTitle : {false, true}) {
        SCOPED_TRACE(hideTitle);
        MdiOpener o;
        o.genel.FormGosterimTipi = hideTitle ? TQoGenelCmp::afgtSigdirBaslikGizle : TQoGenelCmp::afgtNull;
        TK_MdiBaseF* form = o.openNew<TK_MdiBaseF>();
        ASSERT_NE(form->SubWindow(), nullptr);
        EXPECT_EQ(form->QoGenelB(), &o.genel);
        EXPECT_EQ(form->SubWindow()->windowFlags().testFlag(Qt::FramelessWindowHint), hideTitle);
    }
}

TEST(MdiFormGoster, FindFormClassFindsTheClassOrADerivedOneByStatusCode)
{
    MdiOpener o;
    EXPECT_EQ(o.genel.FindFormClass(TK_MdiListeF::staticMetaObject, -1), nullptr);
    TK_MdiAltListeF* derived = o.openNew<TK_MdiAltListeF>(true, 7);
    TK_MdiKucukF* other = o.openNew<TK_MdiKucukF>();
    EXPECT_EQ(o.genel.FindFormClass(TK_MdiListeF::staticMetaObject, -1), derived);
    EXPECT_EQ(o.genel.FindFormClass(TK_MdiListeF::staticMetaObject, 7), derived);
    EXPECT_EQ(o.genel.FindFormClass(TK_MdiListeF::staticMetaObject, 8), nullptr);
    EXPECT_EQ(o.genel.FindFormClass(TK_MdiKucukF::staticMetaObject, -1), other);
    EXPECT_EQ(o.genel.FindFormClass(TK_MdiKucukF::staticMetaObject, 0), nullptr); // no status code published
    EXPECT_EQ(o.genel.FindFormClass(TK_MdiAltListeF::staticMetaObject, -1), derived);
}

TEST(MdiFormGoster, FittingFollowsTheModeTheMaximiseFlagAndTheTabStrip)
{
    using G = TQoGenelCmp;
    struct Case {
        G::TQoFormGosterimTipi mode;
        bool maximized;
        bool strip;
    };
    const std::vector<Case> cases = {
        {G::afgtNull, false, false},          {G::afgtNull, true, true},
        {G::afgtSigdirBaslikGizle, false, false}, {G::afgtSigdirBaslikGizle, true, true},
        {G::afgtSigdir, false, false},        {G::afgtSigdir, false, true},
        {G::afgtSigdir, true, false},         {G::afgtOrjBoyut, false, false},
        {G::afgtOrjBoyut, true, true},
    };
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 maximized %2 strip %3").arg(c.mode).arg(c.maximized).arg(c.strip).toStdString());
        MdiOpener o;
        QWidget strip;
        strip.resize(400, 28);
        o.genel.TabMenu = c.strip ? &strip : nullptr;
        TK_MdiListeF* form = o.openNew<TK_MdiListeF>();
        form->SetBounds(40, 30, 300, 200);
        QList<int> raised;
        o.genel.OnFormBoyutlandir = [&](QWidget* Form, G::TQoFormGosterimTipi Mode, bool Maximized) {
            EXPECT_EQ(Form, form);
            raised << int(Mode) << int(Maximized);
        };
        o.genel.FormBoyutlandir(form, c.mode, c.maximized);
        EXPECT_EQ(raised, QList<int>({int(c.mode), int(c.maximized)}));
        EXPECT_EQ(form->Position(), poDefaultSizeOnly);
        const bool maximised = c.mode == G::afgtSigdir && c.maximized;
        EXPECT_EQ(form->WindowState(), maximised ? wsMaximized : wsNormal);
        if (maximised)
            continue;
        EXPECT_EQ(form->Left(), 0);
        EXPECT_EQ(form->Top(), 0);
        const int margin = c.strip ? 28 + 5 : 28;
        switch (c.mode) {
        case G::afgtNull:
            EXPECT_EQ(form->Width(), 300);
            EXPECT_EQ(form->Height(), 200);
            break;
        case G::afgtSigdirBaslikGizle:
        case G::afgtSigdir:
            EXPECT_EQ(form->Width(), 800 - 5);
            EXPECT_EQ(form->Height(), 600 - margin);
            EXPECT_EQ(form->BorderIcons(), c.mode == G::afgtSigdir ? TBorderIcons(biSystemMenu | biMinimize | biMaximize)
                                                                  : TBorderIcons(0));
            break;
        case G::afgtOrjBoyut:
            EXPECT_EQ(form->Constraints().MinWidth(), 300);
            EXPECT_EQ(form->Constraints().MinHeight(), 200);
            EXPECT_EQ(form->Width(), 800 - scrollBar - 5);
            EXPECT_EQ(form->Height(), 600 - scrollBar - 20);
            EXPECT_FALSE(form->BorderIcons() & biMaximize);
            break;
        }
    }
}

TEST(MdiFormGoster, FittingWithTheComponentsDefaultsAndATopLevelForm)
{
    ScopedProgramFolder folder;
    TQoGenelCmp genel;
    TForm main;
    main.resize(640, 480);
    ui::SetMainForm(&main);
    auto reset = qScopeGuard([] { ui::SetMainForm(nullptr); });
    TForm form;
    form.SetBounds(50, 60, 200, 100);
    genel.FormGosterimTipi = TQoGenelCmp::afgtSigdirBaslikGizle;
    genel.FormBoyutlandirA(&form);
    EXPECT_EQ(form.pos(), QPoint(0, 0));
    EXPECT_EQ(form.Width(), 640 - 5);
    EXPECT_EQ(form.Height(), 480 - 28);
    EXPECT_EQ(form.BorderIcons(), TBorderIcons(0));
}

TEST(MdiFormGoster, CtrlTabTurnsTheActiveChildsPagesAndElseSwitchesChildren)
{
    MdiOpener o;
    TK_MdiListeF* plain = o.openNew<TK_MdiListeF>();
    TK_MdiSayfaF* paged = o.openNew<TK_MdiSayfaF>();
    ASSERT_TRUE(paged->OnShortCut); // the walk found the page control
    paged->pages->setCurrentIndex(1);
    paged->edits[1]->setFocus();
    QTest::keyClick(o.main.windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
    settleMdiForms();
    EXPECT_EQ(paged->pages->currentIndex(), 2);
    EXPECT_EQ(o.main.ActiveMDIChild(), paged);
    QTest::keyClick(o.main.windowHandle(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    settleMdiForms();
    EXPECT_EQ(paged->pages->currentIndex(), 1);
    EXPECT_EQ(o.main.ActiveMDIChild(), paged);

    EXPECT_FALSE(plain->OnShortCut);
    ui::ActivateForm(plain);
    settleMdiForms();
    plain->findChild<TCustomEdit*>()->setFocus();
    QTest::keyClick(o.main.windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
    settleMdiForms();
    EXPECT_EQ(o.main.ActiveMDIChild(), paged);
}

TEST(MdiFormGoster, ChildFormCloseEndsWhenAllAreGoneOrGivesUpAfterTwentySeconds)
{
    std::uint64_t tick = 0;
    SetTickSource([&tick] { return tick += 1000; });
    auto restore = qScopeGuard([] { SetTickSource({}); });
    for (bool refusing : {false, true}) {
        SCOPED_TRACE(refusing);
        MdiOpener o;
        QList<QPointer<TK_MdiListeF>> forms;
        for (int i = 0; i < 3; ++i) {
            forms << o.openNew<TK_MdiListeF>(true, -1);
            forms.last()->OnClose = [](QObject*, TCloseAction& Action) { Action = caFree; };
        }
        if (refusing)
            forms[1]->OnCloseQuery = [](QObject*, bool& CanClose) { CanClose = false; };
        tick = 0;
        EXPECT_EQ(o.genel.ChildFormClose(&o.main), !refusing);
        EXPECT_EQ(o.main.MDIChildCount(), refusing ? 1 : 0);
        if (refusing) {
            EXPECT_FALSE(forms[1].isNull());
            EXPECT_GT(tick, 20000U);
        }
    }
}

TEST(MdiFormGoster, ChildFormCloseBSparesTheExceptedClasses)
{
    MdiOpener o;
    QStringList closed;
    auto watch = [&](TForm* Form) {
        Form->OnClose = [&closed](QObject* Sender, TCloseAction& Action) {
            closed << QString::fromLatin1(Sender->metaObject()->className());
            Action = caFree;
        };
    };
    watch(o.openNew<TK_MdiListeF>());
    QPointer<TForm> spared = o.openNew<TK_AF>();
    watch(spared);
    watch(o.openNew<TK_MdiKucukF>());
    o.genel.ChildFormCloseB(&o.main, {QStringLiteral("TK_AF")});
    settleMdiForms();
    EXPECT_EQ(closed, QStringList({"TK_MdiKucukF", "TK_MdiListeF"}));
    EXPECT_FALSE(spared.isNull());
    EXPECT_EQ(o.main.MDIChildCount(), 1);
}

#include "QoGenelMdiFormsTest.moc"
