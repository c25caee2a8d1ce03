#include "RestoreToolSupport.h"

#include "ActnList.h"
#include "AnaFormU.h"
#include "Application.h"
#include "BackgroundWork.h"
#include "BackupDigestCheck.h"
#include "Buttons.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "DataSet.h"
#include "Edits.h"
#include "Exceptions.h"
#include "Field.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "IBServices.h"
#include "PageControl.h"
#include "QOFormHeader.h"
#include "QoFiltreEdit.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "SqlServerGateway.h"
#include "SysUtils.h"
#include "WriteFailure.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// ---------------------------------------------------------------- TsRadioGroup

TsRadioGroup::TsRadioGroup(QWidget* AOwner) : QGroupBox(AOwner) {}

void TsRadioGroup::SetItems(const QStringList& Items, int Columns)
{
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < Items.size(); ++i) {
        auto* button = new QRadioButton(Items.at(i), this);
        grid->addWidget(button, i / std::max(Columns, 1), i % std::max(Columns, 1));
        ui::Connect(button, &QRadioButton::clicked, this, [this] {
            if (OnClick)
                OnClick(this);
        });
        FButtons << button;
    }
}

int TsRadioGroup::ItemIndex() const
{
    for (int i = 0; i < FButtons.size(); ++i)
        if (FButtons.at(i)->isChecked())
            return i;
    return -1;
}

void TsRadioGroup::SetItemIndex(int Value)
{
    for (int i = 0; i < FButtons.size(); ++i)
        FButtons.at(i)->setChecked(i == Value);
    if (OnClick)
        OnClick(this);
}

// ---------------------------------------------------------------- TRestoreDirectoryEdit

