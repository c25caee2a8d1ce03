// Files, pictures and archives of the general component, on real files, pictures written by Qt and cwebp,
// barcodes read back by zbarimg, archives checked by unzip and desktop entries found by xdg-mime.

#include "GeneralTestSupport.h"
#include "QoGenelU.h"

#include "Exceptions.h"
#include "HelperQo.h"
#include "ImageList.h"
#include "Pictures.h"
#include "PngImage.h"
#include "QoDatabaseFixture.h"
#include "StBarCode.h"
#include "TestSupport.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <gtest/gtest.h>

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// The output and exit code of a tool run to its end (at most 30 s).
struct ToolResult {
    int exitCode = -1;
    QByteArray output;
};

// Standard output alone with stdoutOnly (zbarimg reports on standard error that it has no message bus).
ToolResult runTool(const QString& program, const QStringList& args, bool stdoutOnly = false)
{
    QProcess p;
    p.setProcessChannelMode(stdoutOnly ? QProcess::SeparateChannels : QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(2000);
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}

QImage testPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return buffer.data();
}

// A 1 × 1 GIF (Qt writes none).
const QByteArray kGif = QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401"
                                            "003b");

} // namespace

TEST(QoGenelFiles, FileIsPictureGoesByTheExtensionInAnyCase)
{
    const struct {
        const char* name;
        bool picture;
    } cases[] = {{"A.PNG", true}, {"a.tiff", false}, {"x.Jpeg", true}, {"x.wmf", true}, {"x.webp", true},
                 {"x", false},    {"png", false},    {"dir.jpg/x", false}};
    for (const auto& c : cases)
        EXPECT_EQ(qo::FileIsPicture(c.name), c.picture) << c.name;
}

TEST(QoGenelFiles, GetFileHeaderReadsTheByteOrderMark)
{
    TempDir dir;
    const struct {
        QByteArray bytes;
        qo::TQoFileHeader header;
    } cases[] = {{"\xEF\xBB\xBFx", qo::fhUTF8}, {"\xEF\xBB", qo::fhAscii},  {"", qo::fhAscii},
                 {"\xFF\xFE", qo::fhUTF8_LI},    {"\xFE\xFF" "ab", qo::fhUTF8_BI}, {"abc", qo::fhAscii}};
    for (const auto& c : cases) {
        writeBytes(dir.file("h"), c.bytes);
        EXPECT_EQ(qo::GetFileHeader(dir.file("h")), c.header) << c.bytes.toHex().constData();
    }
    EXPECT_THROW(qo::GetFileHeader(dir.file("missing")), EFOpenError);
}

TEST(QoGenelFiles, NameValueFilesAreReadAndTextFilesWrittenInTheAnsiCodePage)
{
    TempDir dir;
    writeBytes(dir.file("a.ini"), "\xEF\xBB\xBF" "Sunucu=127.0.0.1\r\nKullan\xC4\xB1" "c\xC4\xB1=\xC5\x9Fule\r\n");
    TQoGenelCmp g;
    EXPECT_EQ(g.FileLoadToString(dir.file("a.ini"), "SUNUCU"), "127.0.0.1");
    EXPECT_EQ(g.FileLoadToString(dir.file("a.ini"), "kullanıcı"), "şule");
    EXPECT_EQ(g.FileLoadToString(dir.file("a.ini"), "yok"), "");
    EXPECT_EQ(g.FileLoadToString(dir.file("missing.ini"), "Sunucu"), "");

    g.StringSaveToFile("Şişli\nçay\r\nson", dir.file("out.txt"));
    EXPECT_EQ(readBytes(dir.file("out.txt")), QByteArray("\xDE\x69\xFE\x6Ci\r\n\xE7\x61y\r\nson\r\n"));
    // Written back in Windows-1254 without a mark, it reads back through the same rules.
    g.StringSaveToFile("Ad=Çağrı", dir.file("back.ini"));
    EXPECT_EQ(g.FileLoadToString(dir.file("back.ini"), "ad"), "Çağrı");
}

