// Members the registration adds by hand, run by scripts on real objects: the component and control members
// Qt classes lack, a menu item's sub-items, a dataset's field definitions, the colour constants, and the
// general component's methods with open-array parameters on a real SQLite database.

#include "Buttons.h"
#include "CalcEdits.h"
#include "ExtCtrls.h"
#include "Field.h"
#include "FieldDefs.h"
#include "MemoryDataSet.h"
#include "Menus.h"
#include "PSRuntimeClassImporter.h"
#include "PSStdImports.h"
#include "PascalTestSupport.h"
#include "QoDatabaseFixture.h"
#include "QoGenelU.h"
#include "QoPascalScriptU.h"
#include "QoPsHelperU.h"
#include "QoScriptClasses.h"
#include "QORXDBGrid.h"
#include "QoCustomDialogsU.h"
#include "QoXML.h"
#include "ScopedDialogSeam.h"

#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

const QString kHostErrorPrefix = QStringLiteral("Script Hatası :\r\n");

// A host object a script reaches as a variable of its class's script name.
struct HostObject {
    const char* name;
    const QMetaObject* cls;
    QObject* object;
};

// Runs text with the standard imports, the constants, the given objects' classes and the item properties.
ScriptRun runWithObjects(const QString& text, const std::vector<HostObject>& objects)
{
    return run(
        text,
        [&](TPSPascalCompiler* x) {
            DeclareStandardClasses(x);
            RegisterConstComp(x);
            RegisterGraphicsComp(x);
            for (const HostObject& o : objects) {
                RegisterClassComp(x, o.cls, false);
                x->AddRegisteredVariable(QString::fromLatin1(o.name), pascal::meta::ScriptClassName(o.cls), false);
            }
            RegisterItemsComp(x);
        },
        [&](TPSScript& script) {
            BindStandardClasses(script.Exec());
            for (const HostObject& o : objects)
                RegisterClassExec(script.RuntimeImporter(), o.cls, false);
            RegisterItemsExec(script.RuntimeImporter());
            for (const HostObject& o : objects)
                ASSERT_TRUE(script.Exec()->SetVarToInstance(QString::fromLatin1(o.name), o.object)) << o.name;
        });
}

TEST(LibraryMembers, ComponentsAndControlsReachOwnersGeometryAndState)
{
    QWidget host;
    host.setObjectName(QStringLiteral("Host"));
    auto* ok = new TButton(&host);
    ok->setObjectName(QStringLiteral("OkButton"));
    auto* cancel = new TButton(&host);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    QWidget other;
    other.setObjectName(QStringLiteral("Other"));
    TTimer timer;
    const ScriptRun r = runWithObjects(
        QStringLiteral("begin\n"
                       "  Print(B.Name + ' ' + B.Owner.Name + ' ' + IntToStr(H.ComponentCount) + ' ' + H.Components[1].Name);\n"
                       "  Print(H.FindComponent('cancelbutton').Name);\n"
                       "  if H.FindComponent('Nothing') = nil then Print('none');\n"
                       "  B.Name := 'Renamed';\n"
                       "  B.Tag := 7; T.Tag := 9;\n"
                       "  Print(IntToStr(B.Tag + T.Tag));\n"
                       "  B.Left := 10; B.Top := 20; B.Width := 120; B.Height := 30;\n"
                       "  Print(IntToStr(B.Left) + ' ' + IntToStr(B.Top) + ' ' + IntToStr(B.Width) + ' ' + IntToStr(B.Height));\n"
                       "  Print(BoolToStr(B.Visible, True));\n"
                       "  B.Hide;\n"
                       "  B.Enabled := False; B.Hint := 'a hint';\n"
                       "  Print(BoolToStr(B.Visible, True) + ' ' + BoolToStr(B.Enabled, True) + ' ' + B.Hint);\n"
                       "  B.Show;\n"
                       "  B.Parent := O;\n"
                       "  Print(B.Parent.Name + ' ' + IntToStr(H.ComponentCount));\n"
                       "  H.Enabled := False;\n"
                       "  Print(BoolToStr(TControl(H.FindComponent('CancelButton')).Enabled, True) + ' ' + BoolToStr(H.Enabled, True));\n"
                       "  try Print(B.Components[5].Name); except on E: Exception do Print(E.Message); end;\n"
                       "end.\n"),
        {{"H", &QWidget::staticMetaObject, &host},
         {"B", &TButton::staticMetaObject, ok},
         {"O", &QWidget::staticMetaObject, &other},
         {"T", &TTimer::staticMetaObject, &timer}});
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("OkButton Host 2 CancelButton"), QStringLiteral("CancelButton"),
                                     QStringLiteral("none"), QStringLiteral("16"), QStringLiteral("10 20 120 30"),
                                     QStringLiteral("True"), QStringLiteral("False False a hint"), QStringLiteral("Other 1"), QStringLiteral("True False"),
                                     kHostErrorPrefix + QStringLiteral("List index out of bounds (5)")}));
    EXPECT_EQ(ok->objectName(), QStringLiteral("Renamed"));
    EXPECT_EQ(timer.Tag(), 9);
    EXPECT_EQ(ok->geometry(), QRect(10, 20, 120, 30));
    EXPECT_EQ(ok->toolTip(), QStringLiteral("a hint"));
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(ok->isHidden());
    EXPECT_EQ(ok->parentWidget(), &other);
}

