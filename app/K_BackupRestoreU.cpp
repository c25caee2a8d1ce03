// Unit K_BackupRestoreU: restore of full backups; the job editor's restore command.
#include "K_BackupRestoreU.h"

#include "AnaFormU.h"
#include "Application.h"
#include "BackupDigestCheck.h"
#include "D_Genel.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "Edits.h"
#include "Exceptions.h"
#include "Field.h"
#include "FileDialogs.h"
#include "FormOpeners.h"
#include "Genel.h"
#include "IBServices.h"
#include "PageControl.h"
#include "ProcessRunner.h"
#include "K_NBackupRestoreU.h"
#include "QoFiltreEdit.h"
#include "QoGenelU.h"
#include "RestoreHelper.h"
#include "RestoreWorkFiles.h"
#include "SysUtils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSet>
#include <algorithm>
#include <iterator>

QPointer<TK_BackupRestore> K_BackupRestore;

namespace {

// A Firebird job's archive: a zip, or the first part of a split one.
bool isArchive(const QString& Name)
{
    return Name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive) ||
           Name.endsWith(QLatin1String(".zip.001"), Qt::CaseInsensitive);
}

// A list value that names an entry of an archive: the archive's path, the unit separator, the entry.
constexpr QChar kEntryMark(0x1F);

QString sevenZip()
{
    const QString folder = D_Genel ? Trim(D_Genel->SevenZipPath()) : QString();
    if (!folder.isEmpty())
        return IncludeTrailingPathDelimiter(folder) + QStringLiteral("7zz");
    const QString found = QStandardPaths::findExecutable(QStringLiteral("7zz"));
    return found.isEmpty() ? QStringLiteral("/usr/bin/7zz") : found;
}

// The length of the folder part ("a/b/") that every path of Paths begins with.
qsizetype commonFolderLength(const QStringList& Paths)
{
    if (Paths.isEmpty())
        return 0;
    const QString& first = Paths.first();
    qsizetype length = first.lastIndexOf(u'/') + 1;
    for (const QString& path : Paths)
        while (length > 0 && !(path.size() > length && QStringView(path).left(length) == QStringView(first).left(length)))
            length = length < 2 ? 0 : first.lastIndexOf(u'/', length - 2) + 1;
    return length;
}

// The five numbers of a stamp "yyyy_mm_dd_hh_nn" (the separators are not looked at); false when one of
// them is no number.
bool stampNumbers(const QString& Stamp)
{
    const int starts[] = {0, 5, 8, 11, 14};
    const int lengths[] = {4, 2, 2, 2, 2};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        const int value = Stamp.mid(starts[i], lengths[i]).toInt(&ok);
        if (!ok || value < 0)
            return false;
    }
    return true;
}

} // namespace

