#include "QoGenelFiles.h"
#include "QoGenelU.h"

#include "AtomicFile.h"
#include "Classes.h"
#include "Codec.WebP.h"
#include "DosyaSayisi.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "ExecutablePath.h"
#include "HelperQo.h"
#include "ImageList.h"
#include "Pictures.h"
#include "PngImage.h"
#include "StBarCode.h"
#include "ZipReader.h"
#include "ZipWriter.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <optional>
#include <utility>

namespace {

QString lowerSuffix(const QString& FileName)
{
    const QString suffix = QFileInfo(FileName).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toLower();
}

// Removes Path (a file, a link or a folder tree) without following links. False when anything stayed.
bool removeTree(const QString& Path)
{
    const QFileInfo info(Path);
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(Path);
    bool ok = true;
    const QDir dir(Path);
    const QFileInfoList children =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& child : children)
        ok = removeTree(child.filePath()) && ok;
    return QDir().rmdir(Path) && ok;
}

// The keys of a desktop entry's main group that opening a document needs.
struct DesktopEntry {
    QString Exec, Name, Icon;
    bool Terminal = false; // the program runs in a terminal window
};

// The desktop's terminal emulator, which runs the programs of entries with "Terminal=true" as "-e program
// arguments...", as every terminal emulator of the system's alternatives takes them.
const QString kTerminalEmulator = QStringLiteral("x-terminal-emulator");

// Text with every Lead character and the one after it replaced by what Expand gives for that character (a
// Lead at the very end stays as it is).
template <class Expander>
QString expandAfter(const QString& Text, QChar Lead, Expander Expand)
{
    QString out;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text.at(i) != Lead || i + 1 == Text.size())
            out += Text.at(i);
        else
            out += Expand(Text.at(++i));
    }
    return out;
}

// A desktop entry's value with the escapes of its string type resolved (\s \n \t \r \\).
QString desktopEntryValue(const QString& Raw)
{
    return expandAfter(Raw, u'\\', [](QChar C) -> QString {
        switch (C.unicode()) {
        case u's': return QStringLiteral(" ");
        case u'n': return QStringLiteral("\n");
        case u't': return QStringLiteral("\t");
        case u'r': return QStringLiteral("\r");
        case u'\\': return QStringLiteral("\\");
        default: return QString(u'\\') + C; // left for the Exec line's own quoting
        }
    });
}

// Calls Take with each key and raw value of group Group ("[Desktop Entry]") of a desktop-entry style file
// (desktop entries, association lists); Take returns false to stop. Nothing when the file cannot be read.
template <class Visitor>
void forEachGroupKey(const QString& FileName, QStringView Group, Visitor Take)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == Group;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inGroup && eq >= 0 && !Take(line.left(eq).trimmed(), line.mid(eq + 1).trimmed()))
            return;
    }
}

// The Exec, Name, Icon and Terminal keys of the "[Desktop Entry]" group (localised variants aside); empty when
// the file cannot be read.
DesktopEntry readDesktopEntry(const QString& EntryFile)
{
    DesktopEntry entry;
    forEachGroupKey(EntryFile, u"[Desktop Entry]", [&entry](const QString& Key, const QString& Raw) {
        if (Key == QLatin1String("Exec"))
            entry.Exec = desktopEntryValue(Raw);
        else if (Key == QLatin1String("Name"))
            entry.Name = desktopEntryValue(Raw);
        else if (Key == QLatin1String("Icon"))
            entry.Icon = desktopEntryValue(Raw);
        else if (Key == QLatin1String("Terminal"))
            entry.Terminal = Raw == QLatin1String("true");
        return true;
    });
    return entry;
}

