// The script host's function library on real objects: scripts compiled and run as the host runs them (the
// registration of all classes, the standard imports, then the library), a real general component, real
// files, SQLite and embedded Firebird databases, offscreen widgets; dialogs answered through the dialog seam
// and programs through recording stand-ins.

#include "ClassRegistry.h"
#include "ComCtrls.h"
#include "ComponentOwners.h"
#include "DataSet.h"
#include "DateUtils.h"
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
#include "QoFiltreEdit.h"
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
#include <QProcess>
#include <QSysInfo>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <iostream>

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
    // When set, scripts also see "function Probe(What: string): string;", answered by it.
    std::function<QString(const QString&)> probe;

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
            if (probe)
                x->AddFunction(QStringLiteral("function Probe(What: string): string;"));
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
            if (probe)
                se->RegisterFunction(QStringLiteral("Probe"), [this](TPSHostCall& c) { c.SetString(probe(c.String(0))); });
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

// A script that prints each expression on a line of its own.
QString printEach(const QStringList& expressions, const QString& vars = {})
{
    QString text = vars.isEmpty() ? QString() : QStringLiteral("var ") + vars + QStringLiteral(";\n");
    text += QStringLiteral("begin\n");
    for (const QString& e : expressions)
        text += QStringLiteral("  Print(") + e + QStringLiteral(");\n");
    return text + QStringLiteral("end.\n");
}

// ------------------------------------------------------------------------------------------- the table

TEST_F(ScriptFunctions, TheLibraryDeclaresEachOfItsNamesOnce)
{
    // In table order; the host's own families (events and timers, store and messages) are not among them.
    const QStringList expected = {
        "Min", "Max", "Ceil", "Floor", "Frac", "Exp", "Int", "Power", "Sqrt", "IfThen", "IfThenStr", "QoIfThenV",
        "SayiYuvarla", "QoFrac", "Random", "RandomRange", "Randomize", "IsNumeric", "SQLSayiCevir", "NumaraUret",
        "KesisenSureInt", "KesisenSureExt", "YearOf", "MonthOf", "WeekOf", "DayOf", "HourOf", "MinuteOf", "SecondOf",
        "MilliSecondOf", "GetTickCount", "AnalizGunBul", "AnalizGunBulDB", "SureyiYaziyaCevir", "QoUpperCase",
        "FUPEng", "_", "AdSoyadAyir", "CheckTCNoA", "GetValueItems", "QoIn", "StringToLineText", "SayiyiYaziyaCevir",
        "SayiyiYaziyaCevirEng", "CepTelKontrol", "CepTelHarfDuzelt", "Base64Encode", "Base64Decode", "MadSifrele",
        "MadSifreCoz", "OrdToChar", "TextToShortCut", "MesajBilgi", "MesajBilgiExit", "MesajYESNO", "MessageBox",
        "PanelFormGoster", "AddLogScr", "QueryCreate", "SQLCalistir1", "StringsVeriAktar", "GetServerDate",
        "SQLCalistirScr", "ExecSQL", "ExecProc", "TrsCommitA", "TrsCommitB", "TrsCommitScr", "TrsRollbackA",
        "NewKodu", "NewKoduField", "DataSetAcInt", "DataSetClone", "CreateField", "FieldHassAyarla",
        "FieldHassAyarla1", "FFormTemizle", "FFormSQLKodAktar", "FFormFiltreBasla", "FFormFiltreBitir",
        "GriddeAlanBulCol", "GridColumnsCreate", "GridColumnAdd", "SetPropValue", "GetPropValue", "GetParentForm",
        "GetFindForm", "Helper", "CollItem", "FindClassToCompList", "ToolButtonAdd", "SetFocus", "Clipboard", "Point",
        "GetActiveMonitorNumber", "BarcodePaintQrImage", "VarArrayOf", "FreeAndNil", "Abort", "_Pobject",
        "_PobjectToObj", "_PobjectFree", "_Integer", "_IntegerToObject", "PCharToStr", "PStringToStr",
        "PStringToStrAndDispose", "PDispose", "StrToPString", "WebTo", "MailTo", "ShellExec", "ShellExec2",
        "ShellExecAndWait", "ShellExecAndWait2", "OtomatikSMSGonder", "GetMachine", "StringSaveToFile",
        "StringSaveToFileUTF8", "CopyDirectory", "MoveDirectory", "DeleteDirectory", "PathExtractPathDepth",
        "PathGetDepth", "FileCopy", "ProgramDizini", "DataDizini", "WindowsTempDizini", "TempDizini",
        "TempFileDizini", "IniDizini", "UtilsDizini", "FormAyarDizini", "KisayolDizini", "RaporDizini", "GridDizini",
        "RaporIniDizini", "DefDizaynDizini", "YetkiKontrol", "YetkilimiFunc"};
    const QStringList names = ScriptFunctionNames();
    EXPECT_EQ(names, expected);
    QStringList folded;
    for (const QString& n : names)
        folded << n.toUpper();
    for (const QString& n : std::as_const(folded))
        EXPECT_EQ(folded.count(n), 1) << n.toStdString() << " is declared more than once";
}