TK_BackupRestore::TK_BackupRestore(QObject* AOwner) : TRestoreToolForm(AOwner, QStringLiteral("Backup Geri Yükleme"))
{
    RgpType = new TsRadioGroup(PageFirebird);
    RgpType->setObjectName(QStringLiteral("RgpType"));
    RgpType->SetItems({QStringLiteral("Klasörlü Seçim İle"), QStringLiteral("Dosya Yolu İle")}, 2);
    RgpType->SetItemIndex(0);
    AddRow(QString(), RgpType);

    sGroupBox2 = new QGroupBox(PageFirebird);
    sGroupBox2->setObjectName(QStringLiteral("sGroupBox2"));
    auto* pathGrid = new QGridLayout(sGroupBox2);
    FileEditKaynak = new TQoBtnEdit(sGroupBox2);
    FileEditKaynak->setObjectName(QStringLiteral("FileEditKaynak"));
    auto* pathLabel = new QLabel(QStringLiteral("Kaynak Dosya"), sGroupBox2);
    pathLabel->setBuddy(FileEditKaynak);
    pathGrid->addWidget(pathLabel, 0, 0);
    pathGrid->addWidget(FileEditKaynak, 0, 1);
    AddRow(QString(), sGroupBox2);

    sGroupBox1 = new QGroupBox(PageFirebird);
    sGroupBox1->setObjectName(QStringLiteral("sGroupBox1"));
    auto* momentGrid = new QGridLayout(sGroupBox1);
    ComboDakika = new TQoFiltreLangCombo(sGroupBox1);
    ComboDakika->setObjectName(QStringLiteral("ComboDakika"));
    ComboDakika->SetStyle(csDropDownList);
    const struct {
        const char* caption;
        QWidget* control;
        QWidget* beside;
    } rows[] = {{"Kaynak Dizin", DirectoryEditKaynak, nullptr}, {"Yıl", ComboYil, nullptr},
                {"Ay", ComboAy, nullptr},           {"Gün", ComboGun, nullptr},
                {"Saat", ComboSaat, nullptr},       {"Dakika", ComboDakika, nullptr},
                {"Saat Dosya", ComboSaatDosya, LblSizeSaat}};
    int row = 0;
    for (const auto& r : rows) {
        r.control->setParent(sGroupBox1);
        auto* label = new QLabel(QString::fromUtf8(r.caption), sGroupBox1);
        label->setBuddy(r.control);
        momentGrid->addWidget(label, row, 0);
        momentGrid->addWidget(r.control, row, 1);
        if (r.beside) {
            r.beside->setParent(sGroupBox1);
            momentGrid->addWidget(r.beside, row, 2);
        }
        ++row;
    }
    AddRow(QString(), sGroupBox1);
    AddRow(QStringLiteral("Hedef Dizin"), DirectoryEditHedef);
    AddRow(QStringLiteral("Veritabanı Adı"), EditHedefAdi);
    AddRow(QString(), LblInfo);
    LblStatus = new QLabel(PageFirebird);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    AddRow(QString(), LblStatus);
    AddRow(QString(), LblCheckNote);

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setNameFilters({QStringLiteral("Firebird Veritabanı Dosyaları (*.fbk)"),
                                 QStringLiteral("Zip Arşivleri (*.zip *.zip.001)"),
                                 QStringLiteral("MSSQL Veritabanı Dosyaları (*.mdb)")});

    IBRestoreService1 = new TIBRestoreService(this);
    IBRestoreService1->setObjectName(QStringLiteral("IBRestoreService1"));
    IBRestoreService1->SetLoginPrompt(false);
    IBRestoreService1->SetVerbose(true);
    IBRestoreService1->SetPageBuffers(0);

    OnShow = [this](QObject* Sender) { FormShow(Sender); };
    RgpType->OnClick = [this](QObject* Sender) { RgpTypeClick(Sender); };
    DirectoryEditKaynak->OnChange = [this](QObject* Sender) { DirectoryEditKaynakChange(Sender); };
    ComboYil->OnChange = [this](QObject* Sender) { ComboYilChange(Sender); };
    ComboAy->OnChange = [this](QObject* Sender) { ComboAyChange(Sender); };
    ComboGun->OnChange = [this](QObject* Sender) { ComboGunChange(Sender); };
    ComboSaat->OnChange = [this](QObject* Sender) { ComboSaatChange(Sender); };
    ComboDakika->OnChange = [this](QObject* Sender) { ComboDakikaChange(Sender); };
    ComboSaatDosya->OnChange = [this](QObject* Sender) { ComboSaatDosyaChange(Sender); };
    FileEditKaynak->OnButtonClick = [this](QObject* Sender) { FileEditKaynakButtonClick(Sender); };
    ui::Connect(Yukle, &QAction::triggered, this, [this] { YukleExecute(Yukle); });
    setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
}

void TK_BackupRestore::FormShow(QObject*)
{
    RgpTypeClick(RgpType);
    if (!Trim(GRoot).isEmpty() && QFileInfo(Trim(GRoot)).isDir())
        DirectoryEditKaynak->SetText(GRoot);
    if (GType == QLatin1String("3"))
        ArrangeForSqlServer();
}

void TK_BackupRestore::RgpTypeClick(QObject*)
{
    sGroupBox1->setVisible(RgpType->ItemIndex() == 0);
    sGroupBox2->setVisible(RgpType->ItemIndex() == 1);
}