// The arguments of an Exec line: separated by blanks; an argument in double quotes keeps its blanks, and in
// it a backslash before "\"", "\\", "$" or "`" stands for that character (before any other it is kept, as a
// shell keeps it); single quotes (which many entries use for "sh -c '...'") keep everything up to the next
// one. No field code is expanded here. std::nullopt for a quote that is never closed.
std::optional<QStringList> splitExecLine(const QString& Exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    for (qsizetype i = 0; i < Exec.size(); ++i) {
        const QChar c = Exec.at(i);
        if (c == u' ' || c == u'\t') {
            if (inArgument)
                arguments << std::exchange(current, QString());
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == u'"' || c == u'\'') {
            qsizetype j = i + 1;
            for (; j < Exec.size() && Exec.at(j) != c; ++j) {
                if (c == u'"' && Exec.at(j) == u'\\' && j + 1 < Exec.size()
                    && QStringView(u"\"`$\\").contains(Exec.at(j + 1)))
                    ++j;
                current += Exec.at(j);
            }
            if (j >= Exec.size())
                return std::nullopt;
            i = j;
        } else {
            current += c;
        }
    }
    if (inArgument)
        arguments << current;
    return arguments;
}

// The desktop entry file of a desktop file ID ("vendor-app.desktop" may also stand in a folder "vendor");
// empty when none is installed.
QString desktopEntryFile(const QString& Id)
{
    if (Id.isEmpty() || Id.contains(u'/') || !Id.endsWith(QLatin1String(".desktop")))
        return {};
    QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, Id);
    for (qsizetype dash = Id.indexOf(u'-'); file.isEmpty() && dash > 0; dash = Id.indexOf(u'-', dash + 1))
        file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, QString(Id).replace(dash, 1, u'/'));
    return file;
}

// Argument with its field codes expanded for Document (see DesktopEntryCommand). An argument that is one code
// of a list (%F, %U) or of an icon (%i) is handled by the caller.
QString expandFieldCodes(const QString& Argument, const QString& Document, const DesktopEntry& Entry,
                         const QString& EntryFile)
{
    return expandAfter(Argument, u'%', [&](QChar C) -> QString {
        switch (C.unicode()) {
        case u'f': case u'F': case u'u': case u'U': return Document;
        case u'c': return Entry.Name;
        case u'k': return EntryFile;
        case u'%': return QStringLiteral("%");
        default: return {}; // %i inside an argument, the deprecated codes and unknown ones stand for nothing
        }
    });
}

// True when Argument holds a code for the document (%f, %F, %u, %U) beside other text. Such a code counts only
// as a whole argument: inside one ("sh -c 'cat %f'") the document's name would become part of a script.
bool documentCodeInsideArgument(const QString& Argument)
{
    for (qsizetype i = 0; i + 1 < Argument.size(); ++i)
        if (Argument.at(i) == u'%' && QStringView(u"fFuU").contains(Argument.at(++i)) && Argument.size() != 2)
            return true;
    return false;
}

// Entry's Exec line as a command for Document, without a terminal: see DesktopEntryCommand. Empty when the line
// names no program or a code for the document stands inside an argument (then Refused is set).
QStringList execCommand(const DesktopEntry& Entry, const QString& EntryFile, const QString& Document, bool& Refused)
{
    Refused = false;
    const std::optional<QStringList> arguments = splitExecLine(Entry.Exec);
    if (!arguments || arguments->isEmpty())
        return {};
    static const QStringList dropped = {QStringLiteral("%d"), QStringLiteral("%D"), QStringLiteral("%n"),
                                        QStringLiteral("%N"), QStringLiteral("%v"), QStringLiteral("%m")};
    static const QStringList documentCodes = {QStringLiteral("%f"), QStringLiteral("%F"), QStringLiteral("%u"),
                                              QStringLiteral("%U")};
    QStringList command;
    bool used = false;
    for (qsizetype i = 0; i < arguments->size(); ++i) {
        const QString& argument = arguments->at(i);
        if (documentCodeInsideArgument(argument) || (i == 0 && documentCodes.contains(argument))) {
            Refused = true; // the document's name would be read as code, or run as the program
            return {};
        }
        if (i > 0 && argument == QLatin1String("%i")) {
            if (!Entry.Icon.isEmpty())
                command << QStringLiteral("--icon") << Entry.Icon;
        } else if (i > 0 && dropped.contains(argument)) {
            continue;
        } else {
            used = used || documentCodes.contains(argument);
            command << expandFieldCodes(argument, Document, Entry, EntryFile);
        }
    }
    if (command.first().isEmpty())
        return {};
    if (!used && !Document.isEmpty())
        command << Document;
    return command;
}