TRestoreDirectoryEdit::TRestoreDirectoryEdit(QWidget* AOwner) : TQoBtnEdit(AOwner)
{
    OnButtonClick = [this](QObject*) {
        const QString folder = QFileDialog::getExistingDirectory(window(), QString(), Trim(Text()),
                                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        if (!folder.isEmpty())
            SetText(folder);
    };
    ui::Connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

// ---------------------------------------------------------------- TRestoreToolForm

namespace {

QLabel* sizeLabel(QWidget* Parent, const QString& Name)
{
    auto* label = new QLabel(Parent);
    label->setObjectName(Name);
    label->setMinimumWidth(90);
    return label;
}

TQoFiltreLangCombo* momentCombo(QWidget* Parent, const QString& Name)
{
    auto* combo = new TQoFiltreLangCombo(Parent);
    combo->setObjectName(Name);
    combo->SetStyle(csDropDownList);
    return combo;
}

} // namespace

TRestoreToolForm::TRestoreToolForm(QObject* AOwner, const QString& Title) : TForm(AOwner)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    QOFormHeader1 = new TQOFormHeader(this);
    QOFormHeader1->setObjectName(QStringLiteral("QOFormHeader1"));
    QOFormHeader1->SetTitle(Title);
    SetCaption(Title);
    outer->addWidget(QOFormHeader1);

    PageControl1 = new TsPageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageFirebird = new TsTabSheet(PageControl1);
    PageFirebird->setObjectName(QStringLiteral("PageFirebird"));
    PageFirebird->SetPageControl(PageControl1);
    PageFirebird->SetCaption(QStringLiteral("Firebird"));
    outer->addWidget(PageControl1);
    FGrid = new QGridLayout(PageFirebird);

    DirectoryEditKaynak = new TRestoreDirectoryEdit(PageFirebird);
    DirectoryEditKaynak->setObjectName(QStringLiteral("DirectoryEditKaynak"));
    ComboYil = momentCombo(PageFirebird, QStringLiteral("ComboYil"));
    ComboAy = momentCombo(PageFirebird, QStringLiteral("ComboAy"));
    ComboGun = momentCombo(PageFirebird, QStringLiteral("ComboGun"));
    ComboSaat = momentCombo(PageFirebird, QStringLiteral("ComboSaat"));
    ComboSaatDosya = momentCombo(PageFirebird, QStringLiteral("ComboSaatDosya"));
    LblSizeSaat = sizeLabel(PageFirebird, QStringLiteral("LblSizeSaat"));
    DirectoryEditHedef = new TRestoreDirectoryEdit(PageFirebird);
    DirectoryEditHedef->setObjectName(QStringLiteral("DirectoryEditHedef"));
    EditHedefAdi = new TCustomEdit(PageFirebird);
    EditHedefAdi->setObjectName(QStringLiteral("EditHedefAdi"));
    LblInfo = new QLabel(PageFirebird);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    LblInfo->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    LblCheckNote = new QLabel(Tr(QStringLiteral("Yedek önce yanındaki SHA256SUMS dosyasıyla karşılaştırılır; geri yüklenen "
                                                "veritabanı yerine konmadan önce tam olarak doğrulanır. SHA256SUMS dosyası "
                                                "olmayan bir yedekte doğrulama, yapısı sağlam bir kaydın içinde değişmiş "
                                                "bir değeri göremez.")),
                              PageFirebird);
    LblCheckNote->setObjectName(QStringLiteral("LblCheckNote"));
    LblCheckNote->setWordWrap(true);

    ActionList1 = new TActionList(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    Yukle = ActionList1->NewAction(QStringLiteral("Yukle"), QStringLiteral("Geri Yükle"));
    ButtonGeriYukle = new TsBitBtn(this);
    ButtonGeriYukle->setObjectName(QStringLiteral("ButtonGeriYukle"));
    ButtonGeriYukle->setText(Yukle->text());
    connect(ButtonGeriYukle, &QPushButton::clicked, Yukle, &QAction::trigger);
    connect(Yukle, &QAction::changed, ButtonGeriYukle, [this] { ButtonGeriYukle->setEnabled(Yukle->isEnabled()); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonGeriYukle);
    buttons->setContentsMargins(8, 0, 8, 0);
    outer->addLayout(buttons);
}

QLabel* TRestoreToolForm::AddRow(const QString& Caption, QWidget* Control, QWidget* Beside)
{
    QLabel* label = nullptr;
    if (!Caption.isEmpty()) {
        label = new QLabel(Caption, PageFirebird);
        label->setBuddy(Control);
        FGrid->addWidget(label, FRows, 0);
    }
    FGrid->addWidget(Control, FRows, 1);
    if (Beside)
        FGrid->addWidget(Beside, FRows, 2);
    ++FRows;
    return label;
}

QLabel* TRestoreToolForm::LabelOf(QWidget* Control) const
{
    for (QLabel* label : PageFirebird->findChildren<QLabel*>())
        if (label->buddy() == Control)
            return label;
    return nullptr;
}

void TRestoreToolForm::MoveToRowOf(QWidget* Control, QWidget* Place)
{
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    FGrid->getItemPosition(FGrid->indexOf(Place), &row, &column, &rowSpan, &columnSpan);
    QLabel* label = LabelOf(Control);
    if (label) {
        FGrid->removeWidget(label);
        FGrid->addWidget(label, row, 0);
    }
    FGrid->removeWidget(Control);
    FGrid->addWidget(Control, row, 1);
}

void TRestoreToolForm::ArrangeForSqlServer()
{
    if (QLabel* label = LabelOf(DirectoryEditHedef))
        label->setVisible(false);
    DirectoryEditHedef->setVisible(false);
    LblCheckNote->setVisible(false); // the server checks what it restores
    EditHedefAdi->SetText(GKaynak);
    PageFirebird->SetCaption(Tr(QStringLiteral("MSSQL Server")));
}

void TRestoreToolForm::BeginFill(TQoFiltreLangCombo* Combo)
{
    Combo->Items().BeginUpdate();
    Combo->Items().Clear();
    Combo->Values().Clear();
}

void TRestoreToolForm::EndFill(TQoFiltreLangCombo* Combo)
{
    Combo->Items().EndUpdate();
    Combo->SetItemIndex(-1); // a new list has no chosen item
    if (Combo->OnChange)
        Combo->OnChange(Combo);
}

QString TRestoreToolForm::Tr(const QString& Text)
{
    return QoGenel ? QoGenel->_(Text) : Text;
}

void TRestoreToolForm::Info(const QString& Text)
{
    if (QoGenel)
        QoGenel->MesajBilgi(Text, 1);
    else
        qo::MesajBilgi(Text, 1);
}

bool TRestoreToolForm::Ask(const QString& Text)
{
    const QString question = Tr(Text);
    return (QoGenel ? QoGenel->MesajYESNO(question, 256, 32) : qo::MesajYESNO(question, 256, 32)) == 6;
}

bool TRestoreToolForm::FieldMessage(const QString& Field) const
{
    Info(Tr(QStringLiteral("Eksik/Geçersiz bilgi girişi : ")) + Tr(Field));
    return false;
}

QString TRestoreToolForm::BareTargetName(const QString& Name)
{
    QString bare = Trim(Name);
    const qsizetype dot = bare.lastIndexOf(u'.');
    if (dot < 0)
        return bare;
    const QString extension = bare.mid(dot);
    return bare.replace(extension, QString());
}

QString TRestoreToolForm::SizeText(const QString& Path)
{
    const QFileInfo info(Path);
    if (Path.isEmpty() || !info.isFile())
        return QString();
    return QStringLiteral("%1 MB").arg(FloatToStr(TD_Genel::GetByteToMB(info.size())));
}

QString TRestoreToolForm::ChosenValue(const TQoFiltreLangCombo* Combo)
{
    return Combo->ItemIndex() < 0 ? QString() : Combo->ValuesText().value(Combo->ItemIndex());
}

bool TRestoreToolForm::FirebirdTarget(QString& Target) const
{
    Target = IncludeTrailingPathDelimiter(Trim(DirectoryEditHedef->Text())) + BareTargetName(EditHedefAdi->Text()) +
             QStringLiteral(".fdb");
    // The program's own database is never a restore target, whatever path names it; a name that differs
    // from it only in letter case beside it is refused too (the same file on a case-blind mount).
    const QFileInfo own(D_Genel ? D_Genel->Yedek_DB->DatabaseName() : QString());
    const QFileInfo target(Target);
    const QString ownPath = own.canonicalFilePath();
    const bool same = !ownPath.isEmpty() &&
                      (target.canonicalFilePath() == ownPath ||
                       (QFileInfo(target.path()).canonicalFilePath() == own.canonicalPath() &&
                        target.fileName().compare(own.fileName(), Qt::CaseInsensitive) == 0));
    if (same)
        return FieldMessage(QStringLiteral("Veritabanı Adı"));
    // A link: the database it points to is the one replaced (renaming over the link would leave that database
    // as it was, under the path other programs open it by).
    if (target.isSymLink()) {
        const QString real = target.canonicalFilePath();
        if (real.isEmpty()) {
            Info(Tr(QStringLiteral("Hedef dosya bir bağlantı ve gösterdiği dosya yok, geri yükleme yapılmadı.")) +
                 QStringLiteral(" [%1 -> %2]").arg(Target, target.symLinkTarget()));
            return false;
        }
        // A link to a folder: nothing could replace it.
        if (QFileInfo(real).isDir()) {
            Info(Tr(QStringLiteral("Hedef dosya bir klasörü gösteren bir bağlantı, geri yükleme yapılmadı.")) +
                 QStringLiteral(" [%1 -> %2]").arg(Target, real));
            return false;
        }
        Target = real;
    } else if (target.isDir()) {
        Info(Tr(QStringLiteral("Hedef dosya bir klasör, geri yükleme yapılmadı.")) + QStringLiteral(" [%1]").arg(Target));
        return false;
    }
    return true;
}

TRestoreToolForm::JobLogin TRestoreToolForm::ReadJobLogin() const
{
    JobLogin login;
    bool ok = false;
    const qint64 key = GYedekBLKodu.trimmed().toLongLong(&ok);
    if (!ok || !D_Genel || !QoGenel)
        return login;
    // The worker's connection, held only for the read: a running worker makes this wait.
    db::FirebirdGuard guard(*D_Genel->ThreadYedek_DB);
    if (!D_Genel->ThreadYedek_DB->Connected())
        D_Genel->ThreadYedek_DB->Open();
    const std::unique_ptr<TQoIBQuery> job = QoGenel->QueryCreateIB(
        D_Genel->ThreadYedek_DB, QStringLiteral("SELECT * FROM YEDEK WHERE BLKODU=%1").arg(key), true);
    if (job->Eof())
        return login;
    login.Found = true;
    login.UserName = job->FieldByName(QStringLiteral("DBUSERNAME"))->AsString();
    login.Password = DecryptFromBase64(job->FieldByName(QStringLiteral("DBPASSWORD_ENC"))->AsString());
    if (GType == QLatin1String("3"))
        login.SqlServerParams = engine::SqlServerConnectParams(*job);
    try {
        const QString zip = job->FieldByName(QStringLiteral("ZIPPAROLA_ENC"))->AsString();
        login.ZipPassword = zip.isEmpty() ? QString() : DecryptFromBase64(zip);
    } catch (const std::exception&) {
        // an unreadable password: the archive's own error says so if it has one
    }
    return login;
}

namespace {

// The folder part of a path the server reports (its own separators), with the separator.
QString serverFolderOf(const QString& Path)
{
    const qsizetype cut = std::max(Path.lastIndexOf(u'\\'), Path.lastIndexOf(u'/'));
    return Path.left(cut + 1);
}

} // namespace

void TRestoreToolForm::SqlServerRestore(const QString& Name, const QString& First, const QString& Second)
{
    enum class Outcome { Nothing, Exists, Done, Failed } outcome = Outcome::Nothing;
    QString failure;
    {
        Busy busy(*this);
        try {
            // The form stays painted (and takes no input) while the server restores.
            ui::RunInBackground(this, [&] {
                const JobLogin login = ReadJobLogin();
                if (login.Found)
                    outcome = SqlServerStatements(login, Name, First, Second) ? Outcome::Done : Outcome::Exists;
            });
        } catch (const std::exception& e) {
            outcome = Outcome::Failed;
            failure = ExceptionMessage(e);
        }
    }
    // The messages come after the wait state and the connection's lock are let go.
    if (outcome == Outcome::Exists)
        Info(QStringLiteral("Veritabanı mevcut, %1").arg(Name));
    else if (outcome == Outcome::Done)
        Info(Tr(QStringLiteral("Geri yükleme tamamlandı")));
    else if (outcome == Outcome::Failed)
        Info(Tr(QStringLiteral("Geri yükleme işleminde hata oluştu")) + QStringLiteral("\r\n") + failure);
}

bool TRestoreToolForm::SqlServerStatements(const JobLogin& Login, const QString& Name, const QString& First,
                                           const QString& Second)
{
    engine::SqlServerGateway& server = D_Genel->SqlServerGateway();
    std::lock_guard lock(server.Lock()); // one unit of work: the worker's backups wait for it
    server.Connect(Login.SqlServerParams);
    if (!server.Query(QStringLiteral("SELECT * FROM SYS.DATABASES WHERE NAME=:NAME"), {Name}).isEmpty())
        return false;
    const QList<QVariantList> files =
        server.Query(QStringLiteral("RESTORE FILELISTONLY FROM DISK = ") + engine::SqlServerNString(First));
    // The first data file ("D") and the first log file ("L"); a kind that is missing reads the row the
    // search stood on.
    QString dataName, dataPath, logName, logPath;
    if (!files.isEmpty()) {
        qsizetype at = 0;
        const auto locate = [&](const QString& Type) {
            for (qsizetype i = 0; i < files.size(); ++i)
                if (files.at(i).value(2).toString() == Type) {
                    at = i;
                    return;
                }
        };
        locate(QStringLiteral("D"));
        dataName = files.at(at).value(0).toString();
        dataPath = serverFolderOf(files.at(at).value(1).toString()) + Name + QStringLiteral(".mdf");
        locate(QStringLiteral("L"));
        logName = files.at(at).value(0).toString();
        logPath = serverFolderOf(files.at(at).value(1).toString()) + Name + QStringLiteral(".ldf");
    }
    const QString database = engine::SqlServerBracketed(Name);
    QString first = QStringLiteral("RESTORE DATABASE ") + database + QStringLiteral(" FROM DISK = ") +
                    engine::SqlServerNString(First) + QStringLiteral(" WITH NORECOVERY");
    if (!dataName.isEmpty() && !logName.isEmpty())
        first += QStringLiteral("\r\n,REPLACE,\r\nMOVE ") + engine::SqlServerNString(dataName) + QStringLiteral(" TO ") +
                 engine::SqlServerNString(dataPath) + QStringLiteral(",\r\nMOVE ") + engine::SqlServerNString(logName) +
                 QStringLiteral(" TO ") + engine::SqlServerNString(logPath);
    server.Execute(first);
    server.Execute(QStringLiteral("RESTORE DATABASE ") + database + QStringLiteral(" FROM DISK = ") +
                   engine::SqlServerNString(Second) + QStringLiteral(" WITH RECOVERY"));
    return true;
}

void TRestoreToolForm::FirebirdRestored(const QString& Folder)
{
    Info(Tr(QStringLiteral("Geri yükleme tamamlandı")));
    qo::ShellExec(Trim(Folder), QString());
}

namespace {

// The job's login as a database's or a service's parameters.
void addLogin(TStringList& Params, const QString& UserName, const QString& Password)
{
    if (!UserName.isEmpty())
        Params.Add(QStringLiteral("user_name=") + UserName);
    if (!Password.isEmpty())
        Params.Add(QStringLiteral("password=") + Password);
}

QString processName(qint64 Pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(Pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
}

QString holderText(const QString& Name, qint64 Pid)
{
    return QStringLiteral("%1 (%2)").arg(Name).arg(Pid);
}

// The processes /proc/locks shows holding (or waiting for) a lock on the file Device:Inode, as "name (pid)".
// Readable by every account; a lock of a process outside this process's view shows no process id.
QStringList lockHolders(dev_t Device, ino_t Inode, const QString& Unseen)
{
    QFile locks(QStringLiteral("/proc/locks"));
    QStringList holders;
    if (!locks.open(QIODevice::ReadOnly))
        return holders;
    // "1: FLOCK  ADVISORY  WRITE 4242 fe:00:10953922 0 EOF" (a waiter has "->" before its kind)
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        for (qsizetype i = 1; i < fields.size(); ++i) {
            const QList<QByteArray> id = fields.at(i).split(':');
            if (id.size() != 3)
                continue;
            bool ok[3] = {};
            const uint majorNumber = id.at(0).toUInt(&ok[0], 16), minorNumber = id.at(1).toUInt(&ok[1], 16);
            const qulonglong inode = id.at(2).toULongLong(&ok[2]);
            if (!ok[0] || !ok[1] || !ok[2] || majorNumber != major(Device) || minorNumber != minor(Device) ||
                inode != qulonglong(Inode))
                continue;
            const qint64 pid = fields.at(i - 1).toLongLong();
            const QString name = pid > 0 ? processName(pid) : QString();
            holders << (name.isEmpty() ? Unseen : holderText(name, pid));
        }
    }
    return holders;
}

// An exclusive lock on a file, tried without waiting: the lock the engine takes on a database file it opens. While
// it is held no engine opens the file; it cannot be had while any engine has the file open, whichever account
// runs it. Closing the descriptor lets it go.
int tryExclusiveLock(const QString& Path, int& Error)
{
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        Error = errno;
        return -1;
    }
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0) {
        Error = 0;
        return fd;
    }
    Error = errno;
    ::close(fd);
    return -1;
}

} // namespace

QString TRestoreToolForm::FileHolder(const QString& Path)
{
    struct stat target {};
    if (::stat(QFile::encodeName(Path).constData(), &target) != 0 || !S_ISREG(target.st_mode))
        return QString();
    const QStringList locked =
        lockHolders(target.st_dev, target.st_ino, Tr(QStringLiteral("adı görülemeyen bir program")));
    if (!locked.isEmpty())
        return locked.first();
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& process : processes) {
        bool number = false;
        const qint64 pid = process.toLongLong(&number);
        if (!number || pid == self)
            continue;
        const QString fds = QStringLiteral("/proc/") + process + QStringLiteral("/fd");
        for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
            struct stat open {};
            if (::stat(QFile::encodeName(fds + u'/' + fd).constData(), &open) != 0)
                continue;
            if (open.st_dev == target.st_dev && open.st_ino == target.st_ino)
                return holderText(processName(pid), pid);
        }
    }
    return QString();
}