TEST(QoGenelFiles, DeleteFolderRemovesLinksWithoutFollowingThemAndRefusesDangerousFolders)
{
    TempDir dir;
    ScopedProgramFolder program;
    QDir().mkpath(dir.file("outside"));
    writeBytes(dir.file("outside/keep.txt"), "keep");
    QDir().mkpath(dir.file("tree/sub/deeper"));
    writeBytes(dir.file("tree/a.txt"), "a");
    writeBytes(dir.file("tree/sub/deeper/.hidden"), "h");
    ASSERT_TRUE(QFile::link(dir.file("outside"), dir.file("tree/sub/link")));

    EXPECT_TRUE(qo::DeleteFolder(dir.file("tree")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("tree")));
    EXPECT_EQ(readBytes(dir.file("outside/keep.txt")), "keep");

    for (const QString& refused : {QString(), QStringLiteral("  "), QStringLiteral("/"), QDir::homePath(), program.path()})
        EXPECT_FALSE(qo::DeleteFolder(refused)) << refused.toStdString();
    EXPECT_TRUE(QFileInfo::exists(program.path()));
}

TEST(QoGenelFiles, DeleteFolderRefusesEveryFolderThatHoldsTheHomeOrTheProgramFolder)
{
    // The home and the program folder deep inside a temporary folder, so that a folder wrongly deleted is
    // one of the test's own.
    TempDir dir;
    QDir().mkpath(dir.file("people/ali/belgeler"));
    QDir().mkpath(dir.file("apps/qo/bin"));
    QDir().mkpath(dir.file("people2"));
    writeBytes(dir.file("people/ali/belgeler/not.txt"), "not");
    ScopedEnv home("HOME", QFile::encodeName(dir.file("people/ali")));
    qo::setExecutablePath(dir.file("apps/qo/bin/prog"));
    const auto restore = qScopeGuard([] { qo::setExecutablePath(QString()); });
    ASSERT_TRUE(QFile::link(dir.file("people"), dir.file("people-link")));
    ASSERT_TRUE(QFile::link(dir.path(), dir.file("people2/up")));
    const struct {
        const char* folder;
        bool deleted;
    } cases[] = {
        {"people", false},               // the home folder's parent
        {"people/ali/..", false},        // the same, written another way
        {"people2/up/people", false},    // the same, reached through a link
        {"people-link", false},          // a link is never deleted through
        {"apps", false},                 // the program folder's grandparent
        {"apps/qo", false},
        {"apps/qo/bin", false},          // the program folder
        {"people2/up/apps/qo/", false},
        {"", false},                     // the temporary folder itself holds both
        {"people/ali/belgeler", true},   // inside the home folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = dir.path() + u'/' + QString::fromLatin1(c.folder);
        EXPECT_EQ(qo::DeleteFolder(folder), c.deleted);
        EXPECT_EQ(QFileInfo::exists(dir.file("people/ali/belgeler")), !c.deleted);
        EXPECT_TRUE(QFileInfo::exists(dir.file("apps/qo/bin")));
        EXPECT_TRUE(QFileInfo::exists(dir.file("people/ali")));
    }
    // A name that only begins like the home's parent is no parent (its link inside is removed, not followed).
    EXPECT_TRUE(qo::DeleteFolder(dir.file("people2")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("people2")));
    EXPECT_TRUE(QFileInfo::exists(dir.file("people/ali")));
}