// True when Program (a path, or a name to be found on PATH) can be started.
bool programRuns(const QString& Program)
{
    if (Program.isEmpty())
        return false;
    if (!Program.contains(u'/'))
        return !QStandardPaths::findExecutable(Program).isEmpty();
    const QFileInfo info(Program);
    return info.isFile() && info.isExecutable();
}

// True when the program that EntryFile's Exec line names can be started, and for an entry that runs in a
// terminal, the terminal emulator too. Refused is set when the line puts a code for the document inside an
// argument (the entry is never used then).
bool desktopEntryRuns(const QString& EntryFile, bool& Refused)
{
    const DesktopEntry entry = readDesktopEntry(EntryFile);
    const QString program = execCommand(entry, EntryFile, QString(), Refused).value(0);
    return programRuns(program) && (!entry.Terminal || programRuns(kTerminalEmulator));
}

// The default application of MimeType by the desktop's association lists ("mimeapps.list", the current
// desktops' own "<desktop>-mimeapps.list" first, in the user's and the system's configuration folders, then
// in the applications folders): the first installed entry of the first list that names the type under
// "[Default Applications]" and whose program can be started. Empty when none does; Refused is set when an
// entry named was passed over because its Exec line puts a code for the document inside an argument.
QString mimeAppsDefault(const QString& MimeType, bool& Refused)
{
    QStringList names;
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        names << desktop.toLower() + QStringLiteral("-mimeapps.list");
    names << QStringLiteral("mimeapps.list");
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)
                                + QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& folder : folders) {
        for (const QString& name : names) {
            QString found;
            forEachGroupKey(folder + u'/' + name, u"[Default Applications]", [&](const QString& Key, const QString& Value) {
                if (Key != MimeType)
                    return true;
                for (const QString& id : Value.split(u';', Qt::SkipEmptyParts)) {
                    const QString entry = desktopEntryFile(id.trimmed());
                    bool refused = false;
                    if (!entry.isEmpty() && desktopEntryRuns(entry, refused)) {
                        found = entry;
                        return false;
                    }
                    Refused = Refused || refused;
                }
                return true;
            });
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

template <class T>
std::unique_ptr<TGraphic> tryPicture(const QByteArray& Bytes)
{
    auto graphic = std::make_unique<T>();
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        graphic->LoadFromStream(buffer);
    } catch (const Exception&) {
        return nullptr;
    }
    if (graphic->Empty())
        return nullptr;
    return graphic;
}

// Gives a scaled picture to a picture control or a picture object.
void handScaledImage(const QImage& Image, QObject* OutputControl, TGraphic* OutputGraphic)
{
    TBitmap bitmap;
    bitmap.SetImage(Image);
    if (auto* image32 = qobject_cast<TImage32*>(OutputControl)) {
        image32->Bitmap()->Assign(&bitmap);
        image32->Changed();
    } else if (auto* image = qobject_cast<TImage*>(OutputControl)) {
        image->Picture()->SetGraphic(&bitmap);
    }
    if (OutputGraphic)
        OutputGraphic->Assign(&bitmap);
}

} // namespace

namespace qo {

const QStringList& PictureExtensions()
{
    static const QStringList extensions = {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".bmp"),
                                           QStringLiteral(".gif"), QStringLiteral(".wmf"),  QStringLiteral(".png"),
                                           QStringLiteral(".webp")};
    return extensions;
}

bool FileIsPicture(const QString& FileName)
{
    const QString suffix = lowerSuffix(FileName);
    return !suffix.isEmpty() && PictureExtensions().contains(suffix);
}

TQoFileHeader GetFileHeader(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    const QByteArray head = file.read(3);
    if (head.size() == 3 && head.startsWith("\xEF\xBB\xBF"))
        return fhUTF8;
    if (head.startsWith("\xFF\xFE"))
        return fhUTF8_LI;
    if (head.startsWith("\xFE\xFF"))
        return fhUTF8_BI;
    return fhAscii;
}

QString FileLoadToString(const QString& IniFile, const QString& ValueKey)
{
    if (!QFileInfo::exists(IniFile))
        return {};
    TStringList lines;
    lines.LoadFromFile(IniFile);
    const int index = lines.IndexOfName(ValueKey);
    return index < 0 ? QString() : lines.ValueFromIndex(index);
}

