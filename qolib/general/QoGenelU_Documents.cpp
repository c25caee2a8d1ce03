// Stored documents and custom fields of the general component.

#include "QoGenelU.h"

#include "AtomicFile.h"
#include "Buttons.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "DialogParent.h"
#include "Exceptions.h"
#include "FieldKinds.h"
#include "Forms.h"
#include "JvDBGrid.h"
#include "Pictures.h"
#include "ProcessRunner.h"
#include "QoAdConnection.h"
#include "QoAdQuery.h"
#include "QoMemoryData.h"
#include "QoSqlQuote.h"
#include "Shell.h"
#include "SysUtils.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <cstdint>
#include <functional>

#include <zlib.h>

namespace {

// zlib streams (RFC 1950) at the default level, in blocks of 1024 bytes as the stored documents are written.
QByteArray zlibCompress(const QByteArray& Plain)
{
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EInOutError(QStringLiteral("zlib: cannot start compression"));
    QByteArray out;
    char block[1024];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Plain.constData()));
    z.avail_in = uInt(Plain.size());
    int rc;
    do {
        z.next_out = reinterpret_cast<Bytef*>(block);
        z.avail_out = sizeof block;
        rc = deflate(&z, Z_FINISH);
        out.append(block, qsizetype(sizeof block - z.avail_out));
    } while (rc == Z_OK);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw EInOutError(QStringLiteral("zlib: compression failed"));
    return out;
}

// Raises EInOutError for data that is no complete zlib stream.
QByteArray zlibDecompress(const QByteArray& Packed)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw EInOutError(QStringLiteral("zlib: cannot start decompression"));
    QByteArray out;
    char block[1024];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Packed.constData()));
    z.avail_in = uInt(Packed.size());
    int rc;
    do {
        z.next_out = reinterpret_cast<Bytef*>(block);
        z.avail_out = sizeof block;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(block, qsizetype(sizeof block - z.avail_out));
    } while (rc == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw EInOutError(QStringLiteral("Error decompressing the stored document (zlib %1)").arg(rc));
    return out;
}

// A temporary file made exclusively in Folder with Suffix, removed when the object goes.
class DocumentTempFile {
public:
    DocumentTempFile(const QString& Folder, const QString& Suffix)
    {
        QTemporaryFile file(Folder + QStringLiteral("qodoc_XXXXXX") + Suffix);
        file.setAutoRemove(false);
        if (!file.open())
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(file.fileTemplate(), file.errorString()));
        FPath = file.fileName();
    }
    ~DocumentTempFile() { QFile::remove(FPath); }
    DocumentTempFile(const DocumentTempFile&) = delete;
    DocumentTempFile& operator=(const DocumentTempFile&) = delete;
    const QString& path() const { return FPath; }

private:
    QString FPath;
};

// Raises EFOpenError unless FileName is a file that can be read.
void openForReading(QFile& File)
{
    if (!File.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(File.fileName(), File.errorString()));
}

QByteArray readWholeFile(const QString& FileName)
{
    QFile file(FileName);
    openForReading(file);
    return file.readAll();
}

// Whether the file can be read and holds Content.
bool fileHolds(const QString& FileName, const QByteArray& Content)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) && file.readAll() == Content;
}

TDataSet* blobDataSet(TBlobField* Field)
{
    if (!Field || !Field->DataSet())
        throw EInvalidArgument(QStringLiteral("The document field has no dataset"));
    return Field->DataSet();
}

// Whether the current row's blob holds a zlib stream: no ZIPLI_DOSYA column or 1 there; when loading
// (WithMarker), not when OZELKODU holds "UNZIPPED".
bool blobIsCompressed(TDataSet* DataSet, bool WithMarker)
{
    if (WithMarker)
        if (const TField* marker = DataSet->FindField(QStringLiteral("OZELKODU")))
            if (marker->AsString() == QLatin1String("UNZIPPED"))
                return false;
    const TField* zipped = DataSet->FindField(QStringLiteral("ZIPLI_DOSYA"));
    return !zipped || zipped->AsInteger() == 1;
}

