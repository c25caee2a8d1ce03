// Unit K_UpgradeU: import from the previous version.
#include "K_UpgradeU.h"

#include "AnaFormU.h"
#include "Application.h"
#include "Characters.h"
#include "ComboEdit.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "DialogParent.h"
#include "Exceptions.h"
#include "FormOpeners.h"
#include "Genel.h"
#include "IBCustomDataSet.h"
#include "IBDatabase.h"
#include "K_YedeklemeU.h"
#include "MemoryDataSet.h"
#include "QOFormHeader.h"
#include "QoGenelU.h"
#include "QoMessageBox.h"
#include "SysUtils.h"
#include "UnstorableText.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace app {

// The values of one job to import. The columns of one kind of job are set only for that kind; a
// column left empty (no value) gets none.
struct UpgradeJob {
    QString Adi;
    int Tipi = 0;
    int OtomatikYedek = 0;
    QString Kaynak;
    QString Hedef;
    QString Hedef2;
    int HedefUzerineYaz = 0;
    int YedeklemeAralik = 0;
    TDateTime YedeklemeSaati = 0; // only the time of day counts
    int Peryot = 0;
    QString Grubu;
    QString Aciklama;
    QString YedekSil; // the retention mode as text: the integer column converts it (or raises)
    int YedekSilGun = 0;
    int FtpGonder = 0;
    std::optional<int> Zip;
    std::optional<int> AltDizin;
    std::optional<QString> ZipParola; // plain: only its cipher is stored
    std::optional<QString> Dosyalar;
    std::optional<QString> DbUserName;
    std::optional<QString> DbPassword; // plain: only its cipher is stored
    std::optional<QString> DbInstance;
    std::optional<int> DbKimlikDogrulamasi;
};

} // namespace app