void StringSaveToFile(const QString& Str, const QString& FileName)
{
    QString text = Str;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // a final line break ends the last line rather than starting one
    QString out;
    for (const QString& line : lines)
        out += line + QLatin1String("\r\n");
    rtl::saveFileAtomically(FileName, rtl::toCp1254(out));
}

bool DeleteFolder(const QString& AFolder)
{
    if (AFolder.trimmed().isEmpty())
        return false;
    const QString folder = QDir::cleanPath(QFileInfo(AFolder).absoluteFilePath());
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return false;
    // "/", the home and program folders and every folder that holds one of them, each by its path as written
    // and as the file system resolves it (a folder reached through a link is the folder it is).
    const auto pathsOf = [](const QString& Path) {
        const QString clean = QDir::cleanPath(Path);
        const QString real = QFileInfo(clean).canonicalFilePath();
        return real.isEmpty() || real == clean ? QStringList{clean} : QStringList{clean, real};
    };
    const QStringList kept = pathsOf(QDir::homePath()) + pathsOf(QFileInfo(qo::executablePath()).absolutePath());
    for (const QString& candidate : pathsOf(folder))
        for (const QString& keptFolder : kept)
            if (candidate == QLatin1String("/") || keptFolder == candidate || keptFolder.startsWith(candidate + u'/'))
                return false;
    return removeTree(folder);
}

QString DefaultAppEntry(const QString& Extension, bool* Refused)
{
    bool refused = false;
    const auto answer = [&](const QString& Entry) {
        if (Refused)
            *Refused = Entry.isEmpty() && refused;
        return Entry;
    };
    const QString suffix = Extension.startsWith(QLatin1Char('.')) ? Extension.mid(1) : Extension;
    if (suffix.isEmpty())
        return answer({});
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + suffix);
    if (types.isEmpty())
        return answer({});
    if (const QString listed = mimeAppsDefault(types.first().name(), refused); !listed.isEmpty())
        return answer(listed);
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), types.first().name()});
    if (!query.waitForFinished(10000)) {
        query.kill();
        query.waitForFinished(1000);
        return answer({});
    }
    const QString id = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return answer({});
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    if (entry.isEmpty())
        return answer({});
    bool entryRefused = false;
    desktopEntryRuns(entry, entryRefused);
    refused = refused || entryRefused;
    return answer(entryRefused ? QString() : entry);
}

QString GetFileDefaultApp(const QString& Extension)
{
    const QString entryFile = DefaultAppEntry(Extension);
    bool refused = false;
    return entryFile.isEmpty() ? QString()
                               : execCommand(readDesktopEntry(entryFile), entryFile, QString(), refused).value(0);
}

QStringList DesktopEntryCommand(const QString& EntryFile, const QString& Document)
{
    const DesktopEntry entry = readDesktopEntry(EntryFile);
    bool refused = false;
    QStringList command = execCommand(entry, EntryFile, Document, refused);
    if (entry.Terminal && !command.isEmpty())
        command = QStringList{kTerminalEmulator, QStringLiteral("-e")} + command;
    return command;
}

QString GetAssociation(const QString& DocFileName)
{
    const QString suffix = lowerSuffix(DocFileName);
    return GetFileDefaultApp(suffix.isEmpty() ? QStringLiteral(".doc") : suffix);
}

std::unique_ptr<TGraphic> GraphicFromStream(QIODevice& Stream)
{
    if (!Stream.isOpen() || Stream.isSequential())
        return nullptr;
    Stream.seek(0);
    const QByteArray bytes = Stream.readAll();
    if (bytes.isEmpty())
        return nullptr;
    using Attempt = std::unique_ptr<TGraphic> (*)(const QByteArray&);
    static const Attempt attempts[] = {&tryPicture<TJPEGImage>, &tryPicture<TIcon>,   &tryPicture<TGIFImage>,
                                       &tryPicture<TPngImage>,  &tryPicture<TBitmap>, &tryPicture<TWebPImage>};
    for (Attempt attempt : attempts)
        if (std::unique_ptr<TGraphic> graphic = attempt(bytes))
            return graphic;
    return nullptr;
}