TEST(LibraryMembers, MenuItemsAreReachedByTheirDefaultProperty)
{
    TMenuItem root;
    for (const char* caption : {"&Open", "&Save"}) {
        auto* item = new TMenuItem(&root);
        item->SetCaption(QString::fromLatin1(caption));
        root.Add(item);
    }
    const ScriptRun r = runWithObjects(QStringLiteral("begin\n"
                                                      "  Print(M[1].Caption + ' ' + M.Items[0].Caption);\n"
                                                      "  try Print(M[2].Caption); except on E: Exception do Print(E.Message); end;\n"
                                                      "end.\n"),
                                       {{"M", &TMenuItem::staticMetaObject, &root}});
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("&Save &Open"), kHostErrorPrefix + QStringLiteral("List index out of bounds (2)")}));
}

// A grid's columns by their default property: reading gives the column, writing makes the column at the index
// a copy of the one given; an index outside the columns and a nil column are refused.
TEST(LibraryMembers, GridColumnsAreReadAndSetThroughTheirDefaultProperty)
{
    TQORXDBGrid grid;
    for (const char* name : {"ADI", "KOD"})
        grid.Columns()->Add()->SetFieldName(QString::fromLatin1(name));
    grid.Columns()->Items(0)->SetWidth(120);
    grid.Columns()->Items(0)->Title()->SetCaption(QStringLiteral("Adı"));
    const ScriptRun r = runWithObjects(QStringLiteral("begin\n"
                                                      "  GR.Columns[1] := GR.Columns[0];\n"
                                                      "  GR.Columns.Items[0] := GR.Columns[0];\n"
                                                      "  Print(GR.Columns[1].FieldName + ' ' + IntToStr(GR.Columns.Items[1].Width));\n"
                                                      "  try GR.Columns[2] := GR.Columns[0]; except on E: Exception do Print(E.Message); end;\n"
                                                      "  try GR.Columns[0] := nil; except on E: Exception do Print(E.Message); end;\n"
                                                      "end.\n"),
                                       {{"GR", &TQORXDBGrid::staticMetaObject, &grid}});
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("ADI 120"), kHostErrorPrefix + QStringLiteral("List index out of bounds (2)"),
                                     kHostErrorPrefix + QStringLiteral("Cannot assign a nil to a TColumn")}));
    ASSERT_EQ(grid.Columns()->Count(), 2);
    EXPECT_EQ(grid.Columns()->Items(1)->Title()->Caption(), QStringLiteral("Adı"));
    EXPECT_EQ(grid.Columns()->Items(0)->FieldName(), QStringLiteral("ADI"));
}