// The stored name's file-name part alone: folders and "..", whichever separator, are dropped.
QString storedFileNamePart(const QString& FileName)
{
    QString name = FileName;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    if (name == QLatin1String("..") || name == QLatin1String("."))
        name.clear();
    return name;
}

void writePrivateFile(const QString& FileName, const QByteArray& Bytes)
{
    rtl::saveFileAtomically(FileName, Bytes, true);
}

// "No application opens it" for the document FileName, which the user reads.
EInOutError noApplicationFor(const TQoGenelCmp& Genel, const QString& FileName)
{
    return EInOutError(Format(Genel._(QStringLiteral("\"%s\" belgesini açabilecek bir uygulama bulunamadı.")),
                              {QFileInfo(FileName).fileName()}));
}

// An application that ends sooner than this after it started is taken to have handed the document to another
// window (an instance already running, a terminal emulator's server, a program that forks) rather than to
// have been used and closed; so is one that ends later leaving the document as it was. Measured with the
// monotonic tick (GetTickCount64), which tests may set.
constexpr std::uint64_t kHandOverMs = 5000;

// How the wait for the document's application ended.
struct DocumentWait {
    os::ProcessRunner::Outcome Outcome = os::ProcessRunner::Outcome::NotStarted;
    // The application ended well, within kHandOverMs or with the document unchanged, and the window stayed until
    // the user ended the wait.
    bool HandedOver = false;
};

