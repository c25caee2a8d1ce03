// The base form (state code, prefix, title bar, sort combo) and the controls library's class registration.

#include "ClassRegistry.h"
#include "ComponentClasses.h"
#include "FormBaseTestTypes.h"
#include "QoControlsClasses.h"
#include "QoGenelU.h"
#include "QoLangComboBox.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Set once a test of this process called the registration function (ctest runs each test in a process of
// its own).
bool gControlsClassesRegistered = false;

TEST(QoFormBase, FormCreateResetsTheCodeOnceAndBothFlags)
{
    std::unique_ptr<TK_FormBaseProbeF> form(ui::CreateForm<TK_FormBaseProbeF>());
    EXPECT_EQ(form->FormDurumKodu(), -1);
    EXPECT_EQ(form->DurumKoduChanges, 1);
    EXPECT_FALSE(form->QoFormLoaded);
    EXPECT_FALSE(form->NesneOzellestirmeYuklendi());
    EXPECT_EQ(form->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(form->font().pointSize(), 8);

    form->setProperty("FormDurumKodu", 5);
    form->SetFormDurumKodu(5);
    EXPECT_EQ(form->DurumKoduChanges, 2); // only a change counts
    form->SetFormPrefix(QStringLiteral("A"));
    form->setProperty("FormPrefix", QStringLiteral("A"));
    EXPECT_EQ(form->PrefixChanges, 2); // every write counts
    EXPECT_EQ(form->FormPrefix(), QStringLiteral("A"));
}

TEST(QoFormBase, HidesTheTitleBarOnlyForCaptionlessFitting)
{
    TQoGenelCmp genel;
    struct Case {
        TQoGenelCmp::TQoFormGosterimTipi Tipi;
        bool WithGenel;
        bool Frameless;
    };
    for (const Case& c : {Case{TQoGenelCmp::afgtSigdirBaslikGizle, true, true},
                          Case{TQoGenelCmp::afgtNull, true, false},
                          Case{TQoGenelCmp::afgtSigdirBaslikGizle, false, false}}) {
        genel.FormGosterimTipi = c.Tipi;
        std::unique_ptr<TQoFormBaseF> form(ui::CreateForm<TQoFormBaseF>());
        if (c.WithGenel)
            form->setProperty("QoGenelB", QVariant::fromValue(&genel)); // set by name, as the form display does
        form->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_EQ(form->windowFlags().testFlag(Qt::FramelessWindowHint), c.Frameless) << int(c.Tipi);
        EXPECT_EQ(form->QoGenelB(), c.WithGenel ? &genel : nullptr);
    }
}

TEST(QoFormBase, GetComboSiraPrefersTheSortFramesCombo)
{
    std::unique_ptr<TQoFormBaseF> form(ui::CreateForm<TQoFormBaseF>());
    EXPECT_EQ(form->GetComboSIRA(), nullptr);
    auto* own = new TQoLangComboBox(form.get());
    own->setObjectName(QStringLiteral("ComboSIRA1"));
    EXPECT_EQ(form->GetComboSIRA(), own);
    auto* frame = new TFrame(form.get());
    frame->setObjectName(QStringLiteral("FR_FilterSort1"));
    EXPECT_EQ(form->GetComboSIRA(), own); // a frame without the combo
    auto* framed = new TQoLangComboBox(frame);
    framed->setObjectName(QStringLiteral("ComboSIRA1"));
    EXPECT_EQ(form->GetComboSIRA(), framed);
}

TEST(QoControlsClasses, RegisteredClassesAreCreatedByNameInAnyLetterCase)
{
    gControlsClassesRegistered = true;
    RegisterQoControlsClasses();
    RegisterQoControlsClasses(); // again: nothing more
    EXPECT_EQ(&FindClass(QStringLiteral("tqoformbasef")), &TQoFormBaseF::staticMetaObject);
    std::unique_ptr<QObject> form(ui::CreateComponent(QStringLiteral("TQOFORMBASEF"), nullptr));
    auto* base = qobject_cast<TQoFormBaseF*>(form.get());
    ASSERT_TRUE(base);
    EXPECT_EQ(base->FormDurumKodu(), -1); // created as a form: OnCreate ran
    QWidget parent;
    QObject* combo = ui::CreateComponent(QStringLiteral("TQoLangComboBox"), &parent);
    ASSERT_TRUE(qobject_cast<TQoLangComboBox*>(combo));
    EXPECT_EQ(combo->parent(), &parent);
}

TEST(QoControlsClasses, WithoutTheRegistrationFunctionTheClassesAreUnknown)
{
    // The libraries are static: nothing but the explicit call registers the classes.
    if (gControlsClassesRegistered)
        GTEST_SKIP() << "another test of this process registered the classes";
    EXPECT_EQ(GetClass(QStringLiteral("TQoFormBaseF")), nullptr);
    try {
        ui::CreateComponent(QStringLiteral("TQoFormBaseF"), nullptr);
        FAIL() << "no exception";
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Class TQoFormBaseF not found"));
    }
}

} // namespace