QString TRestoreToolForm::HeldMessage(const QString& Holder, const QString& Target)
{
    return Tr(QStringLiteral("Hedef dosya başka bir program tarafından kullanılıyor, geri yükleme yapılmadı.")) +
           QStringLiteral(" [%1: %2]").arg(Holder, Target);
}

QString TRestoreToolForm::TargetRefusal(const QString& Target, int* HeldLock)
{
    if (HeldLock)
        *HeldLock = -1;
    struct stat st {};
    if (::stat(QFile::encodeName(Target).constData(), &st) != 0)
        return QString(); // nothing to replace
    if (const QString holder = FileHolder(Target); !holder.isEmpty())
        return HeldMessage(holder, Target);
    // A lock that no process shown here holds (an engine in another process namespace), or one taken just now.
    int error = 0;
    const int lock = tryExclusiveLock(Target, error);
    if (lock < 0 && (error == EWOULDBLOCK || error == EAGAIN))
        return HeldMessage(Tr(QStringLiteral("adı görülemeyen bir program")), Target);
    if (lock < 0)
        return Tr(QStringLiteral("Hedef dosya denetlenemedi, geri yükleme yapılmadı.")) +
               QStringLiteral(" [%1: %2]").arg(QString::fromLocal8Bit(std::strerror(error)), Target);
    if (HeldLock)
        *HeldLock = lock;
    else
        ::close(lock);
    return QString();
}

