// The popup host: where it opens beside a control and on which monitor, how it borrows and gives back a
// control, and what closes it (another window, Esc, the caller).

#include "Buttons.h"
#include "Edits.h"
#include "Forms.h"
#include "ModalFormWatch.h"
#include "Panel.h"
#include "PopupFormU.h"
#include "QoPopupU.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using testing_support::processEventsUntil;

namespace {

const char* alignName(TAlign A)
{
    switch (A) {
    case alTop: return "alTop";
    case alBottom: return "alBottom";
    case alLeft: return "alLeft";
    case alRight: return "alRight";
    default: return "other";
    }
}

// A bordered window holding a line edit (the position control) and a panel (the control shown).
struct PopupForm {
    PopupForm()
    {
        window.setObjectName(QStringLiteral("Form1"));
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        edit->setObjectName(QStringLiteral("Edit1"));
        layout->addWidget(edit);
        panel = new TsPanel(&window);
        panel->setObjectName(QStringLiteral("Panel1"));
        panel->setMinimumSize(200, 100);
        memo = new QPlainTextEdit(panel);
        memo->setObjectName(QStringLiteral("Memo1"));
        (new QVBoxLayout(panel))->addWidget(memo);
        layout->addWidget(panel);
        layout->addWidget(new QLineEdit(&window));
        window.setGeometry(100, 100, 300, 300);
    }
    QWidget window;
    QLineEdit* edit;
    TsPanel* panel;
    QPlainTextEdit* memo;
};

// A popup control of W x H and a position control of 80 x 20 whose top-left corner lies at (X, Y) on screen.
struct Placement {
    Placement(int W, int H, int X, int Y)
    {
        popup.resize(W, H);
        holder.setWindowFlags(Qt::FramelessWindowHint);
        holder.setGeometry(X, Y, 80, 20);
        position.setParent(&holder);
        position.setGeometry(0, 0, 80, 20);
    }
    QWidget popup;
    QWidget holder;
    QWidget position;
};

bool activate(QWidget& Window)
{
    Window.activateWindow();
    return processEventsUntil([&] { return QApplication::activeWindow() == &Window; }, 2000);
}

} // namespace

TEST(Popup, TheScreensAreThePrimaryOneAndOneLeftOfIt)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
}

TEST(Popup, BesideAControlItOpensWhereTheScreenHasRoom)
{
    const struct {
        int width, height, x, y;
        TAlign requested;
        TAlign used;
        QPoint expected;
    } table[] = {
        {200, 100, 300, 300, alBottom, alBottom, {300, 320}},
        {200, 100, 300, 700, alBottom, alTop, {300, 600}},     // near the bottom: above
        {200, 500, 300, 400, alBottom, alBottom, {300, 420}},  // no room above either: below
        {200, 100, 300, 50, alTop, alBottom, {300, 70}},       // no room above: below
        {200, 100, 300, 300, alTop, alTop, {300, 200}},
        {200, 100, 600, 300, alRight, alRight, {680, 300}},
        {200, 100, 900, 300, alRight, alLeft, {700, 300}},     // near the right edge: left of it
        {600, 100, 500, 300, alRight, alRight, {580, 300}},    // no room on the left either: right
        {200, 100, 100, 300, alLeft, alRight, {180, 300}},
        {200, 100, 400, 300, alLeft, alLeft, {200, 300}},
        {200, 100, 400, 300, alNone, alNone, {400, 300}},
    };
    for (const auto& row : table) {
        Placement p(row.width, row.height, row.x, row.y);
        ASSERT_EQ(p.position.mapToGlobal(QPoint(0, 0)), QPoint(row.x, row.y));
        TQoPopup popup;
        EXPECT_EQ(popup.ControlPositionAyarla(&p.popup, &p.position, row.requested), row.expected)
            << alignName(row.requested) << " at " << row.x << "," << row.y;
        EXPECT_STREQ(alignName(popup.ControlPositionAlign), alignName(row.used)) << row.x << "," << row.y;
    }
}

TEST(Popup, ThePointIsKeptOnTheMonitors)
{
    const struct {
        QPoint given;
        int width, height;
        QPoint expected;
    } table[] = {
        {{-300, 10}, 200, 100, {-300, 10}}, // on the monitor left of the primary one: stays
        {{-900, 10}, 200, 100, {0, 10}},    // outside every monitor: 0
        {{-250, 10}, 500, 100, {-276, 10}}, // the right limit is the primary width from the left monitor's edge
        {{900, 10}, 200, 100, {824, 10}},   // over the right edge
        {{10, -50}, 200, 100, {10, 0}},     // above every monitor
        {{10, 700}, 200, 100, {10, 668}},   // below the bottom edge
        {{400, 300}, 200, 100, {400, 300}},
    };
    for (const auto& row : table) {
        QWidget control;
        control.resize(row.width, row.height);
        TQoPopup popup;
        EXPECT_EQ(popup.PositionTasmaAyarla(row.given, &control), row.expected) << row.given.x() << "," << row.given.y();
    }
}