// Every name of the library called from a script, each result (or what the routine did, seen by the script
// or through the test's Probe) printed as "Name=..." and compared; every name of the table has its line.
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
    select->SetCachedUpdates(true);
    RegisterClass(TJvDBGrid::staticMetaObject); // as the program's start-up does
    TForm form;
    form.setObjectName(QStringLiteral("ProbeForm"));
    new QVBoxLayout(&form);
    auto* grid = new TJvDBGrid(&form);
    form.layout()->addWidget(grid);
    auto* filter = new TQoFiltreEdit(&form);
    filter->F_FieldName = QStringLiteral("AD");
    filter->SetText(QStringLiteral("bi"));
    form.layout()->addWidget(filter);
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
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    filter->setFocus();
    genel.Yetkiler().Add(QStringLiteral("Yedekle"));
    genel.SetYetkili(true);
    probe = [&](const QString& what) -> QString {
        if (what == u"focus")
            return form.focusWidget() == grid ? QStringLiteral("grid") : QStringLiteral("elsewhere");
        if (what == u"plain sql" || what == u"firebird sql") {
            genel.SetDatabaseType(what == u"plain sql" ? TQoGenelCmp::dbtSQLServer : TQoGenelCmp::dbtFirebird);
            return {};
        }
        if (what == u"dialogs") {
            const QStringList texts = seam.texts();
            seam.requests.clear();
            return texts.join(u'|');
        }
        if (what == u"log")
            return F_LogScrF ? F_LogScrF->Log_M->FieldByName(QStringLiteral("LOG_TYPE"))->AsString() + u' '
                                   + F_LogScrF->Log_M->FieldByName(QStringLiteral("LOG_MSG"))->AsString()
                             : QStringLiteral("no window");
        if (what == u"opened")
            return opener.take().replace(u'\n', u'|');
        if (what == u"args") {
            const QString args = QString::fromUtf8(readBytes(d + QStringLiteral("program.args"))).trimmed();
            QFile::remove(d + QStringLiteral("program.args"));
            return QString(args).replace(u'\n', u'|');
        }
        if (what == u"bar")
            return bar->ButtonCount() == 1 ? bar->Buttons(0)->Caption() : QString::number(bar->ButtonCount());
        if (what == u"columns") {
            QStringList columns;
            for (int i = 0; i < grid->Columns()->Count(); ++i)
                columns << grid->Columns()->Items(i)->FieldName() + u'/' + grid->Columns()->Items(i)->Title()->Caption()
                               + u'/' + QString::number(grid->Columns()->Items(i)->Width());
            return columns.join(u' ');
        }
        if (what == u"qr")
            return QString::number(image->Picture()->Width());
        if (what == u"caption")
            return form.windowTitle();
        if (what.startsWith(u"file "))
            return QString::fromUtf8(readBytes(d + what.mid(5)).toHex());
        if (what.startsWith(u"elsewhere "))
            return db.seenElsewhere(what.mid(10)).toString();
        return QStringLiteral("unknown probe ") + what;
    };

    const QString text = QStringLiteral(R"(
var S: string; SL, SL2, L5, L6, Empty, Gone: TStringList; L: TList; O: TObject; Col: TColumn; Q, C: TDataSet; F: TField;
  H, H2, I, K: Integer; V: Variant; P: TPoint; T: TDateTime;
begin
  SL := TStringList.Create; SL2 := TStringList.Create; L5 := TStringList.Create; L6 := TStringList.Create;
  Empty := TStringList.Create;
  Print('Min=' + FloatToStr(Min(1, 2)) + ' ' + FloatToStr(Min(2.5, -1)));
  Print('Max=' + FloatToStr(Max(1, 2)) + ' ' + FloatToStr(Max(2.5, -1)));
  Print('Ceil=' + IntToStr(Ceil(1.2)));
  Print('Floor=' + IntToStr(Floor(1.8)));
  Print('Frac=' + FloatToStr(Frac(1.5)));
  Print('Exp=' + FloatToStr(Exp(0)));
  Print('Int=' + FloatToStr(Int(2.7)));
  Print('Power=' + FloatToStr(Power(2, 3)));
  Print('Sqrt=' + FloatToStr(Sqrt(9)));
  Print('IfThen=' + IntToStr(IfThen(True, 1, 2)) + IntToStr(IfThen(False, 1, 2)));
  Print('IfThenStr=' + IfThenStr(False, 'a', 'b') + IfThenStr(True, 'a', 'b'));
  Print('QoIfThenV=' + VarToStr(QoIfThenV(True, 'v', 'w')) + VarToStr(QoIfThenV(False, 'v', 'w')));
  Print('SayiYuvarla=' + FloatToStr(SayiYuvarla(2.345, 2, 1)));
  Print('QoFrac=' + FloatToStr(QoFrac(2.25)));
  Randomize;
  Print('Randomize=called');
  I := 0;
  for K := 1 to 50 do
    I := I + Random(5);
  Print('Random=' + BoolToStr((I > 0) and (I <= 200), True));
  I := RandomRange(3, 7);
  Print('RandomRange=' + BoolToStr((I >= 3) and (I < 7), True));
  Print('IsNumeric=' + BoolToStr(IsNumeric('12'), True) + BoolToStr(IsNumeric('1a'), True));
  Print('SQLSayiCevir=' + SQLSayiCevir(1.5));
  Print('NumaraUret=' + NumaraUret(7, 3));
  Print('KesisenSureInt=' + IntToStr(KesisenSureInt(0, 1, 0.5, 2)));
  Print('KesisenSureExt=' + FloatToStr(KesisenSureExt(0, 10, 5, 20)));
  T := EncodeDate(2024, 3, 5) + EncodeTime(13, 45, 30, 250);
  Print('YearOf=' + IntToStr(YearOf(T)));
  Print('MonthOf=' + IntToStr(MonthOf(T)));
  Print('WeekOf=' + IntToStr(WeekOf(T)));
  Print('DayOf=' + IntToStr(DayOf(T)));
  Print('HourOf=' + IntToStr(HourOf(T)));
  Print('MinuteOf=' + IntToStr(MinuteOf(T)));
  Print('SecondOf=' + IntToStr(SecondOf(T)));
  Print('MilliSecondOf=' + IntToStr(MilliSecondOf(T)));
  Print('GetTickCount=' + BoolToStr(GetTickCount > 0, True));
  S := AnalizGunBul(2, EncodeDate(2024, 3, 5), 0);
  Print('AnalizGunBul=' + S);
  Print('AnalizGunBulDB=' + AnalizGunBulDB('2202412'));
  Print('SureyiYaziyaCevir=' + SureyiYaziyaCevir(3661));
  Print('QoUpperCase=' + QoUpperCase('ıi'));
  Print('FUPEng=' + FUPEng('ğış'));
  Print('_=' + _('Bilgi'));
  Print('AdSoyadAyir=' + AdSoyadAyir('Ali Veli', 1) + '|' + AdSoyadAyir('Ali Veli', 2));
  Print('CheckTCNoA=' + BoolToStr(CheckTCNoA('10000000146'), True) + BoolToStr(CheckTCNoA('1'), True));
  Print('GetValueItems=' + GetValueItems('a;b', 2, ';'));
  Print('QoIn=' + BoolToStr(QoIn('a', ['a', 'b']), True) + BoolToStr(QoIn('c', ['a', 'b']), True));
  Print('StringToLineText=' + BoolToStr(StringToLineText(['x', 'y']) = 'x'#13#10'y', True));
  Print('SayiyiYaziyaCevir=' + SayiyiYaziyaCevir(12, 100, 'TL', 'Kr'));
  Print('SayiyiYaziyaCevirEng=' + SayiyiYaziyaCevirEng(12, 100, 'USD', 'Cent'));
  Print('CepTelKontrol=' + CepTelKontrol('0532 123 45 67'));
  Print('CepTelHarfDuzelt=' + CepTelHarfDuzelt('0532şç'));
  Print('Base64Encode=' + Base64Encode('x'));
  Print('Base64Decode=' + Base64Decode('eA=='));
  S := MadSifrele('gizli', 'pw');
  Print('MadSifrele=' + BoolToStr((S <> '') and (S <> 'gizli'), True));
  Print('MadSifreCoz=' + MadSifreCoz(S, 'pw'));
  Print('OrdToChar=' + OrdToChar(65));
  Print('TextToShortCut=' + IntToStr(TextToShortCut('Ctrl+B')));
  MesajBilgi('bilgi', nil);
  Print('MesajBilgi=' + Probe('dialogs'));
  try
    MesajBilgiExit(True, 'çık', nil);
    Print('MesajBilgiExit=went on');
  except
    Print('MesajBilgiExit=' + Probe('dialogs'));
  end;
  Print('MesajYESNO=' + IntToStr(MesajYESNO('soru', 0, 0)) + ' ' + Probe('dialogs'));
  Print('MessageBox=' + IntToStr(MessageBox('metin', 'başlık', 4)) + ' ' + Probe('dialogs'));
  Print('PanelFormGoster=' + IntToStr(PanelFormGoster(Panel, 'Panel', True, False)));
  AddLogScr('Bilgi', 'günlük');
  Print('AddLogScr=' + Probe('log'));
  Q := QueryCreate(Conn, 'SELECT AD FROM T WHERE ID = 1');
  Q.Open;
  Print('QueryCreate=' + Q.FieldByName('AD').AsString);
  Q.Free;
  Print('SQLCalistir1=' + VarToStr(SQLCalistir1(Conn, 'SELECT COUNT(*) FROM T', 0)));
  StringsVeriAktar(Conn, 'SELECT AD FROM T', SL, False);
  Print('StringsVeriAktar=' + SL.CommaText);
  Probe('plain sql');
  Print('GetServerDate=' + BoolToStr(Abs(GetServerDate(Conn) - Now) < 1, True));
  Probe('firebird sql');
  SL2.Add('INSERT INTO T (ID, AD) VALUES (3, ''uc'')');
  Print('SQLCalistirScr=' + BoolToStr(SQLCalistirScr(Conn, SL2, True, ';', False), True) + ' ' +
    Probe('elsewhere SELECT AD FROM T WHERE ID = 3'));
  ExecSQL(Conn, 'INSERT INTO T (ID, AD) VALUES (4, ''dort'')');
  Print('ExecSQL=' + Probe('elsewhere SELECT AD FROM T WHERE ID = 4'));
  ExecProc(Ins);
  Print('ExecProc=' + VarToStr(SQLCalistir1(Conn, 'SELECT AD FROM T WHERE ID = 2', '')));
  Print('DataSetAcInt=' + BoolToStr(DataSetAcInt(Sel, [1]), True) + ' ' + Sel.FieldByName('AD').AsString);
  Sel.Edit; Sel.FieldByName('AD').AsString := 'BIR'; Sel.Post;
  L5.Add('INSERT INTO T (ID, AD) VALUES (5, ''bes'')');
  TrsCommitA(Conn, Sel, L5, False, True);
  Print('TrsCommitA=' + Probe('elsewhere SELECT AD FROM T WHERE ID = 1') + ' ' + Probe('elsewhere SELECT AD FROM T WHERE ID = 5'));
  L6.Add('INSERT INTO T (ID, AD) VALUES (6, ''alti'')');
  TrsCommitB(Conn, [Sel], [L6], nil, nil);
  Print('TrsCommitB=' + Probe('elsewhere SELECT AD FROM T WHERE ID = 6'));
  Sel.Edit; Sel.FieldByName('AD').AsString := 'Bir'; Sel.Post;
  TrsCommitScr([Sel]);
  Print('TrsCommitScr=' + Probe('elsewhere SELECT AD FROM T WHERE ID = 1'));
  Sel.Edit; Sel.FieldByName('AD').AsString := 'dropped'; Sel.Post;
  TrsRollbackA([Sel]);
  Print('TrsRollbackA=' + Sel.FieldByName('AD').AsString);
  Print('NewKodu=' + IntToStr(NewKodu(Conn, 'NOGEN', 1)) + ' ' + IntToStr(NewKodu(Conn, 'NOGEN', 1)));
  Mem.Append;
  try NewKoduField(AdConn, Mem.FieldByName('N'), 'NOGEN'); except Print('NewKoduField raised'); end;
  Print('NewKoduField=' + Mem.FieldByName('N').AsString);
  C := DataSetClone(Sel, nil, True, False, []);
  Print('DataSetClone=' + IntToStr(C.RecordCount) + ' ' + C.FieldByName('AD').AsString);
  C.Free;
  Mem.FieldByName('N').AsFloat := 1.5;
  FieldHassAyarla([Mem.FieldByName('N')], '0.00', '0.0');
  Print('FieldHassAyarla=' + Mem.FieldByName('N').DisplayText);
  FieldHassAyarla1(Mem, ['N'], '0.000', '0.0');
  Print('FieldHassAyarla1=' + Mem.FieldByName('N').DisplayText);
  Mem.Cancel;
  Mem.Close;
  F := CreateField(Mem, 'TStringField', 'EK', 5, True);
  Print('CreateField=' + F.FieldName + ' ' + IntToStr(Mem.FieldCount));
  Print('FFormSQLKodAktar=' + Trim(FFormSQLKodAktar(nil, Form, '')));
  FFormTemizle(Form, '');
  Print('FFormTemizle=[' + FFormSQLKodAktar(nil, Form, '') + ']');
  FFormFiltreBasla(Form, 'bekle');
  Print('FFormFiltreBasla=' + VarToStr(GetPropValue(Form, 'Enabled', False)));
  FFormFiltreBitir(Form);
  Print('FFormFiltreBitir=' + VarToStr(GetPropValue(Form, 'Enabled', False)));
  GridColumnsCreate(Grid, ['ID'], ['No'], [40]);
  Print('GridColumnsCreate=' + Probe('columns'));
  Col := GridColumnAdd(Grid, 'AD', 'Ad', 80);
  Print('GridColumnAdd=' + Probe('columns'));
  Print('GriddeAlanBulCol=' + BoolToStr(GriddeAlanBulCol(Grid, 'AD') = Col, True) + BoolToStr(GriddeAlanBulCol(Grid, 'YOK') = nil, True));
  SetPropValue(Form, 'Caption', 'Başlık');
  Print('SetPropValue=' + Probe('caption'));
  Print('GetPropValue=' + VarToStr(GetPropValue(Form, 'Caption', False)));
  Print('GetParentForm=' + BoolToStr(GetParentForm(Grid, True) = Form, True));
  Print('GetFindForm=' + BoolToStr(GetFindForm('TForm', -1) = Form, True));
  O := Helper(Form);
  Print('Helper=' + BoolToStr(O = Form, True));
  L := FindClassToCompList(Form, 'TJvDBGrid');
  Print('FindClassToCompList=' + IntToStr(L.Count));
  Print('CollItem=' + BoolToStr(CollItem(L, 0) = Grid, True));
  L.Free;
  O := ToolButtonAdd(Bar, 'Tikla', 'Düğme');
  Print('ToolButtonAdd=' + Probe('bar'));
  SetFocus(Grid);
  Print('SetFocus=' + Probe('focus'));
  Clipboard.AsText := 'pano';
  S := Clipboard.AsText;
  Clipboard.Clear;
  Print('Clipboard=' + S + '|' + Clipboard.AsText);
  P := Point(3, 4);
  Print('Point=' + IntToStr(P.X) + ',' + IntToStr(P.Y));
  Print('GetActiveMonitorNumber=' + IntToStr(GetActiveMonitorNumber));
  BarcodePaintQrImage(Code, Img);
  Print('BarcodePaintQrImage=' + Probe('qr'));
  V := VarArrayOf([1, 'a']);
  Print('VarArrayOf=' + VarToStr(V[0]) + VarToStr(V[1]));
  Gone := TStringList.Create;
  FreeAndNil(Gone);
  try
    Gone.Add('x');
    Print('FreeAndNil=still there');
  except
    on E: Exception do Print('FreeAndNil=' + E.Message);
  end;
  try
    Abort;
    Print('Abort=went on');
  except
    on E: Exception do Print('Abort=' + E.ClassName);
  end;
  H := _Pobject(Form);
  Print('_Pobject=' + BoolToStr(H > 0, True));
  Print('_PobjectToObj=' + BoolToStr(_PobjectToObj(H) = Form, True));
  _PobjectFree(H);
  Print('_PobjectFree=' + BoolToStr(_PobjectToObj(H) = nil, True));
  H := _Integer(Form);
  Print('_Integer=' + BoolToStr(H > 0, True));
  Print('_IntegerToObject=' + BoolToStr(_IntegerToObject(H) = Form, True));
  H := StrToPString(0, 'hücre');
  Print('StrToPString=' + BoolToStr(H > 0, True) + BoolToStr(StrToPString(H, 'yeni') = H, True));
  Print('PStringToStr=' + PStringToStr(H));
  Print('PCharToStr=' + PCharToStr(H) + '|' + PCharToStr(0));
  Print('PStringToStrAndDispose=' + PStringToStrAndDispose(H));
  H2 := StrToPString(0, 'x');
  PDispose(H2);
  try
    Print('PDispose=still ' + PStringToStr(H2));
  except
    on E: Exception do Print('PDispose=' + BoolToStr(Pos('Invalid string cell', E.Message) > 0, True));
  end;
  WebTo('http://localhost.invalid/');
  Print('WebTo=' + Probe('opened'));
  MailTo('kisi@localhost.invalid');
  Print('MailTo=' + Probe('opened'));
  Print('ShellExec=' + BoolToStr(ShellExec(D + 'doc.txt', ''), True) + ' ' + Probe('opened'));
  Print('ShellExec2=' + BoolToStr(ShellExec2(D + 'doc.txt', '', 1), True) + ' ' + Probe('opened'));
  Print('ShellExecAndWait=' + BoolToStr(ShellExecAndWait(D + 'program.sh', 'a b'), True) + ' ' + Probe('args'));
  Print('ShellExecAndWait2=' + BoolToStr(ShellExecAndWait2(D + 'program.sh', 'c', 1), True) + ' ' + Probe('args'));
  Print('OtomatikSMSGonder=' + OtomatikSMSGonder(D + 'nosms/', '05321234567', 'sms'));
  Print('GetMachine=' + GetMachine);
  StringSaveToFile('ansi ş', D + 'ansi.txt');
  Print('StringSaveToFile=' + Probe('file ansi.txt'));
  StringSaveToFileUTF8('utf ş', D + 'utf.txt');
  Print('StringSaveToFileUTF8=' + Probe('file utf.txt'));
  Print('CopyDirectory=' + BoolToStr(CopyDirectory(D + 'source', D + 'copy'), True) + Probe('file copy/a.txt'));
  Print('MoveDirectory=' + BoolToStr(MoveDirectory(D + 'copy', D + 'moved'), True) + Probe('file moved/a.txt') + '|' +
    Probe('file copy/a.txt'));
  Print('DeleteDirectory=' + BoolToStr(DeleteDirectory(D + 'moved', False), True) + '|' + Probe('file moved/a.txt'));
  Print('FileCopy=' + BoolToStr(FileCopy(D + 'doc.txt', D + 'doc2.txt', False), True) + Probe('file doc2.txt'));
  Print('PathExtractPathDepth=' + PathExtractPathDepth('/a/b/c', 2));
  Print('PathGetDepth=' + IntToStr(PathGetDepth('/a/b/c')));
  Print('ProgramDizini=' + ProgramDizini);
  Print('DataDizini=' + DataDizini);
  Print('WindowsTempDizini=' + WindowsTempDizini);
  Print('TempDizini=' + TempDizini);
  Print('TempFileDizini=' + TempFileDizini);
  Print('IniDizini=' + IniDizini);
  Print('UtilsDizini=' + UtilsDizini);
  Print('FormAyarDizini=' + FormAyarDizini);
  Print('KisayolDizini=' + KisayolDizini);
  Print('RaporDizini=' + RaporDizini);
  Print('GridDizini=' + GridDizini);
  Print('RaporIniDizini=' + RaporIniDizini);
  Print('DefDizaynDizini=' + DefDizaynDizini);
  Print('YetkiKontrol=' + BoolToStr(YetkiKontrol('Yedekle', False), True) + BoolToStr(YetkiKontrol('Sil', False), True) +
    BoolToStr(YetkiKontrol('Sil', True), True));
  Print('YetkilimiFunc=' + BoolToStr(YetkilimiFunc, True));
  SL.Free; SL2.Free; L5.Free; L6.Free; Empty.Free;
end.
)");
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
    EXPECT_TRUE(r.ran) << r.error.toStdString() << "\n" << r.output.join(u'\n').toStdString();

    // What each name gave. A routine whose body did nothing would give the empty or zero value, which no
    // line expects (GetActiveMonitorNumber: the one screen here is number 0).
    const QMap<QString, QString> expected = {
        {"Min", "1 -1"}, {"Max", "2 2.5"}, {"Ceil", "2"}, {"Floor", "1"}, {"Frac", "0.5"}, {"Exp", "1"}, {"Int", "2"},
        {"Power", "8"}, {"Sqrt", "3"}, {"IfThen", "12"}, {"IfThenStr", "ba"}, {"QoIfThenV", "vw"},
        {"SayiYuvarla", "2.34"}, {"QoFrac", "0.2500000001"}, {"Randomize", "called"}, {"Random", "True"},
        {"RandomRange", "True"}, {"IsNumeric", "TrueFalse"}, {"SQLSayiCevir", "1.5"}, {"NumaraUret", "007"},
        {"KesisenSureInt", "720"}, {"KesisenSureExt", "5"}, {"YearOf", "2024"}, {"MonthOf", "3"}, {"WeekOf", "10"},
        {"DayOf", "5"}, {"HourOf", "13"}, {"MinuteOf", "45"}, {"SecondOf", "30"}, {"MilliSecondOf", "250"},
        {"GetTickCount", "True"}, {"AnalizGunBul", "2024-03"}, {"AnalizGunBulDB", "2024-Aralık"},
        {"SureyiYaziyaCevir", "1 Saat 1 Dk."}, {"QoUpperCase", "Iİ"}, {"FUPEng", "GIS"}, {"_", "Bilgi"},
        {"AdSoyadAyir", "Ali|Veli"}, {"CheckTCNoA", "TrueFalse"}, {"GetValueItems", "b"}, {"QoIn", "TrueFalse"},
        {"StringToLineText", "True"}, {"SayiyiYaziyaCevir", "Oniki . TL "}, {"SayiyiYaziyaCevirEng", "twelve USD."},
        {"CepTelKontrol", "90-532-1234567"}, {"CepTelHarfDuzelt", "0532sc"}, {"Base64Encode", "eA=="},
        {"Base64Decode", "x"}, {"MadSifrele", "True"}, {"MadSifreCoz", "gizli"}, {"OrdToChar", "A"},
        {"TextToShortCut", "16450"}, {"MesajBilgi", "bilgi"}, {"MesajBilgiExit", "çık"}, {"MesajYESNO", "6 soru"},
        {"MessageBox", "6 metin"}, {"PanelFormGoster", "2"}, {"AddLogScr", "Bilgi günlük"}, {"QueryCreate", "bir"},
        {"SQLCalistir1", "1"}, {"StringsVeriAktar", "bir"}, {"GetServerDate", "True"}, {"SQLCalistirScr", "True uc"},
        {"ExecSQL", "dort"}, {"ExecProc", "iki"}, {"DataSetAcInt", "True bir"}, {"TrsCommitA", "BIR bes"},
        {"TrsCommitB", "alti"}, {"TrsCommitScr", "Bir"}, {"TrsRollbackA", "Bir"},
        {"NewKodu", "-1 -1"}, {"NewKoduField", "-1"}, // no generator in this database
        {"DataSetClone", "1 Bir"}, {"FieldHassAyarla", "1.50"}, {"FieldHassAyarla1", "1.500"}, {"CreateField", "EK 1"},
        {"FFormSQLKodAktar", "AND AD='bi'"}, {"FFormTemizle", "[]"}, {"FFormFiltreBasla", "False"},
        {"FFormFiltreBitir", "True"}, {"GridColumnsCreate", "ID/No/40"}, {"GridColumnAdd", "ID/No/40 AD/Ad/80"},
        {"GriddeAlanBulCol", "TrueTrue"}, {"SetPropValue", "Başlık"}, {"GetPropValue", "Başlık"},
        {"GetParentForm", "True"}, {"GetFindForm", "True"}, {"Helper", "True"}, {"FindClassToCompList", "1"},
        {"CollItem", "True"}, {"ToolButtonAdd", "Düğme"}, {"SetFocus", "grid"}, {"Clipboard", "pano|"},
        {"Point", "3,4"}, {"GetActiveMonitorNumber", "0"}, {"BarcodePaintQrImage", "60"}, {"VarArrayOf", "1a"},
        {"FreeAndNil", "Access violation: object freed"}, {"Abort", "EAbort"}, {"_Pobject", "True"},
        {"_PobjectToObj", "True"}, {"_PobjectFree", "True"}, {"_Integer", "True"}, {"_IntegerToObject", "True"},
        {"StrToPString", "TrueTrue"}, {"PStringToStr", "yeni"}, {"PCharToStr", "yeni|"},
        {"PStringToStrAndDispose", "yeni"}, {"PDispose", "True"},
        {"WebTo", "http://localhost.invalid/"}, {"MailTo", "mailto:kisi@localhost.invalid"},
        {"ShellExec", "True " + d + "doc.txt"}, {"ShellExec2", "True " + d + "doc.txt"},
        {"ShellExecAndWait", "True a|b"}, {"ShellExecAndWait2", "True c"},
        {"OtomatikSMSGonder", genel.OtomatikSMSGonder(d + QStringLiteral("nosms/"), QStringLiteral("05321234567"), QStringLiteral("sms"))},
        {"GetMachine", QSysInfo::machineHostName()}, {"StringSaveToFile", "616e736920fe0d0a"},
        {"StringSaveToFileUTF8", "efbbbf75746620c59f0d0a"}, {"CopyDirectory", "True61"},
        {"MoveDirectory", "True61|"}, {"DeleteDirectory", "True|"}, {"FileCopy", "True646f63"},
        {"PathExtractPathDepth", "/a/b"}, {"PathGetDepth", "3"}, {"ProgramDizini", genel.ProgramDizini()},
        {"DataDizini", genel.DataDizini()}, {"WindowsTempDizini", genel.WindowsTempDizini()},
        {"TempDizini", genel.TempDizini()}, {"TempFileDizini", genel.TempFileDizini()},
        {"IniDizini", genel.IniDizini()}, {"UtilsDizini", genel.UtilsDizini()},
        {"FormAyarDizini", genel.FormAyarDizini()}, {"KisayolDizini", genel.KisayolDizini()},
        {"RaporDizini", genel.RaporDizini()}, {"GridDizini", genel.GridDizini()},
        {"RaporIniDizini", genel.RaporIniDizini()}, {"DefDizaynDizini", genel.DefDizaynDizini()},
        {"YetkiKontrol", "TrueFalseTrue"}, {"YetkilimiFunc", "True"},
    };
    QMap<QString, QString> seen;
    for (const QString& line : r.output) {
        const qsizetype at = line.indexOf(u'=');
        ASSERT_GT(at, 0) << line.toStdString();
        EXPECT_FALSE(seen.contains(line.left(at))) << line.toStdString();
        seen.insert(line.left(at), line.mid(at + 1));
    }
    EXPECT_EQ(QStringList(expected.keyBegin(), expected.keyEnd()), QStringList(seen.keyBegin(), seen.keyEnd()));
    for (const QString& name : ScriptFunctionNames()) {
        ASSERT_TRUE(expected.contains(name)) << name.toStdString() << " has no expected result";
        EXPECT_FALSE(expected[name].isEmpty()) << name.toStdString();
        EXPECT_EQ(seen.value(name), expected[name]) << name.toStdString();
    }
}

TEST_F(ScriptFunctions, TheRoutinesGiveTheirValues)
{
    const QString turkish = QStringLiteral("Çağrı İşıl öğün ĞÜŞ \"ş\"");
    struct Case {
        QString expression;
        QString expected;
    };
    const QList<Case> cases = {
        {"FloatToStr(Min(2, 3))", "2"},
        {"FloatToStr(Max(2, 3))", "3"},
        {"FloatToStr(Min(4, 4))", "4"},
        {"FloatToStr(Min(-1.5, 2))", "-1.5"},
        {"FloatToStr(KesisenSureExt(0, 10, 5, 20))", "5"},
        {"FloatToStr(KesisenSureExt(0, 1, 5, 20))", "0"},
        {"IntToStr(TextToShortCut(''))", "0"},
        {"IntToStr(TextToShortCut('Ctrl+A'))", "16449"},
        {"IntToStr(TextToShortCut('Shift+F2'))", QString::number(0x2000 + 0x71)},
        {"IntToStr(TextToShortCut('no shortcut'))", "0"},
        {"StringToLineText(['a', 'b'])", "a\r\nb"},
        {"StringToLineText([])", ""},
        {"Base64Decode(Base64Encode(" + quoted(turkish) + "))", turkish},
        {"Base64Encode('')", ""},
        {"Base64Encode('ş')", QString::fromLatin1(QStringLiteral("ş").toUtf8().toBase64())},
        {"Base64Decode('xZ/En' + #13#10 + 'w==')", QStringLiteral("şğ")},
        {"Base64Decode(Base64Encode('€ ж'))", QStringLiteral("€ ?")},
        {"OrdToChar(65 + 65536)", "A"},
        {"IntToStr(PathGetDepth('/home/a/b/'))", "3"},
        {"IntToStr(PathGetDepth(''))", "0"},
        {"PathExtractPathDepth('/home/a/b', 2)", "/home/a"},
        {"PathExtractPathDepth('x/y/z', 5)", "x/y/z"},
        {"PathExtractPathDepth('/home/a', 0)", ""},
        {"IntToStr(IfThen(False, 1, 2))", "2"},
        {"IfThenStr(True, 'e', 'h')", "e"},
        {"IntToStr(Point(-2, 9).Y)", "9"},
        {"BoolToStr(Random(1) = 0, True)", "True"},
        {"IntToStr(RandomRange(7, 6))", "6"},
        {"FloatToStr(SayiYuvarla(2.345, 2, 1))", "2.34"},
        {"IntToStr(Ceil(1.1) + Floor(-1.1))", "0"},
    };
    QStringList expressions;
    QStringList expected;
    for (const Case& c : cases) {
        expressions << c.expression;
        expected << c.expected;
    }
    const LibraryRun r = run(printEach(expressions));
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    ASSERT_EQ(r.output.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(r.output[i], expected[i]) << expressions[i].toStdString();
}

TEST_F(ScriptFunctions, MesajYESNOAsksWithTheSecondButtonAndTheQuestionIconByDefault)
{
    struct Case {
        const char* call;
        unsigned defaultButton;
        unsigned icon;
    };
    const Case cases[] = {
        {"MesajYESNO('Silinsin mi?', 0, 0)", qo::MB_DEFBUTTON2, qo::MB_ICONQUESTION},
        {"MesajYESNO('Silinsin mi?', -1, -5)", qo::MB_DEFBUTTON2, qo::MB_ICONQUESTION},
        {"MesajYESNO('Silinsin mi?', 512, 48)", qo::MB_DEFBUTTON3, qo::MB_ICONEXCLAMATION},
    };
    for (const Case& c : cases) {
        ScopedDialogSeam seam(qo::IDNO);
        const LibraryRun r = run(printEach({QStringLiteral("IntToStr(%1)").arg(QLatin1String(c.call))}));
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        EXPECT_EQ(r.output, QStringList{QStringLiteral("7")}) << c.call;
        ASSERT_EQ(seam.requests.size(), 1);
        EXPECT_EQ(seam.requests[0].Text, QStringLiteral("Silinsin mi?"));
        EXPECT_EQ(seam.requests[0].Flags & 0xF00u, c.defaultButton) << c.call;
        EXPECT_EQ(seam.requests[0].Flags & 0xF0u, c.icon) << c.call;
    }
}

TEST_F(ScriptFunctions, GetFindFormTakesTheFirstFormOfTheClassOrTheOneWithTheStatus)
{
    TFindProbeForm first, second, third;
    first.FormDurumKodu = 1;
    second.FormDurumKodu = 2;
    third.FormDurumKodu = 2;
    TForm other;
    const QString handles = QStringLiteral("IntToStr(_Integer(GetFindForm(%1, %2)))");
    const LibraryRun r = run(printEach({handles.arg(QStringLiteral("'TFindProbeForm'"), QStringLiteral("-1")),
                                        handles.arg(QStringLiteral("'tfindprobeform'"), QStringLiteral("2")),
                                        handles.arg(QStringLiteral("'TFindProbeForm'"), QStringLiteral("3")),
                                        handles.arg(QStringLiteral("'TForm'"), QStringLiteral("2")),
                                        handles.arg(QStringLiteral("'TForm'"), QStringLiteral("-1"))}));
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QString::number(TPSObjectHandles::HandleOf(&first)),
                                     QString::number(TPSObjectHandles::HandleOf(&second)), QStringLiteral("0"),
                                     QStringLiteral("0"), QString::number(TPSObjectHandles::HandleOf(&other))}))
        << "the class name counts, not the base class; a form without the status property is passed over";
}

