// The script host's function library on real objects: scripts compiled and run as the host runs them (the
// registration of all classes, the standard imports, then the library), a real general component, real
// files, SQLite and embedded Firebird databases, offscreen widgets; dialogs answered through the dialog seam
// and programs through recording stand-ins.

#include "ClassRegistry.h"
#include "ComCtrls.h"
#include "DataSet.h"
#include "DialogsImport.h"
#include "ExecutablePath.h"
#include "F_LogScrU.h"
#include "FindFormProbe.h"
#include "Field.h"
#include "FieldKinds.h"
#include "Forms.h"
#include "JvDBGrid.h"
#include "MemoryDataSet.h"
#include "ModalFormWatch.h"
#include "Panel.h"
#include "PascalTestSupport.h"
#include "Pictures.h"
#include "PSExec.h"
#include "PSObjectHandles.h"
#include "PSRuntimeClassImporter.h"
#include "PSStdImports.h"
#include "QoDatabaseFixture.h"
#include "QoGenelU.h"
#include "QoPascalScriptU.h"
#include "QoScriptFunctions.h"
#include "ScopedDialogSeam.h"
#include "StBarCode.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QPointer>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

struct LibraryRun {
    bool declared = false;
    bool compiled = false;
    bool ran = false;
    QStringList output;
    QString error; // the run's error, or the first compile error
};

using ExtraDeclare = std::function<void(TPSPascalCompiler*)>;
using ExtraBind = std::function<void(TPSScript&)>;

class ScriptFunctions : public ::testing::Test {
protected:
    TQoGenelCmp genel;
    struct EventRequest {
        QPointer<QObject> object;
        QString event;
        QString method;
    };
    QList<EventRequest> eventRequests;
    TPSScript script;
    bool withGeneral = true;
    bool registerAllClasses = true;
    // The classes registered one by one (the host's class list), after the standard imports.
    QList<TClass> classList = {&TDataSet::staticMetaObject, &TField::staticMetaObject};
    // What the host's SetEventMethod does with a request (besides recording it).
    std::function<void(QObject*, const QString&, const QString&)> onSetEvent;

    TScriptFunctionHost host()
    {
        return {[this]() -> TQoGenelCmp* { return withGeneral ? &genel : nullptr; },
                [this](QObject* o, const QString& e, const QString& m) {
                    eventRequests.append({o, e, m});
                    if (onSetEvent)
                        onSetEvent(o, e, m);
                }};
    }

    LibraryRun run(const QString& text, const ExtraDeclare& declare = {}, const ExtraBind& bind = {})
    {
        LibraryRun r;
        TStringList hashes;
        script.OnCompImport = [&](QObject*, TPSPascalCompiler* x) {
            if (registerAllClasses)
                RegisterAllClassComp(x, &hashes, false);
            DeclareStandardClasses(x);
            for (TClass cls : classList)
                RegisterClassComp(x, cls, false);
            x->AddFunction(QString::fromLatin1(pascal_test::kPrintDeclaration));
            r.declared = DeclareScriptFunctions(x);
            if (declare)
                declare(x);
        };
        script.OnExecImport = [&](QObject*, TPSExec* se, TPSRuntimeClassImporter* importer) {
            if (registerAllClasses)
                RegisterAllClassExec(se, importer, &hashes, false);
            BindStandardClasses(se);
            for (TClass cls : classList)
                RegisterClassExec(importer, cls, false);
            BindScriptFunctions(se, host());
            se->RegisterFunction(QStringLiteral("Print"), [&r](TPSHostCall& c) { r.output << c.String(0); });
        };
        const pascal_test::Compiled c = pascal_test::compileWith(script, text);
        r.compiled = c.ok;
        if (!c.ok) {
            const auto errors = c.errors();
            r.error = errors.empty() ? QStringLiteral("compile failed") : errors.front().text;
            return r;
        }
        if (bind)
            bind(script);
        pascal_test::ScopedFormatSettings pinned(TFormatSettings::Invariant());
        r.ran = script.Execute();
        r.error = script.ExecErrorToString();
        return r;
    }

    // Declares a host variable of a script type and gives it its object after the compile.
    static ExtraDeclare variables(const QList<std::pair<QString, QString>>& nameAndType)
    {
        return [nameAndType](TPSPascalCompiler* x) {
            for (const auto& [name, type] : nameAndType)
                x->AddRegisteredVariable(name, type, false);
        };
    }
    static ExtraBind instances(const QList<std::pair<QString, QObject*>>& nameAndObject)
    {
        return [nameAndObject](TPSScript& s) {
            for (const auto& [name, object] : nameAndObject)
                ASSERT_TRUE(s.Exec()->SetVarToInstance(name, object)) << name.toStdString();
        };
    }
};