TEST(QoGenelFiles, TheDefaultApplicationComesFromTheDesktopEntryXdgMimeNames)
{
    TempDir dir;
    // xdg-mime names an entry only when its program exists.
    writeScript(dir.file("viewer"), "exit 0\n");
    QDir().mkpath(dir.file("bin"));
    writeScript(dir.file("bin/qo-writer"), "exit 0\n");
    ScopedEnv path("PATH", QFile::encodeName(dir.file("bin")) + ":" + qgetenv("PATH"));
    ScopedDesktopDefaults desktop(dir.file("desktop"),
                                  "application/pdf=qo-test-viewer.desktop\napplication/msword=qo-test-writer.desktop\n"
                                  "text/plain=qo-test-shell.desktop;qo-test-viewer.desktop\ntext/csv=qo-test-shell.desktop\n",
                                  {{"qo-test-viewer.desktop", "[Desktop Entry]\nType=Application\nName=Viewer\nExec="
                                                                  + QFile::encodeName(dir.file("viewer")) + " %f\n"},
                                   {"qo-test-writer.desktop", "[Desktop Entry]\nType=Application\nName=Writer\nExec=qo-writer --open %U\n"},
                                   {"qo-test-shell.desktop", "[Desktop Entry]\nType=Application\nName=Kabuk\nExec=sh -c \"cat %f\"\n"}});

    EXPECT_EQ(qo::GetFileDefaultApp(".pdf"), dir.file("viewer"));
    EXPECT_EQ(qo::GetFileDefaultApp(".PDF"), dir.file("viewer"));
    EXPECT_EQ(qo::GetFileDefaultApp(".qzxqv"), "");
    EXPECT_EQ(qo::GetFileDefaultApp(".png"), ""); // a known type without a default
    EXPECT_EQ(qo::GetAssociation("rapor.pdf"), dir.file("viewer"));
    EXPECT_EQ(qo::GetAssociation("belge"), "qo-writer");
    // An entry that puts the document inside an argument is passed over for the next one, and said to be.
    bool refused = true;
    EXPECT_EQ(qo::DefaultAppEntry(".txt", &refused), dir.file("desktop/data/applications/qo-test-viewer.desktop"));
    EXPECT_FALSE(refused);
    EXPECT_EQ(qo::DefaultAppEntry(".csv", &refused), "");
    EXPECT_TRUE(refused);
    EXPECT_EQ(qo::GetFileDefaultApp(".csv"), "");
    EXPECT_EQ(qo::DefaultAppEntry(".png", &refused), "");
    EXPECT_FALSE(refused);
}