TEST_F(ScriptFunctions, ToolButtonAddMakesAButtonOnlyOnAToolBar)
{
    TForm form;
    auto* bar = new TToolBar(&form);
    onSetEvent = [this](QObject* o, const QString& event, const QString& method) {
        auto* button = qobject_cast<TToolButton*>(o);
        ASSERT_TRUE(button);
        ASSERT_EQ(event, QStringLiteral("OnClick"));
        button->OnClick = [proc = script.GetProcMethod(method)](QObject*) { proc({}); };
    };
    const LibraryRun r = run(QStringLiteral("var B: TObject;\n"
                                            "procedure Tikla; begin Print('clicked'); end;\n"
                                            "begin\n"
                                            "  if ToolButtonAdd(Form, 'Tikla', 'Yok') = nil then Print('nil');\n"
                                            "  B := ToolButtonAdd(Bar, '  Tikla ', 'Kaydet');\n"
                                            "  if ToolButtonAdd(Bar, '', 'Bos') <> nil then Print('plain');\n"
                                            "end.\n"),
                             variables({{QStringLiteral("Form"), QStringLiteral("TObject")}, {QStringLiteral("Bar"), QStringLiteral("TObject")}}),
                             instances({{QStringLiteral("Form"), &form}, {QStringLiteral("Bar"), bar}}));
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("nil"), QStringLiteral("plain")}));
    EXPECT_EQ(form.findChildren<TToolButton*>().size(), 2) << "nothing was made for the form";
    ASSERT_EQ(bar->ButtonCount(), 2);
    EXPECT_EQ(bar->Buttons(0)->Caption(), QStringLiteral("Kaydet"));
    EXPECT_EQ(ui::ownerOf(bar->Buttons(0)), bar);
    ASSERT_EQ(eventRequests.size(), 1) << "a blank method name installs nothing";
    EXPECT_EQ(eventRequests[0].method, QStringLiteral("Tikla"));
    QStringList* output = const_cast<QStringList*>(&r.output);
    script.Exec()->RegisterFunction(QStringLiteral("Print"), [output](TPSHostCall& c) { output->append(c.String(0)); });
    bar->Buttons(0)->click();
    EXPECT_EQ(r.output.value(2), QStringLiteral("clicked")) << "the button runs the script's procedure";
}

