// The smart tab strip on a real form: tabs following the forms of an MDI main form, the tab operations,
// its menu and name balloon, the layout and the mouse, the painted pixels, and the search over a main menu.

#include "Application.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "ExecutablePath.h"
#include "F_SmartTabsF.h"
#include "Forms.h"
#include "ImageList.h"
#include "MdiTestSupport.h"
#include "Menus.h"
#include "QOFormHeader.h"
#include "QoGenelU.h"
#include "QoPopupU.h"
#include "Panel.h"
#include "QoSmartTabs.h"
#include "TestSupport.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// The strip with its state in view.
class SmartTabsProbe : public TQoSmartTabs {
    Q_OBJECT
public:
    Q_INVOKABLE explicit SmartTabsProbe(QWidget* AOwner = nullptr) : TQoSmartTabs(AOwner) {}
    using TQoSmartTabs::AramaDurum;
    using TQoSmartTabs::BmPWidth;
    using TQoSmartTabs::BmTwidth;
    using TQoSmartTabs::FDragging;
    using TQoSmartTabs::FPinnedTabs;
    using TQoSmartTabs::FTabWidth;
    using TQoSmartTabs::GetTabPolygon;
    using TQoSmartTabs::LayoutTabs;
    using TQoSmartTabs::ScrollMax;
    using TQoSmartTabs::ScrollMode;
    using TQoSmartTabs::ScrollOff;
    using TQoSmartTabs::TabAreaWidth;
};

// A main form with the strip across its top and a white background.
class TK_AkilliSekmeAnaF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_AkilliSekmeAnaF(QObject* AOwner = nullptr) : TForm(AOwner)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        strip = new SmartTabsProbe(this);
        strip->setObjectName(QStringLiteral("QoSmartTabs1"));
        layout->addWidget(strip);
        QPalette colors = palette();
        colors.setColor(QPalette::Window, Qt::white);
        setPalette(colors);
        setAutoFillBackground(true);
    }
    SmartTabsProbe* strip;
};

// A child form with a header titled "Belge".
class TK_AkilliSekmeF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_AkilliSekmeF(QObject* AOwner = nullptr) : TForm(AOwner)
    {
        auto* layout = new QVBoxLayout(this);
        header = new TQOFormHeader(this);
        header->setObjectName(QStringLiteral("QoFormHeader1"));
        header->SetTitle(QStringLiteral("Belge"));
        layout->addWidget(header);
        layout->addWidget(new QLabel(QStringLiteral("içerik"), this));
    }
    TQOFormHeader* header;
};

namespace {

using testing_support::settleEvents;

// The main form made through ui::CreateForm (so the strip's Loaded runs), as the program's active MDI main form,
// 1000 pixels wide; a general component that uses the strip as its tab menu; the tick source pinned.
struct SmartTabsMain {
    testing_support::TempDir dir;
    std::uint64_t ticks = 1000;
    std::unique_ptr<TQoGenelCmp> genel;
    TK_AkilliSekmeAnaF* form = nullptr;
    SmartTabsProbe* strip = nullptr;
    bool active = false;

    SmartTabsMain()
    {
        qo::setExecutablePath(dir.file(QStringLiteral("prog")));
        SetTickSource([this] { return ticks; });
        genel = std::make_unique<TQoGenelCmp>();
        form = ui::CreateForm<TK_AkilliSekmeAnaF>();
        strip = form->strip;
        form->resize(1000, 500);
        form->SetFormStyle(fsMDIForm);
        ui::SetMainForm(form);
        form->Show();
        form->activateWindow();
        active = QTest::qWaitForWindowActive(form);
        settleEvents();
    }
    ~SmartTabsMain()
    {
        for (QMdiSubWindow* sub : form->ClientWindow()->subWindowList())
            delete sub;
        ui::SetMainForm(nullptr);
        delete form;
        genel.reset();
        SetTickSource({});
        qo::setExecutablePath(QString());
    }
    SmartTabsMain(const SmartTabsMain&) = delete;
    SmartTabsMain& operator=(const SmartTabsMain&) = delete;