TEST(QoGenelFiles, AnExecLineIsExpandedByTheDesktopEntryRulesWithTheDocumentAsOneArgument)
{
    TempDir dir;
    const QString entry = dir.file("qo-test.desktop");
    // A document whose name holds blanks, quotes, a dollar sign and a field code of its own: always one argument,
    // never expanded again.
    const QString doc = dir.file("belge klasörü/it's \"x\" $HOME %f.txt");
    const struct {
        const char* lines; // of the entry after "[Desktop Entry]"
        QStringList command;
    } cases[] = {
        {"Exec=/usr/bin/python3 viewer.py %f", {"/usr/bin/python3", "viewer.py", doc}},
        {"Exec=\"/opt/my apps/viewer\" %U", {"/opt/my apps/viewer", doc}},
        {"Exec=\"/opt/a\\\\\\\\b c/viewer\" %F", {"/opt/a\\b c/viewer", doc}}, // "\\" of the file, then of the quote
        {"Exec=/opt/my\\sapps/viewer %f", {"/opt/my", "apps/viewer", doc}}, // "\s" is a blank, which parts arguments
        {"Exec=viewer --title=%c %f\nName=Görüntüleyici", {"viewer", "--title=Görüntüleyici", doc}},
        {"Exec=viewer \"%f\" %%f", {"viewer", doc, "%f"}}, // a code quoted whole is still the whole argument
        {"Icon=resim\nExec=viewer %i %k %%50 %d %m -x%v %u", {"viewer", "--icon", "resim", entry, "%50", "-x", doc}},
        {"Exec=viewer %i", {"viewer", doc}}, // no icon: nothing; no code for the document: it comes last
        {"Exec=editor --new-window", {"editor", "--new-window", doc}},
        {"Exec=sh -c \"cat \\\\\"\\\\$1\\\\\" > out\" sh %f", {"sh", "-c", "cat \"$1\" > out", "sh", doc}},
        {"Exec=sh -c 'echo \"$1\"' sh %F", {"sh", "-c", "echo \"$1\"", "sh", doc}},
        {"Exec=sh -c \"printf '%%s\\\\n' x\" %f", {"sh", "-c", "printf '%s\\n' x", doc}}, // "\n" stays for the shell
        {"Exec=  viewer   \"\"  %f  ", {"viewer", "", doc}},
        {"Terminal=true\nExec=vim %f", {"x-terminal-emulator", "-e", "vim", doc}},
        {"Terminal=false\nExec=vim %f", {"vim", doc}},
        // A code for the document inside an argument would make the name part of a script or a word: the
        // entry is not used at all.
        {"Exec=viewer --file=%f", {}},
        {"Exec=sh -c \"cat %f > out\"", {}},
        {"Exec=sh -c \"cat '%f' > out\"", {}},
        {"Exec=sh -c 'cat \"%U\"'", {}},
        {"Exec=sh -c cat<%u", {}},
        {"Exec=%f --x", {}}, // the document as the program
        {"Exec=\"viewer %f", {}}, // a quote never closed
        {"Exec=", {}},
        {"Name=Exec yok", {}},
        {"[Desktop Action yeni]\nExec=viewer %f", {}}, // another group
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        writeBytes(entry, "[Desktop Entry]\nType=Application\n" + QByteArray(c.lines) + "\n");
        EXPECT_EQ(qo::DesktopEntryCommand(entry, doc), c.command);
    }
}

TEST(QoGenelFiles, GraphicFromStreamGivesTheMatchingPictureClass)
{
    TempDir dir;
    const QImage picture = testPicture(16, 12);
    writeBytes(dir.file("p.png"), encoded(picture, "PNG"));
    ASSERT_EQ(runTool("cwebp", {"-quiet", "-lossless", dir.file("p.png"), "-o", dir.file("p.webp")}).exitCode, 0);
    const struct {
        const char* what;
        QByteArray bytes;
        const char* className;
    } cases[] = {{"jpeg", encoded(picture, "JPEG"), "TJPEGImage"}, {"ico", encoded(picture, "ICO"), "TIcon"},
                 {"gif", kGif, "TGIFImage"},                        {"png", encoded(picture, "PNG"), "TPngImage"},
                 {"bmp", encoded(picture, "BMP"), "TBitmap"},       {"webp", readBytes(dir.file("p.webp")), "TWebPImage"}};
    for (const auto& c : cases) {
        QBuffer stream;
        stream.setData(c.bytes);
        stream.open(QIODevice::ReadOnly);
        stream.seek(stream.size() / 2); // read from the start whatever the position
        std::unique_ptr<TGraphic> graphic = qo::GraphicFromStream(stream);
        ASSERT_TRUE(graphic) << c.what;
        EXPECT_EQ(graphic->ClassName(), c.className) << c.what;
        EXPECT_FALSE(graphic->Empty()) << c.what;
    }
    QRandomGenerator random(57);
    for (int round = 0; round < 20; ++round) {
        QByteArray noise(64 + round * 37, Qt::Uninitialized);
        for (char& b : noise)
            b = char(random.bounded(256));
        QBuffer stream;
        stream.setData(noise);
        stream.open(QIODevice::ReadOnly);
        EXPECT_EQ(qo::GraphicFromStream(stream), nullptr) << round;
    }
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    EXPECT_EQ(qo::GraphicFromStream(empty), nullptr);
}