TEST_F(ScriptFunctions, GridColumnsCreateReplacesTheColumnsOfADataGridOnly)
{
    TForm form;
    auto* grid = new TJvDBGrid(&form);
    for (const char* name : {"X", "Y", "Z"})
        grid->Columns()->Add()->SetFieldName(QString::fromLatin1(name));
    const auto declare = variables({{QStringLiteral("Grid"), QStringLiteral("TObject")}, {QStringLiteral("Form"), QStringLiteral("TObject")}});
    const auto bind = instances({{QStringLiteral("Grid"), grid}, {QStringLiteral("Form"), &form}});
    LibraryRun r = run(QStringLiteral("begin GridColumnsCreate(Grid, ['ID', 'AD'], ['No', 'Adı', 'fazla'], [40, 120]); end."),
                       declare, bind);
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    ASSERT_EQ(grid->Columns()->Count(), 2);
    EXPECT_EQ(grid->Columns()->Items(0)->FieldName(), QStringLiteral("ID"));
    EXPECT_EQ(grid->Columns()->Items(1)->Title()->Caption(), QStringLiteral("Adı"));
    EXPECT_EQ(grid->Columns()->Items(1)->Width(), 120);

    r = run(QStringLiteral("begin GridColumnsCreate(Grid, ['A', 'B', 'C'], ['a'], [1, 2, 3]); end."), declare, bind);
    EXPECT_FALSE(r.ran);
    EXPECT_TRUE(r.error.contains(QStringLiteral("List index out of bounds"))) << r.error.toStdString();
    EXPECT_EQ(grid->Columns()->Count(), 2) << "a short caption list leaves the columns alone";

    for (const char* call : {"GridColumnsCreate(Form, ['A'], ['a'], [1])", "GridColumnAdd(Form, 'A', 'a', 1)"}) {
        r = run(QStringLiteral("begin %1; end.").arg(QLatin1String(call)), declare, bind);
        EXPECT_FALSE(r.ran) << call;
        EXPECT_TRUE(r.error.contains(QStringLiteral("Invalid class typecast"))) << r.error.toStdString();
    }
}

