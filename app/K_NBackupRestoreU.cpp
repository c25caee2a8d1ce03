// Unit K_NBackupRestoreU: restore of incremental chains.
#include "K_NBackupRestoreU.h"

#include "Application.h"
#include "D_Genel.h"
#include "Edits.h"
#include "Exceptions.h"
#include "Genel.h"
#include "PageControl.h"
#include "ProcessRunner.h"
#include "RestoreWorkFiles.h"
#include "QoFiltreEdit.h"
#include "SysUtils.h"

#include <QAction>
#include <QDirIterator>
#include <QRegularExpression>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

QPointer<TK_NBackupRestore> K_NBackupRestore;

namespace {

// Text up to the first occurrence of Mark (all of it without one).
QString upTo(const QString& Text, const QString& Mark)
{
    const qsizetype at = Text.indexOf(Mark);
    return at < 0 ? Text : Text.left(at);
}

} // namespace

TK_NBackupRestore::TK_NBackupRestore(QObject* AOwner) : TRestoreToolForm(AOwner, QStringLiteral("NBackup Geri Yükleme"))
{
    LblSizeAy = new QLabel(PageFirebird);
    LblSizeAy->setObjectName(QStringLiteral("LblSizeAy"));
    LblSizeGun = new QLabel(PageFirebird);
    LblSizeGun->setObjectName(QStringLiteral("LblSizeGun"));
    AddRow(QStringLiteral("Kaynak Dizin"), DirectoryEditKaynak);
    AddRow(QStringLiteral("Veritabanı"), ComboYil);
    AddRow(QStringLiteral("Ay"), ComboAy, LblSizeAy);
    AddRow(QStringLiteral("Gün"), ComboGun, LblSizeGun);
    AddRow(QStringLiteral("Saat"), ComboSaat);
    AddRow(QStringLiteral("Saat Dosya"), ComboSaatDosya, LblSizeSaat);
    AddRow(QStringLiteral("Hedef Dizin"), DirectoryEditHedef);
    AddRow(QStringLiteral("Veritabanı Adı"), EditHedefAdi);
    AddRow(QString(), LblInfo);
    AddRow(QString(), LblCheckNote);

    OnShow = [this](QObject* Sender) { FormShow(Sender); };
    DirectoryEditKaynak->OnChange = [this](QObject* Sender) { DirectoryEditKaynakChange(Sender); };
    ComboYil->OnChange = [this](QObject* Sender) { ComboYilChange(Sender); };
    ComboAy->OnChange = [this](QObject* Sender) { ComboAyChange(Sender); };
    ComboGun->OnChange = [this](QObject* Sender) { ComboGunChange(Sender); };
    ComboSaat->OnChange = [this](QObject* Sender) { ComboSaatChange(Sender); };
    ComboSaatDosya->OnChange = [this](QObject* Sender) { ComboSaatDosyaChange(Sender); };
    ui::Connect(Yukle, &QAction::triggered, this, [this] { YukleExecute(Yukle); });
    setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
}

void TK_NBackupRestore::FormShow(QObject*)
{
    if (!Trim(GRoot).isEmpty() && QFileInfo(Trim(GRoot)).isDir())
        DirectoryEditKaynak->SetText(GRoot);
    if (GType != QLatin1String("3"))
        return;
    // A differential chain has no hour level: the day-and-hour folder leads to the files.
    if (QLabel* day = LabelOf(ComboGun))
        day->setText(Tr(QStringLiteral("Gün-Saat")));
    if (QLabel* hour = LabelOf(ComboSaat))
        hour->setVisible(false);
    ComboSaat->setVisible(false);
    MoveToRowOf(ComboSaatDosya, ComboSaat);
    MoveToRowOf(LblSizeSaat, ComboSaat);
    ArrangeForSqlServer();
}

