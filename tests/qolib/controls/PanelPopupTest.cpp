// A panel of a form shown as a popup next to a control (the general component's PanelPopupGoster) on the
// two offscreen monitors: placement, the title, closing on Esc and on losing activation, and the panel
// going back where it was.

#include "Edits.h"
#include "ExecutablePath.h"
#include "Forms.h"
#include "K_PanelPopupFormU.h"
#include "MdiTestSupport.h"
#include "ModalFormWatch.h"
#include "Panel.h"
#include "QOFormHeader.h"
#include "QoGenelU.h"
#include "TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A form at Place on the screen with a button (the control the popup goes to) at its top-left, a panel
// of 200 x 80 in its layout's second slot, and an edit below it; the form is as narrow as its button, so
// that it stands within its screen at a Place near the screen's edge (a form opens within the screen).
struct PopupHost {
    testing_support::TempDir dir;
    TQoGenelCmp genel;
    TForm form;
    QPushButton* button;
    TsPanel* panel;

    explicit PopupHost(QPoint Place = QPoint(100, 100))
    {
        qo::setExecutablePath(dir.file(QStringLiteral("prog")));
        auto* layout = new QVBoxLayout(&form);
        layout->setContentsMargins(0, 0, 0, 0);
        button = new QPushButton(QStringLiteral("Filtre"), &form);
        button->setFixedSize(80, 24);
        layout->addWidget(button);
        panel = new TsPanel(&form);
        panel->setObjectName(QStringLiteral("PanelFiltre"));
        panel->setFixedSize(200, 80);
        new TCustomEdit(panel);
        layout->addWidget(panel);
        auto* edit = new TCustomEdit(&form);
        edit->setFixedWidth(80);
        layout->addWidget(edit);
        panel->hide();
        form.resize(form.minimumSizeHint());
        form.move(Place);
        form.Show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    ~PopupHost() { qo::setExecutablePath(QString()); }

    TK_PanelPopupFormF* show(bool ShowTitle, bool Activate = true)
    {
        genel.PanelPopupGoster(panel, button, QStringLiteral("Filtreler"), ShowTitle, Activate);
        TK_PanelPopupFormF* popup = genel.PanelPopupForm();
        EXPECT_NE(popup, nullptr);
        if (popup && Activate) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(popup));
        }
        return popup;
    }
    // The panel is home: hidden, on the form, in the layout's second slot.
    void expectPanelHome() const
    {
        EXPECT_FALSE(panel->isVisibleTo(&form));
        EXPECT_EQ(panel->parentWidget(), &form);
        EXPECT_EQ(form.layout()->indexOf(panel), 1);
    }
};

} // namespace

TEST(PanelPopup, ThePopupSitsUnderTheControlOrAboveItInsideTheControlsScreen)
{
    struct Case {
        const char* name;
        QPoint place;   // the host form's position
        bool title;
        bool above;
        int left;       // the popup's expected left; INT_MIN: the control's
    };
    const std::vector<Case> cases = {
        {"primary, with title", {100, 100}, true, false, INT_MIN},
        {"primary, no title", {100, 100}, false, false, INT_MIN},
        {"near the bottom", {100, 768 - 68}, true, true, INT_MIN},
        {"near the right edge", {1024 - 90, 100}, false, false, 1024 - 200 - 10},
        {"second screen, near its bottom and right", {-90, 600 - 70}, false, true, -200 - 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupHost h(c.place);
        const QPoint control = h.button->mapToGlobal(QPoint(0, 0));
        TK_PanelPopupFormF* popup = h.show(c.title);
        ASSERT_NE(popup, nullptr);
        const int headerHeight = c.title ? popup->QOFormHeader1->height() : 0;
        EXPECT_EQ(popup->QOFormHeader1->isVisible(), c.title);
        EXPECT_EQ(popup->QOFormHeader1->width(), 200);
        EXPECT_EQ(popup->QOFormHeader1->Title(), QStringLiteral("Filtreler"));
        EXPECT_EQ(h.panel->parentWidget(), popup);
        EXPECT_EQ(h.panel->pos(), QPoint(0, c.title ? headerHeight + 1 : 1));
        EXPECT_EQ(popup->size(), QSize(200, h.panel->y() + 80));
        EXPECT_EQ(popup->x(), c.left == INT_MIN ? control.x() : c.left);
        EXPECT_EQ(popup->y(), c.above ? control.y() - popup->height() - 1 : control.y() + h.button->height() + 1);
        popup->Close();
        testing_support::settleEvents();
    }
}

TEST(PanelPopup, EscAndAnotherWindowCloseItAndThePanelGoesHome)
{
    for (bool byEsc : {true, false}) {
        SCOPED_TRACE(byEsc);
        PopupHost h;
        QPointer<TK_PanelPopupFormF> popup = h.show(true);
        ASSERT_FALSE(popup.isNull());
        EXPECT_TRUE(h.panel->isVisible());
        if (byEsc) {
            QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
        } else {
            TForm other;
            other.Show();
            other.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
        }
        testing_support::settleEvents();
        EXPECT_TRUE(popup.isNull()); // freed once its panel was back
        EXPECT_EQ(h.genel.PanelPopupForm(), nullptr);
        h.expectPanelHome();
    }
}

TEST(PanelPopup, WithoutActivationTheActiveWindowStays)
{
    PopupHost h;
    QPointer<TK_PanelPopupFormF> popup = h.show(false, false);
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->testAttribute(Qt::WA_ShowWithoutActivating));
    // The offscreen platform activates every window it shows; elsewhere the active window stays.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        testing_support::settleEvents();
        EXPECT_EQ(QApplication::activeWindow(), &h.form);
    }
    popup->Close();
    testing_support::settleEvents();
    h.expectPanelHome();
}