QString TK_BackupRestore::ChosenStamp(int Levels, bool& Complete) const
{
    const TQoFiltreLangCombo* levels[] = {ComboYil, ComboAy, ComboGun, ComboSaat, ComboDakika};
    QStringList parts;
    Complete = true;
    for (int i = 0; i < Levels; ++i) {
        const QString value = ChosenValue(levels[i]);
        Complete = Complete && levels[i]->ItemIndex() >= 0;
        parts << value;
    }
    return parts.join(u'_');
}

void TK_BackupRestore::DirectoryEditKaynakChange(QObject*)
{
    ZamanComboDoldur(Trim(DirectoryEditKaynak->Text()), ComboYil, QString());
    BilgiYaz();
}

void TK_BackupRestore::ComboYilChange(QObject*)
{
    bool complete = false;
    const QString prefix = ChosenStamp(1, complete);
    ZamanComboDoldur(complete ? Trim(DirectoryEditKaynak->Text()) : QString(), ComboAy, prefix);
    BilgiYaz();
}

void TK_BackupRestore::ComboAyChange(QObject*)
{
    bool complete = false;
    const QString prefix = ChosenStamp(2, complete);
    ZamanComboDoldur(ComboAy->ItemIndex() >= 0 ? Trim(DirectoryEditKaynak->Text()) : QString(), ComboGun, prefix);
    BilgiYaz();
}

void TK_BackupRestore::ComboGunChange(QObject*)
{
    bool complete = false;
    const QString prefix = ChosenStamp(3, complete);
    ZamanComboDoldur(ComboGun->ItemIndex() >= 0 ? Trim(DirectoryEditKaynak->Text()) : QString(), ComboSaat, prefix);
    BilgiYaz();
}

void TK_BackupRestore::ComboSaatChange(QObject*)
{
    bool complete = false;
    const QString prefix = ChosenStamp(4, complete);
    ZamanComboDoldur(ComboSaat->ItemIndex() >= 0 ? Trim(DirectoryEditKaynak->Text()) : QString(), ComboDakika,
                     prefix);
    BilgiYaz();
}

void TK_BackupRestore::ComboDakikaChange(QObject*)
{
    bool complete = false;
    const QString stamp = ChosenStamp(5, complete);
    DosyaComboDoldur(ComboDakika->ItemIndex() >= 0 ? Trim(DirectoryEditKaynak->Text()) : QString(), ComboSaatDosya,
                     stamp);
    BilgiYaz();
}

void TK_BackupRestore::ComboSaatDosyaChange(QObject*)
{
    BilgiYaz();
}

void TK_BackupRestore::ZamanComboDoldur(const QString& Root, TQoFiltreLangCombo* Combo, const QString& Prefix)
{
    BeginFill(Combo);
    if (!Root.isEmpty() && QFileInfo(Root).isDir()) {
        const QString base = IncludeTrailingPathDelimiter(Root);
        const QStringList folders =
            QDir(Root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QString& folder : folders) {
            const QString stamp = (base + folder).right(16);
            if (!stampNumbers(stamp))
                continue;
            const QString year = stamp.mid(0, 4), month = stamp.mid(5, 2), day = stamp.mid(8, 2),
                          hour = stamp.mid(11, 2), minute = stamp.mid(14, 2);
            QString level, above;
            if (Combo == ComboYil) {
                level = year;
            } else if (Combo == ComboAy) {
                level = month;
                above = year;
            } else if (Combo == ComboGun) {
                level = day;
                above = year + u'_' + month;
            } else if (Combo == ComboSaat) {
                level = hour;
                above = year + u'_' + month + u'_' + day;
            } else {
                level = minute;
                above = year + u'_' + month + u'_' + day + u'_' + hour;
            }
            if (Combo != ComboYil && above != Prefix)
                continue;
            if (!Combo->ValuesText().contains(level)) {
                Combo->Items().Add(level);
                Combo->Values().Add(level);
            }
        }
    }
    EndFill(Combo);
}