void ConvertToJPG(const QString& ResYolu, TJPEGImage* JPG, const MessageContext& Context)
{
    if (!QFileInfo::exists(ResYolu)) {
        MesajBilgi(Translate(QStringLiteral("Resim dosyası bulunamadı."), Context.Language), 1, nullptr, Context);
        return;
    }
    const QString suffix = lowerSuffix(ResYolu);
    std::unique_ptr<TGraphic> picture;
    if (suffix == QLatin1String(".bmp"))
        picture = std::make_unique<TBitmap>();
    else if (suffix == QLatin1String(".gif"))
        picture = std::make_unique<TGIFImage>();
    else if (suffix == QLatin1String(".png"))
        picture = std::make_unique<TPngImage>();
    else if (suffix != QLatin1String(".jpg") && suffix != QLatin1String(".jpeg")) {
        MesajBilgi(Translate(QStringLiteral("Tanınmayan resim formatı."), Context.Language), 1, nullptr, Context);
        return;
    }
    if (!picture) {
        JPG->LoadFromFile(ResYolu);
        return;
    }
    picture->LoadFromFile(ResYolu);
    JPG->Assign(picture.get());
}

void ConvertToJPG2(const QString& OrgFile, const QString& DestFile, const MessageContext& Context)
{
    if (!QFileInfo::exists(OrgFile))
        return;
    TJPEGImage jpeg;
    ConvertToJPG(OrgFile, &jpeg, Context);
    jpeg.SaveToFile(DestFile);
}

bool SaveScaledImage(int aMaxWidth, int aMaxHeight, const QString& InputFile, const QString& OutputFile,
                     QObject* OutputControl, TGraphic* OutputGraphic, bool ShowException)
{
    const QString suffix = lowerSuffix(InputFile);
    static const QStringList scalable = {QStringLiteral(".bmp"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                         QStringLiteral(".png")};
    if (aMaxWidth == 0 || aMaxHeight == 0 || !scalable.contains(suffix))
        return false;
    if (!OutputFile.trimmed().isEmpty())
        QFile::remove(OutputFile);
    try {
        QImageReader reader(InputFile);
        const QImage input = reader.read();
        if (input.isNull())
            throw EInvalidGraphic(QStringLiteral("%1: %2").arg(InputFile, reader.errorString()));
        int width, height;
        if (input.width() > input.height()) {
            width = aMaxWidth;
            height = int(qint64(aMaxWidth) * input.height() / input.width());
        } else {
            height = aMaxHeight;
            width = int(qint64(aMaxHeight) * input.width() / input.height());
        }
        width = std::max(width, 50);
        height = std::max(height, 50);
        const QImage scaled = input.convertToFormat(QImage::Format_ARGB32)
                                  .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!OutputFile.trimmed().isEmpty()) {
            std::unique_ptr<TImageGraphic> out;
            if (suffix == QLatin1String(".png")) {
                out = std::make_unique<TPngImage>();
            } else if (suffix == QLatin1String(".bmp")) {
                out = std::make_unique<TBitmap>();
            } else {
                auto jpeg = std::make_unique<TJPEGImage>();
                jpeg->SetCompressionQuality(100);
                jpeg->SetProgressiveEncoding(true);
                out = std::move(jpeg);
            }
            out->SetImage(suffix == QLatin1String(".png") ? scaled : scaled.convertToFormat(QImage::Format_RGB888));
            out->SaveToFile(OutputFile);
        }
        handScaledImage(scaled, OutputControl, OutputGraphic);
        return true;
    } catch (const Exception& e) {
        if (ShowException)
            throw Exception(e.Message());
        return false;
    }
}

QString Base64WithLineBreaks(const QByteArray& Bytes)
{
    const QByteArray plain = Bytes.toBase64();
    QByteArray out;
    out.reserve(plain.size() + plain.size() / 76 * 2);
    for (qsizetype i = 0; i < plain.size(); i += 76) {
        if (i > 0)
            out += "\r\n";
        out += plain.mid(i, 76);
    }
    return QString::fromLatin1(out);
}

