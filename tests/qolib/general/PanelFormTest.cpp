// A panel of a form shown alone as a modal dialog (TQoGenelCmp::PanelFormGoster): its result, the
// dialog's caption, header and size, the panel's size and place afterwards, and input while another
// modal form runs.

#include "Buttons.h"
#include "ComponentOwners.h"
#include "Edits.h"
#include "Forms.h"
#include "GeneralTestSupport.h"
#include "ModalFormWatch.h"
#include "Panel.h"
#include "QOFormHeader.h"
#include "QoGenelU.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A form holding, in its layout, a label-like edit, the panel (hidden, as forms keep such panels) with
// an OK button and an edit, and another edit after it.
struct PanelForm {
    PanelForm()
    {
        form.setObjectName(QStringLiteral("PanelHostF"));
        auto* layout = new QVBoxLayout(&form);
        before = new TCustomEdit(&form);
        before->setObjectName(QStringLiteral("EditBefore"));
        panel = new TsPanel(&form);
        panel->setObjectName(QStringLiteral("PanelAyar"));
        ok = new TButton(panel);
        ok->setObjectName(QStringLiteral("BtnTamam"));
        ok->setText(QStringLiteral("Tamam"));
        ok->SetModalResult(mrOk);
        ok->setGeometry(10, 10, 80, 25);
        edit = new TCustomEdit(panel);
        edit->setObjectName(QStringLiteral("EditPanel"));
        edit->setGeometry(10, 50, 120, 22);
        after = new TCustomEdit(&form);
        after->setObjectName(QStringLiteral("EditAfter"));
        layout->addWidget(before);
        layout->addWidget(panel);
        layout->addWidget(after);
        panel->hide();
        panel->resize(300, 200);
    }

    TForm form;
    TCustomEdit* before = nullptr;
    TsPanel* panel = nullptr;
    TButton* ok = nullptr;
    TCustomEdit* edit = nullptr;
    TCustomEdit* after = nullptr;
};

class PanelFormGoster : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.SetCaption(QStringLiteral("Korvanis Yedekleme"));
        ui::SetMainForm(&main);
    }
    void TearDown() override { ui::SetMainForm(nullptr); }

    // The panel dialog, once it is the running modal window.
    static TForm* panelDialog()
    {
        auto* dialog = qobject_cast<TForm*>(QApplication::activeModalWidget());
        return dialog && dialog->findChild<TQOFormHeader*>() ? dialog : nullptr;
    }

    ScopedProgramFolder program;
    TQoGenelCmp g;
    TForm main;
    PanelForm host;
};

TEST_F(PanelFormGoster, ReturnsTheResultOfThePanelsButtonOrCancelOnEsc)
{
    {
        testing_support::ModalFormWatch watch(panelDialog, [&](QWidget*) { host.ok->click(); });
        EXPECT_EQ(g.PanelFormGoster(host.panel, QStringLiteral("Ayarlar"), false, true, false), mrOk);
        EXPECT_TRUE(watch.answered());
    }
    {
        testing_support::ModalFormWatch watch(panelDialog, [&](QWidget* dialog) {
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        });
        EXPECT_EQ(g.PanelFormGoster(host.panel, QStringLiteral("Ayarlar"), false, true, false), mrCancel);
        EXPECT_TRUE(watch.answered());
    }
}

TEST_F(PanelFormGoster, TheDialogBearsTheMainCaptionTheHeaderAndThePanelsSizePlusItsMargins)
{
    struct Case {
        bool headerVisible;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.headerVisible);
        QString caption, title;
        QSize client;
        bool headerShown = true;
        int headerHeight = -1;
        bool panelOnDialog = false;
        QSize panelShown;
        testing_support::ModalFormWatch watch(panelDialog, [&](QWidget* dialog) {
            auto* header = dialog->findChild<TQOFormHeader*>();
            caption = dialog->windowTitle();
            title = header->Title();
            headerShown = header->isVisible();
            headerHeight = header->height();
            client = dialog->size();
            panelOnDialog = host.panel->window() == dialog && host.panel->isVisible();
            panelShown = host.panel->size();
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        });
        g.PanelFormGoster(host.panel, QStringLiteral("Görünüm Ayarı"), true, c.headerVisible, false);
        ASSERT_TRUE(watch.answered());
        EXPECT_EQ(caption, QStringLiteral("Korvanis Yedekleme"));
        EXPECT_EQ(title, QStringLiteral("Görünüm Ayarı"));
        EXPECT_TRUE(panelOnDialog);
        EXPECT_EQ(headerShown, c.headerVisible);
        EXPECT_EQ(headerHeight, c.headerVisible ? 30 : 0);
        EXPECT_EQ(client, QSize(300 + 5, headerHeight + 200 + 10));
        EXPECT_EQ(panelShown, QSize(300, 200)) << "the margins lie beside the panel, not in it";
    }
}

TEST_F(PanelFormGoster, ThePanelKeepsTheDraggedSizeOrItsOldOneAndGoesBackHiddenToItsSlot)
{
    auto* layout = static_cast<QVBoxLayout*>(host.form.layout());
    const int slot = layout->indexOf(host.panel);
    for (const bool oldWH : {false, true}) {
        SCOPED_TRACE(oldWH);
        host.panel->resize(300, 200);
        testing_support::ModalFormWatch watch(panelDialog, [&](QWidget* dialog) {
            dialog->resize(500, 400); // as the user drags it
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        });
        g.PanelFormGoster(host.panel, QStringLiteral("Ayarlar"), oldWH, true, true);
        ASSERT_TRUE(watch.answered());
        EXPECT_EQ(host.panel->size(), oldWH ? QSize(300, 200) : QSize(500 - 5, 400 - 30 - 10));
        EXPECT_EQ(host.panel->parentWidget(), &host.form);
        EXPECT_TRUE(host.panel->isHidden());
        EXPECT_EQ(layout->indexOf(host.panel), slot);
        EXPECT_EQ(ui::ownerOf(host.edit), &host.form);
        EXPECT_EQ(ui::ownerOf(host.panel), &host.form);
    }
}

TEST_F(PanelFormGoster, ShownWhileAModalFormRunsTheDialogTakesTypedKeys)
{
    TForm outer;
    outer.setObjectName(QStringLiteral("OuterF"));
    int result = -1;
    testing_support::ModalFormWatch outerWatch([&] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal == &outer ? modal : nullptr;
    }, [&](QWidget*) {
        testing_support::ModalFormWatch inner(panelDialog, [&](QWidget* dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            host.edit->setFocus();
            // Typed through the window system, where a window blocked by the modal form would lose it.
            QTest::keyClick(dialog->windowHandle(), 'a');
            QTest::keyClick(dialog->windowHandle(), 'b');
            host.ok->click();
        });
        result = g.PanelFormGoster(host.panel, QStringLiteral("Ayarlar"), true, true, false);
        outer.done(mrOk);
    });
    EXPECT_EQ(outer.ShowModal(), mrOk);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(host.edit->text(), QStringLiteral("ab"));
}

} // namespace