void TK_BackupRestore::DosyaComboDoldur(const QString& Root, TQoFiltreLangCombo* Combo, const QString& Stamp)
{
    BeginFill(Combo);
    if (!Root.isEmpty() && QFileInfo(Root).isDir())
        YedekDosyaAra(Root, Combo, Stamp);
    EndFill(Combo);
}

void TK_BackupRestore::YedekDosyaAra(const QString& Folder, TQoFiltreLangCombo* Combo, const QString& Stamp,
                                     const QString& Run)
{
    // The run's folder is the one whose name ends in the stamp. A folder job keeps the backup of a database of a
    // sub-folder in the same sub-folder of it: such a backup is offered by its path below the run's folder, so
    // that databases of one name in different sub-folders can be told apart.
    const QString run =
        !Run.isEmpty() ? Run
                       : (!Stamp.isEmpty() && QFileInfo(Folder).fileName().right(16) == Stamp ? Folder : QString());
    const QString extension = GType == QLatin1String("2")   ? QStringLiteral(".fbk")
                              : GType == QLatin1String("3") ? QStringLiteral(".mdb")
                                                            : QString();
    const QFileInfoList entries = QDir(Folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (!entry.isSymLink()) // a link back up the tree would never end the walk
                YedekDosyaAra(entry.filePath(), Combo, Stamp, run);
            continue;
        }
        const QString name = entry.fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        if (extension.isEmpty() || dot < 0 || run.isEmpty())
            continue;
        const QString shown = QDir(run).relativeFilePath(entry.filePath());
        // A zipped Firebird run: each backup in its archive, by its path below the folder all of them lie in
        // there (the archive holds them under their full paths); unpacked at the restore.
        if (GType == QLatin1String("2") && isArchive(name)) {
            const QStringList archived = ArchivedBackups(entry.filePath());
            const qsizetype common = commonFolderLength(archived);
            for (const QString& backup : archived) {
                Combo->Items().Add(shown + QStringLiteral(" : ") + backup.mid(common));
                Combo->Values().Add(entry.filePath() + kEntryMark + backup);
            }
            continue;
        }
        if (name.mid(dot) != extension)
            continue;
        Combo->Items().Add(shown);
        Combo->Values().Add(entry.filePath());
    }
}

void TK_BackupRestore::BilgiYaz()
{
    const QString day = ChosenValue(ComboGun), month = ChosenValue(ComboAy), year = ChosenValue(ComboYil),
                  hour = ChosenValue(ComboSaat), minute = ChosenValue(ComboDakika);
    QString info;
    if (!day.isEmpty())
        info += day + u'.';
    if (!month.isEmpty())
        info += month + u'.';
    info += year;
    if (!hour.isEmpty())
        info += u' ' + hour;
    if (!minute.isEmpty())
        info += u':' + minute;
    LblInfo->setText(Trim(info));
    LblSizeSaat->setText(SizeText(ChosenValue(ComboSaatDosya)));
}

void TK_BackupRestore::FileEditKaynakButtonClick(QObject*)
{
    // The dialog starts at the edit's file (or the nearest folder of its path that exists).
    const QString typed = FileEditKaynak->Text().trimmed();
    if (const QString start = ui::NearestFolder(typed); !start.isEmpty())
        OpenDialog1->setDirectory(start);
    if (QFileInfo(typed).isFile())
        OpenDialog1->selectFile(typed);
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    const QString file = OpenDialog1->selectedFiles().first();
    if (QFileInfo(file).isFile())
        FileEditKaynak->SetText(file);
}