    TK_AkilliSekmeF* open()
    {
        QPointer<TK_AkilliSekmeF> child;
        genel->FormGoster(TK_AkilliSekmeF::staticMetaObject, child, true, true, {}, {}, strip, false, false, nullptr, -1,
                          false, nullptr, {});
        settleEvents();
        return child.data();
    }
    QStringList lines() const { return strip->Tabs().ToStringList(); }
    void texts(int Count, const QString& Prefix = QStringLiteral("Sekme "))
    {
        for (int i = 0; i < Count; ++i)
            strip->AddTab(Prefix + QString::number(i));
    }
    // Paints the strip and gives what it shows.
    QImage shown() const { return strip->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

void smartMouse(QWidget* Target, QEvent::Type Type, Qt::MouseButton Button, QPoint At,
                Qt::MouseButtons Held = Qt::NoButton)
{
    const QPointF local(At);
    QMouseEvent event(Type, local, Target->mapToGlobal(local), Button, Held, Qt::NoModifier);
    QApplication::sendEvent(Target, &event);
}

void smartPress(QWidget* Target, QPoint At, Qt::MouseButton Button = Qt::LeftButton)
{
    smartMouse(Target, QEvent::MouseButtonPress, Button, At, Button);
}

void smartRelease(QWidget* Target, QPoint At, Qt::MouseButton Button = Qt::LeftButton)
{
    smartMouse(Target, QEvent::MouseButtonRelease, Button, At, Qt::NoButton);
}

void smartMove(QWidget* Target, QPoint At, Qt::MouseButtons Held = Qt::NoButton)
{
    smartMouse(Target, QEvent::MouseMove, Qt::NoButton, At, Held);
}

// Within 3 per channel.
::testing::AssertionResult smartNear(QRgb Actual, QColor Expected)
{
    if (std::abs(qRed(Actual) - Expected.red()) <= 3 && std::abs(qGreen(Actual) - Expected.green()) <= 3
        && std::abs(qBlue(Actual) - Expected.blue()) <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << qRed(Actual) << ", " << qGreen(Actual) << ", " << qBlue(Actual)
                                         << ") expected (" << Expected.red() << ", " << Expected.green() << ", "
                                         << Expected.blue() << ")";
}

// The vertical gradient from Top at y 0 to Bottom at y Height, at the centre of pixel row Y.
QColor smartGradientAt(QColor Top, QColor Bottom, int Height, int Y)
{
    const double t = (Y + 0.5) / Height;
    return QColor(int(Top.red() + (Bottom.red() - Top.red()) * t + 0.5),
                  int(Top.green() + (Bottom.green() - Top.green()) * t + 0.5),
                  int(Top.blue() + (Bottom.blue() - Top.blue()) * t + 0.5));
}

// A form that records its closes (it only hides).
struct ClosingForm {
    TForm form;
    int closes = 0;
    ClosingForm()
    {
        form.OnClose = [this](QObject*, TCloseAction& Action) {
            ++closes;
            Action = caHide;
        };
    }
};

} // namespace

// ---------------------------------------------------------------- tabs and forms

TEST(SmartTabs, FormsShownThroughTheGeneralComponentGetOneTabEachThatFollowsThem)
{
    SmartTabsMain m;
    ASSERT_TRUE(m.active);
    TK_AkilliSekmeF* a = m.open();
    QPointer<TK_AkilliSekmeF> b = m.open();
    QPointer<TK_AkilliSekmeF> c = m.open();
    EXPECT_EQ(m.lines(), QStringList({"Belge (1)", "Belge (2)", "Belge (3)"}));
    EXPECT_EQ(m.strip->ActiveTab(), 2);
    EXPECT_EQ(m.strip->Tabs().Objects(0), static_cast<void*>(static_cast<QObject*>(a)));
    m.strip->AddForm(b);
    EXPECT_EQ(m.strip->Tabs().Count(), 3);

    b->header->SetTitle(QStringLiteral("Yeni Başlık"));
    EXPECT_EQ(m.strip->GetTabName(1), QStringLiteral("Yeni Başlık"));
    // Activating a form makes its tab active.
    ui::ActivateForm(a);
    settleEvents();
    EXPECT_EQ(m.strip->ActiveTab(), 0);

    // Hiding keeps the tab, freeing takes it away.
    b->OnClose = [previous = b->OnClose](QObject* Sender, TCloseAction& Action) {
        Action = caHide;
        previous(Sender, Action);
    };
    b->Close();
    settleEvents();
    EXPECT_EQ(m.strip->Tabs().Count(), 3);
    c->OnClose = [previous = c->OnClose](QObject* Sender, TCloseAction& Action) {
        Action = caFree;
        previous(Sender, Action);
    };
    c->Close();
    settleEvents();
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(m.lines(), QStringList({"Belge (1)", "Yeni Başlık"}));

    // A form freed without closing leaves a plain text tab.
    delete b->SubWindow();
    settleEvents();
    EXPECT_TRUE(b.isNull());
    ASSERT_EQ(m.strip->Tabs().Count(), 2);
    EXPECT_EQ(m.strip->Tabs().Objects(1), nullptr);
    EXPECT_EQ(m.strip->TabForm(1), nullptr);
}

TEST(SmartTabs, TabOperationsKeepPinnedTabsFirstAndTheActiveIndexInStep)
{
    struct Case {
        const char* name;
        std::function<void(TQoSmartTabs&)> act;
        QStringList lines;
        int active;
        int changes; // OnTabChange raised by act
    };
    const auto five = QStringList({"A", "B", "C", "D", "E"});
    const std::vector<Case> cases = {
        {"pin the third", [](TQoSmartTabs& s) { s.PinTab(2); }, {"!C", "A", "B", "D", "E"}, 4, 0},
        {"pin the active", [](TQoSmartTabs& s) { s.SetActiveTab(2), s.PinTab(2); }, {"!C", "A", "B", "D", "E"}, 0, 2},
        {"pin then unpin",
         [](TQoSmartTabs& s) {
             s.PinTab(2);
             s.PinTab(4);
             s.UnPinTab(0);
         },
         {"!E", "C", "A", "B", "D"},
         0,
         1},
        {"insert a pinned text at the end",
         [](TQoSmartTabs& s) {
             s.PinTab(0);
             s.InsertTab(4, QStringLiteral("!P"));
         },
         {"!A", "!P", "B", "C", "D", "E"},
         1,
         1},
        {"insert an unpinned text into the pinned block",
         [](TQoSmartTabs& s) {
             s.PinTab(0);
             s.PinTab(1);
             s.InsertTab(0, QStringLiteral("U"));
         },
         {"!A", "!B", "U", "C", "D", "E"},
         2,
         1},
        {"retitle a pinned tab",
         [](TQoSmartTabs& s) {
             auto* object = s.findChild<QObject*>(QStringLiteral("nesne"));
             s.SetTabs([&] {
                 TStringList list;
                 for (const char* line : {"A", "B", "C"})
                     list.AddObject(QString::fromLatin1(line), line[0] == 'B' ? object : nullptr);
                 return list;
             }());
             s.PinTab(1);
             EXPECT_TRUE(s.ReplaceTitle(QStringLiteral("Yeni"), object));
             EXPECT_FALSE(s.ReplaceTitle(QStringLiteral("Yok"), &s));
         },
         {"!Yeni", "A", "C"},
         2,
         2},
        {"delete the active last tab", [](TQoSmartTabs& s) { s.DeleteTab(4); }, {"A", "B", "C", "D"}, 3, 1},
        {"delete before the active", [](TQoSmartTabs& s) { s.SetActiveTab(2), s.DeleteTab(0); },
         {"B", "C", "D", "E"}, 2, 2},
        {"delete every tab",
         [](TQoSmartTabs& s) {
             while (s.Tabs().Count() > 0)
                 s.DeleteTab(0);
         },
         {},
         -1,
         5},
        {"invalid indexes are ignored",
         [](TQoSmartTabs& s) {
             s.DeleteTab(7);
             s.InsertTab(5, QStringLiteral("X"));
             s.UnPinTab(1);
             s.SetTabName(-1, QStringLiteral("X"));
         },
         five,
         4,
         0},
        {"an active tab out of range", [](TQoSmartTabs& s) { s.SetActiveTab(7); }, five, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmartTabsMain m;
        (new QObject(m.strip))->setObjectName(QStringLiteral("nesne"));
        for (const QString& line : five)
            m.strip->AddTab(line);
        int changes = 0;
        m.strip->OnTabChange = [&](QObject*) { ++changes; };
        c.act(*m.strip);
        EXPECT_EQ(m.lines(), c.lines);
        EXPECT_EQ(m.strip->ActiveTab(), c.active);
        EXPECT_EQ(changes, c.changes);
    }
}

TEST(SmartTabs, PinnedTabsShowTheirNameWithoutThePrefixAndAnInvalidPinRaisesTheListError)
{
    SmartTabsMain m;
    m.texts(5);
    m.strip->PinTab(2);
    EXPECT_TRUE(m.strip->TabPinned(0));
    EXPECT_EQ(m.strip->GetTabName(0), QStringLiteral("Sekme 2"));
    m.strip->SetTabName(0, QStringLiteral("Sabit"));
    EXPECT_EQ(m.strip->Tabs().Strings(0), QStringLiteral("!Sabit"));
    EXPECT_EQ(m.strip->GetTabName(9), QString());
    EXPECT_FALSE(m.strip->TabPinned(9));
    EXPECT_THROW(m.strip->PinTab(9), EStringListError);
    // The list read at run time drops a lone credit line.
    TStringList credit;
    credit.Add(m.strip->About());
    m.strip->SetTabs(credit);
    EXPECT_EQ(m.strip->Tabs().Count(), 0);
}

TEST(SmartTabs, TheTabMenuListsEveryTabAndItsChoiceBringsTheFormForward)
{
    SmartTabsMain m;
    TK_AkilliSekmeF* first = m.open();
    m.open();
    m.texts(94, QStringLiteral("Metin "));
    ASSERT_EQ(m.strip->Tabs().Count(), 96);
    m.strip->LayoutTabs();
    // Over a tab the menu begins with a line.
    smartPress(m.strip, QPoint(60, 15), Qt::RightButton);
    smartRelease(m.strip, QPoint(60, 15), Qt::RightButton);
    TPopupMenu* menu = m.strip->DefPopup();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->Items()->Count(), 97);
    EXPECT_TRUE(menu->Items()->Items(0)->IsLine());
    EXPECT_EQ(menu->Items()->Items(0)->Tag(), -1);
    TMenuItem* radio = menu->Items()->Items(95);
    TMenuItem* plain = menu->Items()->Items(96);
    EXPECT_TRUE(radio->RadioItem());
    EXPECT_NE(radio->actionGroup(), nullptr);
    EXPECT_FALSE(plain->RadioItem());
    EXPECT_EQ(plain->actionGroup(), nullptr);
    EXPECT_TRUE(plain->Checked()); // the active tab, the last one added
    EXPECT_EQ(plain->Caption(), QStringLiteral("Metin 93"));

    int clicks = 0;
    m.strip->OnClick = [&](QObject*) { ++clicks; };
    radio->trigger();
    EXPECT_EQ(m.strip->ActiveTab(), 94);
    plain->trigger();
    EXPECT_EQ(m.strip->ActiveTab(), 95);
    menu->Items()->Items(1)->trigger();
    settleEvents();
    EXPECT_EQ(m.strip->ActiveTab(), 0);
    EXPECT_EQ(m.form->ActiveMDIChild(), first);
    EXPECT_EQ(clicks, 3);
    menu->hide();
}

TEST(SmartTabs, TheNameBalloonShowsBelowThePointerOnlyAfterItRestsOnATab)
{
    SmartTabsMain m;
    ASSERT_TRUE(m.active);
    m.texts(3, QStringLiteral("Uzun Bir Sekme Adı "));
    m.strip->LayoutTabs();
    const QPoint onTab(m.strip->FTabWidth + 50, 15); // the second tab
    ASSERT_EQ(m.strip->GetTabAtXY(onTab.x(), onTab.y()), 1);
    QCursor::setPos(m.strip->mapToGlobal(onTab));
    ASSERT_EQ(m.strip->mapFromGlobal(QCursor::pos()), onTab);
    TJvBalloonHint* balloon = m.strip->BalloonHint();
    ASSERT_TRUE(balloon);
    const auto tick = [&](std::uint64_t Advance) {
        m.ticks += Advance;
        m.strip->HintTimerTimer();
    };
    tick(20); // the pointer arrives
    tick(20);
    tick(440);
    EXPECT_EQ(balloon->Balloon(), nullptr);
    tick(20);
    ASSERT_NE(balloon->Balloon(), nullptr);
    EXPECT_EQ(balloon->Balloon()->findChild<QLabel*>(QStringLiteral("Text"))->text(), m.strip->GetTabName(1));
    const QPoint corner = balloon->Balloon()->pos();
    EXPECT_EQ(corner.x(), QCursor::pos().x());
    EXPECT_GT(corner.y(), QCursor::pos().y());
    EXPECT_LT(corner.y(), m.strip->mapToGlobal(QPoint(0, m.strip->height())).y() + 40);

    // Leaving the tab hides it; resting elsewhere needs the full time again.
    QCursor::setPos(m.strip->mapToGlobal(QPoint(m.strip->width() - 100, 15)));
    tick(20);
    EXPECT_EQ(balloon->Balloon(), nullptr);

    // Never while a tab is dragged.
    QCursor::setPos(m.strip->mapToGlobal(onTab));
    tick(20);
    m.strip->FDragging = true;
    tick(1000);
    tick(20);
    EXPECT_EQ(balloon->Balloon(), nullptr);
    m.strip->FDragging = false;
}

// ---------------------------------------------------------------- layout and mouse

TEST(SmartTabs, TabsTakeTheirWidthFromTheStripAndScrollWhenTheyDoNotFit)
{
    struct Case {
        int tabs;
        int pinned;
        bool scroll;
        int width;
    };
    for (const Case& c : {Case{5, 0, false, 170}, Case{20, 0, true, 120}, Case{6, 2, false, 170}, Case{1, 0, false, 170},
                          Case{8, 0, false, 136}}) {
        SCOPED_TRACE(c.tabs);
        SmartTabsMain m;
        ASSERT_EQ(m.strip->width(), 1000);
        ASSERT_EQ(m.strip->TabAreaWidth(), 1000); // no main menu, no search edit
        m.texts(c.tabs);
        for (int i = 0; i < c.pinned; ++i)
            m.strip->PinTab(c.tabs - 1);
        m.strip->LayoutTabs();
        EXPECT_EQ(m.strip->ScrollMode, c.scroll);
        EXPECT_EQ(m.strip->FTabWidth, c.width);
        EXPECT_EQ(m.strip->FPinnedTabs, c.pinned);
    }
}

TEST(SmartTabs, PointsFindTheirTabWithTheActiveTabOnTopOfItsNeighbours)
{
    SmartTabsMain m;
    m.texts(5);
    m.strip->SetActiveTab(0);
    m.strip->LayoutTabs();
    // Tab 1 spans 150 to 320; the overlap with tab 2 is 300 to 320.
    const QPoint overlap(310, 24);
    struct Case {
        int active;
        QPoint point;
        int tab;
    };
    for (const Case& c : {Case{0, overlap, 1}, Case{2, overlap, 2}, Case{0, QPoint(235, 15), 1}, Case{0, QPoint(235, 1), -1},
                          Case{0, QPoint(900, 15), -1}, Case{0, QPoint(5, 5), -1}}) {
        m.strip->SetActiveTab(c.active);
        EXPECT_EQ(m.strip->GetTabAtXY(c.point.x(), c.point.y()), c.tab) << c.point.x() << "," << c.point.y();
    }
}

TEST(SmartTabs, HoldingTheButtonOnTheLeftArrowScrollsUntilTheStart)
{
    SmartTabsMain m;
    m.texts(20);
    m.strip->LayoutTabs();
    ASSERT_TRUE(m.strip->ScrollMode);
    EXPECT_GT(m.strip->ScrollOff, 0); // the last tab, active, is in view
    const QPoint arrow(10, 15);
    EXPECT_EQ(m.strip->GetTabAtXY(arrow.x(), arrow.y()), -1);
    smartPress(m.strip, arrow);
    const int start = m.strip->ScrollOff;
    int steps = 0;
    while (m.strip->ScrollOff > 0 && steps < 100) {
        const int before = m.strip->ScrollOff;
        m.strip->ScrollTimerTimer();
        EXPECT_EQ(m.strip->ScrollOff, std::max(before - 25, 0));
        ++steps;
    }
    EXPECT_EQ(m.strip->ScrollOff, 0);
    EXPECT_EQ(steps, (start + 24) / 25);
    smartRelease(m.strip, arrow);
    EXPECT_EQ(m.strip->ActiveTab(), 19); // the arrows choose no tab
}

TEST(SmartTabs, TheWheelScrollsOnlyTabsThatDoNotFit)
{
    for (const int count : {5, 20}) {
        SCOPED_TRACE(count);
        SmartTabsMain m;
        m.texts(count);
        m.strip->SetActiveTab(0);
        m.strip->LayoutTabs();
        const int before = m.strip->ScrollOff;
        QWheelEvent up(QPointF(300, 15), m.strip->mapToGlobal(QPointF(300, 15)), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m.strip, &up);
        EXPECT_EQ(m.strip->ScrollOff, count == 5 ? before : before + 25);
        QWheelEvent down(QPointF(300, 15), m.strip->mapToGlobal(QPointF(300, 15)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m.strip, &down);
        EXPECT_EQ(m.strip->ScrollOff, before);
    }
}

TEST(SmartTabs, CloseButtonsAndTheMiddleButtonAskTheTabsFormToClose)
{
    SmartTabsMain m;
    ClosingForm forms[3];
    for (ClosingForm& f : forms)
        m.strip->AddObject(QStringLiteral("Form"), &f.form);
    m.strip->PinTab(0);
    m.shown();
    // Tab 2 (unpinned, active) ends at 179 + 170; its close button starts 27 pixels to the left.
    const int right = m.strip->GetTabPolygon(2).last().x();
    const QPoint cross(right - 27 + 6, 2 + 25 / 2 - 4 + 6);
    int asked = 0;
    m.strip->OnCloseTab = [&](QObject*, int Index, bool& Close) {
        EXPECT_EQ(Index, 2);
        EXPECT_FALSE(Close);
        Close = true; // not used: the form decides
        ++asked;
    };
    smartPress(m.strip, cross);
    smartMove(m.strip, cross + QPoint(-60, 0), Qt::LeftButton);
    smartRelease(m.strip, cross + QPoint(-60, 0));
    settleEvents();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(forms[2].closes, 0);

    smartPress(m.strip, cross);
    smartRelease(m.strip, cross);
    settleEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(forms[2].closes, 1);
    EXPECT_EQ(m.strip->Tabs().Count(), 3); // the tab goes only with its form

    // The middle button closes any tab's form, a pinned one too, while close buttons show.
    m.strip->OnCloseTab = nullptr;
    smartPress(m.strip, QPoint(24, 15), Qt::MiddleButton);
    smartRelease(m.strip, QPoint(24, 15), Qt::MiddleButton);
    settleEvents();
    EXPECT_EQ(forms[0].closes, 1);
    m.strip->SetShowClose(false);
    smartPress(m.strip, QPoint(24, 15), Qt::MiddleButton);
    smartRelease(m.strip, QPoint(24, 15), Qt::MiddleButton);
    settleEvents();
    EXPECT_EQ(forms[0].closes, 1);
}

TEST(SmartTabs, DraggingMovesATabOnlyAmongItsKindAndStartsOnlyFromASmallFirstMove)
{
    SmartTabsMain m;
    m.texts(5);
    m.strip->PinTab(0); // "!Sekme 0", then Sekme 1 .. 4
    m.strip->LayoutTabs();
    const auto left = [&](int I) { return m.strip->GetTabPolygon(I).first().x(); };

    // A first move of 10 pixels starts no drag.
    const QPoint onTab3(left(3) + 60, 15);
    smartPress(m.strip, onTab3);
    smartMove(m.strip, onTab3 + QPoint(10, 0), Qt::LeftButton);
    EXPECT_FALSE(m.strip->FDragging);
    smartMove(m.strip, QPoint(left(1) + 60, 15), Qt::LeftButton);
    smartRelease(m.strip, QPoint(left(1) + 60, 15));
    EXPECT_EQ(m.strip->GetTabName(3), QStringLiteral("Sekme 3"));

    // A smaller one does, and the tab follows the pointer.
    smartPress(m.strip, onTab3);
    ASSERT_EQ(m.strip->ActiveTab(), 3);
    smartMove(m.strip, onTab3 + QPoint(3, 0), Qt::LeftButton);
    EXPECT_TRUE(m.strip->FDragging);
    smartMove(m.strip, QPoint(left(1) + 60, 15), Qt::LeftButton);
    EXPECT_EQ(m.strip->GetTabName(1), QStringLiteral("Sekme 3"));
    EXPECT_EQ(m.strip->ActiveTab(), 1);
    // Over the pinned tab nothing moves.
    smartMove(m.strip, QPoint(10, 15), Qt::LeftButton);
    EXPECT_EQ(m.lines(), QStringList({"!Sekme 0", "Sekme 3", "Sekme 1", "Sekme 2", "Sekme 4"}));
    smartRelease(m.strip, QPoint(10, 15));
    EXPECT_FALSE(m.strip->FDragging);

    // Without AllowTabDrag no drag starts.
    m.strip->SetAllowTabDrag(false);
    smartPress(m.strip, QPoint(left(2) + 60, 15));
    smartMove(m.strip, QPoint(left(2) + 63, 15), Qt::LeftButton);
    EXPECT_FALSE(m.strip->FDragging);
    smartRelease(m.strip, QPoint(left(2) + 63, 15));
}

// ---------------------------------------------------------------- painting

TEST(SmartTabs, DefaultColoursShowTheStateOfEachTab)
{
    SmartTabsMain m;
    m.texts(5);
    m.strip->SetActiveTab(1);
    m.strip->LayoutTabs();
    // Tab i spans 150 i to 150 i + 170; the pointer rests on tab 3.
    smartMove(m.strip, QPoint(3 * 150 + 85, 15));
    const QImage shot = m.shown();
    const auto at = [&](int Tab, int Y) { return shot.pixel(Tab * 150 + 120, Y); };
    for (const int y : {4, 20}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(smartNear(at(0, y), smartGradientAt(Qt::white, QColor(240, 240, 240), 27, y)));
        EXPECT_TRUE(smartNear(at(3, y), smartGradientAt(QColor(0, 128, 64), QColor(128, 255, 128), 27, y)));
    }
    EXPECT_TRUE(smartNear(at(1, 4), smartGradientAt(QColor(233, 237, 248), QColor(167, 182, 226), 27, 4)));
    // Outlines along the tops.
    EXPECT_TRUE(smartNear(at(0, 2), QColor(120, 120, 120)));
    EXPECT_TRUE(smartNear(at(3, 2), QColor(0, 149, 0)));
    EXPECT_TRUE(smartNear(at(1, 2), QColor(0, 0, 0)));
    // The background above the tabs, and the line along the bottom.
    EXPECT_TRUE(smartNear(at(0, 0), Qt::white));
    for (const int x : {0, 400, 999})
        EXPECT_TRUE(smartNear(shot.pixel(x, 27), QColor(153, 153, 153)));
    // The active tab's gray cross, where its two strokes meet.
    const int cx = 150 + 170 - 24, cy = 25 / 2 + 2 + 4;
    EXPECT_TRUE(smartNear(shot.pixel(cx + 3, cy - 3), QColor(106, 106, 106)));
}

TEST(SmartTabs, TheCloseCrossUnderThePointerSitsOnARedCircleThatDarkensWhilePressed)
{
    SmartTabsMain m;
    m.texts(5);
    m.strip->SetActiveTab(1);
    m.strip->LayoutTabs();
    m.shown();
    const int cx = 150 + 170 - 24, cy = 25 / 2 + 2 + 4;
    const QPoint centre(cx + 3, cy - 3);
    smartMove(m.strip, centre);
    QImage shot = m.shown();
    EXPECT_TRUE(smartNear(shot.pixel(centre), Qt::white));
    EXPECT_TRUE(smartNear(shot.pixel(centre + QPoint(0, -4)), QColor(192, 52, 52)));
    smartPress(m.strip, centre);
    shot = m.shown();
    EXPECT_TRUE(smartNear(shot.pixel(centre + QPoint(0, -4)), QColor(52, 52, 52)));
    smartRelease(m.strip, centre + QPoint(0, 40));
}

TEST(SmartTabs, TheNarrowestTabsStillShowTheirCrossesAndImagesWithAutoHide)
{
    SmartTabsMain m;
    ClosingForm forms[9];
    for (ClosingForm& f : forms)
        m.strip->AddObject(QStringLiteral("Form"), &f.form);
    m.strip->SetAutoHideClose(true);
    m.strip->SetAutoHideImages(true);
    const QImage shot = m.shown();
    ASSERT_FALSE(m.strip->ScrollMode);
    EXPECT_EQ(m.strip->FTabWidth, 123); // the narrowest before scrolling: never 100 or less
    // The first (inactive) tab keeps its cross, and the cross closes its form.
    const int right = m.strip->GetTabPolygon(0).last().x();
    const QPoint cross(right - 24 + 3, 25 / 2 + 2 + 4 - 3);
    EXPECT_TRUE(smartNear(shot.pixel(cross), QColor(106, 106, 106)));
    smartPress(m.strip, cross);
    smartRelease(m.strip, cross);
    settleEvents();
    EXPECT_EQ(forms[0].closes, 1);
}

TEST(SmartTabs, ImagesShowCentredOnPinnedTabsAndAMissingImageKeepsTheCaptionInPlace)
{
    SmartTabsMain m;
    TImageList images;
    images.SetWidth(16);
    images.SetHeight(16);
    QPixmap blue(16, 16);
    blue.fill(QColor(0, 0, 255));
    images.Add(blue);
    m.texts(4);
    m.strip->SetImages(&images);
    m.strip->SetShowImages(true);
    m.strip->SetActiveTab(3);
    m.strip->OnGetImageIndex = [](QObject*, int, int& Index) { Index = -1; };
    const QImage withoutImage = m.shown();
    m.strip->OnGetImageIndex = nullptr;
    EXPECT_EQ(m.shown(), withoutImage); // -1: no image, the caption where it was

    m.strip->OnGetImageIndex = [](QObject*, int, int& Index) { Index = 0; };
    m.strip->PinTab(1);
    m.strip->SetActiveTab(2);
    std::vector<std::pair<int, TQoSmartTabs::TabState>> drawn;
    m.strip->OnCustomDraw = [&](QObject*, QPainter&, const QRect&, const QString&, TQoSmartTabs::TabState State,
                                int Index) { drawn.emplace_back(Index, State); };
    const QImage shot = m.shown();
    // The pinned tab: 49 wide at 0, its image centred in its text rectangle (20 .. 29).
    EXPECT_TRUE(smartNear(shot.pixel(20 + (9 - 16) / 2 + 8, 2 + 26 / 2 - 8 + 8), QColor(0, 0, 255)));
    // No caption and no cross on it: its right half shows only its fill.
    for (int x = 33; x < 40; ++x)
        EXPECT_TRUE(smartNear(shot.pixel(x, 12), smartGradientAt(Qt::white, QColor(240, 240, 240), 27, 12))) << x;
    // Each tab drawn once, with its state.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::pair<int, TQoSmartTabs::TabState>>{
                         {0, TQoSmartTabs::stNormal},
                         {1, TQoSmartTabs::stNormal},
                         {2, TQoSmartTabs::stSelected},
                         {3, TQoSmartTabs::stNormal}}));
}

TEST(SmartTabs, ScrollArrowsShowWhetherTheyCanScrollAndSeeThroughTabsShowTheCoveredTab)
{
    SmartTabsMain m;
    QPalette red = m.form->palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    m.form->setPalette(red);
    m.texts(22);
    m.strip->PinTab(21);
    m.strip->PinTab(21);
    m.strip->SetActiveTab(2);
    m.strip->LayoutTabs();
    ASSERT_TRUE(m.strip->ScrollMode);
    ASSERT_EQ(m.strip->ScrollOff, 0);
    const QColor enabled(255, 255, 255), disabled(255, 224, 224); // white at 255 or 224 over red
    const int bm = m.strip->BmPWidth, h = m.strip->height();
    const QPoint leftArrow(bm + 12 - 4, h - 7 - 7);
    const QPoint rightArrow(bm + 20 + m.strip->BmTwidth + 7 + 4, h - 7 - 7);
    QImage shot = m.shown();
    EXPECT_TRUE(smartNear(shot.pixel(leftArrow), disabled));
    EXPECT_TRUE(smartNear(shot.pixel(rightArrow), enabled));
    m.strip->ScrollOff = m.strip->ScrollMax;
    shot = m.shown();
    EXPECT_TRUE(smartNear(shot.pixel(leftArrow), enabled));
    EXPECT_TRUE(smartNear(shot.pixel(rightArrow), disabled));

    // Where the first pinned tab covers the second: the red background under it, or the second tab.
    const QPoint covered(38, 20);
    EXPECT_TRUE(smartNear(shot.pixel(covered), disabled));
    m.strip->SetSeeThruTabs(true);
    EXPECT_TRUE(smartNear(m.shown().pixel(covered), QColor(255, 252, 252)));
}

TEST(SmartTabs, TheBackBufferIsKeptWhileTheSizeStays)
{
    SmartTabsMain m;
    m.texts(3);
    m.shown();
    const int made = m.strip->BackBuffersMade();
    m.shown();
    m.strip->SetOutline(true);
    m.shown();
    EXPECT_EQ(m.strip->BackBuffersMade(), made);
    m.form->resize(900, 500);
    settleEvents();
    m.shown();
    EXPECT_EQ(m.strip->BackBuffersMade(), made + 1);
}

// ---------------------------------------------------------------- the menu search

namespace {

// A main menu whose items record their runs; the strip searches it.
struct SearchMenu {
    TMainMenu* menu;
    QStringList runs;
    explicit SearchMenu(TForm* Owner) : menu(new TMainMenu(Owner)) {}