void TK_NBackupRestore::DirectoryEditKaynakChange(QObject*)
{
    if (GType != QLatin1String("2")) {
        KlasorComboDoldur(Trim(DirectoryEditKaynak->Text()), ComboYil);
        return;
    }
    // A folder job keeps each database's chain in the database's own sub-folder: every chain folder
    // ("<name>_<year>" holding month folders) below the year folder is offered, by its path below it.
    const QString root = Trim(DirectoryEditKaynak->Text());
    BeginFill(ComboYil);
    if (!root.isEmpty() && QFileInfo(root).isDir()) {
        static const QRegularExpression chainName(QStringLiteral("_\\d{4}$"));
        static const QRegularExpression monthName(QStringLiteral("^\\d{2}(_.*)?$"));
        QStringList chains;
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString folder = it.next();
            if (it.fileInfo().isSymLink() || !chainName.match(it.fileName()).hasMatch())
                continue;
            const QStringList months = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (std::any_of(months.begin(), months.end(),
                            [](const QString& m) { return monthName.match(m).hasMatch(); }))
                chains << QDir(root).relativeFilePath(folder);
        }
        std::sort(chains.begin(), chains.end());
        for (const QString& chain : std::as_const(chains)) {
            ComboYil->Items().Add(chain);
            ComboYil->Values().Add(IncludeTrailingPathDelimiter(root) + chain);
        }
    }
    EndFill(ComboYil);
}

QString TK_NBackupRestore::ChainName() const
{
    return QFileInfo(ChosenValue(ComboYil)).fileName();
}

void TK_NBackupRestore::ComboYilChange(QObject*)
{
    KlasorComboDoldur(ChosenValue(ComboYil), ComboAy);
    BilgiYaz();
}

void TK_NBackupRestore::ComboAyChange(QObject*)
{
    KlasorComboDoldur(ChosenValue(ComboAy), ComboGun);
    BilgiYaz();
}

void TK_NBackupRestore::ComboGunChange(QObject*)
{
    if (GType == QLatin1String("2"))
        KlasorComboDoldur(ChosenValue(ComboGun), ComboSaat);
    else if (GType == QLatin1String("3"))
        DosyaListesiDoldur(ChosenValue(ComboGun), ComboSaatDosya);
    BilgiYaz();
}

void TK_NBackupRestore::ComboSaatChange(QObject*)
{
    DosyaListesiDoldur(ChosenValue(ComboSaat), ComboSaatDosya);
    BilgiYaz();
}

void TK_NBackupRestore::ComboSaatDosyaChange(QObject*)
{
    BilgiYaz();
}

void TK_NBackupRestore::KlasorComboDoldur(const QString& Folder, TQoFiltreLangCombo* Combo)
{
    BeginFill(Combo);
    if (!Folder.isEmpty() && QFileInfo(Folder).isDir()) {
        const QString base = IncludeTrailingPathDelimiter(Folder);
        for (const QString& name :
             QDir(Folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted)) {
            Combo->Items().Add(name);
            Combo->Values().Add(base + name);
        }
    }
    EndFill(Combo);
}

void TK_NBackupRestore::DosyaListesiDoldur(const QString& Folder, TQoFiltreLangCombo* Combo)
{
    const QString extension = GType == QLatin1String("2")   ? QStringLiteral(".nbk")
                              : GType == QLatin1String("3") ? QStringLiteral(".mdb")
                                                            : QString();
    BeginFill(Combo);
    if (!Folder.isEmpty() && !extension.isEmpty() && QFileInfo(Folder).isDir()) {
        const QString base = IncludeTrailingPathDelimiter(Folder);
        for (const QString& name : QDir(Folder).entryList(
                 QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted)) {
            const qsizetype dot = name.lastIndexOf(u'.');
            if (dot < 0 || name.mid(dot) != extension)
                continue;
            Combo->Items().Add(ZamanKismi(name));
            Combo->Values().Add(base + name);
        }
    }
    EndFill(Combo);
}