bool TRestoreToolForm::TargetFree(const QString& Target)
{
    const QString refusal = TargetRefusal(Target);
    if (refusal.isEmpty())
        return true;
    Info(refusal);
    return false;
}

namespace {

// An attachment that reads a restored database with the job's login (a read-only transaction: a read-only
// database takes no other), let go when the object goes.
class RestoredDatabaseReader {
public:
    RestoredDatabaseReader(const QString& Database, const QString& UserName, const QString& Password)
    {
        FDatabase.SetDatabaseName(Database);
        FDatabase.SetLoginPrompt(false);
        addLogin(FDatabase.Params(), UserName, Password);
        FDatabase.Params().Add(QStringLiteral("lc_ctype=UTF8"));
        FTransaction.SetDefaultDatabase(&FDatabase);
        FTransaction.Params().SetText(QStringLiteral("read\nconcurrency\nnowait"));
        FDatabase.SetDefaultTransaction(&FTransaction);
        FDatabase.Open();
        FTransaction.StartTransaction();
        query.SetDatabase(&FDatabase);
        query.SetTransaction(&FTransaction);
    }
    ~RestoredDatabaseReader()
    {
        query.Close();
        if (FTransaction.InTransaction())
            FTransaction.Rollback();
        FDatabase.Close();
    }
    RestoredDatabaseReader(const RestoredDatabaseReader&) = delete;
    RestoredDatabaseReader& operator=(const RestoredDatabaseReader&) = delete;

private:
    TIBDatabase FDatabase;
    TIBTransaction FTransaction;

public:
    TIBSQL query;
};

} // namespace