    TMenuItem* add(TMenuItem* Parent, const QString& Caption, const QString& Name = QString(), bool Runs = true)
    {
        auto* item = new TMenuItem(menu);
        item->setObjectName(Name);
        item->SetCaption(Caption);
        if (Runs)
            item->OnClick = [this, Caption](QObject* Sender) {
                EXPECT_EQ(qobject_cast<TMenuItem*>(Sender)->Caption(), Caption);
                runs << Caption;
            };
        (Parent ? Parent : menu->Items())->Add(item);
        return item;
    }
};

// The menu of the search tests: "YL" finds Yedek Listesi by its code, Yayla Listesi both ways and Aylık Raporlar
// by its caption; the others never show.
void fillSearchMenu(SearchMenu& Menu)
{
    TMenuItem* file = Menu.add(nullptr, QStringLiteral("Dosya"), QStringLiteral("mnuDosya"), false);
    Menu.add(file, QStringLiteral("Yayla Listesi"), QStringLiteral("mnuYayla"));
    Menu.add(nullptr, QStringLiteral("Yedek Listesi"), QStringLiteral("mnuYedek"));
    Menu.add(nullptr, QStringLiteral("Aylık Raporlar"), QStringLiteral("mnuAylik"));
    Menu.add(nullptr, QStringLiteral("Haylaz"), QStringLiteral("mnuHaylaz"))->SetEnabled(false);
    TMenuItem* hidden = Menu.add(nullptr, QStringLiteral("Gizli"), QStringLiteral("mnuGizli"), false);
    hidden->SetVisible(false);
    Menu.add(hidden, QStringLiteral("Ayla Kayıt"), QStringLiteral("mnuAyla"));
    Menu.add(nullptr, QStringLiteral("Yaylalar"), QStringLiteral("mnuYaylalar"), false);
}

QStringList smartResultRows()
{
    QStringList rows;
    if (TF_SmartTabsF* results = SmartTabsResultsForm())
        for (int i = 0; i < results->JvImageListBox1->count(); ++i)
            rows << results->JvImageListBox1->item(i)->text();
    return rows;
}

// Runs the closing steps of the search until it is closed.
void smartCloseSearch(SmartTabsMain& M)
{
    M.strip->AramaDurumAyarla(false);
    for (int i = 0; i < 50 && M.strip->Qo_AramaBtnEdit()->width() > 80; ++i)
        M.strip->AramaBarTimer();
}

// Clicks the search edit and runs its opening steps; the widths it passes through.
QList<int> smartOpenSearch(SmartTabsMain& M)
{
    TMyComboEdit* edit = M.strip->Qo_AramaBtnEdit();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    QList<int> widths;
    for (int i = 0; i < 50 && edit->width() < 240; ++i) {
        M.strip->AramaBarTimer();
        widths << edit->width();
    }
    return widths;
}

void smartType(SmartTabsMain& M, const QString& Text)
{
    for (const QChar c : Text) {
        QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown),
                        Qt::NoModifier, QString(c));
        QApplication::sendEvent(M.strip->Qo_AramaBtnEdit(), &press);
    }
    settleEvents();
}