bool TK_BackupRestore::Validate()
{
    if (RgpType->ItemIndex() == 0) {
        if (Trim(DirectoryEditKaynak->Text()).isEmpty())
            return FieldMessage(QStringLiteral("Kaynak Dizin"));
        if (ComboYil->ItemIndex() < 0)
            return FieldMessage(QStringLiteral("Yıl"));
        if (ComboAy->ItemIndex() < 0)
            return FieldMessage(QStringLiteral("Ay"));
        if (ComboGun->ItemIndex() < 0)
            return FieldMessage(QStringLiteral("Gün"));
        if (!ComboSaat->isHidden() && ComboSaat->ItemIndex() < 0)
            return FieldMessage(QStringLiteral("Saat"));
        if (!ComboDakika->isHidden() && ComboDakika->ItemIndex() < 0)
            return FieldMessage(QStringLiteral("Dakika"));
        if (ComboSaatDosya->ItemIndex() < 0)
            return FieldMessage(QStringLiteral("Saat Dosya"));
    } else {
        if (Trim(FileEditKaynak->Text()).isEmpty())
            return FieldMessage(QStringLiteral("Kaynak Dosya"));
        if (!QFileInfo(Trim(FileEditKaynak->Text())).isFile()) {
            Info(Tr(QStringLiteral("Dosya Bulunamadı.")));
            return false;
        }
    }
    if (!DirectoryEditHedef->isHidden() && DirectoryEditHedef->Text().isEmpty())
        return FieldMessage(QStringLiteral("Hedef Dizin"));
    if (Trim(EditHedefAdi->Text()).isEmpty())
        return FieldMessage(QStringLiteral("Veritabanı Adı"));
    return true;
}

void TK_BackupRestore::YukleExecute(QObject*)
{
    if (!Validate())
        return;
    const QString backup = RgpType->ItemIndex() == 0 ? ChosenValue(ComboSaatDosya) : Trim(FileEditKaynak->Text());
    if (GType == QLatin1String("2")) {
        FirebirdRestore(backup);
    } else if (GType == QLatin1String("3")) {
        const QString name = BareTargetName(EditHedefAdi->Text());
        if (!QFileInfo(backup).isFile()) {
            Info(QStringLiteral("Yedek bulunamadı. [%1]").arg(backup));
            return;
        }
        if (BackupProven({backup}) && Ask(QStringLiteral("Geri yükleme yapılsın mı?")))
            SqlServerRestore(name, backup, backup);
    }
}

QStringList TK_BackupRestore::ArchivedBackups(const QString& Archive)
{
    os::ProcessRunner list;
    os::ProcessOptions options;
    options.mergeChannels = true;
    QStringList found;
    if (!list.start(sevenZip(), {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ba"), QStringLiteral("--"),
                                 Archive},
                    options))
        return found;
    list.wait();
    for (const QString& line : QString::fromUtf8(list.standardOutput()).split(u'\n')) {
        const QString path = line.trimmed();
        if (path.startsWith(QLatin1String("Path = ")) && path.endsWith(QLatin1String(".fbk"), Qt::CaseInsensitive))
            found << path.mid(7);
    }
    return found;
}

QString TK_BackupRestore::UnpackBackup(const QString& Archive, const QString& Entry, const QString& Folder,
                                       const QString& Password, QString& Error)
{
    // An archive chosen by its path must hold one backup: two of one name in different folders would be
    // unpacked over each other.
    QString entry = Entry;
    if (entry.isEmpty()) {
        const QStringList archived = ArchivedBackups(Archive);
        if (archived.size() > 1) {
            Error = QStringLiteral("Arşivde birden çok yedek var: ") + archived.join(QStringLiteral(", "));
            return QString();
        }
        entry = archived.value(0);
    }
    os::ProcessRunner unpack;
    os::ProcessOptions options;
    options.mergeChannels = true;
    options.standardInput = Password.toUtf8() + '\n'; // 7-Zip asks for it here, never on its command line
    QStringList arguments{QStringLiteral("e"), QStringLiteral("-y"), QStringLiteral("-o") + Folder};
    if (entry.isEmpty())
        arguments << QStringLiteral("-r"); // "*.fbk" at any depth: 7-Zip then says what it found instead
    arguments << QStringLiteral("--") << Archive << (entry.isEmpty() ? QStringLiteral("*.fbk") : entry);
    if (!unpack.start(sevenZip(), arguments, options)) {
        Error = unpack.errorString();
        return QString();
    }
    unpack.wait();
    const QStringList unpacked = QDir(Folder).entryList({QStringLiteral("*.fbk")}, QDir::Files);
    if (unpack.outcome() != os::ProcessRunner::Outcome::Finished || unpack.exitCode() != 0 || unpacked.size() != 1) {
        Error = unpacked.size() > 1 ? QStringLiteral("Arşivde birden çok yedek var: ") + unpacked.join(QStringLiteral(", "))
                                    : QString::fromUtf8(unpack.standardOutput()).trimmed();
        return QString();
    }
    return IncludeTrailingPathDelimiter(Folder) + unpacked.first();
}