TEST_F(ScriptFunctions, ObjectsAndCellsTravelAsHandleNumbersOnly)
{
    TForm form;
    const LibraryRun r = run(
        QStringLiteral("var H, C: Integer;\n"
                       "begin\n"
                       "  if _PobjectToObj(_Integer(Form)) = nil then Print('plain handle: nil');\n"
                       "  H := _Pobject(Form);\n"
                       "  if _Integer(_PobjectToObj(H)) = _Integer(Form) then Print('wrapped: the object');\n"
                       "  _PobjectFree(H);\n"
                       "  if _PobjectToObj(H) = nil then Print('freed wrapper: nil');\n"
                       "  if _Integer(_IntegerToObject(_Integer(Form))) = _Integer(Form) then Print('handle: the object');\n"
                       "  if _IntegerToObject(123456) = nil then Print('never a handle: nil');\n"
                       "  C := StrToPString(0, 'bir');\n"
                       "  if StrToPString(C, 'iki') = C then Print('same cell');\n"
                       "  Print(PCharToStr(C) + PStringToStr(C) + '|' + PCharToStr(0) + '|');\n"
                       "  Print(PStringToStrAndDispose(C));\n"
                       "  try PStringToStr(C); except on E: Exception do Print(E.Message); end;\n"
                       "  try PCharToStr(123456); except on E: Exception do Print(E.Message); end;\n"
                       "  try PCharToStr(_Integer(Form)); except on E: Exception do Print(E.Message); end;\n"
                       "end.\n"),
        variables({{QStringLiteral("Form"), QStringLiteral("TObject")}}), instances({{QStringLiteral("Form"), &form}}));
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    const QString invalid = QStringLiteral("Script Hatası :\r\nInvalid string cell");
    EXPECT_EQ(r.output, QStringList({QStringLiteral("plain handle: nil"), QStringLiteral("wrapped: the object"),
                                     QStringLiteral("freed wrapper: nil"), QStringLiteral("handle: the object"),
                                     QStringLiteral("never a handle: nil"), QStringLiteral("same cell"),
                                     QStringLiteral("ikiiki||"), QStringLiteral("iki"), invalid, invalid, invalid}));
}

TEST_F(ScriptFunctions, FreeAndNilFreesAndALaterUseRaisesTheFreedObjectError)
{
    auto* borrowed = new TForm;
    QPointer<QObject> watch(borrowed);
    const LibraryRun r = run(QStringLiteral("var L: TStringList;\n"
                                            "begin\n"
                                            "  L := TStringList.Create;\n"
                                            "  L.Add('a');\n"
                                            "  FreeAndNil(L);\n"
                                            "  if L <> nil then Print('keeps its value');\n"
                                            "  try Print(IntToStr(L.Count)); except on E: Exception do Print(E.ClassName + ': ' + E.Message); end;\n"
                                            "  FreeAndNil(Form);\n"
                                            "  FreeAndNil(nil);\n"
                                            "end.\n"),
                             variables({{QStringLiteral("Form"), QStringLiteral("TObject")}}),
                             instances({{QStringLiteral("Form"), borrowed}}));
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    ASSERT_EQ(r.output.size(), 2);
    EXPECT_EQ(r.output[0], QStringLiteral("keeps its value"));
    EXPECT_TRUE(r.output[1].startsWith(QStringLiteral("EAccessViolation: "))) << r.output[1].toStdString();
    EXPECT_TRUE(r.output[1].contains(QStringLiteral("object freed"))) << r.output[1].toStdString();
    EXPECT_TRUE(watch.isNull()) << "an object the host gave is freed too";
}