TEST(Popup, TheControlComesBackAsItWasAfterTheClose)
{
    PopupForm form;
    form.window.show();
    auto* layout = form.window.layout();
    const int slot = layout->indexOf(form.panel);
    const QRect bounds = form.panel->geometry();

    TQoPopup popup;
    QObject* created = nullptr;
    popup.OnPopupCreate = [&](QObject* Sender) {
        created = Sender;
        EXPECT_EQ(form.panel->parentWidget(), Sender);
    };
    popup.ShowPopup(form.panel, QPoint(400, 300));
    TForm* host = popup.PopupForm();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(created, host);
    EXPECT_EQ(popup.PopupControl(), form.panel);
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(host->geometry(), QRect(QPoint(400, 300), bounds.size()));
    EXPECT_TRUE(host->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(host->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(host->parentWidget(), &form.window);

    popup.FormPopupClose();
    EXPECT_EQ(popup.PopupForm(), nullptr);
    EXPECT_EQ(popup.PopupControl(), nullptr);
    EXPECT_EQ(form.panel->parentWidget(), &form.window);
    EXPECT_EQ(layout->indexOf(form.panel), slot);
    EXPECT_EQ(form.panel->geometry(), bounds);
    EXPECT_TRUE(form.panel->isVisible());

    // A hidden control comes back hidden.
    form.panel->hide();
    popup.ShowPopup(form.panel, QPoint(400, 300));
    EXPECT_TRUE(form.panel->isVisible());
    popup.FormPopupClose();
    EXPECT_TRUE(form.panel->isHidden());
    EXPECT_EQ(layout->indexOf(form.panel), slot);
}

TEST(Popup, ActivatingAnotherBorderedWindowClosesIt)
{
    PopupForm form;
    form.window.show();
    QWidget other;
    other.setGeometry(600, 100, 200, 200);
    other.show();

    TQoPopup popup;
    popup.ShowPopup(form.panel, QPoint(400, 300));
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == popup.PopupForm(); }, 2000));
    ASSERT_TRUE(activate(other));
    EXPECT_TRUE(processEventsUntil([&] { return popup.PopupForm() == nullptr; }, 2000));
    EXPECT_TRUE(popup.Kapatiliyor);
    EXPECT_EQ(form.panel->parentWidget(), &form.window);
}

TEST(Popup, TheCursorOverANotCloseControlOfTheActiveWindowKeepsItOpen)
{
    PopupForm form;
    form.window.show();
    ASSERT_TRUE(activate(form.window));

    TQoPopup popup;
    popup.ShowPopup(form.panel, QPoint(500, 500));
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == popup.PopupForm(); }, 2000));
    popup.NotCloseControls({form.edit});
    popup.NotCloseControls({}); // an empty list keeps the previous one
    ASSERT_EQ(popup.FNotCloseControls.size(), 1);

    QCursor::setPos(form.edit->mapToGlobal(QPoint(form.edit->width(), 2))); // the right edge counts
    ASSERT_TRUE(activate(form.window));
    form.edit->setFocus();
    QTest::qWait(50);
    EXPECT_NE(popup.PopupForm(), nullptr);
    popup.FormPopupClose();
    EXPECT_TRUE(popup.FNotCloseControls.isEmpty());
}

TEST(Popup, EscClosesItOnlyWhileEscPopupCloseAndTellsTheCloseHandler)
{
    PopupForm form;
    form.window.show();
    TQoPopup popup;
    int closes = 0;
    bool cancelled = false;
    popup.OnPopupClose = [&](QObject* Sender, TCloseAction&) {
        ++closes;
        cancelled = static_cast<TPopupForm*>(Sender)->CancelState;
    };

    popup.EscPopupClose = false;
    popup.ShowPopup(form.panel, QPoint(400, 300));
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == popup.PopupForm(); }, 2000));
    QTest::keyClick(form.memo, Qt::Key_Escape);
    EXPECT_NE(popup.PopupForm(), nullptr);
    EXPECT_EQ(closes, 0);

    popup.EscPopupClose = true;
    popup.ShowPopup(form.panel, QPoint(400, 300)); // closes the open one first
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(cancelled);
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == popup.PopupForm(); }, 2000));
    QTest::keyClick(form.memo, Qt::Key_Escape);
    EXPECT_EQ(popup.PopupForm(), nullptr);
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(form.panel->parentWidget(), &form.window);
}