// The field definitions of a dataset: read and changed by a script, also through THelper; a definition the
// dataset cleared raises the freed-object error instead of being read, and the list dies with its dataset.
TEST(LibraryMembers, FieldDefinitionsAreReadChangedAndDieWithTheirList)
{
    auto table = std::make_unique<TJvMemoryData>();
    table->FieldDefs().Add(QStringLiteral("CODE"), ftString, 20, true);
    table->FieldDefs().Add(QStringLiteral("AMOUNT"), ftInteger);
    TPSScript script;
    const ScriptRun r = runWith(
        script,
        QStringLiteral("var D: TFieldDef; L: TFieldDefs;\n"
                       "procedure ReadAgain;\n"
                       "begin\n"
                       "  try Print(D.Name); except on E: Exception do Print(E.Message); end;\n"
                       "  try Print(IntToStr(L.Count)); except on E: Exception do Print(E.Message); end;\n"
                       "end;\n"
                       "begin\n"
                       "  L := DS.FieldDefs;\n"
                       "  D := L[1];\n"
                       "  Print(IntToStr(L.Count) + ' ' + L.Items[0].Name + ' ' + IntToStr(L[0].Size) + ' ' + BoolToStr(L[0].Required, True));\n"
                       "  if D.DataType = ftInteger then Print(D.Name + ' ' + IntToStr(D.FieldNo));\n"
                       "  D.DataType := ftLargeint; D.Name := 'TOTAL';\n"
                       "  Print(IntToStr(Helper(L).Count));\n"
                       "  Print(TFieldDef(Helper(L).Items(0)).Name);\n"
                       "  try Print(L[2].Name); except on E: Exception do Print(E.Message); end;\n"
                       "end.\n"),
        [](TPSPascalCompiler* x) {
            DeclareStandardClasses(x);
            DeclareHelperClasses(x);
            DeclareHelperFunction(x);
            RegisterClassComp(x, &TJvMemoryData::staticMetaObject, false);
            x->AddRegisteredVariable(QStringLiteral("DS"), QStringLiteral("TJvMemoryData"), false);
        },
        [&](TPSScript& s) {
            BindStandardClasses(s.Exec());
            BindHelperClasses(s.RuntimeImporter());
            BindHelperFunction(s.RuntimeImporter());
            RegisterClassExec(s.RuntimeImporter(), &TJvMemoryData::staticMetaObject, false);
            ASSERT_TRUE(s.Exec()->SetVarToInstance(QStringLiteral("DS"), table.get()));
        });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("2 CODE 20 True"), QStringLiteral("AMOUNT 2"), QStringLiteral("2"), QStringLiteral("CODE"),
                                     kHostErrorPrefix + QStringLiteral("List index out of bounds (2)")}));
    EXPECT_EQ(table->FieldDefs().Items(1).Name(), QStringLiteral("TOTAL"));
    EXPECT_EQ(table->FieldDefs().Items(1).DataType(), ftLargeint);

    QStringList later;
    script.Exec()->RegisterFunction(QStringLiteral("Print"), [&later](TPSHostCall& call) { later << call.String(0); });
    table->FieldDefs().Clear();
    script.Exec()->CallProc(QStringLiteral("ReadAgain"));
    QPointer<QObject> list = TFieldDefsObject::Of(table.get());
    table.reset();
    EXPECT_TRUE(list.isNull());
    script.Exec()->CallProc(QStringLiteral("ReadAgain"));
    EXPECT_EQ(later, QStringList({kHostErrorPrefix + QStringLiteral("Access violation: object freed"), QStringLiteral("0"),
                                  QStringLiteral("Access violation: object freed"),
                                  QStringLiteral("Access violation: object freed")}));
}