TEST(PanelPopup, OverAModalFormThePopupTakesKeys)
{
    PopupHost h;
    TForm modal;
    auto* layout = new QVBoxLayout(&modal);
    auto* button = new QPushButton(QStringLiteral("Seç"), &modal);
    layout->addWidget(button);
    QPointer<TK_PanelPopupFormF> popup;
    bool closedByEsc = false;
    testing_support::ModalFormWatch watch([&](QWidget*) {
        h.genel.PanelPopupGoster(h.panel, button, QString(), false, true);
        popup = h.genel.PanelPopupForm();
        if (!popup || !QTest::qWaitForWindowActive(popup))
            return modal.Close();
        EXPECT_EQ(popup->parentWidget(), &modal);
        QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
        testing_support::settleEvents();
        closedByEsc = popup.isNull();
        modal.Close();
    });
    modal.ShowModal();
    EXPECT_TRUE(watch.answered());
    EXPECT_TRUE(closedByEsc);
    h.expectPanelHome();
}

TEST(PanelPopup, FreeingThePanelsFormWhileItShowsFreesThePanelWithTheForm)
{
    // The popup is a window of the panel's form (that form was active), or of another window that stays.
    for (bool onOtherWindow : {false, true}) {
        SCOPED_TRACE(onOtherWindow);
        testing_support::TempDir dir;
        qo::setExecutablePath(dir.file(QStringLiteral("prog")));
        TQoGenelCmp genel;
        auto* form = new TForm;
        auto* layout = new QVBoxLayout(form);
        auto* button = new QPushButton(QStringLiteral("Filtre"), form);
        layout->addWidget(button);
        QPointer<TsPanel> panel = new TsPanel(form);
        panel->setObjectName(QStringLiteral("PanelFiltre"));
        panel->setFixedSize(200, 80);
        QPointer<TCustomEdit> edit = new TCustomEdit(panel);
        layout->addWidget(panel);
        panel->hide();
        form->move(100, 100);
        form->Show();
        TForm other;
        other.move(500, 100);
        if (onOtherWindow)
            other.Show();
        QWidget* active = onOtherWindow ? static_cast<QWidget*>(&other) : form;
        active->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(active));

        genel.PanelPopupGoster(panel, button, QStringLiteral("Filtreler"), true, false);
        QPointer<TK_PanelPopupFormF> popup = genel.PanelPopupForm();
        ASSERT_FALSE(popup.isNull());
        ASSERT_EQ(popup->parentWidget(), active);
        ASSERT_EQ(panel->window(), popup.data());

        delete form;
        // It closes by itself: the panel has no form to go back to.
        EXPECT_TRUE(testing_support::processEventsUntil([&] { return popup.isNull(); }, 2000));
        EXPECT_TRUE(panel.isNull()); // freed, not left behind as a window of its own
        EXPECT_TRUE(edit.isNull());
        EXPECT_EQ(genel.PanelPopupForm(), nullptr);
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_NE(window->objectName(), QStringLiteral("PanelFiltre"));
        qo::setExecutablePath(QString());
    }
}