namespace {

using app::UpgradeJob;

const QString kPresetFolder = QStringLiteral("/ZEPRALON/Korvns3");

// The columns Yedek_Ds writes.
const char* const kUpgradeColumns[] = {
    "ACIKLAMA", "ADI", "ALTDIZIN", "BLKODU", "DBINSTANCE", "DBKIMLIKDOGRULAMASI", "DBPASSWORD", "DBPASSWORD_ENC",
    "DBUSERNAME", "DOSYALAR", "FTPGONDER", "FTPGONDER_SIL", "GRUBU", "GUN_NO", "HARIC_DOSYA", "HEDEF", "HEDEF2",
    "HEDEFUZERINEYAZ", "KAYNAK", "MANUELYEDEKAL", "OTOMATIK_YEDEK", "PERYOT", "SONYEDEKLEMEZAMANI", "TIPI",
    "YEDEKLEME_ARALIK", "YEDEKLEME_SAATI", "YEDEKSIL", "YEDEKSIL_GUN", "YEDEKSUNUCUBLKODU", "ZIP", "ZIPPAROLA",
    "ZIPPAROLA_ENC",
};

void setStatements(TIBDataSet& Ds)
{
    QStringList columns, values, assignments;
    for (const char* c : kUpgradeColumns) {
        const QString column = QString::fromLatin1(c);
        columns << column;
        values << u':' + column;
        if (column != QLatin1String("BLKODU"))
            assignments << column + QStringLiteral(" = :") + column;
    }
    Ds.SelectSQL().SetText(QStringLiteral("select * from YEDEK"));
    Ds.InsertSQL().SetText(QStringLiteral("insert into YEDEK (%1)\r\nvalues (%2)")
                               .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    Ds.ModifySQL().SetText(QStringLiteral("update YEDEK set %1\r\nwhere BLKODU = :OLD_BLKODU")
                               .arg(assignments.join(QStringLiteral(", "))));
    Ds.DeleteSQL().SetText(QStringLiteral("delete from YEDEK where BLKODU = :OLD_BLKODU"));
    Ds.RefreshSQL().SetText(QStringLiteral("select * from YEDEK where BLKODU = :BLKODU"));
}

// --- the data files of version 4 ------------------------------------------------------------------------

struct FieldSpec {
    const char* Name;
    TFieldType Type;
    int Size;
};

// The fields of every version-4 file, then those of each kind of file.
const FieldSpec kCommonFields[] = {
    {"YEDEK_ADI", ftString, 30},   {"AKTIF", ftBoolean, 0},      {"HEDEF_DIZIN", ftString, 150},
    {"HEDEFDIZIN2", ftString, 500}, {"UZERINE_YAZ", ftBoolean, 0}, {"YEDEK_ZAMANI", ftInteger, 0},
    {"GHA_YEDEK_SAATI", ftTime, 0}, {"PERYOT", ftInteger, 0},     {"GRUBU", ftString, 30},
    {"ACIKLAMA", ftString, 200},   {"YEDEKSIL", ftString, 2},    {"SILGUN", ftInteger, 0},
    {"PRLNYEDEK", ftBoolean, 0},
};
const FieldSpec kDirectoryFields[] = {
    {"ZIP_YEDEKLE", ftBoolean, 0}, {"ZIP_PAROLA1", ftString, 20}, {"KAYNAK_DIZIN", ftString, 150},
    {"ALT_DIZIN", ftBoolean, 0},
};
const FieldSpec kDatabaseFields[] = {
    {"KAYNAK_DOSYA", ftString, 150}, {"USERNAME", ftString, 30}, {"USERPWD", ftString, 30},
};
const FieldSpec kSqlServerFields[] = {{"INSTANCE", ftString, 50}, {"AUTHENTICATION", ftBoolean, 0}};

constexpr int kMaskCount = 10; // DOSYA_TURU1 ... DOSYA_TURU10

QString maskKey(int N)
{
    return QStringLiteral("DOSYA_TURU%1").arg(N);
}

template <size_t N>
void addFields(TJvMemoryData& Table, const FieldSpec (&Specs)[N])
{
    for (const FieldSpec& s : Specs)
        Table.FieldDefs().Add(QString::fromLatin1(s.Name), s.Type, s.Size);
}

TJvMemoryData* newVersion4Table(QObject* Owner, const QString& Name, int Tipi)
{
    auto* table = new TJvMemoryData(Owner);
    table->setObjectName(Name);
    addFields(*table, kCommonFields);
    if (Tipi == 1) {
        addFields(*table, kDirectoryFields);
        for (int i = 1; i <= kMaskCount; ++i)
            table->FieldDefs().Add(maskKey(i), ftString, 30);
    } else {
        addFields(*table, kDatabaseFields);
        if (Tipi == 3)
            addFields(*table, kSqlServerFields);
    }
    return table;
}

// The non-empty masks in order, one per line.
QString joinedMasks(const std::function<QString(const QString& Key)>& Value)
{
    QStringList masks;
    for (int i = 1; i <= kMaskCount; ++i) {
        const QString mask = Value(maskKey(i));
        if (!mask.isEmpty())
            masks << mask;
    }
    return masks.join(QStringLiteral("\r\n"));
}

// --- the definition files of version 3 -----------------------------------------------------------------

// The value of Key (the first line whose name matches without regard to case), empty when missing.
QString v3Text(const TStringList& Tanim, const char* Key)
{
    return Tanim.Values(QString::fromLatin1(Key));
}

// 1 only for exactly "True".
int v3Boolean(const TStringList& Tanim, const char* Key)
{
    return v3Text(Tanim, Key) == QLatin1String("True") ? 1 : 0;
}

// The number, 1 when empty or no number.
int v3Integer(const TStringList& Tanim, const char* Key)
{
    return StrToIntDef(v3Text(Tanim, Key), 1);
}

// The time of day: the fraction of a number in the settings' format; midnight when empty or no number.
TDateTime v3Time(const TStringList& Tanim, const char* Key)
{
    return std::fabs(Frac(StrToFloatDef(v3Text(Tanim, Key), 1.0)));
}

// The definition files directly in Folder, in the order the folder lists them.
QStringList definitionFiles(const QString& Folder)
{
    QStringList files;
    if (Folder.isEmpty())
        return files;
    QDirIterator it(Folder, {QStringLiteral("*.nyd"), QStringLiteral("*.fyd")}, QDir::Files | QDir::Hidden);
    while (it.hasNext())
        files << it.next();
    return files;
}

TQoGenelCmp& general()
{
    if (!QoGenelVarsayilan)
        throw Exception(QStringLiteral("No general component"));
    return *QoGenelVarsayilan;
}

// A folder picked in the folder dialog (opened at Start when that is a folder); empty when cancelled.
QString pickFolder(const QString& Start)
{
    QFileDialog dialog(qo::dialogParent(), QStringLiteral("Dizin seçiniz"));
    // A start that is no folder would stand in the dialog's name field and be chosen with any folder.
    if (QFileInfo(Start).isDir())
        dialog.setDirectory(Start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    qo::DialogRequest request;
    request.Kind = qo::DialogKind::CustomDialog;
    request.Caption = dialog.windowTitle();
    request.Dialog = &dialog;
    const int result = qo::execDialog(dialog, request, [](int Exec) { return Exec; });
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

} // namespace

// --- the form ------------------------------------------------------------------------------------------

TK_UpgradeF::TK_UpgradeF(QObject* AOwner) : TForm(AOwner)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    QOFormHeader1 = new TQOFormHeader(this);
    QOFormHeader1->setObjectName(QStringLiteral("QOFormHeader1"));
    QOFormHeader1->SetTitle(QStringLiteral("Upgrade"));
    layout->addWidget(QOFormHeader1);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    layout->addLayout(body);

    RadioGroupSurum = new QGroupBox(QStringLiteral("Geçiş yapılacak sürüm"), this);
    RadioGroupSurum->setObjectName(QStringLiteral("RadioGroupSurum"));
    RadioGroupSurumItems = new QButtonGroup(RadioGroupSurum);
    auto* items = new QGridLayout(RadioGroupSurum);
    const QString captions[] = {QStringLiteral("Korvanis 3"), QStringLiteral("Korvanis 4")};
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(captions[i], RadioGroupSurum);
        item->setObjectName(QStringLiteral("RadioGroupSurumItem%1").arg(i));
        RadioGroupSurumItems->addButton(item, i);
        items->addWidget(item, 0, i); // two columns
    }
    body->addWidget(RadioGroupSurum);

    sGroupBox1 = new QGroupBox(QStringLiteral("Eski sürümün kurulu olduğu dizin"), this);
    sGroupBox1->setObjectName(QStringLiteral("sGroupBox1"));
    auto* folder = new QVBoxLayout(sGroupBox1);
    DirectoryEditPrlnLabel = new QLabel(QStringLiteral("Dizin seçiniz"), sGroupBox1);
    DirectoryEditPrlnLabel->setObjectName(QStringLiteral("DirectoryEditPrlnLabel"));
    DirectoryEditPrln = new TsComboEdit(sGroupBox1);
    DirectoryEditPrln->setObjectName(QStringLiteral("DirectoryEditPrln"));
    DirectoryEditPrlnLabel->setBuddy(DirectoryEditPrln);
    DirectoryEditPrln->OnButtonClick = [this](QObject*) {
        const QString chosen = pickFolder(DirectoryEditPrln->text());
        if (!chosen.isEmpty())
            DirectoryEditPrln->setText(IncludeTrailingPathDelimiter(chosen));
    };
    folder->addWidget(DirectoryEditPrlnLabel);
    folder->addWidget(DirectoryEditPrln);
    body->addWidget(sGroupBox1);

    sButton1 = new TButton(this);
    sButton1->setObjectName(QStringLiteral("sButton1"));
    sButton1->setText(QStringLiteral("Aktarıma başla"));
    ui::Connect(sButton1, &QPushButton::clicked, this, [this] { sButton1Click(sButton1); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sButton1);
    body->addLayout(buttons);
    body->addStretch(1); // an enlarged dialog keeps its boxes and button together at the top

    Kapat = new QAction(QStringLiteral("Kapat"), this);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    Kapat->setShortcut(QKeySequence(Qt::Key_Escape));
    Kapat->setShortcutContext(Qt::WindowShortcut);
    addAction(Kapat);
    ui::Connect(Kapat, &QAction::triggered, this, [this] { KapatExecute(Kapat); });

    Aktarim_Tr = new TIBTransaction(this);
    Aktarim_Tr->setObjectName(QStringLiteral("Aktarim_Tr"));
    Aktarim_Tr->SetDefaultDatabase(D_Genel->Yedek_DB);
    Aktarim_Tr->Params().SetText(QStringLiteral("read_committed\nrec_version\nnowait"));

    Yedek_Ds = new TIBDataSet(this);
    Yedek_Ds->setObjectName(QStringLiteral("Yedek_Ds"));
    Yedek_Ds->SetDatabase(D_Genel->Yedek_DB);
    Yedek_Ds->SetTransaction(Aktarim_Tr);
    setStatements(*Yedek_Ds);
    Yedek_Ds->GeneratorField().SetGenerator(QStringLiteral("YEDEK_GEN"));
    Yedek_Ds->GeneratorField().SetField(QStringLiteral("BLKODU"));
    Yedek_Ds->GeneratorField().SetApplyEvent(gaeOnNewRecord);
    Yedek_Ds->AfterInsert = [this](TDataSet* DataSet) { Yedek_DsAfterInsert(DataSet); };

    DosyaKayit_T = newVersion4Table(this, QStringLiteral("DosyaKayit_T"), 1);
    FBYedek_T = newVersion4Table(this, QStringLiteral("FBYedek_T"), 2);
    MSYedek_T = newVersion4Table(this, QStringLiteral("MSYedek_T"), 3);

    resize(430, 260);
    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
    OnClose = [this](QObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
}

TK_UpgradeF::~TK_UpgradeF() = default;

int TK_UpgradeF::RadioGroupSurumItemIndex() const
{
    return RadioGroupSurumItems->checkedId();
}

void TK_UpgradeF::SetRadioGroupSurumItemIndex(int Value)
{
    if (QAbstractButton* item = RadioGroupSurumItems->button(Value))
        item->setChecked(true);
}

void TK_UpgradeF::FormCreate(QObject* Sender)
{
    Q_UNUSED(Sender);
    Yedek_Ds->Open();
    SetRadioGroupSurumItemIndex(0);
    DirectoryEditPrln->setText(kPresetFolder);
}

void TK_UpgradeF::KapatExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    Close();
}

void TK_UpgradeF::FormClose(QObject* Sender, TCloseAction& Action)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Action);
    if (AnaF)
        AnaF->FillGroupFilter();
}