QStringList TRestoreToolForm::IndexFaults(const QString& Database, const JobLogin& Login, const IndexReport& Indexes)
{
    RestoredDatabaseReader reader(Database, Login.UserName, Login.Password);
    TIBSQL& query = reader.query;
    QStringList faults;
    query.SQL().SetText(QStringLiteral("SELECT MON$SHUTDOWN_MODE FROM MON$DATABASE"));
    query.ExecQuery();
    if (!query.Eof() && query.Fields(0).AsInteger() != 0)
        faults << Tr(QStringLiteral("Veritabanı çevrim içi değil (kapatma kipi %1).")).arg(query.Fields(0).AsInteger());
    query.Close();
    // Every index with its state (0 active; 1 inactive; 3 a foreign key the restore could not activate).
    QMap<QString, int> states;
    query.SQL().SetText(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME), COALESCE(RDB$INDEX_INACTIVE, 0) FROM RDB$INDICES"));
    for (query.ExecQuery(); !query.Eof(); query.Next())
        states.insert(query.Fields(0).AsString(), query.Fields(1).AsInteger());
    query.Close();
    const auto check = [&](const QString& Index, const QString& Owner) {
        if (!states.contains(Index))
            faults << Tr(QStringLiteral("%1 indeksi yok.")).arg(Owner.isEmpty() ? Index : Owner + u'/' + Index);
        else if (states.value(Index) != 0)
            faults << Tr(QStringLiteral("%1 indeksi etkin değil.")).arg(Owner.isEmpty() ? Index : Owner + u'/' + Index);
    };
    query.SQL().SetText(QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME), TRIM(COALESCE(RDB$INDEX_NAME, '')) FROM "
                                       "RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', "
                                       "'UNIQUE', 'FOREIGN KEY') ORDER BY 1"));
    for (query.ExecQuery(); !query.Eof(); query.Next())
        check(query.Fields(1).AsString(), query.Fields(0).AsString());
    query.Close();
    for (const QString& index : Indexes.Restored)
        if (!states.contains(index))
            check(index, QString());
    for (const QString& index : Indexes.Activated)
        check(index, QString());
    faults.removeDuplicates();
    return faults;
}

