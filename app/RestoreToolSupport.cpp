#include "RestoreToolSupport.h"

#include "ActnList.h"
#include "AnaFormU.h"
#include "Application.h"
#include "BackgroundWork.h"
#include "Buttons.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "DataSet.h"
#include "Edits.h"
#include "Exceptions.h"
#include "Field.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "IBServices.h"
#include "PageControl.h"
#include "QOFormHeader.h"
#include "QoFiltreEdit.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "SqlServerGateway.h"
#include "SysUtils.h"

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
#include <mutex>
#include <sys/stat.h>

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

QString TRestoreToolForm::TemporaryTarget(const QString& Target)
{
    const QFileInfo target(Target);
    const QString temporary =
        IncludeTrailingPathDelimiter(target.path()) + u'.' + target.fileName() + QStringLiteral(".geriyukleme");
    QFile::remove(temporary);
    return temporary;
}

QString TRestoreToolForm::FileHolder(const QString& Path)
{
    struct stat target {};
    if (::stat(QFile::encodeName(Path).constData(), &target) != 0 || !S_ISREG(target.st_mode))
        return QString();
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
            if (open.st_dev == target.st_dev && open.st_ino == target.st_ino) {
                QFile comm(QStringLiteral("/proc/") + process + QStringLiteral("/comm"));
                const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                                                                     : QString();
                return QStringLiteral("%1 (%2)").arg(name).arg(pid);
            }
        }
    }
    return QString();
}

QString TRestoreToolForm::HeldMessage(const QString& Holder, const QString& Target)
{
    return Tr(QStringLiteral("Hedef dosya başka bir program tarafından kullanılıyor, geri yükleme yapılmadı.")) +
           QStringLiteral(" [%1: %2]").arg(Holder, Target);
}

bool TRestoreToolForm::TargetFree(const QString& Target)
{
    const QString holder = FileHolder(Target);
    if (holder.isEmpty())
        return true;
    Info(HeldMessage(holder, Target));
    return false;
}

bool TRestoreToolForm::PutRestoredInPlace(const QString& Temporary, const QString& Target, const JobLogin& Login,
                                          QString& Reason)
{
    const auto removeTemporary = qScopeGuard([&] { QFile::remove(Temporary); });
    QStringList faults;
    try {
        TIBValidationService validation;
        validation.SetDatabaseName(Temporary);
        if (!Login.UserName.isEmpty())
            validation.Params().Add(QStringLiteral("user_name=") + Login.UserName);
        if (!Login.Password.isEmpty())
            validation.Params().Add(QStringLiteral("password=") + Login.Password);
        validation.Attach();
        validation.ServiceStart();
        while (!validation.Eof()) {
            const QString line = validation.GetNextLine().trimmed();
            if (line.contains(QLatin1String("Error")) || line.contains(QLatin1String("ERRORS found")))
                faults << line;
        }
        validation.Detach();
    } catch (const std::exception& e) {
        faults << ExceptionMessage(e);
    }
    if (!faults.isEmpty()) {
        Reason = Tr(QStringLiteral("Geri yüklenen veritabanı doğrulanamadı:")) + QStringLiteral("\r\n") +
                 faults.mid(0, 5).join(QStringLiteral("\r\n"));
        return false;
    }
    if (const QString holder = FileHolder(Target); !holder.isEmpty()) {
        Reason = HeldMessage(holder, Target);
        return false;
    }
    // One rename: the target is the old database or the new one, never a part of either.
    if (::rename(QFile::encodeName(Temporary).constData(), QFile::encodeName(Target).constData()) != 0) {
        Reason = QStringLiteral("%1 [%2]").arg(QString::fromLocal8Bit(std::strerror(errno)), Target);
        return false;
    }
    return true;
}

TRestoreToolForm::Busy::Busy(TRestoreToolForm& Form) : FForm(Form)
{
    if (QoGenel)
        QoGenel->FFormFiltreBasla(&FForm, FForm.ActionList1, QStringLiteral("Geri yükleme yapılıyor..."));
}

TRestoreToolForm::Busy::~Busy()
{
    if (QoGenel)
        QoGenel->FFormFiltreBitir(&FForm, FForm.ActionList1);
}