void TK_UpgradeF::Yedek_DsAfterInsert(TDataSet* DataSet)
{
    DataSet->FieldByName(QStringLiteral("FTPGONDER_SIL"))->SetAsInteger(0);
}

void TK_UpgradeF::sButton1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    TQoGenelCmp& g = general();
    g.MesajBilgiExit(Trim(DirectoryEditPrln->text()).isEmpty(), g._(QStringLiteral("Klasörü belirtiniz.")), 1,
                     DirectoryEditPrln);
    if (g.MesajYESNO(g._(QStringLiteral("Upgrade işlemine başlanılsın mı?")), qo::MB_DEFBUTTON2,
                     qo::MB_ICONQUESTION) != qo::IDYES)
        return;
    try {
        if (!Yedek_Ds->Active())
            Yedek_Ds->Open();
        if (RadioGroupSurumItemIndex() == 1)
            Surum4Aktar();
        else
            Surum3Aktar();
    } catch (...) {
        undoImport();
        throw;
    }
}

void TK_UpgradeF::commitImport()
{
    if (Aktarim_Tr->Active())
        Aktarim_Tr->CommitRetaining();
}

void TK_UpgradeF::undoImport()
{
    if (Yedek_Ds->State() == dsInsert || Yedek_Ds->State() == dsEdit)
        Yedek_Ds->Cancel();
    if (Aktarim_Tr->Active())
        Aktarim_Tr->Rollback();
    // Its records may name rows that were rolled back; the next import opens it anew.
    Yedek_Ds->Close();
}