QStringList TRestoreToolForm::NamesWithLineBreaks(const QString& Database, const JobLogin& Login)
{
    // The names the restore service's lines name objects by, in the tables that hold them.
    static const char* const columns[][2] = {
        {"RDB$RELATIONS", "RDB$RELATION_NAME"},          {"RDB$RELATION_FIELDS", "RDB$FIELD_NAME"},
        {"RDB$FIELDS", "RDB$FIELD_NAME"},                {"RDB$INDICES", "RDB$INDEX_NAME"},
        {"RDB$TRIGGERS", "RDB$TRIGGER_NAME"},            {"RDB$PROCEDURES", "RDB$PROCEDURE_NAME"},
        {"RDB$PROCEDURE_PARAMETERS", "RDB$PARAMETER_NAME"}, {"RDB$FUNCTIONS", "RDB$FUNCTION_NAME"},
        {"RDB$FUNCTION_ARGUMENTS", "RDB$ARGUMENT_NAME"}, {"RDB$GENERATORS", "RDB$GENERATOR_NAME"},
        {"RDB$EXCEPTIONS", "RDB$EXCEPTION_NAME"},        {"RDB$ROLES", "RDB$ROLE_NAME"},
        {"RDB$USER_PRIVILEGES", "RDB$USER"},             {"RDB$COLLATIONS", "RDB$COLLATION_NAME"},
        {"RDB$PACKAGES", "RDB$PACKAGE_NAME"},            {"RDB$FILTERS", "RDB$FUNCTION_NAME"},
        {"RDB$RELATION_CONSTRAINTS", "RDB$CONSTRAINT_NAME"}, {"RDB$AUTH_MAPPING", "RDB$MAP_NAME"}};
    QStringList parts;
    for (const auto& [table, column] : columns)
        parts << QStringLiteral("SELECT DISTINCT TRIM(TRAILING FROM %2) FROM %1 WHERE POSITION(ASCII_CHAR(10) IN %2) > 0")
                     .arg(QLatin1String(table), QLatin1String(column));
    RestoredDatabaseReader reader(Database, Login.UserName, Login.Password);
    QStringList names;
    reader.query.SQL().SetText(parts.join(QStringLiteral(" UNION ")));
    for (reader.query.ExecQuery(); !reader.query.Eof(); reader.query.Next())
        names << reader.query.Fields(0).AsString();
    return names;
}

