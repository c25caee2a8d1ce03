// Script routines as handlers of the library's events on real widgets: a click, a swallowed key, a refused
// routine, and handlers that go quiet once their script is recompiled.

#include "PSEvents.h"
#include "PSRuntimeClassImporter.h"
#include "PascalTestSupport.h"
#include "QoPsHelperU.h"
#include "QoScriptClasses.h"

#include "Buttons.h"
#include "Edits.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

const char* const kHandlers = "var Last: string; Clicks: Integer;\n"
                              "procedure Clicked(Sender: TObject);\n"
                              "begin\n"
                              "  Inc(Clicks);\n"
                              "  Last := Helper(Sender).ClassName + ' ' + Helper(Sender).CallcPascal('objectName');\n"
                              "end;\n"
                              "procedure KeyPress(Sender: TObject; var Key: Char);\n"
                              "begin\n"
                              "  if Key = 'x' then Key := #0;\n"
                              "end;\n"
                              "procedure WrongKeyPress(Sender: TObject; Key: Integer);\n"
                              "begin\n"
                              "end;\n"
                              "begin\n"
                              "end.\n";

TEST(ScriptEvents, ScriptRoutinesHandleClicksAndKeysUntilTheScriptIsRecompiled)
{
    RegisterQoScriptClasses();
    TPSScript script;
    ScriptRun r = runWith(script, QString::fromLatin1(kHandlers), DeclareHelperFunction,
                          [](TPSScript& s) { BindHelperFunction(s.RuntimeImporter()); });
    ASSERT_TRUE(r.ran) << r.error.toStdString();

    TButton button;
    button.setObjectName(QStringLiteral("Button1"));
    ASSERT_TRUE(pascal::events::SetEvent(&button, QStringLiteral("OnClick"),
                                         pascal::events::ScriptMethod(script.Exec(), QStringLiteral("Clicked"))));
    button.click();
    EXPECT_EQ(script.Exec()->GetVariable(QStringLiteral("Last")).toString(), QStringLiteral("TButton Button1"));
    EXPECT_EQ(script.Exec()->GetVariable(QStringLiteral("Clicks")).toInt(), 1);

    TCustomEdit edit;
    edit.show();
    ASSERT_TRUE(pascal::events::SetEvent(&edit, QStringLiteral("OnKeyPress"),
                                         pascal::events::ScriptMethod(script.Exec(), QStringLiteral("KeyPress"))));
    EXPECT_FALSE(pascal::events::SetEvent(&edit, QStringLiteral("OnKeyPress"),
                                          pascal::events::ScriptMethod(script.Exec(), QStringLiteral("WrongKeyPress"))));
    QTest::keyClicks(&edit, QStringLiteral("axb"));
    EXPECT_EQ(edit.text(), QStringLiteral("ab")) << "the handler that stayed swallows x";

    // the edit's change event and the current handler read back as a method value
    ASSERT_TRUE(pascal::events::SetEvent(&edit, QStringLiteral("OnChange"),
                                         pascal::events::ScriptMethod(script.Exec(), QStringLiteral("Clicked"))));
    QTest::keyClicks(&edit, QStringLiteral("c"));
    EXPECT_EQ(script.Exec()->GetVariable(QStringLiteral("Last")).toString(), QStringLiteral("TCustomEdit "));
    edit.SetText(QStringLiteral("set by code"));
    EXPECT_EQ(script.Exec()->GetVariable(QStringLiteral("Clicks")).toInt(), 2) << "only the user's changes";
    EXPECT_EQ(pascal::events::GetEvent(&button, QStringLiteral("OnClick")).Name(), QStringLiteral("OnClick"));

    r = runWith(script, QStringLiteral("begin end."));
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    button.click();
    QTest::keyClicks(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), QStringLiteral("set by codex")) << "the old handlers do nothing";
}

} // namespace