// Waits for Runner's child while a small window over the program says what it waits for. Pressing the window's
// button, Esc or closing the window ends the wait and the application with it (an application that never
// ends, such as a terminal program started without a terminal, cannot hold the program). When the application
// ends well at once, or later while Unchanged says the document is as it was, the window stays and says so until
// the user ends the wait, however long that takes (the document may still be open elsewhere).
DocumentWait waitWithWindow(const TQoGenelCmp& Genel, os::ProcessRunner& Runner, const QString& FileName,
                            const std::function<bool()>& Unchanged)
{
    QDialog window(qo::dialogParent());
    window.setObjectName(QStringLiteral("DocumentWaitWindow"));
    window.setWindowTitle(Genel._(QStringLiteral("Belge açık")));
    window.setWindowModality(Qt::ApplicationModal);
    const QString name = QFileInfo(FileName).fileName();
    const QString message = Genel._(QStringLiteral("\"%s\" belgesi açık. Uygulamayı kapattığınızda belgenin "
                                                   "kaydettiğiniz hâli saklanır.\nBeklemeyi bitirirseniz uygulama kapatılır."));
    auto* text = new QLabel(Format(message, {name}), &window);
    text->setObjectName(QStringLiteral("WaitMessage"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* stop = new TButton(&window);
    stop->setText(Genel._(QStringLiteral("Beklemeyi Bitir")));
    stop->setObjectName(QStringLiteral("StopWaitingButton"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(text);
    layout->addWidget(stop, 0, Qt::AlignRight);
    layout->addStretch(1); // enlarged, the window keeps its text and button together
    QObject::connect(stop, &QPushButton::clicked, &window, &QDialog::reject);
    QObject::connect(&window, &QDialog::finished, &window, [&Runner] { Runner.end(); });
    window.setEnabled(true); // also over the main form, which is disabled meanwhile
    window.show();
    const std::uint64_t started = GetTickCount64();
    DocumentWait result;
    result.Outcome = Runner.wait();
    const bool atOnce = GetTickCount64() - started < kHandOverMs;
    if (result.Outcome == os::ProcessRunner::Outcome::Finished && Runner.exitCode() == 0 && (atOnce || Unchanged())) {
        result.HandedOver = true;
        const QString said = atOnce ? QStringLiteral("Uygulama \"%s\" belgesini başka bir pencereye verip hemen kapandı; "
                                                     "belge orada açık olabilir.\nBelgeyle işiniz bitince \"Beklemeyi "
                                                     "Bitir\" düğmesine basın: belge değiştiyse saklanır.")
                                    : QStringLiteral("Uygulama kapandı, ancak \"%s\" belgesi değişmedi; belge başka bir "
                                                     "pencerede açık olabilir.\nBelgeyle işiniz bitince \"Beklemeyi "
                                                     "Bitir\" düğmesine basın: belge değiştiyse saklanır.");
        text->setText(Format(Genel._(said), {name}));
        window.adjustSize();
        QEventLoop untilEnded;
        QObject::connect(&window, &QDialog::finished, &untilEnded, &QEventLoop::quit);
        if (window.isVisible())
            untilEnded.exec();
    }
    QObject::disconnect(&window, &QDialog::finished, nullptr, nullptr);
    window.hide();
    return result;
}

// Starts the file's default application with the file and waits for it while events are dispatched: the
// program its desktop entry's Exec line names, with the arguments the line gives and the file in place of
// its field code (the file itself is never run, whatever the line's first word is), in the desktop's terminal
// emulator when the entry asks for a terminal. Without a default application, or when the program named
// cannot be found, xdg-open is awaited instead. The application's output is not read (what it leaves running
// must not end when it writes). The user can always end the wait (waitWithWindow). Raises EInOutError, which
// the user reads, when nothing opens the file: no usable entry and no xdg-open, only entries that would read
// the file's name as code, or xdg-open failing; also when the application fails (ends with an error or by a
// signal) leaving the document as it was (Unchanged). True when the application handed the document over
// (DocumentWait::HandedOver).
bool openAndWait(const TQoGenelCmp& Genel, const QString& FileName, const std::function<bool()>& Unchanged)
{
    bool refused = false;
    const QString entry = qo::DefaultAppEntry(QFileInfo(FileName).suffix().prepend(u'.'), &refused);
    QStringList command = entry.isEmpty() ? QStringList() : qo::DesktopEntryCommand(entry, FileName);
    QString program = command.isEmpty() ? QString() : command.takeFirst();
    if (!program.isEmpty() && !program.contains(u'/'))
        program = QStandardPaths::findExecutable(program);
    const bool desktopOpener = program.isEmpty();
    if (desktopOpener) {
        if (refused) // the desktop would offer the very entry passed over
            throw noApplicationFor(Genel, FileName);
        program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        command = QStringList{FileName};
    }
    if (program.isEmpty())
        throw noApplicationFor(Genel, FileName);
    os::ProcessRunner runner;
    os::ProcessOptions options;
    options.discardOutput = true;
    if (!runner.start(program, command, options))
        throw EInOutError(runner.errorString());
    const DocumentWait wait = waitWithWindow(Genel, runner, FileName, Unchanged);
    if (wait.Outcome != os::ProcessRunner::Outcome::Finished || runner.exitCode() == 0)
        return wait.HandedOver;
    if (desktopOpener)
        throw noApplicationFor(Genel, FileName);
    if (!Unchanged())
        return false; // what the application saved before it failed is stored
    const QString name = QFileInfo(FileName).fileName();
    if (runner.exitCode() > 0)
        throw EInOutError(Format(Genel._(QStringLiteral("\"%s\" belgesini açan uygulama hatayla kapandı (çıkış kodu "
                                                       "%d); belge değişmedi.")),
                                 {name, runner.exitCode()}));
    throw EInOutError(Format(Genel._(QStringLiteral("\"%s\" belgesini açan uygulama beklenmedik biçimde kapandı; "
                                                   "belge değişmedi.")),
                             {name}));
}

} // namespace

void TQoGenelCmp::GDBAddEditFile(const QString& FileName, const QString& BagKodu, TBlobField* Field, bool AddEdit,
                                 int KapasiteSiniri, bool DosyayiZiple, const QString& DosyaBoyutFIELD, int ImageMaxWidth,
                                 bool ASetDosyaAdi)
{
    Q_UNUSED(DosyaBoyutFIELD);
    TDataSet* ds = blobDataSet(Field);
    QFile given(FileName); // a file that cannot be read is refused before anything is made of it
    openForReading(given);
    given.close();
    QString source = FileName;
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    // Temporary files go to the program's own folder under unique names: never beside the user's file.
    std::unique_ptr<DocumentTempFile> jpeg, scaled;
    if (suffix == QLatin1String("bmp")) {
        jpeg = std::make_unique<DocumentTempFile>(TempFileDizini(), QStringLiteral(".jpg"));
        ConvertToJPG2(FileName, jpeg->path());
        source = jpeg->path();
    }
    if (ImageMaxWidth > 0 && qo::FileIsPicture(FileName) && suffix != QLatin1String("gif")) {
        scaled = std::make_unique<DocumentTempFile>(TempFileDizini(), QLatin1Char('.') + QFileInfo(source).suffix());
        if (qo::SaveScaledImage(ImageMaxWidth, ImageMaxWidth, source, scaled->path(), nullptr, nullptr, true))
            source = scaled->path();
    }
    const QByteArray plain = readWholeFile(source);
    const QByteArray content = DosyayiZiple ? zlibCompress(plain) : plain;
    if (AddEdit && KapasiteSiniri > 0 && KapasiteSiniri < content.size() / 1024) {
        MesajBilgi(Format(_(QStringLiteral("Maksimum %d KB boyutunda dosya ekleyebilirsiniz.")), {KapasiteSiniri}), 1);
        return;
    }
    if (!ds->Active())
        ds->Open();
    if (AddEdit)
        ds->Append();
    else
        ds->Edit();
    Field->SetAsBytes(content);
    if (ASetDosyaAdi) {
        QFileInfo name(FileName);
        QString stored = name.fileName();
        if (jpeg)
            stored = name.completeBaseName() + QStringLiteral(".jpg");
        else if (stored.size() > 75)
            stored = name.completeBaseName().left(71) + (name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix());
        ds->FieldByName(QStringLiteral("DOSYAADI"))->SetAsString(stored);
    }
    if (!BagKodu.isEmpty())
        ds->FieldByName(QStringLiteral("BAGKODU"))->SetAsString(BagKodu);
    if (TField* size = ds->FindField(QStringLiteral("DOSYA_KAPASITE")))
        size->SetAsLargeInt(plain.size());
    if (TField* zipped = ds->FindField(QStringLiteral("ZIPLI_DOSYA")))
        zipped->SetAsInteger(DosyayiZiple ? 1 : 0);
    ds->Post();
}

void TQoGenelCmp::GDBFileLoad(const QString& FileName, QObject* Image, TBlobField* Field, bool SaveAfterLoad, bool Open,
                              const QString& ShellCommand)
{
    Q_UNUSED(ShellCommand); // the desktop opens documents with their application's one action
    TDataSet* ds = blobDataSet(Field);
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    const int kind = qo::FileIsPicture(FileName) ? 1 : suffix == QLatin1String("pdf") ? 2 : 0;
    const QByteArray stored = Field->AsBytes();
    const QByteArray content = blobIsCompressed(ds, true) ? zlibDecompress(stored) : stored;
    QString target;
    if (Open) {
        const QString name = storedFileNamePart(FileName);
        if (name.isEmpty())
            throw EInvalidArgument(QStringLiteral("No file name to open the document under"));
        target = TempFileDizini() + name;
        writePrivateFile(target, content);
    }
    if (kind != 0 && Image) {
        if (auto* image = qobject_cast<TImage*>(Image)) { // TQRImage too
            image->Picture()->TakeGraphic(nullptr);
            QBuffer buffer;
            buffer.setData(content);
            buffer.open(QIODevice::ReadOnly);
            image->Picture()->TakeGraphic(qo::GraphicFromStream(buffer));
        } else if (auto* image32 = qobject_cast<TImage32*>(Image)) {
            image32->Bitmap()->Clear();
            const QString picture = TempFileDizini() + QStringLiteral("imgtemp") + (suffix.isEmpty() ? QString() : u'.' + suffix);
            writePrivateFile(picture, content);
            try {
                image32->Bitmap()->LoadFromFile(picture);
            } catch (const EInvalidGraphic&) {
                // not a picture after all: the control stays empty
            }
            image32->Changed();
        } else if (auto* blob = qobject_cast<TBlobField*>(Image)) {
            blob->SetAsBytes(content);
        }
    }
    if (!Open)
        return;
    if (!SaveAfterLoad) {
        if (!qo::OpenWithDesktopChecked(target))
            throw noApplicationFor(*this, target);
        return;
    }
    QWidget* mainForm = ui::MainForm();
    if (mainForm)
        mainForm->setEnabled(false);
    bool handedOver = false;
    try {
        handedOver = openAndWait(*this, target, [&] { return fileHolds(target, content); });
    } catch (...) {
        if (mainForm)
            mainForm->setEnabled(true);
        throw;
    }
    if (mainForm)
        mainForm->setEnabled(true);
    // An application that handed the document over: stored only when its file changed, and the user is told.
    const QString name = QFileInfo(target).fileName();
    if (handedOver && readWholeFile(target) == content) {
        MesajBilgi(Format(_(QStringLiteral("\"%s\" belgesi değişmedi; saklanacak bir değişiklik yok.")), {name}), 1);
        return;
    }
    GDBAddEditFile(target, QString(), Field, false, 0, true, QString(), 0, true);
    if (handedOver)
        MesajBilgi(Format(_(QStringLiteral("\"%s\" belgesindeki değişiklikler saklandı.")), {name}), 1);
}

void TQoGenelCmp::GDBFileSaveAs(const QString& FileName, TBlobField* Field, const QString& SaveFileName)
{
    TDataSet* ds = blobDataSet(Field);
    QString target = SaveFileName;
    if (target.isEmpty()) {
        QFileDialog dialog(qo::dialogParent());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setDefaultSuffix(QFileInfo(FileName).suffix());
        dialog.selectFile(storedFileNamePart(FileName));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        target = dialog.selectedFiles().first();
        if (target.isEmpty())
            return;
    }
    const QByteArray stored = Field->AsBytes();
    writePrivateFile(target, blobIsCompressed(ds, false) ? zlibDecompress(stored) : stored);
}

void TQoGenelCmp::OzelAlanTanimCreate(TQoAdConnection* Connection, TDataSet* FDataset, const QString& Modul, TJvDBGrid* Grid)
{
    std::unique_ptr<TQoAdQuery> query = QueryCreate(
        Connection,
        QStringLiteral("SELECT MODUL, OT.BLKODU BLTANIMKODU, UZUNLUK, VERITIPI, OT.BASLIK, SECENEKLER FROM OZELALANGRUP OG, "
                       "OZELALANTANIM OT WHERE OG.BLKODU=OT.BLGRUPKODU AND MODUL=")
            + QuoteSqlText(Modul, int(DatabaseType())),
        true);
    query->Open();
    const bool memory = qobject_cast<TQoMemoryData*>(FDataset) != nullptr;
    while (!query->Eof()) {
        const QString name = QStringLiteral("OZELALANTANIM_") + query->FieldByName(QStringLiteral("BLTANIMKODU"))->AsString();
        const int code = query->FieldByName(QStringLiteral("VERITIPI"))->AsInteger();
        TField* field = nullptr;
        if (!FDataset->FindField(name)) {
            switch (code) {
            case 1:
            case 7:
            case 8:
                field = DBIsUnicode() ? new TWideStringField(FDataset) : new TStringField(FDataset);
                field->SetSize(query->FieldByName(QStringLiteral("UZUNLUK"))->AsInteger());
                break;
            case 2: field = new TIntegerField(FDataset); break;
            case 3: field = new TFloatField(FDataset); break;
            case 4: field = memory ? static_cast<TField*>(new TDateField(FDataset)) : new TSQLTimeStampField(FDataset); break;
            case 5: field = memory ? static_cast<TField*>(new TTimeField(FDataset)) : new TSQLTimeStampField(FDataset); break;
            case 6: field = new TSmallintField(FDataset); break;
            default: break;
            }
        }
        if (field) {
            const QString caption = query->FieldByName(QStringLiteral("BASLIK"))->AsString();
            field->SetFieldName(name);
            field->SetFieldKind(fkData);
            field->SetDataSet(FDataset);
            field->SetDisplayLabel(caption);
            if (Grid) {
                TColumn* column = Grid->Columns()->Add();
                column->SetFieldName(name);
                column->Title()->SetCaption(caption);
                if (code == 4)
                    column->SetWidth(70);
                if (code == 5) {
                    column->SetWidth(55);
                    column->SetDropDownRows(99);
                }
                column->PickList().SetText(query->FieldByName(QStringLiteral("SECENEKLER"))->AsString());
            }
        }
        query->Next();
    }
}