bool TRestoreToolForm::PutRestoredInPlace(const QString& Temporary, const QString& Target, const JobLogin& Login,
                                          QString& Reason, const IndexReport& Indexes)
{
    const auto removeTemporary = qScopeGuard([&] { QFile::remove(Temporary); });
    QStringList faults;
    try {
        // The temporary database is this restore's alone: the offline validation, which reads every record of
        // every table (the system tables' too), may run on it.
        TIBValidationService validation;
        validation.SetDatabaseName(Temporary);
        validation.SetFull(true);
        addLogin(validation.Params(), Login.UserName, Login.Password);
        validation.Attach();
        validation.ServiceStart();
        while (!validation.Eof()) {
            const QString line = validation.GetNextLine().trimmed();
            if (line.contains(QLatin1String("Error")) || line.contains(QLatin1String("ERRORS found")))
                faults << line;
        }
        validation.Detach();
        if (faults.isEmpty())
            faults = IndexFaults(Temporary, Login, Indexes);
    } catch (const std::exception& e) {
        faults << ExceptionMessage(e).trimmed();
    }
    if (!faults.isEmpty()) {
        Reason = Tr(QStringLiteral("Geri yüklenen veritabanı doğrulanamadı:")) + QStringLiteral("\r\n") +
                 faults.mid(0, 5).join(QStringLiteral("\r\n"));
        return false;
    }
    // The target's lock is held from the last look at it to the rename: no engine opens the old database between.
    int lock = -1;
    const auto unlock = qScopeGuard([&] {
        if (lock >= 0)
            ::close(lock);
    });
    if (const QString refusal = TargetRefusal(Target, &lock); !refusal.isEmpty()) {
        Reason = refusal;
        return false;
    }
    // One rename: the target is the old database or the new one, never a part of either.
    if (::rename(QFile::encodeName(Temporary).constData(), QFile::encodeName(Target).constData()) != 0) {
        Reason = QStringLiteral("%1 [%2]").arg(QString::fromLocal8Bit(std::strerror(errno)), Target);
        return false;
    }
    return true;
}

