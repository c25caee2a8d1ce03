// The class registry and creating registered classes by name.

#include "ClassRegistry.h"
#include "ComponentClasses.h"
#include "ComponentClassesTestTypes.h"
#include "Exceptions.h"
#include "TestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

namespace {

void registerComponentClassTestTypes()
{
    RegisterClasses({&TRegTestComponent::staticMetaObject, &TRegTestControl::staticMetaObject,
                     &TRegTestForm::staticMetaObject, &TRegTestNoConstructor::staticMetaObject});
}

TEST(ClassRegistry, FindsARegisteredClassInAnyLetterCase)
{
    registerComponentClassTestTypes();
    EXPECT_EQ(&FindClass(QStringLiteral("tregtestcontrol")), &TRegTestControl::staticMetaObject);
    EXPECT_EQ(GetClass(QStringLiteral("TREGTESTFORM")), &TRegTestForm::staticMetaObject);
    EXPECT_EQ(GetClass(QStringLiteral("TNoSuch")), nullptr);
    EXPECT_TRUE(RegisteredClasses().contains(&TRegTestComponent::staticMetaObject));
}

TEST(ClassRegistry, UnknownNameRaisesClassNotFound)
{
    try {
        FindClass(QStringLiteral("TNoSuch"));
        FAIL() << "no exception";
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Class TNoSuch not found"));
    }
    try {
        ui::CreateComponent(QStringLiteral("TNoSuch"), nullptr);
        FAIL() << "no exception";
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Class TNoSuch not found"));
    }
}

TEST(ClassRegistry, AnotherClassUnderATakenNameRaisesAndTheFirstStays)
{
    registerComponentClassTestTypes();
    registerComponentClassTestTypes(); // the same classes again: nothing happens
    EXPECT_THROW(RegisterClass(TREGTESTCOMPONENT::staticMetaObject), EInvalidOperation);
    EXPECT_EQ(GetClass(QStringLiteral("TRegTestComponent")), &TRegTestComponent::staticMetaObject);
}

// In a process where nothing registered the test classes: exit 0 when one is unknown and cannot be created.
QO_TEST_CHILD(testClassesUnregistered)
{
    if (GetClass(QStringLiteral("TRegTestControl")) != nullptr)
        return 1;
    try {
        ui::CreateComponent(QStringLiteral("TRegTestControl"), nullptr);
    } catch (const EClassNotFound&) {
        return 0;
    }
    return 1;
}

TEST(ClassRegistry, AClassNotRegisteredInThisProgramCannotBeCreated)
{
    // Nothing in this program registers the test classes by itself: only the explicit call does. A fresh
    // process shows it, whatever the tests before this one registered here.
    QProcess child;
    child.start(testing_support::childProgram(), testing_support::childArguments("testClassesUnregistered"));
    ASSERT_TRUE(child.waitForFinished(30000)) << "the child did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

TEST(ComponentClasses, CreatesControlsComponentsAndFormsWithTheirParent)
{
    registerComponentClassTestTypes();
    QWidget host;
    QObject* control = ui::CreateComponent(QStringLiteral("tregtestcontrol"), &host);
    ASSERT_TRUE(qobject_cast<TRegTestControl*>(control));
    EXPECT_EQ(control->parent(), &host);

    QObject* component = ui::CreateComponent(QStringLiteral("TRegTestComponent"), &host);
    ASSERT_TRUE(qobject_cast<TRegTestComponent*>(component));
    EXPECT_EQ(component->parent(), &host);

    std::unique_ptr<QObject> form(ui::CreateComponent(QStringLiteral("TRegTestForm"), nullptr));
    auto* f = qobject_cast<TRegTestForm*>(form.get());
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Created);
    EXPECT_EQ(f->objectName(), QStringLiteral("RegTestForm"));
}

TEST(ComponentClasses, ClassWithoutInvokableConstructorOrWidgetWithoutWidgetParentRaises)
{
    registerComponentClassTestTypes();
    EXPECT_THROW(ui::CreateComponent(QStringLiteral("TRegTestNoConstructor"), nullptr), EInvalidOperation);
    QObject notAWidget;
    EXPECT_THROW(ui::CreateComponent(QStringLiteral("TRegTestControl"), &notAWidget), EInvalidOperation);
}

} // namespace