TEST_F(ScriptFunctions, CollItemAndFindClassToCompListCheckWhatTheyAreGiven)
{
    RegisterClass(TToolBar::staticMetaObject);
    TForm form;
    auto* first = new TToolBar(&form);
    new QObject(&form);
    auto* second = new TToolBar(&form);
    const LibraryRun r = run(QStringLiteral("var L: TList;\n"
                                            "begin\n"
                                            "  L := FindClassToCompList(Form, 'ttoolbar');\n"
                                            "  Print(IntToStr(L.Count) + ' ' + IntToStr(_Integer(CollItem(L, 1))));\n"
                                            "  try CollItem(L, 2); except on E: Exception do Print(E.Message); end;\n"
                                            "  L.Free;\n"
                                            "  try CollItem(Form, 0); except on E: Exception do Print(E.Message); end;\n"
                                            "  try FindClassToCompList(Form, 'TNoSuchClass'); except on E: Exception do Print(E.Message); end;\n"
                                            "end.\n"),
                             variables({{QStringLiteral("Form"), QStringLiteral("TComponent")}}),
                             instances({{QStringLiteral("Form"), &form}}));
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    ASSERT_EQ(r.output.size(), 4);
    EXPECT_EQ(r.output[0], QStringLiteral("2 %1").arg(TPSObjectHandles::HandleOf(second)));
    Q_UNUSED(first);
    EXPECT_TRUE(r.output[1].contains(QStringLiteral("List index out of bounds (2)")));
    EXPECT_TRUE(r.output[2].contains(QStringLiteral("Invalid class typecast")));
    EXPECT_TRUE(r.output[3].contains(QStringLiteral("Class TNoSuchClass not found")));
    EXPECT_TRUE(form.findChildren<TPSList*>().isEmpty());
}

TEST_F(ScriptFunctions, CreateFieldMakesCalculatedFieldsAndKeepsANumericSize)
{
    TJvMemoryData table;
    table.FieldDefs().Add(QStringLiteral("AD"), ftString, 20);
    const LibraryRun r = run(QStringLiteral("begin\n"
                                            "  CreateField(DS, 'TStringField', 'HESAP', 30, True);\n"
                                            "  CreateField(DS, 'tintegerfield', 'SAYI', 30, False);\n"
                                            "  try CreateField(DS, 'TNoField', 'X', 1, False); except on E: Exception do Print(E.Message); end;\n"
                                            "end.\n"),
                             variables({{QStringLiteral("DS"), QStringLiteral("TDataSet")}}),
                             instances({{QStringLiteral("DS"), &table}}));
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    ASSERT_EQ(r.output.size(), 1);
    EXPECT_TRUE(r.output[0].contains(QStringLiteral("TNoField"))) << r.output[0].toStdString();
    TField* calc = table.FindField(QStringLiteral("HESAP"));
    TField* number = table.FindField(QStringLiteral("SAYI"));
    ASSERT_TRUE(calc && number);
    EXPECT_TRUE(calc->Calculated());
    EXPECT_EQ(calc->Size(), 30);
    EXPECT_FALSE(number->Calculated());
    EXPECT_EQ(number->Size(), TIntegerField().Size()) << "a numeric class keeps its own size";
    EXPECT_EQ(calc->DataSet(), &table);
}

TEST_F(ScriptFunctions, RightsFollowTheGeneralComponent)
{
    struct Case {
        bool yetkili;
        QStringList rights;
        const char* call;
        bool expected;
    };
    const Case cases[] = {
        {false, {}, "YetkiKontrol('', False)", true},
        {false, {}, "YetkiKontrol('  ', False)", true},
        {false, {"RAPOR"}, "YetkiKontrol('rapor', False)", true},
        {false, {"RAPOR"}, "YetkiKontrol('SIL', True)", false},
        {true, {}, "YetkiKontrol('SIL', True)", true},
        {true, {}, "YetkiKontrol('SIL', False)", false},
        {true, {}, "YetkilimiFunc", true},
        {false, {}, "YetkilimiFunc", false},
    };
    for (const Case& c : cases) {
        genel.SetYetkili(c.yetkili);
        genel.setProperty("Yetkiler", c.rights);
        const LibraryRun r = run(printEach({QStringLiteral("BoolToStr(%1, True)").arg(QLatin1String(c.call))}));
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        EXPECT_EQ(r.output, QStringList{c.expected ? QStringLiteral("True") : QStringLiteral("False")}) << c.call;
    }
    withGeneral = false;
    const LibraryRun r = run(printEach({QStringLiteral("BoolToStr(YetkiKontrol('SIL', False), True)")}));
    EXPECT_EQ(r.output, QStringList{QStringLiteral("True")}) << "without a general component every right passes";
    const LibraryRun forwarded = run(printEach({QStringLiteral("BoolToStr(YetkilimiFunc, True)")}));
    EXPECT_FALSE(forwarded.ran);
    EXPECT_TRUE(forwarded.error.contains(QStringLiteral("nil object"))) << forwarded.error.toStdString();
}

class ScriptFunctionsOnDatabases : public ScriptFunctions, public ::testing::WithParamInterface<TestDatabase::Kind> {};

TEST_P(ScriptFunctionsOnDatabases, AFailingExecSQLRaisesAndRollsNothingBack)
{
    TestDatabase db(GetParam(), {QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)")});
    auto insert = adQuery(db.conn(), QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    const LibraryRun r = run(
        QStringLiteral("begin\n"
                       "  ExecProc(Ins);\n"
                       "  try ExecSQL(Conn, 'INSERT INTO NO_SUCH_TABLE (ID) VALUES (1)'); except on E: Exception do Print(E.Message); end;\n"
                       "  Print(IntToStr(Seen));\n"
                       "  ExecSQL(Conn, 'INSERT INTO T (ID) VALUES (2)');\n"
                       "  Print(IntToStr(Seen));\n"
                       "end.\n"),
        [&](TPSPascalCompiler* x) {
            variables({{QStringLiteral("Conn"), QStringLiteral("TObject")}, {QStringLiteral("Ins"), QStringLiteral("TDataSet")}})(x);
            x->AddFunction(QStringLiteral("function Seen: Integer;"));
        },
        [&](TPSScript& s) {
            instances({{QStringLiteral("Conn"), &db.conn()}, {QStringLiteral("Ins"), insert.get()}})(s);
            s.Exec()->RegisterFunction(QStringLiteral("Seen"), [&db](TPSHostCall& c) {
                c.SetInt(db.seenElsewhere(QStringLiteral("SELECT COUNT(*) FROM T")).toInt());
            });
        });
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    ASSERT_EQ(r.output.size(), 3);
    EXPECT_TRUE(r.output[0].startsWith(QStringLiteral("Script Hatası :\r\n"))) << r.output[0].toStdString();
    EXPECT_GT(r.output[0].size(), QStringLiteral("Script Hatası :\r\n").size()) << "the database's message follows";
    EXPECT_EQ(r.output[1], QStringLiteral("0")) << "the row inserted before is still pending";
    EXPECT_EQ(r.output[2], QStringLiteral("2")) << "the next good statement commits it with its own";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScriptFunctionsOnDatabases, ::testing::Values(TestDatabase::Sqlite, TestDatabase::Firebird),
                         [](const auto& info) {
                             return std::string(info.param == TestDatabase::Sqlite ? "Sqlite" : "Firebird");
                         });

TEST_F(ScriptFunctions, FoldersAndFilesAreCopiedMovedAndDeletedSafely)
{
    TempDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    QDir().mkpath(d + QStringLiteral("kept/inner"));
    writeBytes(d + QStringLiteral("kept/inner/k.txt"), "kept");
    QDir().mkpath(d + QStringLiteral("tree/sub"));
    writeBytes(d + QStringLiteral("tree/sub/s.txt"), "sub");
    writeBytes(d + QStringLiteral("tree/.hidden"), "h");
    ASSERT_TRUE(QFile::link(d + QStringLiteral("kept"), d + QStringLiteral("tree/link")));
    ASSERT_TRUE(QFile::link(d + QStringLiteral("kept"), d + QStringLiteral("alias")));
    writeBytes(d + QStringLiteral("old.txt"), "old");
    writeBytes(d + QStringLiteral("new.txt"), "new");
    struct Case {
        const char* call;
        const char* expected;
    };
    const Case cases[] = {
        {"CopyDirectory(D + 'tree', D + 'copy')", "True"},
        {"CopyDirectory(D + 'missing', D + 'copy2')", "False"},
        {"MoveDirectory(D + 'copy', D + 'moved')", "True"},
        {"MoveDirectory(D + 'moved', D + 'kept')", "False"},
        {"FileCopy(D + 'new.txt', D + 'old.txt', False)", "False"},
        {"FileCopy(D + 'missing.txt', D + 'x.txt', True)", "False"},
        {"FileCopy(D + 'new.txt', D + 'fresh.txt', False)", "True"},
        {"DeleteDirectory(D + 'alias', False)", "True"},
        {"DeleteDirectory(D + 'tree', False)", "True"},
        {"DeleteDirectory(D + 'tree', False)", "False"},
    };
    QStringList expressions;
    for (const Case& c : cases)
        expressions << QStringLiteral("BoolToStr(%1, True)").arg(QLatin1String(c.call));
    const LibraryRun r = run(printEach(expressions), [&](TPSPascalCompiler* x) {
        x->AddConstant(QStringLiteral("D"), QStringLiteral("string"))->SetString(d);
    });
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    ASSERT_EQ(r.output.size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(r.output[int(i)], QString::fromLatin1(cases[i].expected)) << cases[i].call;
    EXPECT_EQ(readBytes(d + QStringLiteral("moved/sub/s.txt")), QByteArray("sub"));
    EXPECT_EQ(readBytes(d + QStringLiteral("moved/.hidden")), QByteArray("h"));
    EXPECT_TRUE(QFileInfo(d + QStringLiteral("moved/link")).isSymLink()) << "a link is copied as a link";
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("copy")));
    EXPECT_EQ(readBytes(d + QStringLiteral("old.txt")), QByteArray("old")) << "an existing file is left without ReplaceExisting";
    EXPECT_EQ(readBytes(d + QStringLiteral("fresh.txt")), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("tree")));
    EXPECT_FALSE(QFileInfo(d + QStringLiteral("alias")).isSymLink());
    EXPECT_EQ(readBytes(d + QStringLiteral("kept/inner/k.txt")), QByteArray("kept")) << "links are never followed";
    EXPECT_EQ(QDir(d).entryList({QStringLiteral("*.txt.*"), QStringLiteral("fresh.txt.*")}, QDir::Files | QDir::Hidden),
              QStringList()) << "no temporary file is left";
    const LibraryRun replace = run(printEach({QStringLiteral("BoolToStr(FileCopy(D + 'new.txt', D + 'old.txt', True), True)")}),
                                   [&](TPSPascalCompiler* x) { x->AddConstant(QStringLiteral("D"), QStringLiteral("string"))->SetString(d); });
    EXPECT_EQ(replace.output, QStringList{QStringLiteral("True")});
    EXPECT_EQ(readBytes(d + QStringLiteral("old.txt")), QByteArray("new"));
}

