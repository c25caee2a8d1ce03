// Scripts over the library's data classes through the registration: a memory dataset walked, read by field
// name and through its field list's default property; the list dies with its dataset.

#include "DataSet.h"
#include "Field.h"
#include "MemoryDataSet.h"
#include "PascalTestSupport.h"
#include "QoPascalScriptU.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

TEST(DataScript, AMemoryDataSetIsWalkedAndReadByScripts)
{
    auto table = std::make_unique<TJvMemoryData>();
    table->FieldDefs().Add(QStringLiteral("X"), ftString, 20);
    table->FieldDefs().Add(QStringLiteral("N"), ftInteger);
    table->Open();
    for (auto [x, n] : {std::pair{"first", 1}, std::pair{"second", 2}}) {
        table->Append();
        table->FieldByName(QStringLiteral("X"))->SetAsString(QString::fromLatin1(x));
        table->FieldByName(QStringLiteral("N"))->SetAsInteger(n);
        table->Post();
    }
    const ScriptRun r = run(QStringLiteral("var Total: Integer;\n"
                                           "begin\n"
                                           "  DS.Open;\n"
                                           "  DS.First;\n"
                                           "  Print(IntToStr(DS.RecordCount) + ' ' + IntToStr(DS.Fields.Count));\n"
                                           "  while not DS.Eof do begin\n"
                                           "    Print(DS.FieldByName('X').AsString + ' ' + DS.Fields[1].AsString);\n"
                                           "    Total := Total + DS.Fields.FieldByName('N').AsInteger;\n"
                                           "    DS.Next;\n"
                                           "  end;\n"
                                           "  Print(IntToStr(Total));\n"
                                           "  DS.First;\n"
                                           "  DS.Edit;\n"
                                           "  DS.FieldByName('X').AsString := 'changed';\n"
                                           "  DS.Post;\n"
                                           "  if DS.Fields[0].DataSet = nil then Print('no dataset');\n"
                                           "end.\n"),
                            [](TPSPascalCompiler* x) {
                                RegisterClassComp(x, &TJvMemoryData::staticMetaObject, false);
                                x->AddRegisteredVariable(QStringLiteral("DS"), QStringLiteral("TJvMemoryData"), false);
                            },
                            [&](TPSScript& script) {
                                RegisterClassExec(script.RuntimeImporter(), &TJvMemoryData::staticMetaObject, false);
                                ASSERT_TRUE(script.Exec()->SetVarToInstance(QStringLiteral("DS"), table.get()));
                            });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("2 2"), QStringLiteral("first 1"), QStringLiteral("second 2"),
                                     QStringLiteral("3")}));
    table->First();
    EXPECT_EQ(table->FieldByName(QStringLiteral("X"))->AsString(), QStringLiteral("changed"));
}

} // namespace