QString StBarCodeToBase64(TStBarCode* AStBarCode)
{
    if (!AStBarCode)
        return {};
    QImage image(std::max(1, AStBarCode->width()), std::max(1, AStBarCode->height()), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        AStBarCode->PaintTo(painter, image.rect());
    }
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    ui::writeImage(png, image, "PNG");
    return Base64WithLineBreaks(png.data());
}

namespace {

constexpr QDir::Filters ZipListedEntries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;

// A folder's tree in name order: its files, its sub-folders' trees, and the folder itself as a folder entry
// when it holds nothing (the writer ignores that without folder names).
void addZipFolderTree(archive::ZipWriter& writer, const QString& folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(ZipListedEntries, QDir::Name);
    if (entries.isEmpty())
        writer.addFolder(folder);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (!entry.isSymLink()) // a linked folder may lead back up the tree
                addZipFolderTree(writer, entry.absoluteFilePath());
        } else {
            writer.addFile(entry.absoluteFilePath());
        }
    }
}

void addZipListLine(archive::ZipWriter& writer, const QString& line)
{
    const QFileInfo info(line);
    if (info.isDir()) {
        addZipFolderTree(writer, info.absoluteFilePath());
        return;
    }
    const QString pattern = info.fileName();
    if (pattern.contains(QLatin1Char('*')) || pattern.contains(QLatin1Char('?'))) {
        for (const QFileInfo& file : info.absoluteDir().entryInfoList({pattern}, QDir::Files | QDir::Hidden, QDir::Name))
            writer.addFile(file.absoluteFilePath());
        return;
    }
    writer.addFile(line); // a missing file fails the write with its error
}

} // namespace

int ZipFiles(const QStringList& AFilesList, const QString& AOutputFileName, const QString& APassword, bool ADizinleriEkle)
{
    archive::ZipWriter writer;
    writer.setFolderNames(ADizinleriEkle);
    if (!APassword.trimmed().isEmpty())
        writer.setPassword(APassword);
    for (const QString& file : AFilesList)
        if (!file.trimmed().isEmpty())
            addZipListLine(writer, file);
    LastErrorMessage.clear();
    LastErrorNo = 0;
    if (writer.write(AOutputFileName))
        return 0;
    // The number is all the result carries; the text (two files of one name: both of them) waits for the caller.
    LastErrorMessage = writer.errorText();
    LastErrorNo = writer.errorCode();
    return writer.errorCode();
}

int ZipFileExtr(const QString& AZipFile, const QString& AOutpuFileDir, const QString& APassword, bool ADizinleriEkle)
{
    // libzip's numbers: ZIP_ER_NOENT for a missing archive, ZIP_ER_NOZIP for one that cannot be read,
    // ZIP_ER_INVAL for an extraction that was refused or failed.
    constexpr int NoEntry = 9, NotAZip = 19, Invalid = 18;
    if (!QFileInfo::exists(AZipFile))
        return NoEntry;
    archive::ZipReader reader;
    if (!reader.open(AZipFile))
        return NotAZip;
    archive::ZipExtractOptions options;
    options.overwrite = true;
    options.useFolderNames = ADizinleriEkle;
    options.password = APassword;
    return reader.extract(AOutpuFileDir, options) ? 0 : Invalid;
}

} // namespace qo

// --- the component's methods ---

bool TQoGenelCmp::FileIsPicture(const QString& FileName) const
{
    return qo::FileIsPicture(FileName);
}

qo::TQoFileHeader TQoGenelCmp::GetFileHeader(const QString& FileName) const
{
    return qo::GetFileHeader(FileName);
}

QString TQoGenelCmp::FileLoadToString(const QString& IniFile, const QString& ValueKey) const
{
    return qo::FileLoadToString(IniFile, ValueKey);
}

void TQoGenelCmp::StringSaveToFile(const QString& Str, const QString& FileName) const
{
    qo::StringSaveToFile(Str, FileName);
}

bool TQoGenelCmp::DeleteFolder(const QString& AFolder) const
{
    return qo::DeleteFolder(AFolder);
}

QString TQoGenelCmp::GetFileDefaultApp(const QString& Extension) const
{
    return qo::GetFileDefaultApp(Extension);
}

