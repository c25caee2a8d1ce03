// The class registry and creating registered classes by name.

#include "ClassRegistry.h"
#include "ComponentClasses.h"
#include "ComponentClassesTestTypes.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Set once a test of this process registered the test classes (ctest runs each test in a process of its own).
bool gComponentClassTypesRegistered = false;

void registerComponentClassTestTypes()
{
    gComponentClassTypesRegistered = true;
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

TEST(ClassRegistry, AClassNotRegisteredInThisProgramCannotBeCreated)
{
    // Nothing in this program registers the test classes by itself: only the explicit call does.
    if (gComponentClassTypesRegistered)
        GTEST_SKIP() << "another test of this process registered the classes";
    EXPECT_EQ(GetClass(QStringLiteral("TRegTestControl")), nullptr);
    EXPECT_THROW(ui::CreateComponent(QStringLiteral("TRegTestControl"), nullptr), EClassNotFound);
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