void TK_BackupRestore::FirebirdRestore(const QString& Chosen)
{
    QString target;
    if (!FirebirdTarget(target))
        return;
    // An entry of an archive, or an archive chosen by its path.
    const qsizetype mark = Chosen.indexOf(kEntryMark);
    const QString archive = mark >= 0 ? Chosen.left(mark) : isArchive(Chosen) ? Chosen : QString();
    const QString entry = mark >= 0 ? Chosen.mid(mark + 1) : QString();
    QString backup = archive.isEmpty() ? Chosen : archive;
    if (!QFileInfo(backup).isFile()) {
        Info(QStringLiteral("Yedek bulunamadı. [%1]").arg(backup));
        return;
    }
    // The files the run wrote: the backup, or the archive (each part of a split one).
    if (!BackupProven(archive.isEmpty() ? QStringList{backup} : app::SplitArchiveParts(archive)))
        return;
    if (!Ask(QStringLiteral("Geri yükleme yapılsın mı?")))
        return;
    const bool replace = QFileInfo::exists(target);
    if (replace && !TargetFree(target))
        return;
    if (replace && !Ask(QStringLiteral("Hedef dosya mevcut silinsin mi?")))
        return;

    QString failure;
    bool restored = false;
    {
        Busy busy(*this);
        // The new database and an archive's unpacked backup lie beside the target until the restore ends.
        RestoreWorkFiles work(target);
        try {
            const JobLogin login = ReadJobLogin();
            if (!archive.isEmpty()) {
                const QString folder = work.UnpackFolder();
                backup = folder.isEmpty() ? QString() : UnpackBackup(archive, entry, folder, login.ZipPassword, failure);
                if (backup.isEmpty())
                    throw Exception(Tr(QStringLiteral("Arşiv açılamadı:")) + QStringLiteral(" ") + archive +
                                    QStringLiteral("\r\n") + failure);
            }
            // The service runs in the restore helper: a backup that crashes the engine ends the helper, not the
            // program. The component's settings make its request.
            db::restore::Request request;
            request.BackupFile = backup;
            request.DatabaseName = work.Database();
            request.UserName = login.UserName;
            request.Password = login.Password;
            request.Options = TIBRestoreService::CreateNewDB;
            request.PageSize = IBRestoreService1->PageSize();
            request.PageBuffers = IBRestoreService1->PageBuffers();
            request.Verbose = IBRestoreService1->Verbose();
            const app::HelperRestore run =
                app::RunRestoreInHelper(request, [this](const QString& Line) { LblStatus->setText(Line); });
            switch (run.Outcome) {
            case app::HelperRestore::End::Done: break;
            case app::HelperRestore::End::Failed: throw Exception(run.Error);
            case app::HelperRestore::End::NotStarted:
                throw Exception(Tr(QStringLiteral("Geri yükleme yardımcı programı başlatılamadı:")) + QStringLiteral(" ") +
                                run.Error);
            case app::HelperRestore::End::Crashed:
                DebugLog(QStringLiteral("restore helper: ") + run.Error);
                throw Exception(Tr(QStringLiteral("Geri yükleme hizmeti yedeği okurken beklenmedik biçimde sonlandı "
                                                  "(yedek dosyası bozuk olabilir); yedek geri yüklenemedi, son satırı:")) +
                                QStringLiteral("\r\n") + (run.Lines.isEmpty() ? QString() : run.Lines.last().trimmed()));
            }
            const QStringList& output = run.Lines;
            // A line that is not the restore's own may go on with a name that holds a line break: the names
            // the new database has tell.
            QStringList names;
            if (std::any_of(output.cbegin(), output.cend(), [](const QString& Line) {
                    return !Line.trimmed().isEmpty() && !Line.trimmed().startsWith(QLatin1String("gbak:"));
                })) {
                try {
                    names = NamesWithLineBreaks(work.Database(), login);
                } catch (const std::exception&) {
                    // a database that cannot be read: those lines stay what they look like
                }
            }
            IndexReport indexes;
            restored = RestoreOutputComplete(output, failure, indexes, names) &&
                       PutRestoredInPlace(work.Database(), target, login, failure, indexes);
        } catch (const std::exception& e) {
            failure = ExceptionMessage(e);
        }
    }
    if (restored)
        FirebirdRestored(DirectoryEditHedef->Text());
    else
        Info(Tr(QStringLiteral("Geri yükleme işleminde hata oluştu")) + QStringLiteral("\r\n") +
             WithDiskFull(failure, target));
}

