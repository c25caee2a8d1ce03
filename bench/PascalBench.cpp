// The script interpreter against Free Pascal and python3 on the same loops (bench/pascal/loops.pas and
// loops.py), and the compile speed against fpc's syntax-only run. Prints the times and ratios of one run.
// Targets: the interpreter's run no slower than python3's and at most 30 times fpc's; our compile of the
// same text no slower than "fpc -s".

#include "Classes.h"
#include "ExtCtrls.h"
#include "FormatSettings.h"
#include "PSExec.h"
#include "PSMetaBridge.h"
#include "PSScript.h"
#include "PSStdImports.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const char* const kHeader = "program p; {$mode delphiunicode} uses cwstring, SysUtils, Math, Variants, StrUtils, "
                            "DateUtils, Classes, OraclePrelude;\n";

QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Runs a program, gives its wall time in ms (-1 when it failed).
qint64 timed(const QString& program, const QStringList& args, const QString& dir, QString* output = nullptr)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return -1;
    }
    const qint64 ms = t.elapsed();
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return ms;
}

bool writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

struct OurTimes {
    qint64 compileMs = -1;
    qint64 runMs = -1;
    QStringList output;
};

OurTimes runOurs(const QString& text, bool run)
{
    OurTimes r;
    TPSScript script;
    script.OnCompImport = [](QObject*, TPSPascalCompiler* x) { x->AddFunction(QStringLiteral("procedure Print(const S: string);")); };
    script.Script()->SetText(text);
    QElapsedTimer t;
    t.start();
    if (!script.Compile()) {
        std::fprintf(stderr, "our compile failed: %s\n",
                     script.CompilerMessageCount() ? qPrintable(script.CompilerMessages(0)->MessageToString()) : "");
        return r;
    }
    r.compileMs = t.elapsed();
    if (!run)
        return r;
    QStringList* out = &r.output;
    script.Exec()->RegisterFunction(QStringLiteral("Print"), [out](TPSHostCall& c) { out->push_back(c.String(0)); });
    t.restart();
    if (!script.Execute())
        std::fprintf(stderr, "our run failed: %s\n", qPrintable(script.ExecErrorToString()));
    r.runMs = t.elapsed();
    return r;
}

// The object loops (objects.pas): a TStringList of the standard imports and a Q_PROPERTY of a TTimer read and
// written through the meta-object bridge.
qint64 runObjects(QStringList& output)
{
    TTimer timer;
    pascal::meta::PropertyShape interval;
    for (const auto& p : pascal::meta::Describe(TTimer::staticMetaObject).properties)
        if (p.name == QLatin1String("Interval"))
            interval = p;
    TPSScript script;
    script.OnCompImport = [](QObject*, TPSPascalCompiler* x) {
        x->AddFunction(QStringLiteral("procedure Print(const S: string);"));
        DeclareStandardClasses(x);
        TPSCompileTimeClass* k = x->AddClass(x->FindClass(QStringLiteral("TObject")), QStringLiteral("TTimer"));
        k->SetMetaObject(&TTimer::staticMetaObject);
        k->RegisterProperty(QStringLiteral("Interval"), QStringLiteral("Integer"), iptRW);
        x->AddRegisteredVariable(QStringLiteral("T"), QStringLiteral("TTimer"), false);
    };
    script.Script()->SetText(readFile(QString::fromUtf8(QO_PASCAL_BENCH_DIR) + QStringLiteral("/objects.pas")));
    if (!script.Compile()) {
        std::fprintf(stderr, "objects.pas does not compile\n");
        return -1;
    }
    BindStandardClasses(script.Exec());
    script.Exec()->RegisterProperty(QStringLiteral("TTimer"), QStringLiteral("Interval"), pascal::meta::PropertyReader(interval),
                                    pascal::meta::PropertyWriter(interval));
    script.Exec()->RegisterFunction(QStringLiteral("Print"), [&output](TPSHostCall& c) { output.push_back(c.String(0)); });
    script.OnExecute = [&timer](TPSScript* s) { s->Exec()->SetVarToInstance(QStringLiteral("T"), &timer); };
    QElapsedTimer t;
    t.start();
    if (!script.Execute()) {
        std::fprintf(stderr, "objects.pas failed: %s\n", qPrintable(script.ExecErrorToString()));
        return -1;
    }
    return t.elapsed();
}