TEST(LibraryMembers, ColourConstantsComeFromTheColourTable)
{
    const ScriptRun r = runWithObjects(QStringLiteral("var C: TColor;\n"
                                                      "begin\n"
                                                      "  C := clRed;\n"
                                                      "  Print(IntToStr(C) + ' ' + IntToStr(clWindow) + ' ' + IntToStr(clNone) + ' ' + IntToStr(clMoneyGreen));\n"
                                                      "end.\n"),
                                       {});
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("255 -2147483643 536870911 12639424")}));
}

// The calculator edits of an open array get the format; a nil item is skipped.
TEST(LibraryMembers, TheGeneralComponentFormatsCalculatorEdits)
{
    TQoGenelCmp genel;
    TJvCalcEdit first, second;
    const ScriptRun r = runWithObjects(QStringLiteral("begin\n"
                                                      "  G.JvCalcHassAyarla([A, nil, B], ',0.000', 3);\n"
                                                      "  Print(BoolToStr(G.QoIn('B', ['a', 'B']), True));\n"
                                                      "end.\n"),
                                       {{"G", &TQoGenelCmp::staticMetaObject, &genel},
                                        {"A", &TJvCalcEdit::staticMetaObject, &first},
                                        {"B", &TJvCalcEdit::staticMetaObject, &second}});
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("True")}));
    for (const TJvCalcEdit* edit : {&first, &second}) {
        EXPECT_EQ(edit->DecimalPlaces(), 3);
        EXPECT_EQ(edit->DisplayFormat(), QStringLiteral(",0.000"));
    }
}

// A memory table of a text, an integer and a float column with its rows posted.
std::unique_ptr<TJvMemoryData> memoryTable(const std::vector<std::pair<QString, int>>& rows)
{
    auto table = std::make_unique<TJvMemoryData>();
    table->FieldDefs().Add(QStringLiteral("A"), ftString, 20);
    table->FieldDefs().Add(QStringLiteral("N"), ftInteger);
    table->FieldDefs().Add(QStringLiteral("F"), ftFloat);
    table->Open();
    for (const auto& [a, n] : rows) {
        table->Append();
        table->FieldByName(QStringLiteral("A"))->SetAsString(a);
        table->FieldByName(QStringLiteral("N"))->SetAsInteger(n);
        table->Post();
    }
    return table;
}