QString TK_NBackupRestore::ZamanKismi(const QString& FileName)
{
    const qsizetype dot = FileName.lastIndexOf(u'.');
    const QString name = dot < 0 ? FileName : FileName.left(dot);
    return name.mid(name.lastIndexOf(u'_') + 1);
}

QString TK_NBackupRestore::Month() const
{
    return upTo(ComboAy->Text(), QStringLiteral("_"));
}

QString TK_NBackupRestore::MonthFile() const
{
    if (ComboAy->ItemIndex() < 0)
        return QString();
    const QString month = GType == QLatin1String("3") ? upTo(ComboAy->Text(), QStringLiteral("_LSN")) : Month();
    return IncludeTrailingPathDelimiter(ChosenValue(ComboAy)) + ChainName() + month +
           (GType == QLatin1String("3") ? QStringLiteral(".mdb") : QStringLiteral(".nbk"));
}

QString TK_NBackupRestore::DayFile() const
{
    if (GType == QLatin1String("3") || ComboAy->ItemIndex() < 0 || ComboGun->ItemIndex() < 0)
        return QString();
    return IncludeTrailingPathDelimiter(ChosenValue(ComboGun)) + ChainName() + Month() + ComboGun->Text() +
           QStringLiteral(".nbk");
}

void TK_NBackupRestore::BilgiYaz()
{
    const QString yearText = GType == QLatin1String("2") ? ChainName() : ComboYil->Text();
    const QString year = yearText.mid(yearText.lastIndexOf(u'_') + 1);
    const QString month = Month();
    const QString day = GType == QLatin1String("3") ? upTo(ComboGun->Text(), QStringLiteral("_")) : ComboGun->Text();
    const QString file = ComboSaatDosya->Text();
    QString time = file.mid(0, 2) + u':' + file.mid(2, 2) + u':' + file.mid(4, 2);
    if (time == QLatin1String("::"))
        time.clear();
    QString info;
    if (!day.isEmpty())
        info += day + u'.';
    if (!month.isEmpty())
        info += month + u'.';
    info += year;
    if (!time.isEmpty())
        info += u' ' + time;
    LblInfo->setText(Trim(info));
    LblSizeAy->setText(SizeText(MonthFile()));
    LblSizeGun->setText(SizeText(DayFile()));
    LblSizeSaat->setText(SizeText(ChosenValue(ComboSaatDosya)));
}

bool TK_NBackupRestore::Validate()
{
    if (Trim(DirectoryEditKaynak->Text()).isEmpty())
        return FieldMessage(QStringLiteral("Kaynak Dizin"));
    if (ComboYil->ItemIndex() < 0)
        return FieldMessage(QStringLiteral("Veritabanı"));
    if (ComboAy->ItemIndex() < 0)
        return FieldMessage(QStringLiteral("Ay"));
    if (ComboGun->ItemIndex() < 0)
        return FieldMessage(QStringLiteral("Gün"));
    if (!ComboSaat->isHidden() && ComboSaat->ItemIndex() < 0)
        return FieldMessage(QStringLiteral("Saat"));
    if (ComboSaatDosya->ItemIndex() < 0)
        return FieldMessage(QStringLiteral("Saat Dosya"));
    if (!DirectoryEditHedef->isHidden() && DirectoryEditHedef->Text().isEmpty())
        return FieldMessage(QStringLiteral("Hedef Dizin"));
    if (Trim(EditHedefAdi->Text()).isEmpty())
        return FieldMessage(QStringLiteral("Veritabanı Adı"));
    return true;
}

void TK_NBackupRestore::YukleExecute(QObject*)
{
    if (!Validate())
        return;
    if (GType == QLatin1String("2"))
        FirebirdRestore();
    else if (GType == QLatin1String("3"))
        SqlServerChainRestore();
}