void TK_UpgradeF::Surum3Aktar()
{
    TQoGenelCmp& g = general();
    const QStringList files = definitionFiles(DirectoryEditPrln->text());
    FRefused.clear();
    FRefusedJobs = 0;
    for (const QString& file : files) {
        const QFileInfo info(file);
        TStringList tanim;
        tanim.LoadFromFile(file);
        const QString extension = info.suffix().toLower();
        if (extension == QLatin1String("nyd"))
            TanimSatiriEkle(tanim, 1, info.completeBaseName());
        else if (extension == QLatin1String("fyd"))
            TanimSatiriEkle(tanim, 2, info.completeBaseName());
    }
    commitImport();
    g.MesajBilgi(Format(g._(QStringLiteral("%d adet yedekleme kayıt bilgisi aktarıldı.")),
                        {int(files.size() - FRefusedJobs)}) +
                     refusedList(),
                 1);
}

void TK_UpgradeF::TanimSatiriEkle(const TStringList& Tanim, int Tipi, const QString& Adi)
{
    UpgradeJob job;
    job.Adi = Adi;
    job.Tipi = Tipi;
    job.OtomatikYedek = v3Boolean(Tanim, "AKTIF");
    job.Hedef = v3Text(Tanim, "HEDEF_DIZIN");
    job.Hedef2 = v3Text(Tanim, "HEDEFDIZIN2");
    job.HedefUzerineYaz = v3Boolean(Tanim, "UZERINE_YAZ");
    job.YedeklemeAralik = v3Integer(Tanim, "YEDEK_ZAMANI");
    job.YedeklemeSaati = v3Time(Tanim, "GHA_YEDEK_SAATI");
    job.Peryot = v3Integer(Tanim, "PERYOT");
    job.Grubu = v3Text(Tanim, "GRUBU");
    job.Aciklama = v3Text(Tanim, "ACIKLAMA");
    job.YedekSil = v3Text(Tanim, "YEDEK_SIL");
    job.YedekSilGun = v3Integer(Tanim, "SILGUN");
    job.FtpGonder = v3Boolean(Tanim, "PRLNYEDEK");
    if (Tipi == 1) {
        job.Kaynak = v3Text(Tanim, "KAYNAK_DIZIN");
        job.Zip = v3Boolean(Tanim, "ZIP_YEDEKLE");
        job.ZipParola = v3Text(Tanim, "ZIP_PAROLA1");
        job.AltDizin = v3Boolean(Tanim, "ALT_DIZIN");
        job.Dosyalar = joinedMasks([&](const QString& Key) { return Tanim.Values(Key); });
    } else {
        job.Kaynak = v3Text(Tanim, "KAYNAK_DOSYA");
        job.DbUserName = v3Text(Tanim, "USERNAME");
        job.DbPassword = v3Text(Tanim, "USERPWD");
    }
    appendJob(job);
}