namespace {

// Text with the blanks at the end of each of its lines taken away: the service sends a line without them.
QString withoutLineEndBlanks(const QString& Text)
{
    QStringList lines = Text.split(u'\n');
    for (QString& line : lines) {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1).isSpace())
            --end;
        line.truncate(end);
    }
    return lines.join(u'\n');
}

// Whether Line, which follows Previous, goes on with a name of Names that Previous began: Previous ends with the
// name's lines before one of its line feeds, and Line is the name's next line, or begins with its last one.
bool continuesName(const QString& Previous, const QString& Line, const QStringList& Names)
{
    const QString before = withoutLineEndBlanks(Previous);
    const QString line = withoutLineEndBlanks(Line);
    for (const QString& name : Names) {
        const QStringList parts = withoutLineEndBlanks(name).split(u'\n');
        for (qsizetype next = 1; next < parts.size(); ++next) {
            const bool last = next == parts.size() - 1;
            if ((last ? line.startsWith(parts.at(next)) : line == parts.at(next)) &&
                before.endsWith(parts.mid(0, next).join(u'\n')))
                return true;
        }
    }
    return false;
}

} // namespace

QStringList TK_BackupRestore::JoinNameLines(const QStringList& Lines, const QStringList& Names)
{
    QStringList joined;
    for (const QString& line : Lines) {
        if (!Names.isEmpty() && !joined.isEmpty() && !line.trimmed().startsWith(QLatin1String("gbak:")) &&
            joined.last().trimmed().startsWith(QLatin1String("gbak:")) && continuesName(joined.last(), line, Names))
            joined.last() += u'\n' + line;
        else
            joined << line;
    }
    return joined;
}