void TK_NBackupRestore::FirebirdRestore()
{
    const QString monthFile = MonthFile(), dayFile = DayFile(), hourFile = ChosenValue(ComboSaatDosya);
    const QString folder = Trim(DirectoryEditHedef->Text());
    if (!QFileInfo(folder).isDir()) {
        Info(QStringLiteral("Hedef dizin bulunamadı. [%1]").arg(folder));
        return;
    }
    const struct {
        const QString& file;
        const char* message;
    } chain[] = {{monthFile, "Aylık yedek bulunamadı. [%1]"},
                 {dayFile, "Günlük yedek bulunamadı. [%1]"},
                 {hourFile, "Saatlik yedek bulunamadı. [%1]"}};
    for (const auto& level : chain)
        if (!QFileInfo(level.file).isFile()) {
            Info(QString::fromUtf8(level.message).arg(level.file));
            return;
        }
    QString target;
    if (!FirebirdTarget(target))
        return;
    QString tool;
    JobLogin login;
    try {
        login = ReadJobLogin();
        if (login.Found)
            tool = TD_Genel::NBackupPath(GIP, login.UserName, login.Password);
    } catch (const std::exception& e) {
        DebugLog(QStringLiteral("nbackup: ") + ExceptionMessage(e));
    }
    if (tool.isEmpty() || !QFileInfo(tool).isFile()) {
        Info(QStringLiteral("nbackup.exe bulunamadı"));
        return;
    }
    if (!BackupProven({monthFile, dayFile, hourFile}))
        return;
    if (!Ask(QStringLiteral("Geri yükleme yapılsın mı?")))
        return;
    if (QFileInfo::exists(target)) {
        if (!TargetFree(target))
            return;
        if (!Ask(QStringLiteral("Hedef dosya mevcut silinsin mi?")))
            return;
    }
    bool restored = false;
    QString failure;
    {
        Busy busy(*this);
        RestoreWorkFiles work(target);
        restored = NBackupCalistir(tool, work.Database(), monthFile, dayFile, hourFile, failure) &&
                   PutRestoredInPlace(work.Database(), target, login, failure);
    }
    if (restored)
        FirebirdRestored(folder);
    else
        Info(Tr(QStringLiteral("Geri yükleme işleminde hata oluştu")) + QStringLiteral("\r\n") +
             WithDiskFull(failure, target));
}

bool TK_NBackupRestore::NBackupCalistir(const QString& NBackupPath, const QString& Target, const QString& Month,
                                        const QString& Day, const QString& Hour, QString& Failure)
{
    const bool existed = QFileInfo::exists(Target);
    os::ProcessRunner nbackup;
    os::ProcessOptions options;
    options.mergeChannels = true;
    bool ok = nbackup.start(NBackupPath, {QStringLiteral("-R"), Target, Month, Day, Hour}, options);
    if (ok) {
        nbackup.wait(); // serves the user interface's events meanwhile
        ok = nbackup.outcome() == os::ProcessRunner::Outcome::Finished && nbackup.exitCode() == 0 &&
             QFileInfo(Target).isFile();
    }
    if (ok)
        return true;
    if (!existed && QFileInfo::exists(Target))
        QFile::remove(Target); // a half-merged database must never pass for a restore
    Failure = (nbackup.outcome() == os::ProcessRunner::Outcome::NotStarted
                   ? nbackup.errorString()
                   : QString::fromLocal8Bit(nbackup.standardOutput()))
                  .trimmed();
    DebugLog(QStringLiteral("nbackup -R: ") + Failure);
    return false;
}

void TK_NBackupRestore::SqlServerChainRestore()
{
    const QString full = MonthFile(), differential = ChosenValue(ComboSaatDosya);
    const QString name = BareTargetName(EditHedefAdi->Text());
    if (!QFileInfo(full).isFile()) {
        Info(QStringLiteral("Aylık yedek bulunamadı. [%1]").arg(full));
        return;
    }
    if (!QFileInfo(differential).isFile()) {
        Info(QStringLiteral("Saatlik yedek bulunamadı. [%1]").arg(differential));
        return;
    }
    if (BackupProven({full, differential}) && Ask(QStringLiteral("Geri yükleme yapılsın mı?")))
        SqlServerRestore(name, full, differential);
}