QString TQoGenelCmp::GetAssociation(const QString& DocFileName) const
{
    return qo::GetAssociation(DocFileName);
}

std::unique_ptr<TGraphic> TQoGenelCmp::GraphicFromStream(QIODevice& Stream) const
{
    return qo::GraphicFromStream(Stream);
}

void TQoGenelCmp::ConvertToJPG(const QString& ResYolu, TJPEGImage* JPG)
{
    qo::ConvertToJPG(ResYolu, JPG, messageContext());
}

void TQoGenelCmp::ConvertToJPG2(const QString& OrgFile, const QString& DestFile)
{
    qo::ConvertToJPG2(OrgFile, DestFile, messageContext());
}

bool TQoGenelCmp::SaveScaledImage(int aMaxWidth, int aMaxHeight, const QString& InputFile, const QString& OutputFile,
                                  QObject* OutputControl, TGraphic* OutputGraphic, bool ShowException) const
{
    return qo::SaveScaledImage(aMaxWidth, aMaxHeight, InputFile, OutputFile, OutputControl, OutputGraphic, ShowException);
}

QString TQoGenelCmp::StBarCodeToBase64(TStBarCode* AStBarCode) const
{
    return qo::StBarCodeToBase64(AStBarCode);
}

int TQoGenelCmp::ZipFiles(const QStringList& AFilesList, const QString& AOutputFileName, const QString& APassword,
                          bool ADizinleriEkle) const
{
    return qo::ZipFiles(AFilesList, AOutputFileName, APassword, ADizinleriEkle);
}

int TQoGenelCmp::ZipFileExtr(const QString& AZipFile, const QString& AOutpuFileDir, const QString& APassword,
                             bool ADizinleriEkle) const
{
    return qo::ZipFileExtr(AZipFile, AOutpuFileDir, APassword, ADizinleriEkle);
}

namespace {

// The badge for Count drawn on a copy of Base (32 pixels wide): a red ellipse at the top right with the
// count in bold white.
QPixmap documentCountBadge(const QPixmap& Base, int Count)
{
    QPixmap badge = Base;
    QPainter painter(&badge);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    const QString text = QString::number(Count);
    const int textWidth = painter.fontMetrics().horizontalAdvance(text);
    const int w = std::max(textWidth + 8, 14);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::red);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QRect(32 - w, 0, w, 14));
    painter.setPen(Qt::white);
    painter.drawText(QRect(32 - textWidth - (w - textWidth) / 2, 0, textWidth, 14), Qt::AlignLeft | Qt::AlignVCenter, text);
    return badge;
}

void setActionImage(QAction* Action, TImageList* Images, int Index)
{
    if (!Action)
        return;
    Action->setProperty("ImageIndex", Index);
    Action->setIcon(Images ? Images->Icon(Index) : QIcon());
}

} // namespace

void TQoGenelCmp::MakeFileImageIcon(QObject* AsDBDosya, const QString& BagKodu, QAction* aAction, TImageList* aImageList,
                                    int aDefaultIndex, int aRecordCount)
{
    int count = 0;
    if (aRecordCount > 0)
        count = aRecordCount;
    else if (AsDBDosya)
        count = DosyaSayisiAl(AsDBDosya, BagKodu);
    if (count == 0) {
        setActionImage(aAction, aImageList, aDefaultIndex);
        return;
    }
    const QString key = QString::number(count);
    const int cached = FileImageIconList.IndexOfName(key);
    if (cached >= 0) {
        bool ok = false;
        const int index = FileImageIconList.ValueFromIndex(cached).toInt(&ok);
        setActionImage(aAction, aImageList, ok ? index : aDefaultIndex);
        return;
    }
    int index = -1;
    if (aImageList) {
        const QPixmap base = aImageList->Pixmap(aDefaultIndex);
        if (!base.isNull())
            index = aImageList->Add(documentCountBadge(base, count));
    }
    if (index < 0) {
        setActionImage(aAction, aImageList, aDefaultIndex);
        return;
    }
    FileImageIconList.Add(key + QLatin1Char('=') + QString::number(index));
    setActionImage(aAction, aImageList, index);
}