void smartKey(SmartTabsMain& M, Qt::Key Key)
{
    QTest::keyClick(M.form->windowHandle(), Key);
    settleEvents();
}

} // namespace

TEST(SmartTabs, TheSearchEditShowsOnlyWithAMainMenuAndOpensAndClosesStepByStep)
{
    SmartTabsMain m;
    ASSERT_TRUE(m.active);
    TMyComboEdit* edit = m.strip->Qo_AramaBtnEdit();
    EXPECT_EQ(edit->objectName(), QStringLiteral("QoSmartTabsAramaBtnEdit"));
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(edit->width(), 0);
    EXPECT_EQ(m.strip->TabAreaWidth(), 1000);

    SearchMenu menu(m.form);
    m.strip->SetQo_MainMenu(menu.menu);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->width(), 80);
    EXPECT_EQ(edit->geometry().right(), 1000 - 10 - 1);
    EXPECT_EQ(edit->text(), QStringLiteral("Arama..."));
    EXPECT_EQ(edit->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(m.strip->TabAreaWidth(), 920);

    EXPECT_EQ(smartOpenSearch(m), QList<int>({90, 100, 110, 130, 150, 170, 190, 210, 230, 250}));
    EXPECT_FALSE(m.strip->AramaDurum);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0, 128, 255));
    EXPECT_EQ(QApplication::focusWidget(), edit);
    ASSERT_TRUE(SmartTabsResultsForm());
    EXPECT_EQ(SmartTabsResultsForm()->PanelPopupAramaSonuc->size(), QSize(250, 275));

    // Leaving the edit closes it again.
    m.strip->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(m.strip->AramaDurum);
    QList<int> widths;
    for (int i = 0; i < 50 && edit->width() > 80; ++i) {
        m.strip->AramaBarTimer();
        widths << edit->width();
    }
    EXPECT_EQ(widths, QList<int>({230, 210, 190, 170, 150, 130, 110, 90, 80}));
    EXPECT_EQ(edit->text(), QStringLiteral("Arama..."));
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(166, 166, 166));
}