void TK_UpgradeF::Surum4Aktar()
{
    TQoGenelCmp& g = general();
    for (TJvMemoryData* table : {DosyaKayit_T, FBYedek_T, MSYedek_T})
        if (!table->Active())
            table->Open();
    const QString dataFolder = IncludeTrailingPathDelimiter(DirectoryEditPrln->text()) + QStringLiteral("Data/");
    g.MesajBilgiExit(!QFileInfo(dataFolder).isDir(), QStringLiteral("Seçtiğiniz dizinde DATA klasörü bulunamadı."),
                     1, DirectoryEditPrln);

    const struct {
        const char* File;
        TJvMemoryData* Table;
        int Tipi;
    } files[] = {{"FileBackup.BSD", DosyaKayit_T, 1}, {"FBBackup.BSD", FBYedek_T, 2}, {"MSSQLBackup.BSD", MSYedek_T, 3}};
    FRefused.clear();
    FRefusedJobs = 0;
    for (const auto& f : files) {
        const QString file = dataFolder + QString::fromLatin1(f.File);
        if (!QFileInfo(file).isFile())
            continue;
        f.Table->EmptyTable();
        g.JvMemoryLoadFromFile(f.Table, file, QString(), true);
        appendVersion4Jobs(*f.Table, f.Tipi);
    }
    commitImport();
    g.MesajBilgi(QStringLiteral("Aktarım tamamlandı.") + refusedList(), 1);
}

