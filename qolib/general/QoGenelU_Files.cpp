#include "QoGenelFiles.h"
#include "QoGenelU.h"

#include "AtomicFile.h"
#include "Classes.h"
#include "Codec.WebP.h"
#include "DosyaSayisi.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "ExecutablePath.h"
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

// The program named by a desktop entry's Exec line: its first word, quotes removed; empty when none.
QString desktopEntryProgram(const QString& EntryFile)
{
    QFile file(EntryFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup || !line.startsWith(QLatin1String("Exec")))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || line.left(eq).trimmed() != QLatin1String("Exec"))
            continue;
        const QString command = line.mid(eq + 1).trimmed();
        if (command.startsWith(QLatin1Char('"'))) {
            const qsizetype close = command.indexOf(QLatin1Char('"'), 1);
            return close < 0 ? command.mid(1) : command.mid(1, close - 1);
        }
        return command.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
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
    const QString programFolder = QDir::cleanPath(QFileInfo(qo::executablePath()).absolutePath());
    if (folder == QLatin1String("/") || folder == QDir::cleanPath(QDir::homePath()) || folder == programFolder)
        return false;
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return false;
    return removeTree(folder);
}

QString GetFileDefaultApp(const QString& Extension)
{
    const QString suffix = Extension.startsWith(QLatin1Char('.')) ? Extension.mid(1) : Extension;
    if (suffix.isEmpty())
        return {};
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + suffix);
    if (types.isEmpty())
        return {};
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), types.first().name()});
    if (!query.waitForFinished(10000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    const QString entry = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    if (entry.isEmpty() || entry.contains(QLatin1Char('/')))
        return {};
    const QString entryFile = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
    return entryFile.isEmpty() ? QString() : desktopEntryProgram(entryFile);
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
    return writer.write(AOutputFileName) ? 0 : writer.errorCode();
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
