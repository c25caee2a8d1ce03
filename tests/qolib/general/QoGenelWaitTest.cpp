#include "QoGenelU.h"

#include "ActnList.h"
#include "Exceptions.h"
#include "MemoryDataSet.h"
#include "PanelFiltreA.h"

#include <QAction>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A form with an action list of four actions: visible or hidden, enabled or disabled.
struct WaitFixture {
    WaitFixture()
    {
        form.resize(640, 480);
        form.show();
        visibleEnabled = actions.NewAction("ActKaydet");
        visibleDisabled = actions.NewAction("ActSil");
        visibleDisabled->setEnabled(false);
        hiddenEnabled = actions.NewAction("ActGizli");
        hiddenEnabled->setVisible(false);
        hiddenDisabled = actions.NewAction("ActGizliKapali");
        hiddenDisabled->setVisible(false);
        hiddenDisabled->setEnabled(false);
    }

    // Qt reports a hidden action as disabled; its own enabled state shows once it is visible again.
    static bool enabledWhenShown(QAction* action)
    {
        action->setVisible(true);
        return action->isEnabled();
    }

    QList<TPanelFiltreA*> panels() const
    {
        return form.findChildren<TPanelFiltreA*>("PanelFILTRE");
    }

    TQoGenelCmp g;
    QWidget form;
    TActionList actions;
    QAction* visibleEnabled;
    QAction* visibleDisabled;
    QAction* hiddenEnabled;
    QAction* hiddenDisabled;
};

} // namespace

TEST(QoGenelWait, PanelShowsTheFirstMessageOnceAndLocksTheForm)
{
    WaitFixture f;
    f.g.FFormFiltreBasla(&f.form, &f.actions, "Yedekler okunuyor...");
    f.g.FFormFiltreBasla(&f.form, &f.actions, "İkinci mesaj");
    const auto panels = f.panels();
    ASSERT_EQ(panels.size(), 1);
    TPanelFiltreA* panel = panels.first();
    EXPECT_EQ(panel->Label1->text(), QString("Yedekler okunuyor..."));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), QRect((640 - 300) / 2, (480 - 74) / 2, 300, 74));
    EXPECT_FALSE(f.form.isEnabled());
    EXPECT_FALSE(f.visibleEnabled->isEnabled());
    EXPECT_TRUE(f.enabledWhenShown(f.hiddenEnabled));
    EXPECT_FALSE(f.enabledWhenShown(f.hiddenDisabled));
}

TEST(QoGenelWait, EndingRemovesThePanelAndEnablesOnlyVisibleActions)
{
    WaitFixture f;
    f.g.FFormFiltreBasla(&f.form, &f.actions);
    f.g.FFormFiltreBasla(&f.form, &f.actions);
    f.g.FFormFiltreBitir(&f.form, &f.actions);
    EXPECT_TRUE(f.panels().isEmpty());
    EXPECT_TRUE(f.form.findChildren<QWidget*>("PanelFILTRE").isEmpty());
    EXPECT_TRUE(f.form.isEnabled());
    EXPECT_TRUE(f.visibleEnabled->isEnabled());
    EXPECT_TRUE(f.visibleDisabled->isEnabled());
    EXPECT_TRUE(f.enabledWhenShown(f.hiddenEnabled));
    EXPECT_FALSE(f.enabledWhenShown(f.hiddenDisabled));
}

TEST(QoGenelWait, AnEmptyMessageShowsTheDefaultText)
{
    WaitFixture f;
    f.g.FFormFiltreBasla(&f.form, nullptr, "");
    ASSERT_EQ(f.panels().size(), 1);
    EXPECT_EQ(f.panels().first()->Label1->text(), QString("Lütfen Bekleyiniz..."));
    f.g.FFormFiltreBitir(&f.form, nullptr);
    EXPECT_TRUE(f.panels().isEmpty());
}

TEST(QoGenelWait, WithoutAFormNothingIsCreatedAndNothingEscapes)
{
    TQoGenelCmp g;
    QWidget bystander;
    EXPECT_NO_THROW(g.FFormFiltreBasla(nullptr, nullptr, "x"));
    EXPECT_NO_THROW(g.FFormFiltreBitir(nullptr, nullptr));
    EXPECT_TRUE(bystander.findChildren<QWidget*>().isEmpty());
}

TEST(QoGenelWait, AWaitFormIsShownInsteadOfAPanel)
{
    WaitFixture f;
    QWidget waitForm;
    auto* label = new QLabel(&waitForm);
    label->setObjectName("RxLabel1");
    f.g.K_FiltreForm = &waitForm;

    f.g.FFormFiltreBasla(&f.form, &f.actions, "Geri yükleniyor");
    EXPECT_TRUE(waitForm.isVisible());
    EXPECT_EQ(label->text(), QString("Geri yükleniyor"));
    EXPECT_TRUE(f.panels().isEmpty());
    EXPECT_FALSE(f.form.isEnabled());
    EXPECT_FALSE(f.visibleEnabled->isEnabled());

    f.g.FFormFiltreBasla(&f.form, &f.actions, "");
    EXPECT_EQ(label->text(), QString("Lütfen Bekleyiniz..."));

    f.g.FFormFiltreBitir(&f.form, &f.actions);
    EXPECT_FALSE(waitForm.isVisible());
    EXPECT_TRUE(f.form.isEnabled());
    EXPECT_TRUE(f.visibleDisabled->isEnabled());
    EXPECT_FALSE(f.enabledWhenShown(f.hiddenDisabled));
}

TEST(QoGenelWait, QoAbortEndsTheWaitStateSilently)
{
    WaitFixture f;
    f.g.FFormFiltreBasla(&f.form, &f.actions, "");
    EXPECT_THROW(f.g.QoAbort(&f.form, &f.actions), EAbort);
    EXPECT_TRUE(f.panels().isEmpty());
    EXPECT_TRUE(f.form.isEnabled());
    EXPECT_TRUE(f.visibleEnabled->isEnabled());
}

TEST(QoGenelWait, QoAbortReenablesADatasetDisabledTwice)
{
    WaitFixture f;
    TJvMemoryData ds;
    ds.DisableControls();
    ds.DisableControls();
    EXPECT_THROW(f.g.QoAbort(nullptr, nullptr, &ds), EAbort);
    EXPECT_FALSE(ds.ControlsDisabled());
}

TEST(QoGenelWait, ActionListDropsDestroyedActions)
{
    TActionList list;
    auto* kept = list.NewAction("A");
    {
        QAction temporary("B");
        list.Add(&temporary);
        list.Add(&temporary);
        EXPECT_EQ(list.ActionCount(), 2);
    }
    ASSERT_EQ(list.ActionCount(), 1);
    EXPECT_EQ(list.Actions(0), kept);
    EXPECT_THROW(list.Actions(1), EStringListError);
}