void TK_UpgradeF::appendVersion4Jobs(TJvMemoryData& Table, int Tipi)
{
    const auto text = [&Table](const QString& Name) { return Table.FieldByName(Name)->AsString(); };
    const auto flag = [&Table](const char* Name) {
        return Table.FieldByName(QString::fromLatin1(Name))->AsBoolean() ? 1 : 0;
    };
    const auto number = [&Table](const char* Name) { return Table.FieldByName(QString::fromLatin1(Name))->AsInteger(); };
    const auto latin = [&text](const char* Name) { return text(QString::fromLatin1(Name)); };

    for (Table.First(); !Table.Eof(); Table.Next()) {
        UpgradeJob job;
        job.Adi = latin("YEDEK_ADI");
        job.Tipi = Tipi;
        job.OtomatikYedek = flag("AKTIF");
        job.Hedef = latin("HEDEF_DIZIN");
        job.Hedef2 = latin("HEDEFDIZIN2");
        job.HedefUzerineYaz = flag("UZERINE_YAZ");
        job.YedeklemeAralik = number("YEDEK_ZAMANI");
        job.YedeklemeSaati = Table.FieldByName(QStringLiteral("GHA_YEDEK_SAATI"))->AsDateTime();
        job.Peryot = number("PERYOT");
        job.Grubu = latin("GRUBU");
        job.Aciklama = latin("ACIKLAMA");
        job.YedekSil = latin("YEDEKSIL");
        job.YedekSilGun = number("SILGUN");
        job.FtpGonder = flag("PRLNYEDEK");
        if (Tipi == 1) {
            job.Kaynak = latin("KAYNAK_DIZIN");
            job.Zip = flag("ZIP_YEDEKLE");
            job.ZipParola = latin("ZIP_PAROLA1");
            job.AltDizin = flag("ALT_DIZIN");
            job.Dosyalar = joinedMasks(text);
        } else {
            job.Kaynak = latin("KAYNAK_DOSYA");
            // Database jobs are neither zipped nor walk sub-folders.
            job.Zip = 0;
            job.AltDizin = 0;
            job.DbUserName = latin("USERNAME");
            job.DbPassword = latin("USERPWD");
            if (Tipi == 3) {
                job.DbInstance = latin("INSTANCE");
                job.DbKimlikDogrulamasi = flag("AUTHENTICATION");
            }
        }
        appendJob(job);
    }
}

QStringList TK_UpgradeF::refusalsOf(const UpgradeJob& Job) const
{
    struct Text {
        const char* Column;
        const char* Caption; // as the job editor names it
        std::optional<QString> Value;
        bool Password = false; // stored enciphered: its limit counts the password's characters
    };
    const Text texts[] = {
        {"ADI", "Yedekleme Adı", Job.Adi},
        {"GRUBU", "Yedekleme Grubu", Job.Grubu},
        {"ACIKLAMA", "Açıklama", Job.Aciklama},
        {"KAYNAK", "Kaynak", Job.Kaynak},
        {"HEDEF", "Hedef Dizin", Job.Hedef},
        {"HEDEF2", "Hedef Dizin 2", Job.Hedef2},
        {"DOSYALAR", "Yedeklenecek Dosyalar", Job.Dosyalar},
        {"ZIPPAROLA_ENC", "Zip Şifresi", Job.ZipParola, true},
        {"DBUSERNAME", "Kullanıcı Adı", Job.DbUserName},
        {"DBPASSWORD_ENC", "Parola", Job.DbPassword, true},
        {"DBINSTANCE", "Instance", Job.DbInstance},
    };
    QStringList refused;
    for (const Text& text : texts) {
        const TField* field = Yedek_Ds->FieldByName(QString::fromLatin1(text.Column));
        const int size = field->Size();
        if (!text.Value)
            continue;
        const QString stored = text.Password ? EncryptToBase64(*text.Value) : *text.Value;
        const QString caption = QString::fromUtf8(text.Caption);
        // Counted as the column counts: a surrogate pair is one character.
        if (size > 0 && rtl::CharacterCount(stored) > size)
            refused << Job.Adi + QStringLiteral(" : ") +
                           app::TooLongFieldText(caption, text.Password ? StorablePasswordCharacters(*text.Value, size) : size);
        else if (const QString lacking = Yedek_Ds->UnstorableCharacter(field, stored); !lacking.isEmpty())
            refused << Job.Adi + QStringLiteral(" : ") + db::UnstorableFieldText(caption, lacking);
    }
    return refused;
}

QString TK_UpgradeF::refusedList() const
{
    if (FRefused.isEmpty())
        return QString();
    return QStringLiteral("\r\n\r\n") + general()._(QStringLiteral("Aktarılmayan yedekleme kayıtları:")) +
           QStringLiteral("\r\n") + FRefused.join(QStringLiteral("\r\n"));
}