TEST(Popup, AnErrorWhileShowingStaysInside)
{
    PopupForm form;
    TQoPopup popup;
    popup.OnPopupCreate = [](QObject*) { throw std::runtime_error("broken"); };
    EXPECT_NO_THROW(popup.ShowPopup(form.panel, QPoint(400, 300)));
    popup.FormPopupClose();
    EXPECT_EQ(form.panel->parentWidget(), &form.window);

    popup.OnPopupCreate = nullptr;
    popup.OnPopupActive = [&](QObject*) {
        EXPECT_TRUE(popup.NotClosePopup);
        throw std::runtime_error("broken");
    };
    EXPECT_NO_THROW(popup.ShowPopup(form.panel, QPoint(400, 300)));
    EXPECT_FALSE(popup.NotClosePopup);
    popup.FormPopupClose();
}

TEST(Popup, APanelOfAModalFormTakesTypedTextAndGoesBackHidden)
{
    TForm form;
    form.setGeometry(100, 100, 400, 300);
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new TCustomEdit(&form);
    edit->setObjectName(QStringLiteral("EditCRON"));
    layout->addWidget(edit);
    auto* panel = new TsPanel(&form);
    panel->setObjectName(QStringLiteral("PanelCRON"));
    auto* memo = new QPlainTextEdit(panel);
    auto* choose = new TButton(panel);
    choose->setText(QStringLiteral("Seç"));
    auto* ok = new TButton(panel);
    ok->setText(QStringLiteral("Tamam"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(memo);
    panelLayout->addWidget(choose);
    panelLayout->addWidget(ok);
    panel->resize(250, 150);
    layout->addWidget(panel);
    layout->addStretch();
    panel->hide();
    const int slot = layout->indexOf(panel);

    TQoPopup popup;
    const auto showPanel = [&] {
        const QPoint corner = edit->mapToGlobal(QPoint(0, edit->height()));
        popup.ShowPopup(panel, QPoint(corner.x() - 3, corner.y()));
    };
    QObject::connect(choose, &QPushButton::clicked, [&] { showPanel(); });
    QObject::connect(ok, &QPushButton::clicked, [&] { popup.FormPopupClose(); });

    QPoint shownAt;
    QString typed;
    bool backHidden = false;
    testing_support::ModalFormWatch watch([&](QWidget*) {
        showPanel();
        ASSERT_NE(popup.PopupForm(), nullptr);
        shownAt = popup.PopupForm()->pos();
        ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == popup.PopupForm(); }, 2000));
        memo->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0 3 * * *"));
        typed = memo->toPlainText();
        choose->click();
        ASSERT_NE(popup.PopupForm(), nullptr);
        EXPECT_EQ(popup.PopupForm()->pos(), shownAt);
        ok->click();
        backHidden = popup.PopupForm() == nullptr && panel->parentWidget() == &form && panel->isHidden() &&
                     layout->indexOf(panel) == slot;
        form.Close();
    });
    form.ShowModal();
    EXPECT_TRUE(watch.answered());
    EXPECT_EQ(shownAt, edit->mapToGlobal(QPoint(-3, edit->height())));
    EXPECT_EQ(typed, QStringLiteral("0 3 * * *"));
    EXPECT_TRUE(backHidden);
}

TEST(Popup, AnimateSlidesTheHostInFromTheRequestedSide)
{
    const struct {
        TAlign align;
        bool bottomFixed; // else the top edge stays
    } table[] = {{alBottom, false}, {alTop, true}};
    for (const auto& row : table) {
        SCOPED_TRACE(alignName(row.align));
        Placement p(200, 100, 300, 300);
        QWidget window;
        auto* control = new QWidget(&window);
        control->resize(p.popup.size());
        TQoPopup popup;
        popup.Animate = true;
        popup.SetFocus = false;
        popup.ShowPopup(control, &p.position, row.align);
        auto* host = qobject_cast<TPopupForm*>(popup.PopupForm());
        ASSERT_NE(host, nullptr);
        ASSERT_NE(host->SlideAnimation(), nullptr);
        const QRect bounds = host->SlideAnimation()->endValue().toRect();
        EXPECT_EQ(bounds, QRect(row.align == alBottom ? QPoint(300, 320) : QPoint(300, 200), QSize(200, 100)));
        EXPECT_EQ(host->geometry().height(), 1);
        EXPECT_EQ(row.bottomFixed ? host->geometry().bottom() : host->geometry().top(),
                  row.bottomFixed ? bounds.bottom() : bounds.top());
        bool edgeKept = true;
        EXPECT_TRUE(processEventsUntil([&] {
            const QRect now = host->geometry();
            edgeKept = edgeKept && (row.bottomFixed ? now.bottom() == bounds.bottom() : now.top() == bounds.top());
            return host->SlideAnimation()->state() == QAbstractAnimation::Stopped;
        }));
        EXPECT_TRUE(edgeKept);
        EXPECT_EQ(host->geometry(), bounds);
        popup.FormPopupClose();
    }

    // At a point (no side requested) it shows at once; a control that is a window of its own moves in too.
    QWidget control;
    control.resize(50, 40);
    TQoPopup popup;
    popup.Animate = true;
    popup.SetFocus = false;
    popup.ShowPopup(&control, QPoint(10, 10));
    auto* host = qobject_cast<TPopupForm*>(popup.PopupForm());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->SlideAnimation(), nullptr);
    EXPECT_EQ(host->geometry(), QRect(10, 10, 50, 40));
}