TEST(QoGenelFiles, ConvertToJpgLoadsKnownFormatsAndReportsTheRest)
{
    TempDir dir;
    ScopedDialogSeam seam;
    TQoGenelCmp g;
    writeBytes(dir.file("p.png"), encoded(testPicture(30, 20), "PNG"));
    writeBytes(dir.file("p.gif"), kGif);
    writeBytes(dir.file("p.tiff"), "II*\0");

    TJPEGImage jpeg;
    g.ConvertToJPG(dir.file("missing.png"), &jpeg);
    g.ConvertToJPG(dir.file("p.tiff"), &jpeg);
    EXPECT_EQ(seam.texts(), QStringList({"Resim dosyası bulunamadı.", "Tanınmayan resim formatı."}));
    EXPECT_TRUE(jpeg.Empty());
    g.ConvertToJPG(dir.file("p.png"), &jpeg);
    EXPECT_EQ(QSize(jpeg.Width(), jpeg.Height()), QSize(30, 20));
    g.ConvertToJPG(dir.file("p.gif"), &jpeg);
    EXPECT_EQ(QSize(jpeg.Width(), jpeg.Height()), QSize(1, 1));

    g.ConvertToJPG2(dir.file("p.png"), dir.file("out.jpg"));
    EXPECT_EQ(QImageReader(dir.file("out.jpg")).format(), "jpeg");
    g.ConvertToJPG2(dir.file("gone.png"), dir.file("none.jpg"));
    EXPECT_FALSE(QFileInfo::exists(dir.file("none.jpg")));
    EXPECT_EQ(seam.requests.size(), 2);
}

TEST(QoGenelFiles, SaveScaledImageKeepsTheShapeAndTheInputsFormat)
{
    TempDir dir;
    const struct {
        const char* input;
        QSize size;
        QSize limits;
        const char* output;
        bool result;
        QSize expected;
        const char* format; // what the output file holds; nullptr: no file
    } cases[] = {
        {"big.jpg", {4000, 3000}, {800, 800}, "big_s.jpg", true, {800, 600}, "jpeg"},
        {"tall.bmp", {10, 1000}, {100, 100}, "tall_s.bmp", true, {50, 100}, "bmp"},
        {"wide.png", {300, 20}, {100, 100}, "x.jpg", true, {100, 50}, "png"},
        {"p.gif", {}, {100, 100}, "g.jpg", false, {}, nullptr},
        {"zero.png", {20, 20}, {0, 100}, "z.png", false, {}, nullptr},
    };
    for (const auto& c : cases) {
        const QString input = dir.file(c.input);
        if (c.size.isValid())
            writeBytes(input, encoded(testPicture(c.size.width(), c.size.height()), QFileInfo(input).suffix().toUpper().toLatin1().constData()));
        else
            writeBytes(input, kGif);
        TImage32 control;
        TBitmap graphic;
        EXPECT_EQ(qo::SaveScaledImage(c.limits.width(), c.limits.height(), input, dir.file(c.output), &control, &graphic, false),
                  c.result)
            << c.input;
        if (!c.format) {
            EXPECT_FALSE(QFileInfo::exists(dir.file(c.output))) << c.input;
            EXPECT_TRUE(control.Bitmap()->Empty());
            continue;
        }
        QImageReader written(dir.file(c.output));
        EXPECT_EQ(written.format(), c.format) << c.input;
        EXPECT_EQ(written.size(), c.expected) << c.input;
        EXPECT_EQ(QSize(control.Bitmap()->Width(), control.Bitmap()->Height()), c.expected) << c.input;
        EXPECT_EQ(QSize(graphic.Width(), graphic.Height()), c.expected) << c.input;
    }
    // The JPEG is written with progressive scans (a SOF2 marker).
    EXPECT_TRUE(readBytes(dir.file("big_s.jpg")).contains("\xFF\xC2"));

    writeBytes(dir.file("broken.png"), "not a picture");
    EXPECT_FALSE(qo::SaveScaledImage(100, 100, dir.file("broken.png"), dir.file("b.png"), nullptr, nullptr, false));
    EXPECT_THROW(qo::SaveScaledImage(100, 100, dir.file("broken.png"), dir.file("b.png"), nullptr, nullptr, true), Exception);
}