// The general component's other methods with open-array parameters, on datasets, a grid, an XML document
// and the custom dialog (answered through the dialog seam), with the argument order of the C++ methods
// adapted where it differs.
TEST(LibraryMembers, TheGeneralComponentsOpenArrayMethodsReachDataGridsDocumentsAndDialogs)
{
    TQoGenelCmp genel;
    auto table = memoryTable({{QStringLiteral("first"), 1}, {QStringLiteral("second"), 2}});
    auto copy = memoryTable({});
    TQORXDBGrid grid;
    for (const char* name : {"ADI", "KOD"})
        grid.Columns()->Add()->SetFieldName(QString::fromLatin1(name));
    TQoXML xml;
    ScopedDialogSeam seam(7);
    QStringList seen;
    seam.onRequest = [&](const qo::DialogRequest& request) {
        auto* form = qobject_cast<TMessageForm*>(request.Dialog);
        ASSERT_NE(form, nullptr);
        seen << form->ButtonOf(6)->text() << form->ButtonOf(7)->text() << QString::number(form->ButtonOf(7)->Default());
    };
    const ScriptRun r = runWithObjects(
        QStringLiteral("var SL: TStringList;\n"
                       "begin\n"
                       "  Print(G.AliasReplaceStr('SELECT CARI.ADI FROM CARI', ['CARI'], ['C']));\n"
                       "  SL := TStringList.Create;\n"
                       "  G.SQLInsertEkle(SL, 'T', ['ID', 'A'], ['1', '''x''']);\n"
                       "  Print(SL.Text);\n"
                       "  SL.Free;\n"
                       "  if G.DsLocate(DS, 'A', ['second'], False) then Print('found ' + DS.FieldByName('N').AsString);\n"
                       "  D2.Append;\n"
                       "  G.AssignDsRecord(DS, D2, ['N']);\n"
                       "  D2.Post;\n"
                       "  Print(D2.FieldByName('A').AsString + ' ' + BoolToStr(D2.FieldByName('N').IsNull, True));\n"
                       "  G.DuplicateDsRecord(DS, ['A']);\n"
                       "  Print('[' + DS.FieldByName('A').AsString + '] ' + DS.FieldByName('N').AsString);\n"
                       "  DS.Cancel;\n"
                       "  G.FieldHassAyarla([DS.FieldByName('F')], ',0.00', '0.00');\n"
                       "  Print(BoolToStr(G.FormClose_DsKontrolArray([DS, D2]), True));\n"
                       "  G.GriddeAlanSaklaA(GR, ['KOD'], False);\n"
                       "  G.GriddeAlanSil(GR, ['ADI']);\n"
                       "  X.NewXML('AYARLAR');\n"
                       "  X.AddNode([], 'GENEL', '');\n"
                       "  X.AddNode(['GENEL'], 'DEGER', '5');\n"
                       "  X.SetValue(['genel'], 'DEGER', '6');\n"
                       "  Print(X.GetValue(['GENEL'], 'DEGER') + ' ' + BoolToStr(X.NodeExists(['GENEL']), True) + ' ' + BoolToStr(X.NodeExists(['YOK']), True));\n"
                       "  Print(IntToStr(G.OzelDiyalog('Soru', 'Kaydedilsin mi?', ['Evet!', 'Hay\u0131r!'], mtConfirmation, [mbYes, mbNo], mbNo)));\n"
                       "end.\n"),
        {{"G", &TQoGenelCmp::staticMetaObject, &genel},
         {"DS", &TJvMemoryData::staticMetaObject, table.get()},
         {"D2", &TJvMemoryData::staticMetaObject, copy.get()},
         {"GR", &TQORXDBGrid::staticMetaObject, &grid},
         {"X", &TQoXML::staticMetaObject, &xml}});
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("SELECT C.ADI FROM CARI"), QStringLiteral("INSERT INTO T(ID,A) VALUES(1,'x');\r\n"),
                                     QStringLiteral("found 2"), QStringLiteral("second True"), QStringLiteral("[] 2"),
                                     QStringLiteral("True"), QStringLiteral("6 True False"), QStringLiteral("7")}));
    EXPECT_EQ(table->FieldByName(QStringLiteral("F"))->property("DisplayFormat").toString(), QStringLiteral(",0.00"));
    ASSERT_EQ(grid.Columns()->Count(), 1);
    EXPECT_EQ(grid.Columns()->Items(0)->FieldName(), QStringLiteral("KOD"));
    EXPECT_FALSE(grid.Columns()->Items(0)->Visible());
    EXPECT_EQ(seen, QStringList({QStringLiteral("Evet!"), QStringLiteral("Hay\u0131r!"), QStringLiteral("1")}));
}