QString quoted(const QString& text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// ------------------------------------------------------------------------------------------- the table

TEST_F(ScriptFunctions, TheLibraryDeclaresEachOfItsNamesOnce)
{
    const QStringList names = ScriptFunctionNames();
    EXPECT_EQ(names.size(), 140);
    QStringList folded;
    for (const QString& n : names)
        folded << n.toUpper();
    folded.removeDuplicates();
    EXPECT_EQ(folded.size(), names.size());
    for (const char* family : {"SetEventMethod", "ExecTimerEvent", "GlobalStoreAdd", "SendMessage", "Handle"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(family))) << family << " is the host's own";
}

TEST_F(ScriptFunctions, EveryNameIsBoundAndCallable)
{
    TempDir dir;
    QDir().mkpath(dir.file(QStringLiteral("prog")));
    qo::setExecutablePath(dir.file(QStringLiteral("prog/program")));
    auto restorePath = qScopeGuard([] { qo::setExecutablePath(QString()); });
    RecordingOpener opener;
    ScopedDialogSeam seam(qo::IDYES);
    TestDatabase db(TestDatabase::Sqlite, {QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, AD VARCHAR(20))"),
                                           QStringLiteral("INSERT INTO T (ID, AD) VALUES (1, 'bir')")});
    auto insert = adQuery(db.conn(), QStringLiteral("INSERT INTO T (ID, AD) VALUES (2, 'iki')"));
    auto select = adQuery(db.conn(), QStringLiteral("SELECT ID, AD FROM T WHERE ID = :ID"));
    RegisterClass(TJvDBGrid::staticMetaObject); // as the program's start-up does
    TForm form;
    form.setObjectName(QStringLiteral("ProbeForm"));
    auto* grid = new TJvDBGrid(&form);
    auto* panel = new TsPanel(&form);
    auto* bar = new TToolBar(&form);
    auto* image = new TQRImage(&form);
    image->resize(60, 60);
    auto* code = new TStBarCode(&form);
    code->resize(60, 60);
    code->SetCode(QStringLiteral("12345"));
    TJvMemoryData memory;
    memory.FieldDefs().Add(QStringLiteral("N"), ftFloat);
    memory.Open();
    const QString d = dir.path() + QLatin1Char('/');
    QDir().mkpath(d + QStringLiteral("source"));
    writeBytes(d + QStringLiteral("source/a.txt"), "a");
    writeBytes(d + QStringLiteral("doc.txt"), "doc");
    writeRecorder(d + QStringLiteral("program.sh"), d + QStringLiteral("program.args"));
    ModalFormWatch panelAnswer([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });

    const QString text =
        QStringLiteral(
            "var S: string; SL, SL2, Empty: TStringList; L: TList; O: TObject; H, I: Integer; V: Variant; P: TPoint;\n"
            "begin\n"
            "  SL := TStringList.Create; SL2 := TStringList.Create; Empty := TStringList.Create;\n"
            "  Print(FloatToStr(Min(1, 2)) + FloatToStr(Max(1, 2)) + IntToStr(Ceil(1.2)) + IntToStr(Floor(1.8)));\n"
            "  Print(FloatToStr(Frac(1.5)) + FloatToStr(Exp(0)) + FloatToStr(Int(2.7)) + FloatToStr(Power(2, 3)) + FloatToStr(Sqrt(9)));\n"
            "  Print(IntToStr(IfThen(True, 1, 2)) + IfThenStr(False, 'a', 'b') + VarToStr(QoIfThenV(True, 'v', 'w')));\n"
            "  Print(FloatToStr(SayiYuvarla(1.26, 1, 0)) + FloatToStr(QoFrac(2.25)));\n"
            "  Randomize; I := Random(5); I := RandomRange(3, 7);\n"
            "  Print(BoolToStr(IsNumeric('12'), True) + SQLSayiCevir(1.5) + NumaraUret(7, 3));\n"
            "  Print(IntToStr(KesisenSureInt(0, 1, 0.5, 2)) + FloatToStr(KesisenSureExt(0, 10, 5, 20)));\n"
            "  I := YearOf(Now) + MonthOf(Now) + WeekOf(Now) + DayOf(Now) + HourOf(Now) + MinuteOf(Now) + SecondOf(Now) + MilliSecondOf(Now);\n"
            "  I := GetTickCount;\n"
            "  S := AnalizGunBul(2, EncodeDate(2024, 3, 5), 0) + AnalizGunBulDB('') + SureyiYaziyaCevir(3600);\n"
            "  S := QoUpperCase('a') + FUPEng('ğ') + _('Bilgi') + AdSoyadAyir('Ali Veli', 1) + BoolToStr(CheckTCNoA('1'), True);\n"
            "  S := GetValueItems('a;b', 2, ';') + BoolToStr(QoIn('a', ['a', 'b']), True) + StringToLineText(['x']);\n"
            "  S := SayiyiYaziyaCevir(12, 100, 'TL', 'Kr') + SayiyiYaziyaCevirEng(12, 100, 'USD', 'Cent');\n"
            "  S := CepTelKontrol('05321234567') + CepTelHarfDuzelt('ş') + Base64Decode(Base64Encode('x'));\n"
            "  S := MadSifreCoz(MadSifrele('gizli', 'pw'), 'pw') + OrdToChar(65) + IntToStr(TextToShortCut('Ctrl+B'));\n"
            "  MesajBilgi('bilgi', nil); MesajBilgiExit(False, 'yok', nil);\n"
            "  Print(IntToStr(MesajYESNO('soru', 0, 0)) + IntToStr(MessageBox('metin', 'başlık', 4)));\n"
            "  Print(IntToStr(PanelFormGoster(Panel, 'Panel', True, False)));\n"
            "  AddLogScr('Bilgi', 'log');\n"
            "  O := QueryCreate(Conn, 'SELECT AD FROM T'); O.Free;\n"
            "  Print(VarToStr(SQLCalistir1(Conn, 'SELECT COUNT(*) FROM T', 0)));\n"
            "  StringsVeriAktar(Conn, 'SELECT AD FROM T', SL, False); Print(SL.Text);\n"
            "  try GetServerDate(Conn); except Print('GetServerDate'); end;\n"
            "  SL2.Add('INSERT INTO T (ID, AD) VALUES (3, ''uc'')');\n"
            "  Print(BoolToStr(SQLCalistirScr(Conn, SL2, True, ';', False), True));\n"
            "  ExecSQL(Conn, 'INSERT INTO T (ID, AD) VALUES (4, ''dort'')');\n"
            "  ExecProc(Ins);\n"
            "  TrsCommitA(Conn, Sel, Empty, False, True);\n"
            "  TrsCommitB(Conn, [Sel], [Empty], nil, nil);\n"
            "  TrsCommitScr([Sel]);\n"
            "  TrsRollbackA([Sel]);\n"
            "  I := NewKodu(Conn, 'NOGEN', 1);\n"
            "  try NewKoduField(AdConn, Mem.FieldByName('N'), 'NOGEN'); except end;\n"
            "  Print(BoolToStr(DataSetAcInt(Sel, [1]), True));\n"
            "  O := DataSetClone(Sel, nil, True, False, []);\n"
            "  FieldHassAyarla([Mem.FieldByName('N')], '0.00', '0.0'); FieldHassAyarla1(Mem, ['N'], '0.000', '0.0');\n"
            "  Mem.Close; O := CreateField(Mem, 'TStringField', 'EK', 5, True);\n"
            "  FFormTemizle(Form, ''); S := FFormSQLKodAktar(nil, Form, ''); FFormFiltreBasla(Form, 'bekle'); FFormFiltreBitir(Form);\n"
            "  O := GriddeAlanBulCol(Grid, 'AD'); GridColumnsCreate(Grid, ['ID'], ['No'], [40]); O := GridColumnAdd(Grid, 'AD', 'Ad', 80);\n"
            "  SetPropValue(Form, 'Caption', 'Başlık'); Print(VarToStr(GetPropValue(Form, 'Caption', False)));\n"
            "  O := GetParentForm(Grid, True); O := GetFindForm('TForm', -1); O := Helper(Form);\n"
            "  L := FindClassToCompList(Form, 'TJvDBGrid'); O := CollItem(L, 0); L.Free;\n"
            "  O := ToolButtonAdd(Bar, 'Tikla', 'Düğme'); SetFocus(Grid);\n"
            "  Clipboard.AsText := 'pano'; Print(Clipboard.AsText); Clipboard.Clear;\n"
            "  P := Point(3, 4); Print(IntToStr(P.X + P.Y));\n"
            "  I := GetActiveMonitorNumber; BarcodePaintQrImage(Code, Img);\n"
            "  V := VarArrayOf([1, 'a']);\n"
            "  O := TStringList.Create; FreeAndNil(O);\n"
            "  try Abort; except Print('aborted'); end;\n"
            "  H := _Pobject(Form); O := _PobjectToObj(H); _PobjectFree(H); H := _Integer(Form); O := _IntegerToObject(H);\n"
            "  H := StrToPString(0, 'hücre'); S := PStringToStr(H) + PCharToStr(H); H := StrToPString(H, 'yeni');\n"
            "  Print(PStringToStrAndDispose(H)); H := StrToPString(0, 'x'); PDispose(H);\n"
            "  WebTo('http://localhost.invalid/'); MailTo('kisi@localhost.invalid');\n"
            "  Print(BoolToStr(ShellExec(D + 'doc.txt', ''), True) + BoolToStr(ShellExec2(D + 'doc.txt', '', 1), True));\n"
            "  Print(BoolToStr(ShellExecAndWait(D + 'program.sh', 'a b'), True) + BoolToStr(ShellExecAndWait2(D + 'program.sh', 'c', 1), True));\n"
            "  S := OtomatikSMSGonder(D + 'nosms/', '05321234567', 'sms'); S := GetMachine;\n"
            "  StringSaveToFile('ansi', D + 'ansi.txt'); StringSaveToFileUTF8('utf', D + 'utf.txt');\n"
            "  Print(BoolToStr(CopyDirectory(D + 'source', D + 'copy'), True) + BoolToStr(MoveDirectory(D + 'copy', D + 'moved'), True)\n"
            "    + BoolToStr(DeleteDirectory(D + 'moved', False), True) + BoolToStr(FileCopy(D + 'doc.txt', D + 'doc2.txt', False), True));\n"
            "  Print(PathExtractPathDepth('/a/b/c', 2) + IntToStr(PathGetDepth('/a/b/c')));\n"
            "  S := ProgramDizini + DataDizini + WindowsTempDizini + TempDizini + TempFileDizini + IniDizini + UtilsDizini\n"
            "    + FormAyarDizini + KisayolDizini + RaporDizini + GridDizini + RaporIniDizini + DefDizaynDizini;\n"
            "  Print(BoolToStr(YetkiKontrol('', False), True) + BoolToStr(YetkilimiFunc, True));\n"
            "  SL.Free; SL2.Free; Empty.Free;\n"
            "end.\n");
    const LibraryRun r = run(
        text,
        [&](TPSPascalCompiler* x) {
            variables({{QStringLiteral("Conn"), QStringLiteral("TObject")},
                       {QStringLiteral("AdConn"), QStringLiteral("TAdCustomConnection")},
                       {QStringLiteral("Ins"), QStringLiteral("TDataSet")},
                       {QStringLiteral("Sel"), QStringLiteral("TDataSet")},
                       {QStringLiteral("Mem"), QStringLiteral("TDataSet")},
                       {QStringLiteral("Form"), QStringLiteral("TForm")},
                       {QStringLiteral("Grid"), QStringLiteral("TDBGrid")},
                       {QStringLiteral("Panel"), QStringLiteral("TObject")},
                       {QStringLiteral("Bar"), QStringLiteral("TObject")},
                       {QStringLiteral("Img"), QStringLiteral("TWinControl")},
                       {QStringLiteral("Code"), QStringLiteral("TControl")}})(x);
            if (TPSConstant* k = x->AddConstant(QStringLiteral("D"), QStringLiteral("string")))
                k->SetString(d);
        },
        instances({{QStringLiteral("Conn"), &db.conn()},
                   {QStringLiteral("AdConn"), &db.conn()},
                   {QStringLiteral("Ins"), insert.get()},
                   {QStringLiteral("Sel"), select.get()},
                   {QStringLiteral("Mem"), &memory},
                   {QStringLiteral("Form"), &form},
                   {QStringLiteral("Grid"), grid},
                   {QStringLiteral("Panel"), panel},
                   {QStringLiteral("Bar"), bar},
                   {QStringLiteral("Img"), image},
                   {QStringLiteral("Code"), code}}));
    delete F_LogScrF;
    ASSERT_TRUE(r.declared);
    ASSERT_TRUE(r.compiled) << r.error.toStdString();
    EXPECT_TRUE(r.ran) << r.error.toStdString() << "\n" << r.output.join(u'|').toStdString();
    EXPECT_EQ(r.output.value(0), QStringLiteral("1221"));
    EXPECT_EQ(r.output.value(1), QStringLiteral("0.51283"));
    EXPECT_TRUE(r.output.contains(QStringLiteral("66"))) << "MesajYESNO and MessageBox answered through the seam";
    EXPECT_TRUE(r.output.contains(QStringLiteral("pano")));
    EXPECT_TRUE(r.output.contains(QStringLiteral("7")));
    EXPECT_TRUE(r.output.contains(QStringLiteral("aborted")));
    EXPECT_TRUE(r.output.contains(QStringLiteral("yeni")));
    EXPECT_TRUE(r.output.contains(QStringLiteral("TrueTrue"))) << r.output.join(u'|').toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("TrueTrueTrueTrue")));
    EXPECT_TRUE(r.output.contains(QStringLiteral("/a/b3")));
    EXPECT_TRUE(panelAnswer.answered());
    EXPECT_EQ(db.seenElsewhere(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 4);
    EXPECT_EQ(eventRequests.size(), 1);
    EXPECT_EQ(readBytes(d + QStringLiteral("program.args")), QByteArray("c\n"));
    EXPECT_GE(opener.opened(4).size(), 4) << "WebTo, MailTo, ShellExec and ShellExec2 went to the desktop's opener";
}

} // namespace