bool TK_BackupRestore::RestoreOutputComplete(const QStringList& Lines, QString& Reason, IndexReport& Indexes,
                                             const QStringList& Names)
{
    static const QLatin1String prefix("gbak:");
    // The restore's own words for a damaged or cut backup and for what it could not finish. A backup whose data
    // went wrong may still end as a complete restore does, having skipped records to find its way again.
    static const QLatin1String damage[] = {
        QLatin1String("error"),          QLatin1String("warning"),       QLatin1String("do not recognize"),
        QLatin1String("do not understand"), QLatin1String("adjusting an invalid"), QLatin1String("skipped"),
        QLatin1String("cannot"),         QLatin1String("could not"),     QLatin1String("database is not online"),
        QLatin1String("run gfix"),       QLatin1String("bad "),          QLatin1String("expected"),
        QLatin1String("unexpected"),     QLatin1String("backup incomplete")};
    static const QLatin1String restoringIndex("restoring index "), activatingIndex("activating and creating deferred index "),
        tableData("restoring data for table "), finishing("finishing, closing, and going home");
    QStringList faults;
    QSet<QString> tables;
    bool finished = false;
    QString last;
    for (const QString& line : JoinNameLines(Lines, Names)) {
        const QString text = withoutLineEndBlanks(line).trimmed();
        if (text.isEmpty())
            continue;
        last = text;
        // Every line of a restore that goes well is the restore's own ("gbak:"), with the lines of a name that
        // holds a line break joined to it; the others are the volume prompt of a backup that ended too early and
        // the errors that end it.
        if (!text.startsWith(prefix)) {
            faults << text;
            continue;
        }
        const QString message = text.mid(prefix.size()).trimmed();
        if (std::any_of(std::begin(damage), std::end(damage),
                        [&](QLatin1String Words) { return message.startsWith(Words, Qt::CaseInsensitive); })) {
            faults << text;
        } else if (message.startsWith(restoringIndex)) {
            Indexes.Restored << message.mid(restoringIndex.size()).trimmed();
        } else if (message.startsWith(activatingIndex)) {
            Indexes.Activated << message.mid(activatingIndex.size()).trimmed();
        } else if (message.startsWith(tableData)) {
            // A table's data begun a second time: the restore lost its place in the backup and found it again.
            const QString table = message.mid(tableData.size()).trimmed();
            if (tables.contains(table))
                faults << text;
            tables.insert(table);
        } else if (message == finishing) {
            // What it prints after this are its closing steps (the flags, read-only access again).
            finished = true;
        }
    }
    if (!faults.isEmpty()) {
        // The errors first: the user reads why, not the prompt around it.
        QStringList errors = faults.filter(QStringLiteral("ERROR"));
        if (errors.isEmpty())
            errors = faults;
        Reason = Tr(QStringLiteral("Geri yükleme hizmeti yedeği eksiksiz okuyamadı:")) + QStringLiteral("\r\n") +
                 errors.mid(0, 5).join(QStringLiteral("\r\n"));
        return false;
    }
    if (!finished) {
        // An embedded engine's restore that reaches the end of a cut backup asks for its next part on the
        // program's console, not in its output, and stops there without an error.
        Reason = Tr(QStringLiteral("Geri yükleme hizmeti yedeğin sonuna varmadan durdu (yedek dosyası eksik olabilir); "
                                   "son satırı:")) +
                 QStringLiteral("\r\n") + last;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the job editor's restore command

namespace app {

namespace {

// Fills the five fields of a restore tool from the job, shows it modally and frees it.
template <class TTool>
void showTool(QPointer<TTool>& Global, const TDataSet& Job, const QString& Root)
{
    ShowFormModal(Global, false);
    if (!Global)
        return;
    Global->GRoot = Root;
    Global->GIP = QStringLiteral("127.0.0.1");
    Global->GYedekBLKodu = Job.FieldByName(QStringLiteral("BLKODU"))->AsString();
    Global->GType = Job.FieldByName(QStringLiteral("TIPI"))->AsString();
    Global->GKaynak = Job.FieldByName(QStringLiteral("KAYNAK"))->AsString();
    engine::ShowModalAndFree(Global.data());
    Global.clear();
}

} // namespace

void OpenRestoreTool(TDataSet& Job, QWidget* NavigatorBar)
{
    if (Job.State() == dsEdit || Job.State() == dsInsert) {
        QoGenel->MesajBilgiExitF(true, QStringLiteral("Öncelikle kaydı tamamlayınız."), 1, NavigatorBar);
        return;
    }
    if (Job.IsEmpty()) {
        QoGenel->MesajBilgiExitF(true, QStringLiteral("Öncelikle yedekleme kaydı yapınız."), 1, NavigatorBar);
        return;
    }
    if (TAnaF::RunInProgress()) {
        QoGenel->MesajBilgi(QStringLiteral("Şu anda devam eden yedekleme işlemi var. Bitmesini bekleyiniz."), 1);
        return;
    }
    const QString hedef = Job.FieldByName(QStringLiteral("HEDEF"))->AsString();
    if (Job.FieldByName(QStringLiteral("NBACKUP"))->AsInteger() != 0) {
        const TDateTime now = D_Genel && D_Genel->CurrentTime ? D_Genel->CurrentTime() : Now();
        showTool(K_NBackupRestore, Job,
                 IncludeTrailingPathDelimiter(hedef) + Job.FieldByName(QStringLiteral("ADI"))->AsString() + u'_' +
                     FormatDateTime(QStringLiteral("yyyy"), now));
    } else {
        showTool(K_BackupRestore, Job, hedef);
    }
}

} // namespace app