TEST(QoGenelFiles, BarcodesBecomeBase64PngThatAReaderDecodes)
{
    TempDir dir;
    const struct {
        TStBarCodeType type;
        const char* code;
        const char* read;
    } cases[] = {{bcCode128, "ABC-123", "CODE-128:ABC-123"}, {bcEAN_13, "400638133393", "EAN-13:4006381333931"},
                 {bcCode39, "QO57", "CODE-39:QO57"}};
    for (const auto& c : cases) {
        TStBarCode barcode;
        barcode.resize(360, 120);
        barcode.SetBarCodeType(c.type);
        barcode.SetCode(c.code);
        const QString base64 = qo::StBarCodeToBase64(&barcode);
        const QStringList lines = base64.split("\r\n");
        ASSERT_GT(lines.size(), 1) << c.code;
        for (int i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i].size(), 76) << c.code;
        EXPECT_LE(lines.last().size(), 76);
        writeBytes(dir.file("code.png"), QByteArray::fromBase64(base64.toLatin1()));
        const ToolResult zbar = runTool("zbarimg", {"--quiet", dir.file("code.png")}, true);
        EXPECT_EQ(zbar.output.trimmed(), c.read) << c.code;
    }
    TStBarCode refused;
    refused.SetBarCodeType(bcEAN_13);
    refused.SetCode("not digits");
    QImage image(100, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_FALSE(refused.PaintTo(painter, image.rect()));
    EXPECT_FALSE(refused.LastError().isEmpty());
    EXPECT_EQ(qo::StBarCodeToBase64(nullptr), "");
}

TEST(QoGenelFiles, TheDocumentBadgeIsDrawnOncePerCount)
{
    testing_support::TestDatabase db(testing_support::TestDatabase::Sqlite,
                                     {"CREATE TABLE DOSYA (BAGKODU VARCHAR(20))", "INSERT INTO DOSYA VALUES ('7')",
                                      "INSERT INTO DOSYA VALUES ('7')", "INSERT INTO DOSYA VALUES ('7')"});
    TQoGenelCmp g;
    TsAlphaImageList images;
    images.SetWidth(32);
    images.SetHeight(32);
    QPixmap base(32, 32);
    base.fill(Qt::darkGreen);
    images.Add(base);
    QAction action;

    g.MakeFileImageIcon(&db.conn(), "7", &action, &images, 0, 0);
    ASSERT_EQ(images.Count(), 2);
    EXPECT_EQ(action.property("ImageIndex").toInt(), 1);
    const QImage badge = images.Pixmap(1).toImage();
    EXPECT_EQ(QColor(badge.pixel(20, 7)), QColor(Qt::red)) << "the ellipse at the top right, left of the count";
    EXPECT_EQ(badge.pixel(3, 28), base.toImage().pixel(3, 28)) << "the picture elsewhere";

    g.MakeFileImageIcon(nullptr, "7", &action, &images, 0, 3); // the same count given: the same badge
    EXPECT_EQ(images.Count(), 2);
    EXPECT_EQ(action.property("ImageIndex").toInt(), 1);
    g.MakeFileImageIcon(&db.conn(), "8", &action, &images, 0, 0);
    EXPECT_EQ(action.property("ImageIndex").toInt(), 0);
    EXPECT_EQ(g.FileImageIconList.Values("3"), "1");

    g.FileImageIconList.Add("5=bozuk");
    g.MakeFileImageIcon(nullptr, "", &action, &images, 0, 5);
    EXPECT_EQ(action.property("ImageIndex").toInt(), 0);
    g.MakeFileImageIcon(nullptr, "", &action, nullptr, 0, 6); // nothing to draw on
    EXPECT_EQ(action.property("ImageIndex").toInt(), 0);
}