TEST_F(ScriptFunctions, StringSaveToFileUTF8WritesLinesWithCRLFAfterTheMark)
{
    TempDir dir;
    const LibraryRun r = run(QStringLiteral("begin StringSaveToFileUTF8('şu' + #10 + 'bu' + #13#10 + 'o', F); end."),
                             [&](TPSPascalCompiler* x) {
                                 x->AddConstant(QStringLiteral("F"), QStringLiteral("string"))->SetString(dir.file(QStringLiteral("u.txt")));
                             });
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("u.txt"))), QByteArray("\xEF\xBB\xBF") + QStringLiteral("şu\r\nbu\r\no\r\n").toUtf8());
}

TEST_F(ScriptFunctions, TheWaitingShellRoutinesWaitForTheProgramAndOthersGoToTheOpener)
{
    TempDir dir;
    RecordingOpener opener;
    const QString program = dir.file(QStringLiteral("tool.sh"));
    const QString record = dir.file(QStringLiteral("tool.args"));
    writeRecorder(program, record);
    writeBytes(dir.file(QStringLiteral("belge.pdf")), "%PDF");
    const LibraryRun r = run(QStringLiteral("begin\n"
                                            "  Print(BoolToStr(ShellExecAndWait(P, 'bir \"iki üç\"'), True));\n"
                                            "  Print(BoolToStr(FileExists(R), True));\n"
                                            "  Print(BoolToStr(ShellExecAndWait2(D + 'missing.sh', '', 5), True));\n"
                                            "  Print(BoolToStr(ShellExec2(D + 'belge.pdf', '', 1), True));\n"
                                            "end.\n"),
                             [&](TPSPascalCompiler* x) {
                                 x->AddConstant(QStringLiteral("P"), QStringLiteral("string"))->SetString(program);
                                 x->AddConstant(QStringLiteral("R"), QStringLiteral("string"))->SetString(record);
                                 x->AddConstant(QStringLiteral("D"), QStringLiteral("string"))->SetString(dir.path() + u'/');
                             });
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("True"), QStringLiteral("True"), QStringLiteral("False"), QStringLiteral("True")}))
        << "the record exists as soon as the waiting call returns";
    EXPECT_EQ(QString::fromUtf8(readBytes(record)), QStringLiteral("bir\niki üç\n"));
    EXPECT_EQ(opener.opened(), QStringList{dir.file(QStringLiteral("belge.pdf"))});
}

TEST_F(ScriptFunctions, TheDialogsAndComObjRoutinesOfTheStandardImports)
{
    RegisterDialogsImport();
    ScopedDialogSeam seam(qo::IDNO);
    seam.onRequest = [](const qo::DialogRequest& request) {
        if (request.Kind == qo::DialogKind::Input)
            if (auto* input = qobject_cast<QInputDialog*>(request.Dialog))
                input->setTextValue(QStringLiteral("yazılan"));
    };
    const LibraryRun r = run(QStringLiteral("var S: string; G: TGUID;\n"
                                            "begin\n"
                                            "  ShowMessage('merhaba');\n"
                                            "  Print(IntToStr(MessageDlg('emin misiniz?', mtConfirmation, [mbYes, mbNo], 0)));\n"
                                            "  Print(InputBox('Başlık', 'Ad', 'varsayılan'));\n"
                                            "  S := 'ilk';\n"
                                            "  Print(BoolToStr(InputQuery('Başlık', 'Ad', S), True) + ' ' + S);\n"
                                            "  G := StringToGUID('{12345678-9ABC-DEF0-1234-56789ABCDEF0}');\n"
                                            "  Print(IntToHex(G.D1, 8) + ' ' + IntToStr(G.D4[7]));\n"
                                            "  try StringToGUID('kimlik'); except on E: Exception do Print(E.Message); end;\n"
                                            "  OleCheck(0);\n"
                                            "  try OleCheck(-2147467259); except on E: Exception do Print(E.Message); end;\n"
                                            "  try CreateOleObject('Excel.Application'); except on E: Exception do Print(E.Message); end;\n"
                                            "  try GetActiveOleObject('Word.Application'); except on E: Exception do Print(E.Message); end;\n"
                                            "  try CreateComObject(G); except on E: Exception do Print(E.Message); end;\n"
                                            "end.\n"));
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    const QString prefix = QStringLiteral("Script Hatası :\r\n");
    EXPECT_EQ(r.output, QStringList({QStringLiteral("7"), QStringLiteral("varsayılan"), QStringLiteral("False ilk"),
                                     QStringLiteral("12345678 240"), prefix + QStringLiteral("'kimlik' is not a valid GUID value"),
                                     prefix + QStringLiteral("OLE error 80004005"),
                                     prefix + QStringLiteral("COM objects are not available: Excel.Application"),
                                     prefix + QStringLiteral("COM objects are not available: Word.Application"),
                                     prefix + QStringLiteral("COM objects are not available: {12345678-9ABC-DEF0-1234-56789ABCDEF0}")}));
    ASSERT_EQ(seam.requests.size(), 4);
    EXPECT_EQ(seam.requests[0].Text, QStringLiteral("merhaba"));
    EXPECT_EQ(seam.requests[1].Kind, qo::DialogKind::CustomDialog);
    EXPECT_EQ(seam.requests[1].Caption, QStringLiteral("Onay"));
    EXPECT_EQ(seam.requests[1].ButtonResults, QList<int>({6, 7}));
    EXPECT_EQ(seam.requests[1].DefaultResult, 6);
    EXPECT_EQ(seam.requests[2].Kind, qo::DialogKind::Input);

    ScopedDialogSeam confirm(qo::IDOK);
    confirm.onRequest = seam.onRequest;
    const LibraryRun typed = run(QStringLiteral("var S: string;\n"
                                                "begin S := 'ilk'; Print(BoolToStr(InputQuery('B', 'Ad', S), True) + ' ' + S);\n"
                                                "  Print(InputBox('B', 'Ad', 'varsayılan')); end.\n"));
    ASSERT_TRUE(typed.ran) << typed.error.toStdString();
    EXPECT_EQ(typed.output, QStringList({QStringLiteral("True yazılan"), QStringLiteral("yazılan")}))
        << "a confirmed input reaches the script's variable";
}

TEST_F(ScriptFunctions, TheLibraryCompilesWithoutTheRegistrationOfAllClasses)
{
    registerAllClasses = false;
    classList.clear();
    TForm form;
    const LibraryRun r = run(QStringLiteral("begin\n"
                                            "  Print(FloatToStr(Min(5, 3)));\n"
                                            "  if Helper(GetFindForm('TForm', -1)) <> nil then Print('found');\n"
                                            "end.\n"));
    ASSERT_TRUE(r.declared);
    ASSERT_TRUE(r.compiled) << r.error.toStdString();
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("3"), QStringLiteral("found")}));
}