QString generatedScript(int lines)
{
    QString text = QStringLiteral("var I, Total: Integer; S: string;\n");
    for (int p = 0; p < lines / 10; ++p)
        text += QStringLiteral("procedure P%1(A: Integer);\nvar K: Integer;\nbegin\n  K := A * %1;\n"
                               "  if K mod 3 = 0 then Total := Total + K else Total := Total - 1;\n"
                               "  S := S + IntToStr(K);\n  for K := 1 to 3 do\n    Inc(Total);\n  Total := Total + Length(S);\nend;\n")
                    .arg(p);
    text += QStringLiteral("begin\n  Total := 0;\n  P0(1);\nend.\n");
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FormatSettings = TFormatSettings::Invariant();
    // "bench_pascal FILE.pas": only the interpreter on that file (for profiling one loop at a time)
    const bool single = argc > 1;
    const QString source = single ? QString::fromLocal8Bit(argv[1]) : (QString::fromUtf8(QO_PASCAL_BENCH_DIR) + QStringLiteral("/loops.pas"));
    const QString text = readFile(source);
    if (text.isEmpty()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(source));
        return 1;
    }
    if (single) {
        const OurTimes ours = runOurs(text, true);
        std::printf("interpreter: compile %lld ms, run %lld ms (%s)\n", ours.compileMs, ours.runMs,
                    qPrintable(ours.output.join(u' ')));
        return ours.runMs >= 0 ? 0 : 1;
    }
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pascal-bench-XXXXXX"));
    const OurTimes ours = runOurs(text, true);
    std::printf("interpreter: compile %lld ms, run %lld ms (%s)\n", ours.compileMs, ours.runMs, qPrintable(ours.output.join(u' ')));

    const QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    qint64 fpcMs = -1;
    qint64 fpcSyntaxMs = -1;
    if (!fpc.isEmpty() && dir.isValid()) {
        writeFile(dir.filePath(QStringLiteral("p.pas")), QString::fromLatin1(kHeader) + text);
        const QStringList common = {QStringLiteral("-Mdelphiunicode"), QStringLiteral("-Fu") + QString::fromUtf8(QO_PASCAL_PRELUDE_DIR),
                                    QStringLiteral("-FU") + dir.path(), QStringLiteral("-FE") + dir.path()};
        if (timed(fpc, common + QStringList{QStringLiteral("-O2"), QStringLiteral("-Cr"), QStringLiteral("p.pas")}, dir.path()) >= 0) {
            QString out;
            fpcMs = timed(dir.filePath(QStringLiteral("p")), {}, dir.path(), &out);
            std::printf("fpc -O2 -Cr: run %lld ms (%s)\n", fpcMs, qPrintable(out.split(u'\n').join(u' ')));
        }
        fpcSyntaxMs = timed(fpc, common + QStringList{QStringLiteral("-s"), QStringLiteral("p.pas")}, dir.path());
        std::printf("fpc -s of loops.pas: %lld ms\n", fpcSyntaxMs);
        const QString big = generatedScript(5000);
        writeFile(dir.filePath(QStringLiteral("big.pas")), QString::fromLatin1(kHeader).replace(QStringLiteral("program p"), QStringLiteral("program big")) + big);
        const qint64 bigFpc = timed(fpc, common + QStringList{QStringLiteral("-s"), QStringLiteral("big.pas")}, dir.path());
        const OurTimes bigOurs = runOurs(big, false);
        std::printf("5,000-line script: our compile %lld ms, fpc -s %lld ms\n", bigOurs.compileMs, bigFpc);
    } else {
        std::printf("fpc not found: its figures are left out\n");
    }
    QString pyOut;
    const qint64 pyMs = timed(QStringLiteral("/usr/bin/python3"), {QString::fromUtf8(QO_PASCAL_BENCH_DIR) + QStringLiteral("/loops.py")}, dir.path(), &pyOut);
    std::printf("python3: run %lld ms (%s)\n", pyMs, qPrintable(pyOut.split(u'\n').join(u' ')));
    if (pyMs > 0 && ours.runMs >= 0)
        std::printf("interpreter / python3: %.2f (target <= 1)\n", double(ours.runMs) / double(pyMs));
    if (fpcMs > 0 && ours.runMs >= 0)
        std::printf("interpreter / fpc: %.1f (target <= 30)\n", double(ours.runMs) / double(fpcMs));
    if (fpcSyntaxMs > 0 && ours.compileMs >= 0)
        std::printf("our compile / fpc -s: %.2f (target <= 1)\n", double(ours.compileMs) / double(fpcSyntaxMs));

    QStringList objectsOut;
    const qint64 objectsMs = runObjects(objectsOut);
    std::printf("objects (TStringList, Q_PROPERTY): run %lld ms (%s)\n", objectsMs, qPrintable(objectsOut.join(u' ')));
    QString pyObjectsOut;
    const qint64 pyObjectsMs = timed(QStringLiteral("/usr/bin/python3"), {QString::fromUtf8(QO_PASCAL_BENCH_DIR) + QStringLiteral("/objects.py")},
                                     dir.path(), &pyObjectsOut);
    std::printf("python3 objects: run %lld ms (%s)\n", pyObjectsMs, qPrintable(pyObjectsOut));
    if (pyObjectsMs > 0 && objectsMs >= 0)
        std::printf("objects / python3: %.2f (target <= 2)\n", double(objectsMs) / double(pyObjectsMs));
    return 0;
}