void TK_UpgradeF::appendJob(const UpgradeJob& Job)
{
    // A text longer than its column would be cut without a word (a cut password's cipher could never be read
    // again), a character the database cannot hold would be refused at the post, a period below its kind's least
    // would run at every timer tick, a name that another job bears (or meets where a WebDAV server writes blanks
    // as "_", or where a server or drive ignores letter case) would share that job's folder: such a job stays out,
    // and the closing message names it.
    QStringList refused = refusalsOf(Job);
    // With a 7-Zip folder set every archive goes through 7-Zip, which takes only printable ASCII as a password.
    const bool sevenZip = D_Genel && !Trim(D_Genel->SevenZipPath()).isEmpty();
    const QString password = Job.Zip.value_or(0) == 1 ? Job.ZipParola.value_or(QString()) : QString();
    const QString splitZipProblem = sevenZip && !TK_YedeklemeF::SplitZipPasswordUsable(password)
                                        ? TK_YedeklemeF::SplitZipPasswordRefused()
                                        : QString();
    for (const QString& problem : {TD_Genel::PeriodProblem(Job.YedeklemeAralik, Job.Peryot),
                                   TD_Genel::JobNameProblem(Aktarim_Tr, Job.Adi, 0), splitZipProblem})
        if (!problem.isEmpty())
            refused << Job.Adi + QStringLiteral(" : ") + problem;
    if (!refused.isEmpty()) {
        FRefused += refused;
        ++FRefusedJobs;
        return;
    }
    TIBDataSet& ds = *Yedek_Ds;
    const auto field = [&ds](const char* Name) { return ds.FieldByName(QString::fromLatin1(Name)); };
    ds.Append();
    field("ADI")->SetAsString(Job.Adi);
    field("TIPI")->SetAsInteger(Job.Tipi);
    field("OTOMATIK_YEDEK")->SetAsInteger(Job.OtomatikYedek);
    field("KAYNAK")->SetAsString(Job.Kaynak);
    field("HEDEF")->SetAsString(Job.Hedef);
    field("HEDEF2")->SetAsString(Job.Hedef2);
    field("HEDEFUZERINEYAZ")->SetAsInteger(Job.HedefUzerineYaz);
    field("YEDEKLEME_ARALIK")->SetAsInteger(Job.YedeklemeAralik);
    field("YEDEKLEME_SAATI")->SetAsDateTime(Job.YedeklemeSaati);
    field("PERYOT")->SetAsInteger(Job.Peryot);
    field("GRUBU")->SetAsString(Job.Grubu);
    field("ACIKLAMA")->SetAsString(Job.Aciklama);
    field("YEDEKSIL")->SetAsString(Job.YedekSil);
    field("YEDEKSIL_GUN")->SetAsInteger(Job.YedekSilGun);
    field("FTPGONDER")->SetAsInteger(Job.FtpGonder);
    const auto setInteger = [&field](const char* Name, const std::optional<int>& Value) {
        if (Value)
            field(Name)->SetAsInteger(*Value);
    };
    const auto setText = [&field](const char* Name, const std::optional<QString>& Value) {
        if (Value)
            field(Name)->SetAsString(*Value);
    };
    // A password is stored only enciphered; its plain column stays empty.
    const auto setPassword = [&field](const char* Plain, const char* Enciphered, const std::optional<QString>& Value) {
        if (!Value)
            return;
        field(Plain)->SetAsString(QString());
        field(Enciphered)->SetAsString(EncryptToBase64(*Value));
    };
    setInteger("ZIP", Job.Zip);
    setInteger("ALTDIZIN", Job.AltDizin);
    setPassword("ZIPPAROLA", "ZIPPAROLA_ENC", Job.ZipParola);
    setText("DOSYALAR", Job.Dosyalar);
    setText("DBUSERNAME", Job.DbUserName);
    setPassword("DBPASSWORD", "DBPASSWORD_ENC", Job.DbPassword);
    setText("DBINSTANCE", Job.DbInstance);
    setInteger("DBKIMLIKDOGRULAMASI", Job.DbKimlikDogrulamasi);
    ds.Post();
}

namespace app {

void OpenUpgrade()
{
    if (K_UpgradeF) {
        ShowFormModal(K_UpgradeF, true); // brings the open dialog forward
        return;
    }
    QPointer<TK_UpgradeF> form;
    ShowFormModal(form, false);
    K_UpgradeF = form.data();
    engine::ShowModalAndFree(form.data());
}

} // namespace app