TEST_F(ScriptFunctions, TheWindowRoutinesShowTheirWindows)
{
    TForm top;
    auto* inner = new TForm(&top);
    auto* control = new QWidget(inner);
    auto* image = new TQRImage(&top);
    image->resize(40, 30);
    auto* code = new TStBarCode(&top);
    code->SetCode(QStringLiteral("QO-1"));
    const LibraryRun r = run(QStringLiteral("begin\n"
                                            "  AddLogScr('Hata', 'ilk satır');\n"
                                            "  AddLogScr('Bilgi', 'ikinci');\n"
                                            "  if _Integer(GetParentForm(C, False)) = _Integer(Inner) then Print('own form');\n"
                                            "  if _Integer(GetParentForm(C, True)) = _Integer(Top) then Print('top form');\n"
                                            "  BarcodePaintQrImage(Code, Img);\n"
                                            "  try BarcodePaintQrImage(Code, Top); except on E: Exception do Print(E.Message); end;\n"
                                            "end.\n"),
                             variables({{QStringLiteral("C"), QStringLiteral("TControl")},
                                        {QStringLiteral("Inner"), QStringLiteral("TObject")},
                                        {QStringLiteral("Top"), QStringLiteral("TWinControl")},
                                        {QStringLiteral("Img"), QStringLiteral("TWinControl")},
                                        {QStringLiteral("Code"), QStringLiteral("TControl")}}),
                             instances({{QStringLiteral("C"), control}, {QStringLiteral("Inner"), inner},
                                        {QStringLiteral("Top"), &top}, {QStringLiteral("Img"), image},
                                        {QStringLiteral("Code"), code}}));
    ASSERT_TRUE(F_LogScrF) << r.error.toStdString();
    EXPECT_EQ(F_LogScrF->Log_M->RecordCount(), 2);
    EXPECT_TRUE(F_LogScrF->isVisible());
    delete F_LogScrF;
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output.mid(0, 2), QStringList({QStringLiteral("own form"), QStringLiteral("top form")}));
    EXPECT_TRUE(r.output.value(2).contains(QStringLiteral("Invalid class typecast")));
    ASSERT_TRUE(image->Picture()->Graphic());
    EXPECT_EQ(image->Picture()->Graphic()->Width(), 40);
    EXPECT_EQ(image->Picture()->Graphic()->Height(), 30);
}

TEST_F(ScriptFunctions, ObjectsMadeForTheScriptAreFreedByItsFree)
{
    TestDatabase db(TestDatabase::Sqlite, {QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY)"),
                                           QStringLiteral("INSERT INTO T (ID) VALUES (1)")});
    RegisterClass(TForm::staticMetaObject);
    TForm form;
    const LibraryRun r = run(QStringLiteral("var O: TObject; Q: TDataSet; H: Integer;\n"
                                            "begin\n"
                                            "  Q := QueryCreate(Conn, 'SELECT ID FROM T');\n"
                                            "  O := DataSetClone(Q, nil, True, False, []);\n"
                                            "  H := _Integer(O); O.Free; if _IntegerToObject(H) = nil then Print('clone freed');\n"
                                            "  H := _Integer(Q); Q.Free; if _IntegerToObject(H) = nil then Print('query freed');\n"
                                            "  O := FindClassToCompList(Form, 'TForm');\n"
                                            "  H := _Integer(O); O.Free; if _IntegerToObject(H) = nil then Print('list freed');\n"
                                            "  H := _Integer(Form); if _IntegerToObject(H) <> nil then Print('borrowed kept');\n"
                                            "end.\n"),
                             variables({{QStringLiteral("Conn"), QStringLiteral("TObject")}, {QStringLiteral("Form"), QStringLiteral("TComponent")}}),
                             instances({{QStringLiteral("Conn"), &db.conn()}, {QStringLiteral("Form"), &form}}));
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("clone freed"), QStringLiteral("query freed"), QStringLiteral("list freed"),
                                     QStringLiteral("borrowed kept")}));
}

// QoIfThenV hands a Currency amount back as the amount: exact in all its digits and a Currency, so that a million
// amounts added through it make the exact sum.
TEST_F(ScriptFunctions, QoIfThenVGivesBackAnAmountExactly)
{
    // A million sums in the plain lane; the sanitizer lane's instrumented engine runs several times as slowly and
    // sums a hundred thousand.
#if defined(QO_SANITIZED)
    constexpr int kSums = 100000;
#else
    constexpr int kSums = 1000000;
#endif
    const LibraryRun r = run(QStringLiteral("var V, S: Variant; C: Currency; I: Integer;\n"
                                            "begin\n"
                                            "  C := 123456789012345.6789; V := QoIfThenV(True, C, 0);\n"
                                            "  Print(VarToStr(V) + ' ' + IntToStr(VarType(V)));\n"
                                            "  C := 19.99; V := C; S := 0;\n"
                                            "  for I := 1 to %1 do S := S + QoIfThenV(I > 0, V, 0);\n"
                                            "  Print(VarToStr(S) + ' ' + IntToStr(VarType(S)));\n"
                                            "end.\n")
                                 .arg(kSums));
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("123456789012345.6789 6"),
                                     QString::number(kSums / 100 * 1999) + QStringLiteral(" 6")}));
}

// The fixture's run in a child of the test binary.
class LibraryInAChild : public ScriptFunctions {
public:
    void TestBody() override {}
    using ScriptFunctions::run;
};

QO_TEST_CHILD(handDeepVariantsToTheLibrary)
{
    LibraryInAChild library;
    const LibraryRun r = library.run(QStringLiteral(
        "var V, R, C: Variant; I, J: Integer;\n"
        "begin\n"
        "  V := 0;\n"
        "  for I := 1 to 300000 do V := VarArrayOf([V, V]);\n"
        "  try R := QoIfThenV(True, V, 0); Print('passed');\n"
        "  except on E: Exception do Print(E.ClassName + ': ' + E.Message); end;\n"
        "  V := VarArrayCreate([0, 399], varVariant); C := 0;\n"
        "  for J := 0 to 399 do begin for I := 1 to 900 do C := VarArrayOf([C, I]); V[J] := C; end;\n"
        "  try R := QoIfThenV(True, V, 0); Print('passed');\n"
        "  except on E: Exception do Print(E.ClassName + ': ' + E.Message); end;\n"
        "  V := 0;\n"
        "  for I := 1 to 40 do V := VarArrayOf([V, V]);\n"
        "  R := QoIfThenV(True, V, 0);\n"
        "  for I := 1 to 40 do R := R[1];\n"
        "  Print(VarToStr(R) + ' ' + VarToStr(QoIfThenV(False, V, 'no')));\n"
        "end.\n"));
    for (const QString& line : r.output)
        std::cout << line.toStdString() << "\n";
    std::cout << (r.ran ? "ran" : "failed") << ": " << r.error.toStdString() << std::endl;
    return 0;
}

// QoIfThenV takes and gives a Variant: an array 300,000 levels deep, each level holding the one below twice,
// raises EVariantError that the script catches (the way to the host stops at 1000 levels, not at the end of the
// stack), so does an array of 400 chains of 900 levels, each ending in the one before; one of 40 levels (2^40
// paths) crosses once per level and comes back whole. A crash ends the child only.
TEST(ScriptFunctionsDeepVariants, QoIfThenVTakesAVariantArrayOrRefusesOneTooDeep)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(childProgram(), childArguments(QStringLiteral("handDeepVariantsToTheLibrary")));
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished(5000);
        FAIL() << "the child did not end within two minutes";
    }
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({QStringLiteral("EVariantError: Variant array nested too deeply: at most 1000 levels"),
                           QStringLiteral("EVariantError: Variant array nested too deeply: at most 1000 levels"),
                           QStringLiteral("0 no"), QStringLiteral("ran: ")}));
}

TEST_F(ScriptFunctions, TheTickCountWrapsAndPropertiesAreReachedByPublishedName)
{
    SetTickSource([] { return std::uint64_t(0x100000000ULL) + 7; });
    auto restoreTicks = qScopeGuard([] { SetTickSource({}); });
    TForm form;
    const LibraryRun r = run(QStringLiteral("begin\n"
                                            "  Print(IntToStr(GetTickCount));\n"
                                            "  SetPropValue(Form, 'Caption', 'Kasa');\n"
                                            "  Print(VarToStr(GetPropValue(Form, 'caption', True)));\n"
                                            "  try SetPropValue(Form, 'NoSuchProperty', 1); except on E: Exception do Print(E.Message); end;\n"
                                            "  try GetPropValue(Form, 'NoSuchProperty', False); except on E: Exception do Print(E.Message); end;\n"
                                            "end.\n"),
                             variables({{QStringLiteral("Form"), QStringLiteral("TObject")}}),
                             instances({{QStringLiteral("Form"), &form}}));
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    ASSERT_EQ(r.output.size(), 4);
    EXPECT_EQ(r.output[0], QStringLiteral("7")) << "a Cardinal that wraps";
    EXPECT_EQ(r.output[1], QStringLiteral("Kasa"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Kasa"));
    EXPECT_TRUE(r.output[2].contains(QStringLiteral("NoSuchProperty"))) << r.output[2].toStdString();
    EXPECT_TRUE(r.output[3].contains(QStringLiteral("NoSuchProperty"))) << r.output[3].toStdString();
}

} // namespace