TEST(QoGenelFiles, ZipFilesAndZipFileExtrRoundTripAndRefuseEscapingNames)
{
    TempDir dir;
    QDir().mkpath(dir.file("src/sub"));
    writeBytes(dir.file("src/a.txt"), "alfa");
    writeBytes(dir.file("src/sub/b.txt"), QByteArray(5000, 'b'));
    const QStringList files = {dir.file("src/a.txt"), dir.file("src/sub/b.txt")};

    ASSERT_EQ(qo::ZipFiles(files, dir.file("with.zip"), "gizli", true), 0);
    EXPECT_EQ(runTool("unzip", {"-P", "gizli", "-tq", dir.file("with.zip")}).exitCode, 0);
    EXPECT_NE(runTool("unzip", {"-P", "yanlis", "-tq", dir.file("with.zip")}).exitCode, 0);
    ASSERT_EQ(qo::ZipFileExtr(dir.file("with.zip"), dir.file("out1"), "gizli", true), 0);
    const QString stored = dir.file("out1/") + QDir::cleanPath(dir.file("src/sub/b.txt")).mid(1);
    EXPECT_EQ(readBytes(stored), QByteArray(5000, 'b'));
    EXPECT_NE(qo::ZipFileExtr(dir.file("with.zip"), dir.file("out2"), "yanlis", true), 0);

    ASSERT_EQ(qo::ZipFiles(files, dir.file("bare.zip"), "  ", false), 0);
    const ToolResult listing = runTool("unzip", {"-Z1", dir.file("bare.zip")});
    EXPECT_EQ(listing.output, "a.txt\nb.txt\n");
    ASSERT_EQ(qo::ZipFileExtr(dir.file("bare.zip"), dir.file("out3"), "", false), 0);
    EXPECT_EQ(readBytes(dir.file("out3/a.txt")), "alfa");
    // Without folder names, an archive with folders lands flat.
    ASSERT_EQ(qo::ZipFileExtr(dir.file("with.zip"), dir.file("flat"), "gizli", false), 0);
    EXPECT_EQ(readBytes(dir.file("flat/b.txt")), QByteArray(5000, 'b'));

    ASSERT_EQ(runTool("/usr/bin/python3", {"-c", "import zipfile,sys\n"
                                                 "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
                                                 "    z.writestr('ok.txt','ok')\n"
                                                 "    z.writestr('../escaped.txt','x')\n",
                                           dir.file("evil.zip")})
                  .exitCode,
              0);
    EXPECT_NE(qo::ZipFileExtr(dir.file("evil.zip"), dir.file("target"), "", true), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.file("escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("target/ok.txt")));

    writeBytes(dir.file("damaged.zip"), "PK\x03\x04 not really");
    EXPECT_NE(qo::ZipFileExtr(dir.file("damaged.zip"), dir.file("t2"), "", true), 0);
    EXPECT_NE(qo::ZipFileExtr(dir.file("missing.zip"), dir.file("t3"), "", true), 0);
    EXPECT_NE(qo::ZipFiles({dir.file("missing.txt")}, dir.file("m.zip"), "", true), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.file("m.zip")));
}

TEST(QoGenelFiles, ZipFilesTakesFoldersAndPatternsAndKeepsEmptyFolders)
{
    TempDir dir;
    QDir().mkpath(dir.file("tree/sub/empty"));
    QDir().mkpath(dir.file("tree/bos"));
    QDir().mkpath(dir.file("lone"));
    writeBytes(dir.file("tree/a.txt"), "alfa");
    writeBytes(dir.file("tree/sub/b.log"), "beta");
    writeBytes(dir.file("tree/sub/c.txt"), "gama");
    QFile::link(dir.file("tree"), dir.file("tree/sub/loop")); // a linked folder is not followed
    const QString root = QDir::cleanPath(dir.path()).mid(1) + QLatin1Char('/'); // entry names of the folder

    ASSERT_EQ(qo::ZipFiles({dir.file("tree"), dir.file("lone")}, dir.file("tree.zip"), "gizli", true), 0);
    // python's reader: folder entries end in "/" and carry the directory bit; files stay encrypted.
    const ToolResult listing = runTool("/usr/bin/python3", {"-c", "import zipfile,sys\n"
                                                                 "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                                                                 "    print(i.filename, i.is_dir(), i.flag_bits & 1)\n",
                                                            dir.file("tree.zip")});
    EXPECT_EQ(QString::fromUtf8(listing.output), root + "tree/bos/ True 0\n" + root + "tree/sub/empty/ True 0\n" + root
                                                     + "lone/ True 0\n" + root + "tree/a.txt False 1\n" + root
                                                     + "tree/sub/b.log False 1\n" + root + "tree/sub/c.txt False 1\n");
    EXPECT_EQ(runTool("unzip", {"-P", "gizli", "-tq", dir.file("tree.zip")}).exitCode, 0);
    ASSERT_EQ(qo::ZipFileExtr(dir.file("tree.zip"), dir.file("out"), "gizli", true), 0);
    EXPECT_TRUE(QFileInfo(dir.file("out/") + root + "tree/sub/empty").isDir());
    EXPECT_TRUE(QFileInfo(dir.file("out/") + root + "lone").isDir());
    EXPECT_EQ(readBytes(dir.file("out/") + root + "tree/sub/c.txt"), "gama");

    // Without folder names: the tree's files alone, no folder entries; a pattern takes its folder's matches.
    ASSERT_EQ(qo::ZipFiles({dir.file("tree"), dir.file("lone")}, dir.file("flat.zip"), "", false), 0);
    EXPECT_EQ(runTool("unzip", {"-Z1", dir.file("flat.zip")}).output, "a.txt\nb.log\nc.txt\n");
    ASSERT_EQ(qo::ZipFiles({dir.file("tree/sub/*.txt"), dir.file("tree/?.txt")}, dir.file("pattern.zip"), "", false), 0);
    EXPECT_EQ(runTool("unzip", {"-Z1", dir.file("pattern.zip")}).output, "c.txt\na.txt\n");
    // An archive of one empty folder is an archive still; nothing at all is an error that leaves no file.
    ASSERT_EQ(qo::ZipFiles({dir.file("lone")}, dir.file("lone.zip"), "", true), 0);
    EXPECT_EQ(QString::fromUtf8(runTool("unzip", {"-Z1", dir.file("lone.zip")}).output), root + "lone/\n");
    EXPECT_NE(qo::ZipFiles({dir.file("lone")}, dir.file("none.zip"), "", false), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.file("none.zip")));

    // Two files of one name in different folders cannot both go in without folder names: the call fails
    // (libzip's "file exists") and writes nothing.
    writeBytes(dir.file("tree/sub/a.txt"), "ikinci");
    EXPECT_EQ(qo::ZipFiles({dir.file("tree")}, dir.file("clash.zip"), "", false), 10);
    EXPECT_FALSE(QFileInfo::exists(dir.file("clash.zip")));
    EXPECT_EQ(LastErrorNo, 10);
    EXPECT_TRUE(LastErrorMessage.contains(dir.file("tree/a.txt")) &&
                LastErrorMessage.contains(dir.file("tree/sub/a.txt")))
        << LastErrorMessage.toStdString();
    ASSERT_EQ(qo::ZipFiles({dir.file("tree")}, dir.file("kept.zip"), "", true), 0);
    EXPECT_TRUE(LastErrorMessage.isEmpty());
    const QString kept = QString::fromUtf8(runTool("unzip", {"-Z1", dir.file("kept.zip")}).output);
    EXPECT_TRUE(kept.contains(root + "tree/a.txt\n") && kept.contains(root + "tree/sub/a.txt\n")) << kept.toStdString();
}