TEST(Popup, AtAGridCellItOpensUnderTheCellOrEndsAtItsTop)
{
    enum Where { Under, Above, AtTop };
    const struct {
        int gridTop, gridHeight;
        bool hucreKonum;
        Where where;
    } table[] = {
        {100, 300, true, Under},
        {100, 300, false, AtTop},
        {560, 100, true, Under},   // just room under the cell
        {450, 300, true, Under},   // flipped above the grid (step 4), but room under the cell
        {660, 100, true, Above},   // flipped, and no room under the cell
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.gridTop);
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setGeometry(200, row.gridTop, 300, row.gridHeight);
        auto* grid = new QTableView(&window);
        grid->setGeometry(0, 0, 300, row.gridHeight);
        QStandardItemModel model(10, 3);
        grid->setModel(&model);
        grid->verticalHeader()->setDefaultSectionSize(30);
        grid->setCurrentIndex(model.index(2, 1));
        auto* control = new QWidget(&window);
        control->setGeometry(0, 0, 120, 100);
        control->hide();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        const QPoint g = grid->mapToGlobal(QPoint(0, 0));
        ASSERT_EQ(g, QPoint(200, row.gridTop));
        const QRect cell = grid->visualRect(grid->currentIndex()).translated(grid->viewport()->pos());
        const int a = grid->rowHeight(0);
        ASSERT_EQ(a, 30);
        const int expectedY = row.where == Under   ? g.y() + cell.top() + a
                              : row.where == Above ? g.y() + cell.top() - 100
                                                   : g.y() + cell.top();
        TQoPopup popup;
        popup.SetFocus = false;
        popup.ShowPopup(control, grid, row.hucreKonum);
        ASSERT_NE(popup.PopupForm(), nullptr);
        EXPECT_EQ(popup.PopupForm()->geometry().topLeft(), QPoint(g.x() + cell.left(), expectedY));
        popup.FormPopupClose();
    }
}

TEST(Popup, FreeingTheFormWhileItsControlIsOpenFreesTheControlWithTheForm)
{
    // The popup belongs to the form or outlives it; the control lies on the form or on a panel of it. The
    // form is freed with the popup open, as when the program closes.
    const struct {
        const char* name;
        bool popupOnForm;
        bool onInnerPanel;
    } table[] = {
        {"popup of the form, control on the form", true, false},
        {"popup of the form, control on an inner panel", true, true},
        {"popup outliving the form, control on the form", false, false},
        {"popup outliving the form, control on an inner panel", false, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        auto* form = new TForm;
        form->setGeometry(100, 100, 300, 300);
        auto popupOutside = std::make_unique<TQoPopup>();
        // Made before the panels, so that the form frees it first.
        TQoPopup* popup = row.popupOnForm ? new TQoPopup(form) : popupOutside.get();
        auto* layout = new QVBoxLayout(form);
        QWidget* home = form;
        if (row.onInnerPanel) {
            home = new TsPanel(form);
            layout->addWidget(home);
            new QVBoxLayout(home);
        }
        QPointer<TsPanel> control = new TsPanel(home);
        control->setObjectName(QStringLiteral("Panel1"));
        control->setMinimumSize(120, 80);
        QPointer<QPlainTextEdit> memo = new QPlainTextEdit(control);
        home->layout()->addWidget(control);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));

        popup->ShowPopup(control, QPoint(400, 300));
        QPointer<TForm> host = popup->PopupForm();
        ASSERT_FALSE(host.isNull());
        ASSERT_EQ(control->window(), host.data());

        delete form;
        testing_support::settleEvents();
        EXPECT_TRUE(control.isNull()); // freed with its form, not left behind as a window of its own
        EXPECT_TRUE(memo.isNull());
        EXPECT_TRUE(host.isNull());
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_NE(window->objectName(), QStringLiteral("Panel1"));
        if (!row.popupOnForm) {
            EXPECT_EQ(popup->PopupForm(), nullptr);
            EXPECT_EQ(popup->PopupControl(), nullptr);
            popup->FormPopupClose(); // nothing left to give back
        }
    }
}