TEST(SmartTabs, TypedTextFindsMenuItemsByTheirCodeFirstAndThenByTheirCaption)
{
    SmartTabsMain m;
    ASSERT_TRUE(m.active);
    SearchMenu menu(m.form);
    fillSearchMenu(menu);
    m.strip->SetQo_MainMenu(menu.menu);
    smartOpenSearch(m);
    smartType(m, QStringLiteral("yl"));
    EXPECT_EQ(m.strip->Qo_AramaBtnEdit()->text(), QStringLiteral("YL"));
    EXPECT_EQ(smartResultRows(), QStringList({"Yedek Listesi", "Yayla Listesi", "Aylık Raporlar"}));
    EXPECT_EQ(SmartTabsResultsForm()->JvImageListBox1->currentRow(), 0);
    ASSERT_TRUE(m.strip->findChild<TQoPopup*>());
    TForm* popup = m.strip->findChild<TQoPopup*>()->PopupForm();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), m.strip->Qo_AramaBtnEdit());

    // A macro of the shortcut folder replaces the item's first letters.
    testing_support::writeBytes(m.genel->KisayolDizini() + QStringLiteral("MainMenu_Macro.ini"),
                                QByteArray("[Makrolar]\r\nmnuYedek=BK\r\nbir satir\r\n"));
    m.strip->RefreshData();
    smartCloseSearch(m);
    smartOpenSearch(m);
    smartType(m, QStringLiteral("bk"));
    EXPECT_EQ(smartResultRows(), QStringList({"Yedek Listesi"}));
    m.strip->Qo_AramaBtnEdit()->clear();
    smartType(m, QStringLiteral("yl"));
    EXPECT_EQ(smartResultRows(), QStringList({"Yayla Listesi", "Aylık Raporlar"}));
}