QString TRestoreToolForm::WithDiskFull(const QString& Text, const QString& Path)
{
    return Text + engine::DiskFullReason(Path, Text);
}

bool TRestoreToolForm::BackupProven(const QStringList& Files)
{
    app::BackupDigestCheck check;
    {
        Busy busy(*this, QStringLiteral("Yedek doğrulanıyor..."));
        ui::RunInBackground(this, [&] { check = app::CheckBackupDigests(Files); });
    }
    using Fault = app::BackupDigestCheck::Fault;
    const auto refuse = [&](const char* Sentence, const QString& Detail) {
        Info(Tr(QString::fromUtf8(Sentence)) + QStringLiteral(" [%1]").arg(Detail));
        return false;
    };
    switch (check.Problem) {
    case Fault::Mismatch:
        return refuse("Yedek dosyası SHA256SUMS dosyasındaki özetine uymuyor (bozulmuş ya da değiştirilmiş), geri "
                      "yükleme yapılmadı.",
                      check.Path);
    case Fault::NoLine:
        return refuse("Yedek dosyası, yedeklemenin yanına yazdığı SHA256SUMS dosyasında geçmiyor, geri yükleme yapılmadı.",
                      check.Path);
    case Fault::MissingPart:
        return refuse("Arşivin SHA256SUMS dosyasında adı geçen bir parçası yok, geri yükleme yapılmadı.", check.Path);
    case Fault::ListUnreadable:
        return refuse("SHA256SUMS dosyası okunamadı, geri yükleme yapılmadı.", check.Reason + QStringLiteral(": ") + check.Path);
    case Fault::FileUnreadable:
        return refuse("Yedek dosyası okunamadı, geri yükleme yapılmadı.", check.Reason + QStringLiteral(": ") + check.Path);
    case Fault::None:
        break;
    }
    if (!check.Unproven.isEmpty())
        Info(Tr(QStringLiteral("Yedeğin yanında SHA256SUMS dosyası yok; yedeğin eksiksiz ve değişmemiş olduğu "
                               "kanıtlanamadı.")) +
             QStringLiteral(" [%1]").arg(check.Unproven.join(QStringLiteral(", "))));
    return true;
}

TRestoreToolForm::Busy::Busy(TRestoreToolForm& Form, const QString& Text) : FForm(Form)
{
    if (QoGenel)
        QoGenel->FFormFiltreBasla(&FForm, FForm.ActionList1, Text);
}

TRestoreToolForm::Busy::~Busy()
{
    if (QoGenel)
        QoGenel->FFormFiltreBitir(&FForm, FForm.ActionList1);
}
