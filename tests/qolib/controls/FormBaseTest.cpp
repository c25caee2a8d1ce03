// The base form (state code, prefix, title bar, sort combo) and the controls library's class registration.

#include "ClassRegistry.h"
#include "ComponentClasses.h"
#include "FormBaseTestTypes.h"
#include "QoControlsClasses.h"
#include "QoGenelU.h"
#include "QoLangComboBox.h"
#include "TestSupport.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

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

// In a process where nothing has called the registration function: exit 0 when the class is unknown to the
// registry and its creation raises the class library's text, 1 otherwise.
QO_TEST_CHILD(controlsClassesUnregistered)
{
    if (GetClass(QStringLiteral("TQoFormBaseF")) != nullptr)
        return 1;
    try {
        ui::CreateComponent(QStringLiteral("TQoFormBaseF"), nullptr);
    } catch (const EClassNotFound& e) {
        return e.Message() == QStringLiteral("Class TQoFormBaseF not found") ? 0 : 1;
    }
    return 1;
}

TEST(QoControlsClasses, WithoutTheRegistrationFunctionTheClassesAreUnknown)
{
    // The libraries are static: nothing but the explicit call registers the classes. A fresh process shows it,
    // whatever the tests before this one registered here.
    QProcess child;
    child.start(testing_support::childProgram(), testing_support::childArguments("controlsClassesUnregistered"));
    ASSERT_TRUE(child.waitForFinished(30000)) << "the child did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

} // namespace