TEST(SmartTabs, TurkishLettersAreTypedInCapitalsAndMatchTheirPlainForms)
{
    SmartTabsMain m;
    ASSERT_TRUE(m.active);
    SearchMenu menu(m.form);
    for (const char16_t* caption : {u"Saat Ayarı", u"Kayış Tablosu", u"Tarih", u"şube Kodları"})
        menu.add(nullptr, QString::fromUtf16(caption));
    m.strip->SetQo_MainMenu(menu.menu);
    smartOpenSearch(m);
    smartType(m, QStringLiteral("ş"));
    EXPECT_EQ(m.strip->Qo_AramaBtnEdit()->text(), QStringLiteral("Ş"));
    // "şube Kodları" also by its code "ŞK"? No: by its caption; its code needs two letters.
    EXPECT_EQ(smartResultRows(), QStringList({"Saat Ayarı", "Kayış Tablosu", "şube Kodları"}));
}

TEST(SmartTabs, KeysInTheOpenSearchSteerTheListRunTheChosenItemOrCloseTheSearch)
{
    SmartTabsMain m;
    ASSERT_TRUE(m.active);
    SearchMenu menu(m.form);
    fillSearchMenu(menu);
    m.strip->SetQo_MainMenu(menu.menu);
    int escapes = 0;
    auto* escape = new QAction(m.form);
    escape->setShortcut(Qt::Key_Escape);
    m.form->addAction(escape);
    QObject::connect(escape, &QAction::triggered, [&] { ++escapes; });
    TMyComboEdit* edit = m.strip->Qo_AramaBtnEdit();
    QListWidget* list = nullptr;

    // Down moves the list's selection; the edit's caret stays where it was.
    smartOpenSearch(m);
    smartType(m, QStringLiteral("yl"));
    list = SmartTabsResultsForm()->JvImageListBox1;
    edit->setCursorPosition(1);
    smartKey(m, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(edit->cursorPosition(), 1);
    // Enter runs the chosen item once and closes the search.
    smartKey(m, Qt::Key_Return);
    EXPECT_EQ(menu.runs, QStringList({"Yayla Listesi"}));
    EXPECT_TRUE(m.strip->AramaDurum);

    // Enter without a list selects the text.
    smartCloseSearch(m);
    smartOpenSearch(m);
    smartType(m, QStringLiteral("zz"));
    EXPECT_EQ(smartResultRows(), QStringList());
    smartKey(m, Qt::Key_Return);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("ZZ"));
    EXPECT_FALSE(m.strip->AramaDurum);

    // Esc closes the open search and goes no further; with the search closed the form's action gets it.
    smartKey(m, Qt::Key_Escape);
    EXPECT_TRUE(m.strip->AramaDurum);
    EXPECT_EQ(escapes, 0);
    smartKey(m, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(menu.runs.size(), 1);
}

TEST(SmartTabs, AnItemThatFailsReachesTheApplicationsHandlerAndTheSearchGoesOn)
{
    SmartTabsMain m;
    ASSERT_TRUE(m.active);
    SearchMenu menu(m.form);
    TMenuItem* failing = menu.add(nullptr, QStringLiteral("Yedek Listesi"));
    failing->OnClick = [](QObject*) { throw Exception(QStringLiteral("Menü hatası")); };
    m.strip->SetQo_MainMenu(menu.menu);
    QStringList errors;
    TApplication* app = TApplication::Instance();
    auto previous = app->OnException;
    app->OnException = [&](const std::exception& e) { errors << QString::fromUtf8(e.what()); };
    auto restore = qScopeGuard([&] { app->OnException = previous; });

    smartOpenSearch(m);
    smartType(m, QStringLiteral("yl"));
    smartKey(m, Qt::Key_Return);
    EXPECT_EQ(errors, QStringList({"Menü hatası"}));
    smartCloseSearch(m);
    smartOpenSearch(m);
    smartType(m, QStringLiteral("yl"));
    EXPECT_EQ(smartResultRows(), QStringList({"Yedek Listesi"}));
}

#include "SmartTabsTest.moc"

TEST(SmartTabs, AStripFreedBeforeItsFormGivesTheFormsKeysBack)
{
    for (bool takenOverAfter : {false, true}) {
        SCOPED_TRACE(takenOverAfter);
        TForm form;
        QStringList calls;
        form.OnShortCut = [&](int, Qt::KeyboardModifiers, bool&) { calls << QStringLiteral("shortcut"); };
        form.OnKeyDown = [&](QObject*, int&, Qt::KeyboardModifiers) { calls << QStringLiteral("keydown"); };
        form.KeyPreview = false;
        auto* strip = new TQoSmartTabs(&form);
        strip->Loaded();
        EXPECT_TRUE(form.KeyPreview);
        if (takenOverAfter)
            form.OnShortCut = [&](int, Qt::KeyboardModifiers, bool&) { calls << QStringLiteral("later"); };

        delete strip;
        bool handled = false;
        int key = Qt::Key_A;
        ASSERT_TRUE(form.OnShortCut);
        form.OnShortCut(Qt::Key_A, Qt::NoModifier, handled);
        ASSERT_TRUE(form.OnKeyDown);
        form.OnKeyDown(&form, key, Qt::NoModifier);
        // A handler put in the strip's place after it stays.
        EXPECT_EQ(calls, QStringList({takenOverAfter ? "later" : "shortcut", "keydown"}));
        EXPECT_FALSE(form.KeyPreview);
    }

    // A form freed with its strip loses nothing it still needs, and the strip touches none of its events.
    auto* form = new TForm;
    auto* strip = new TQoSmartTabs(form);
    strip->Loaded();
    delete form;
}
