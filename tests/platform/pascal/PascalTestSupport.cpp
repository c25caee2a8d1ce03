#include "PascalTestSupport.h"

#include "Classes.h"

#include <QDir>
#include <QFile>

namespace pascal_test {

void PrintTo(const Message& m, std::ostream* os)
{
    *os << m.kind.toStdString() << " (" << m.row << ":" << m.col << "): " << m.text.toStdString();
}

std::vector<Message> Compiled::errors() const
{
    std::vector<Message> out;
    for (const Message& m : messages)
        if (m.kind == u"Error")
            out.push_back(m);
    return out;
}

Compiled compileWith(TPSScript& script, const QString& text)
{
    script.Script()->SetText(text);
    Compiled result;
    result.ok = script.Compile();
    for (int i = 0; i < script.CompilerMessageCount(); ++i) {
        const TPSPascalCompilerMessage* m = script.CompilerMessages(i);
        result.messages.push_back({m->KindName(), m->Text(), m->Row(), m->Col()});
    }
    return result;
}

Compiled compile(const QString& text, const Declare& declare)
{
    TPSScript script;
    script.SetUsePreProcessor(true);
    script.OnCompImport = [&](QObject*, TPSPascalCompiler* x) {
        x->AddFunction(QString::fromLatin1(kPrintDeclaration));
        if (declare)
            declare(x);
    };
    return compileWith(script, text);
}

QString testDir()
{
    return QStringLiteral(QO_PASCAL_TEST_DIR);
}

QString readTestFile(const QString& relativePath)
{
    QFile file(testDir() + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QStringList pasFiles(const QString& folder)
{
    QDir dir(testDir() + QLatin1Char('/') + folder);
    return dir.entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name);
}

} // namespace pascal_test
