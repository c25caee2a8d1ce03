// The digest list (SHA256SUMS) that runs write beside their backup files, read by sha256sum itself: awkward names,
// lines replaced in place, streamed digests of files larger than the buffer, and a list that stays whole when
// writing fails.

#include "DigestList.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <cerrno>
#include <sys/stat.h>

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// What sha256sum says of Folder's list (-c --strict), and its exit code.
QString checkWithSha256sum(const QString& Folder, int& Code)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(Folder);
    p.start(QStringLiteral("sha256sum"), {QStringLiteral("-c"), QStringLiteral("--strict"), QStringLiteral("SHA256SUMS")});
    Code = p.waitForFinished(60000) ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

// sha256sum's own line for File (run in Folder, File relative to it).
QByteArray sha256sumLine(const QString& Folder, const QString& File)
{
    QProcess p;
    p.setWorkingDirectory(Folder);
    p.start(QStringLiteral("sha256sum"), {QStringLiteral("--"), File});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

} // namespace

TEST(DigestList, LinesOfAwkwardNamesAreSha256sumsOwnAndReadBack)
{
    TempDir dir;
    const QStringList names{"ERP.fbk",       "ad boşluklu.zip", "alt1/ERP.fbk", "alt2/ERP.fbk", "ters\\bölü.Sql",
                            "satır\nsonu.nbk", "dön\rüş.mdb",    "  başta boşluk", "yıldız*.zip"};
    for (const QString& name : names) {
        QDir().mkpath(QFileInfo(dir.file(name)).path());
        writeBytes(dir.file(name), name.toUtf8());
        const engine::FileDigest digest = engine::Sha256OfFile(dir.file(name));
        ASSERT_EQ(digest.Error, 0) << name.toStdString();
        const QByteArray line = engine::DigestLineText(name, digest.Hex);
        // The same bytes as sha256sum writes for the file.
        EXPECT_EQ(line, sha256sumLine(dir.path(), name)) << name.toStdString();
        const std::optional<engine::DigestLine> back = engine::ParseDigestLine(line.chopped(1));
        ASSERT_TRUE(back) << name.toStdString();
        EXPECT_EQ(back->Path, name);
        EXPECT_EQ(back->Hex, digest.Hex);
        ASSERT_EQ(engine::PutDigestLine(dir.path(), name, digest.Hex), 0);
    }
    int code = -1;
    const QString said = checkWithSha256sum(dir.path(), code);
    EXPECT_EQ(code, 0) << said.toStdString();
    EXPECT_EQ(engine::ParseDigestList(readBytes(dir.file("SHA256SUMS"))).size(), names.size());
    EXPECT_EQ(engine::DigestInList(dir.path(), "alt2/ERP.fbk"), engine::Sha256OfFile(dir.file("alt2/ERP.fbk")).Hex);
    EXPECT_EQ(engine::DigestInList(dir.path(), "ERP"), QString());

    // A later run's line replaces each one in place, also in a list whose lines have come to end in CR LF.
    writeBytes(dir.file("SHA256SUMS"), readBytes(dir.file("SHA256SUMS")).replace("\n", "\r\n"));
    const QString later(64, u'a');
    for (const QString& name : names)
        ASSERT_EQ(engine::PutDigestLine(dir.path(), name, later), 0) << name.toStdString();
    const QList<engine::DigestLine> replaced = engine::ParseDigestList(readBytes(dir.file("SHA256SUMS")));
    EXPECT_EQ(replaced.size(), names.size());
    for (const engine::DigestLine& line : replaced)
        EXPECT_EQ(line.Hex, later) << line.Path.toStdString();

    // What is not a line of sha256sum's is not read as one.
    for (const char* text : {"", "# not a line", "abc  x", "Z123456789012345678901234567890123456789012345678901234567890123  x",
                             "0123456789012345678901234567890123456789012345678901234567890123 x",
                             "0123456789012345678901234567890123456789012345678901234567890123  ",
                             "\\0123456789012345678901234567890123456789012345678901234567890123  a\\qb"})
        EXPECT_FALSE(engine::ParseDigestLine(text)) << text;
    const auto binary =
        engine::ParseDigestLine("0123456789ABCDEF012345678901234567890123456789012345678901234567 *ERP.fbk");
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->Hex, "0123456789abcdef012345678901234567890123456789012345678901234567");
}

TEST(DigestList, ALaterLineReplacesItsPathInPlaceAndKeepsEveryOtherLine)
{
    TempDir dir;
    const QString a(64, u'a'), b(64, u'b'), c(64, u'c');
    writeBytes(dir.file("SHA256SUMS"), "# elle yazılmış not\n" + engine::DigestLineText("x.nbk", a) +
                                           engine::DigestLineText("y.nbk", b) + engine::DigestLineText("x.nbk", a));
    ASSERT_EQ(engine::PutDigestLine(dir.path(), "x.nbk", c), 0);
    ASSERT_EQ(engine::PutDigestLine(dir.path(), "z.nbk", a), 0);
    EXPECT_EQ(readBytes(dir.file("SHA256SUMS")), "# elle yazılmış not\n" + engine::DigestLineText("x.nbk", c) +
                                                     engine::DigestLineText("y.nbk", b) +
                                                     engine::DigestLineText("z.nbk", a));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"SHA256SUMS"}); // no temporary left
}

TEST(DigestList, AListThatCannotBeWrittenStaysAsItWasWithoutATemporaryFile)
{
    TempDir dir;
    const QString a(64, u'a');
    // A folder in the list's place, and a folder that is not there.
    QDir().mkpath(dir.file("klasör/SHA256SUMS"));
    EXPECT_EQ(engine::PutDigestLine(dir.file("klasör"), "x.zip", a), EISDIR);
    EXPECT_EQ(QDir(dir.file("klasör")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"SHA256SUMS"});
    EXPECT_EQ(engine::PutDigestLine(dir.file("yok"), "x.zip", a), ENOENT);
    // A file being read that is no regular file is refused, not waited on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("fifo")).constData(), 0600), 0);
    EXPECT_EQ(engine::Sha256OfFile(dir.file("fifo")).Error, EINVAL);
    EXPECT_EQ(engine::Sha256OfFile(dir.file("yok.zip")).Error, ENOENT);
    EXPECT_EQ(engine::Sha256OfFile(dir.path()).Error, EISDIR);
}

TEST(DigestList, FilesLargerThanTheBufferAndEmptyOnesDigestAsSha256sumDoes)
{
    TempDir dir;
    QByteArray big(9 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 3);
    writeBytes(dir.file("büyük.fbk"), big);
    writeBytes(dir.file("boş.fbk"), QByteArray());
    for (const char* name : {"büyük.fbk", "boş.fbk"}) {
        const engine::FileDigest digest = engine::Sha256OfFile(dir.file(name));
        EXPECT_EQ(engine::DigestLineText(name, digest.Hex), sha256sumLine(dir.path(), name)) << name;
    }
    int calls = 0;
    EXPECT_EQ(engine::Sha256OfFile(dir.file("büyük.fbk"), [&calls] { return ++calls > 1; }).Error, ECANCELED);
}