// The saving methods on a real SQLite database: a script's lists run as one script and are emptied; queries'
// cached updates saved with them and rolled back; TrsCommitA1 frees the script's own lists, also when it
// fails; a record copied in from a statement; a query's text given aliases; a nil connection refused before
// any work.
TEST(LibraryMembers, TheGeneralComponentSavesQueriesAndListsOnARealDatabase)
{
    using testing_support::TestDatabase;
    TestDatabase db(TestDatabase::Sqlite, {QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, A VARCHAR(20))"),
                                           QStringLiteral("INSERT INTO T (ID, A) VALUES (1, 'a')")});
    TQoGenelCmp genel;
    auto query = testing_support::adQuery(db.conn(), QStringLiteral("SELECT ID, A FROM T ORDER BY ID"));
    query->SetCachedUpdates(true);
    query->Open();
    auto aliased = testing_support::adQuery(db.conn(), QStringLiteral("SELECT T.A FROM T"));
    const ScriptRun r = runWithObjects(
        QStringLiteral("var L1, L2: TStringList;\n"
                       "begin\n"
                       "  L1 := TStringList.Create; L2 := TStringList.Create;\n"
                       "  L1.Add('INSERT INTO T (ID, A) VALUES (2, ''two'')');\n"
                       "  L2.Add('INSERT INTO T (ID, A) VALUES (3, ''three'')');\n"
                       "  Print(BoolToStr(G.SQLCalistirScr(C, [L1, L2], True, ';', False), True) + ' ' + IntToStr(L1.Count + L2.Count));\n"
                       "  Q.Edit; Q.FieldByName('A').AsString := 'edited'; Q.Post;\n"
                       "  L1.Add('INSERT INTO T (ID, A) VALUES (4, ''four'')');\n"
                       "  G.TrsCommitA(C, [Q], [L1], False, True);\n"
                       "  L2.Add('INSERT INTO T (ID, A) VALUES (5, ''five'')');\n"
                       "  G.TrsCommitB(C, [], [L2], nil, nil);\n"
                       "  L1.Add('INSERT INTO T (ID, A) VALUES (6, ''six'')');\n"
                       "  G.TrsCommitA1(C, [], [L1, L2], False, True);\n"
                       "  try Print(IntToStr(L1.Count)); except on E: EAccessViolation do Print(E.Message); end;\n"
                       "  L1 := TStringList.Create;\n"
                       "  L1.Add('INSERT INTO T (ID, A) VALUES (1, ''clash'')');\n"
                       "  try G.TrsCommitA1(C, [], [L1], False, True); except on E: Exception do Print('refused'); end;\n"
                       "  try L1.Clear; except on E: EAccessViolation do Print(E.Message); end;\n"
                       "  G.ActiveAssignDsRecord(C, Q, 'SELECT 9 AS ID, ''copied'' AS A', ['ID']);\n"
                       "  Print(Q.FieldByName('A').AsString + ' ' + IntToStr(Q.FieldByName('ID').AsInteger));\n"
                       "  Q.Cancel;\n"
                       "  Q.First; Q.Edit; Q.FieldByName('A').AsString := 'dropped'; Q.Post;\n"
                       "  G.TrsRollbackA([nil, Q]);\n"
                       "  G.AliasReplace(Q2, ['T'], ['X']);\n"
                       "  Print(Q.FieldByName('A').AsString);\n"
                       "  try G.SQLCalistirScr(nil, [], True, ';', False); except on E: Exception do Print(E.Message); end;\n"
                       "end.\n"),
        {{"G", &TQoGenelCmp::staticMetaObject, &genel},
         {"C", &TQoAdConnection::staticMetaObject, &db.conn()},
         {"Q", &TQoAdQuery::staticMetaObject, query.get()},
         {"Q2", &TQoAdQuery::staticMetaObject, aliased.get()}});
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("True 0"), QStringLiteral("Access violation: object freed"),
                                     QStringLiteral("refused"), QStringLiteral("Access violation: object freed"),
                                     QStringLiteral("copied 0"), QStringLiteral("edited"), kHostErrorPrefix + QStringLiteral("Access violation: nil object")}));
    EXPECT_EQ(db.seenElsewhere(QStringLiteral("SELECT COUNT(*) FROM T")), QVariant(6));
    EXPECT_EQ(db.seenElsewhere(QStringLiteral("SELECT A FROM T WHERE ID = 1")), QVariant(QStringLiteral("edited")));
    EXPECT_EQ(db.seenElsewhere(QStringLiteral("SELECT A FROM T WHERE ID = 6")), QVariant(QStringLiteral("six")));
    EXPECT_EQ(aliased->SQL().Text().trimmed(), QStringLiteral("SELECT X.A FROM T"));
}

} // namespace
