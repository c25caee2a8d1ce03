// The unit generator in check mode, on a copy of the generator, the descriptions and the generated units: an
// edit is named, a faulty description stops it. (That the committed tree itself checks clean is the ctest
// edoc.GeneratedUnitsAreCurrent, run on the tree in place.)

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class EDocGenerator : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTree.isValid());
        const QDir source(QString::fromUtf8(QO_SOURCE_DIR));
        copyFolder(source.filePath(QStringLiteral("scripts/edocgen")), path(QStringLiteral("scripts/edocgen")), "*.py");
        copyFolder(source.filePath(QStringLiteral("qolib/edoc")), path(QStringLiteral("qolib/edoc")), "*");
        copyFolder(source.filePath(QStringLiteral("qolib/edoc/services")), path(QStringLiteral("qolib/edoc/services")),
                   "*.edoc");
        const QString schemas = QStringLiteral("tests/qolib/edoc/schemas");
        for (const QString& unit : QDir(source.filePath(schemas)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            copyFolder(source.filePath(schemas + QLatin1Char('/') + unit), path(schemas + QLatin1Char('/') + unit), "*.xsd");
    }

    QString path(const QString& relative) const { return QDir(FTree.path()).filePath(relative); }

    static void copyFolder(const QString& from, const QString& to, const char* pattern)
    {
        QDir().mkpath(to);
        for (const QString& name : QDir(from).entryList({QLatin1String(pattern)}, QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name))) << name.toStdString();
    }

    // Replaces the first occurrence of from by to in the copied file.
    void edit(const QString& relative, const QByteArray& from, const QByteArray& to)
    {
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        const qsizetype at = text.indexOf(from);
        ASSERT_GE(at, 0) << from.constData();
        text.replace(at, from.size(), to);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // Runs the copied generator in check mode; returns its exit code and leaves its error text in FErrors.
    int check()
    {
        QProcess p;
        p.start(QStringLiteral(QO_PYTHON3), {path(QStringLiteral("scripts/edocgen/generate.py")), QStringLiteral("--check")});
        EXPECT_TRUE(p.waitForFinished(60000));
        FErrors = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QTemporaryDir FTree;
    QString FErrors;
};

} // namespace

TEST_F(EDocGenerator, AnEditedUnitOrDescriptionIsNamed)
{
    struct Case {
        const char* file;
        QByteArray from, to;
        const char* named;
    };
    const Case cases[] = {
        {"qolib/edoc/AutServis_SUPER.cpp", "\"Login\"", "\"Logon\"", "qolib/edoc/AutServis_SUPER.cpp"},
        {"qolib/edoc/services/AutServis_SUPER.edoc", "prop EMail string opt", "prop EMails string opt",
         "qolib/edoc/AutServis_SUPER.h"},
        {"tests/qolib/edoc/schemas/AutServis_SUPER/none.xsd", "name=\"EMail\"", "name=\"EMaill\"",
         "tests/qolib/edoc/schemas/AutServis_SUPER/none.xsd"},
        // Fewer registration pieces leave a generated source that no description gives.
        {"qolib/edoc/services/EArsivServis_IZIBIZ.edoc", "pieces 2", "pieces 1",
         "qolib/edoc/EArsivServis_IZIBIZ_Types2.cpp is generated but no description gives it"},
    };
    for (const Case& c : cases) {
        edit(QLatin1String(c.file), c.from, c.to);
        EXPECT_EQ(check(), 1) << c.file;
        EXPECT_TRUE(FErrors.contains(QLatin1String(c.named))) << FErrors.toStdString();
        edit(QLatin1String(c.file), c.to, c.from);
        EXPECT_EQ(check(), 0) << FErrors.toStdString();
    }
}

TEST_F(EDocGenerator, AFaultyDescriptionStopsItWithFileAndLine)
{
    struct Case {
        QByteArray from, to;
        const char* says;
        const char* unit = "AutServis_SUPER";
    };
    const Case cases[] = {
        {"expect operations 1 classes 6", "expect operations 1 classes 7", "AutServis_SUPER.edoc:2: expected"},
        {"literal 2 external 0", "literal 2 external 1", "AutServis_SUPER.edoc:2: expected"},
        {"prop accessToken string opt", "prop accessToken AccessTicket opt", "AccessTicket is not declared"},
        {"prop accessToken string opt", "prop delete string opt", "delete is a C++ keyword"},
        {"class loginResponse base LoginResponseType", "class loginResponse base LoginResponseTyp",
         "the base LoginResponseTyp is not a class"},
        // Names that fold to the same C++ identifier.
        {"  prop COMPANYLİST Array_Of_MaliMusavirList opt list unq\n",
         "  prop COMPANYLİST Array_Of_MaliMusavirList opt list unq\n  prop COMPANYLIST string opt unq\n",
         "the member COMPANYLIST of MoneyCardResponse clashes", "EFaturaServis_EDM"},
        {"  member sarjanlık\n", "  member sarjanlık\n  member sarjanlik\n", "sarjanlik is declared twice (or clashes",
         "EFaturaServis_EDM"},
        {"header vfHeader2 vfHeader", "header LoginRequest2 vfHeader", "LoginRequest2 is not a header class",
         "EFaturaServis_EDM"},
        // Names the generated code declares in the unit's namespace.
        {"class ServiceFaultType base", "class InitializeUnit base", "the type InitializeUnit takes a name the unit's"},
        {"class LoginResponseType base", "class registration base", "the type registration takes a name"},
        {"class LoginRequestType base", "class prop base", "the type prop takes a name"},
        {"port IAuthServicePortType", "port info", "the port info takes a name"},
        // A fault is thrown by value: an object it holds must be copyable as a whole.
        {"  prop RequestFaultResponse REQUEST_ERRORType unq", "  prop RequestFaultResponse REQUEST_RETURNType unq",
         "a fault class is thrown by value", "EArsivServis_IZIBIZ"},
    };
    for (const Case& c : cases) {
        const QString file = QStringLiteral("qolib/edoc/services/%1.edoc").arg(QLatin1String(c.unit));
        edit(file, c.from, c.to);
        EXPECT_EQ(check(), 1) << c.says;
        EXPECT_TRUE(FErrors.contains(QString::fromUtf8(c.says))) << FErrors.toStdString();
        EXPECT_TRUE(FErrors.contains(QRegularExpression(QStringLiteral("%1\\.edoc:\\d+: ").arg(QLatin1String(c.unit)))))
            << FErrors.toStdString();
        edit(file, c.to, c.from);
    }
    EXPECT_EQ(check(), 0) << FErrors.toStdString();
}
