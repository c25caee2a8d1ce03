// Unit K_ServerU: the server editor.
#include "K_ServerU.h"

#include "AnaFormU.h"
#include "Application.h"
#include "BackgroundWork.h"
#include "Buttons.h"
#include "CalcEdits.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "DBControls.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "FormOpeners.h"
#include "Genel.h"
#include "IBCustomDataSet.h"
#include "IBDatabase.h"
#include "NextCloudAPI.h"
#include "PageControl.h"
#include "Panel.h"
#include "QOFormHeader.h"
#include "QORXDBGrid.h"
#include "QoDBComboBox.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "QoMessageBox.h"
#include "UThreadStringList.h"
#include "UnstorableText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kServerTitle = QStringLiteral("Bulut Yedek Sunucuları");
constexpr int kBox = 1; // refusals and results show as message boxes
const QString kNoRecord = QStringLiteral("Listelenmiş kayıt bulunamadı.");
const QString kNameMissing = QStringLiteral("Yedekleme sunucunuzun tanımını giriniz.");
const QString kAddressMissing = QStringLiteral("Yedekleme sunucunuzun adresini giriniz.");
const QString kPortMissing = QStringLiteral("Yedekleme sunucunuzun portunu giriniz.");
const QString kUserMissing = QStringLiteral("Yedekleme sunucunuzun kullanıcı adını giriniz.");
const QString kPasswordMissing = QStringLiteral("Yedekleme sunucunuzun şifrenizi giriniz.");
const QString kPasswordNote = QStringLiteral("Şifreyi değiştirmek için yeniden yazabilirsiniz.");
const QString kAuthNote = QStringLiteral("Hesabınızı kullanmaya başlamak için bu butona tıklayınız.");

// The kinds: the combo's items and values, and the pages' captions.
struct Kind {
    const char16_t* Item;
    const char* Value;
    const char* Page;
    const char16_t* Caption;
    const char16_t* AuthButton; // cloud kinds only
    const char16_t* Note;       // cloud kinds' note below the buttons
};
constexpr Kind kKinds[] = {
    {u"FTP Sunucusu", "FTP", "TabSheetFTP", u"FTP Bilgileri", nullptr, nullptr},
    {u"Google Drive", "GDRIVE", "TabSheetGDRIVE", u"Google Drive", u"Google Drive hesabıma Yedekleme programı için yetki ver",
     u"Yetki verme sırasında ekran açılmaması durumunda Windows varsayılan tarayıcınızı kontrol ediniz."},
    {u"Microsoft OneDrive", "ONEDRIVE", "TabSheetOneDrive", u"Microsoft OneDrive",
     u"OneDrive hesabıma Yedekleme programı için yetki ver",
     u"API deki bir problem nedeni ile hesabınızda en az 1 tane dosya olması gereklidir. Olmadığı taktirde "
     u"yetkilendirme hatası verecektir."},
    {u"DropBox", "DROPBOX", "TabSheetDROPBOX", u"DropBox", u"DropBox hesabıma Yedekleme programı için yetki ver", nullptr},
    {u"Yandex Disk", "YANDEX", "TabSheetYANDEX", u"Yandex", u"Yandex hesabıma Yedekleme programı için yetki ver", nullptr},
    {u"WebDAV", "WEBDAV", "TabSheetWebDAV", u"WebDAV", nullptr, nullptr},
};

const char* const kServerColumns[] = {"BLKODU", "SUNUCUTANIMI", "TIP", "FTP_SUNUCUADRESI", "FTP_PORT", "FTP_KULLANICI",
                                "FTP_SIFRE", "FTP_SIFRE_ENC", "FTP_PASIFMOD", "FTP_KLASORAYNI", "WDV_SUNUCUADRESI",
                                "WDV_KULLANICI", "WDV_SIFRE", "WDV_SIFRE_ENC"};

QString serverInsertStatement()
{
    QStringList columns, values;
    for (const char* c : kServerColumns) {
        columns << QString::fromLatin1(c);
        values << u':' + QString::fromLatin1(c);
    }
    return QStringLiteral("INSERT INTO YEDEKSUNUCU (%1) VALUES (%2)").arg(columns.join(u','), values.join(u','));
}

QString modifyStatement()
{
    QStringList sets;
    for (const char* c : kServerColumns)
        sets << QStringLiteral("%1=:%1").arg(QString::fromLatin1(c));
    return QStringLiteral("UPDATE YEDEKSUNUCU SET %1 WHERE BLKODU=:OLD_BLKODU").arg(sets.join(u','));
}

TsBitBtn* makeButton(QWidget* Parent, const QString& Name, const QString& Caption)
{
    auto* button = new TsBitBtn(Parent);
    button->setObjectName(Name);
    button->setText(Caption);
    return button;
}

template <class Edit>
Edit* makeDbEdit(QWidget* Parent, const QString& Name, TDataSource* Source, const QString& Field)
{
    auto* edit = new Edit(Parent);
    edit->setObjectName(Name);
    edit->SetDataSource(Source);
    edit->SetDataField(Field);
    return edit;
}

TsDBCheckBox* makeDbCheck(QWidget* Parent, const QString& Name, const QString& Caption, TDataSource* Source,
                          const QString& Field)
{
    auto* check = makeDbEdit<TsDBCheckBox>(Parent, Name, Source, Field);
    check->setText(Caption);
    check->SetValueChecked(QStringLiteral("1"));
    check->SetValueUnchecked(QStringLiteral("0"));
    return check;
}

QLabel* makeNote(QWidget* Parent, const QString& Text)
{
    auto* label = new QLabel(Text, Parent);
    label->setWordWrap(true);
    return label;
}

// The rows of an edit page: caption and edit, then anything else below.
void serverAddRow(QGridLayout* Grid, const QString& Caption, QWidget* Edit)
{
    const int row = Grid->rowCount();
    auto* label = new QLabel(Caption, Edit->parentWidget());
    label->setBuddy(Edit); // names the edit in the editor's refusals
    Grid->addWidget(label, row, 0);
    Grid->addWidget(Edit, row, 1);
}

// While the cloud helper works: the editor and the panel's dialog disabled, the dialog refusing to close,
// Busy set; all undone on leaving, also by an exception.
class CloudBusyScope {
public:
    CloudBusyScope(TForm& Editor, QWidget* Dialog, bool& Busy)
        : FEditor(Editor), FDialog(Dialog), FDialogForm(qobject_cast<TForm*>(Dialog)), FBusy(Busy)
    {
        if (FDialogForm == &FEditor)
            FDialogForm = nullptr;
        if (FDialogForm) {
            FOldCloseQuery = FDialogForm->OnCloseQuery;
            FDialogForm->OnCloseQuery = [](QObject*, bool& CanClose) { CanClose = false; };
        }
        FBusy = true;
        FEditor.setEnabled(false);
        FDialog->setEnabled(false);
    }
    ~CloudBusyScope()
    {
        FBusy = false;
        FEditor.setEnabled(true);
        if (FDialog)
            FDialog->setEnabled(true);
        if (FDialogForm)
            FDialogForm->OnCloseQuery = FOldCloseQuery;
    }
    CloudBusyScope(const CloudBusyScope&) = delete;
    CloudBusyScope& operator=(const CloudBusyScope&) = delete;

private:
    TForm& FEditor;
    QPointer<QWidget> FDialog;
    QPointer<TForm> FDialogForm;
    bool& FBusy;
    std::function<void(QObject*, bool&)> FOldCloseQuery;
};

} // namespace

TK_ServerF::TK_ServerF(QObject* AOwner) : TForm(AOwner)
{
    setObjectName(QStringLiteral("K_ServerF"));
    resize(640, 420);

    ServerList_Q = new TQoIBQuery(this);
    ServerList_Q->setObjectName(QStringLiteral("ServerList_Q"));
    ServerList_Q->SetDatabase(D_Genel->Yedek_DB);
    ServerList_Q->SetTransaction(D_Genel->Yedek_Tr);
    ServerList_Q->SQL().Add(QStringLiteral("select * from YEDEKSUNUCU"));
    ServerList_S = new TDataSource(this);
    ServerList_S->setObjectName(QStringLiteral("ServerList_S"));
    ServerList_S->SetDataSet(ServerList_Q);

    Server_Tr = new TIBTransaction(this);
    Server_Tr->setObjectName(QStringLiteral("Server_Tr"));
    Server_Tr->SetDefaultDatabase(D_Genel->Yedek_DB);
    Server_Tr->Params().Add(QStringLiteral("read_committed"));
    Server_Tr->Params().Add(QStringLiteral("rec_version"));
    Server_Tr->Params().Add(QStringLiteral("nowait"));

    Server_Ds = new TIBDataSet(this);
    Server_Ds->setObjectName(QStringLiteral("Server_Ds"));
    Server_Ds->SetDatabase(D_Genel->Yedek_DB);
    Server_Ds->SetTransaction(Server_Tr);
    Server_Ds->SelectSQL().Add(QStringLiteral("select * from YEDEKSUNUCU WHERE BLKODU=:PARAM1"));
    Server_Ds->InsertSQL().Add(serverInsertStatement());
    Server_Ds->ModifySQL().Add(modifyStatement());
    Server_Ds->DeleteSQL().Add(QStringLiteral("DELETE FROM YEDEKSUNUCU WHERE BLKODU=:OLD_BLKODU"));
    Server_Ds->RefreshSQL().Add(QStringLiteral("select * from YEDEKSUNUCU WHERE BLKODU=:BLKODU"));
    Server_Ds->GeneratorField().SetGenerator(QStringLiteral("YEDEKSUNUCU_GEN"));
    Server_Ds->GeneratorField().SetField(QStringLiteral("BLKODU"));
    Server_Ds->GeneratorField().SetApplyEvent(gaeOnNewRecord);
    Server_Ds->AfterInsert = [this](TDataSet* D) { Server_DsAfterInsert(D); };
    Server_Ds->BeforePost = [this](TDataSet* D) { Server_DsBeforePost(D); };
    Server_Ds->AfterPost = [this](TDataSet* D) { Server_DsAfterPost(D); };
    Server_Ds->AfterDelete = [this](TDataSet* D) { Server_DsAfterPost(D); };
    Server_S = new TDataSource(this);
    Server_S->setObjectName(QStringLiteral("Server_S"));
    Server_S->SetDataSet(Server_Ds);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QOFormHeader1 = new TQOFormHeader(this);
    QOFormHeader1->setObjectName(QStringLiteral("QOFormHeader1"));
    QOFormHeader1->SetTitle(kServerTitle);
    layout->addWidget(QOFormHeader1);

    auto* buttons = new QHBoxLayout();
    ButtonEkle = makeButton(this, QStringLiteral("ButtonEkle"), QStringLiteral("Ekle"));
    ButtonDuzenle = makeButton(this, QStringLiteral("ButtonDuzenle"), QStringLiteral("Düzenle"));
    ButtonSil = makeButton(this, QStringLiteral("ButtonSil"), QStringLiteral("Sil"));
    ButtonKapat = makeButton(this, QStringLiteral("ButtonKapat"), QStringLiteral("Kapat"));
    ButtonKapat->SetCancel(true); // Esc
    for (TsBitBtn* b : {ButtonEkle, ButtonDuzenle, ButtonSil})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ButtonKapat);
    layout->addLayout(buttons);
    ui::Connect(ButtonEkle, &QPushButton::clicked, this, [this] { ButtonEkleClick(ButtonEkle); });
    ui::Connect(ButtonDuzenle, &QPushButton::clicked, this, [this] { ButtonDuzenleClick(ButtonDuzenle); });
    ui::Connect(ButtonSil, &QPushButton::clicked, this, [this] { ButtonSilClick(ButtonSil); });
    ui::Connect(ButtonKapat, &QPushButton::clicked, this, [this] { KapatExecute(ButtonKapat); });

    QORXDBGrid1 = new TQORXDBGrid(this);
    QORXDBGrid1->setObjectName(QStringLiteral("QORXDBGrid1"));
    QORXDBGrid1->SetReadOnly(true);
    for (auto [field, title] : {std::pair{"SUNUCUTANIMI", u"Sunucu Tanımı"}, std::pair{"FTP_SUNUCUADRESI", u"Sunucu Adresi"}}) {
        TColumn* column = QORXDBGrid1->Columns()->Add();
        column->SetFieldName(QString::fromLatin1(field));
        column->Title()->SetCaption(QString::fromUtf16(title));
    }
    QORXDBGrid1->SetDataSource(ServerList_S);
    QORXDBGrid1->OnDblClick = [this](QObject* Sender) { ButtonDuzenleClick(Sender); };
    layout->addWidget(QORXDBGrid1, 1);

    buildPanel();

    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
    OnClose = [this](QObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    // Nothing closes the editor while the cloud helper works.
    OnCloseQuery = [this](QObject*, bool& CanClose) { CanClose = !FCloudBusy; };
}

TK_ServerF::~TK_ServerF() = default;

void TK_ServerF::buildPanel()
{
    PanelSunucu = new TsPanel(this);
    PanelSunucu->setObjectName(QStringLiteral("PanelSunucu"));
    PanelSunucu->resize(520, 330);
    PanelSunucu->hide();
    auto* panelLayout = new QVBoxLayout(PanelSunucu);

    auto* head = new QGridLayout();
    DBComboSunucuTipi = makeDbEdit<TQoDBComboBox>(PanelSunucu, QStringLiteral("DBComboSunucuTipi"), Server_S,
                                                  QStringLiteral("TIP"));
    QStringList values;
    for (const Kind& k : kKinds) {
        DBComboSunucuTipi->Items().Add(QString::fromUtf16(k.Item));
        values << QString::fromLatin1(k.Value);
    }
    DBComboSunucuTipi->SetValuesText(values);
    DBComboSunucuTipi->SetEnableValues(true);
    DBComboSunucuTipi->OnChange = [this](QObject* Sender) { DBComboSunucuTipiChange(Sender); };
    DBEditTanimi = makeDbEdit<TsDBEdit>(PanelSunucu, QStringLiteral("DBEditTanimi"), Server_S,
                                        QStringLiteral("SUNUCUTANIMI"));
    serverAddRow(head, QStringLiteral("Tipi"), DBComboSunucuTipi);
    serverAddRow(head, QStringLiteral("Tanımı"), DBEditTanimi);
    panelLayout->addLayout(head);

    PageControlInfo = new TsPageControl(PanelSunucu);
    PageControlInfo->setObjectName(QStringLiteral("PageControlInfo"));
    panelLayout->addWidget(PageControlInfo, 1);
    QList<TsTabSheet*> pages;
    for (const Kind& k : kKinds) {
        auto* page = new TsTabSheet(PageControlInfo);
        page->setObjectName(QString::fromLatin1(k.Page));
        page->SetCaption(QString::fromUtf16(k.Caption));
        page->SetPageControl(PageControlInfo);
        pages << page;
        if (!k.AuthButton)
            continue;
        auto* v = new QVBoxLayout(page);
        v->addWidget(makeNote(page, kAuthNote));
        const QString kind = QString::fromLatin1(k.Value);
        TsBitBtn* auth = makeButton(page, QStringLiteral("ButtonAuth") + kind, QString::fromUtf16(k.AuthButton));
        TsBitBtn* reset = makeButton(page, QStringLiteral("ButtonReset") + kind,
                                     QStringLiteral("Verdiğim yetkilendirmeyi kaldır"));
        ui::Connect(auth, &QPushButton::clicked, this, [this, auth] { ButtonGDriveAuthClick(auth); });
        ui::Connect(reset, &QPushButton::clicked, this, [this, reset] { ButtonGDriveResetClick(reset); });
        AuthButtons << auth;
        ResetButtons << reset;
        v->addWidget(auth);
        v->addWidget(reset);
        if (k.Note)
            v->addWidget(makeNote(page, QString::fromUtf16(k.Note)));
        v->addStretch(1);
    }
    TabSheetFTP = pages[0];
    TabSheetGDRIVE = pages[1];
    TabSheetOneDrive = pages[2];
    TabSheetDROPBOX = pages[3];
    TabSheetYANDEX = pages[4];
    TabSheetWebDAV = pages[5];

    {
        auto* grid = new QGridLayout(TabSheetFTP);
        DbEditFTP_SUNUCUADRESI = makeDbEdit<TsDBEdit>(TabSheetFTP, QStringLiteral("DbEditFTP_SUNUCUADRESI"), Server_S,
                                                      QStringLiteral("FTP_SUNUCUADRESI"));
        DbCalcEditFTP_PORT = makeDbEdit<TJvDBCalcEdit>(TabSheetFTP, QStringLiteral("DbCalcEditFTP_PORT"), Server_S,
                                                       QStringLiteral("FTP_PORT"));
        DbCalcEditFTP_PORT->SetDecimalPlaces(0);
        DbCalcEditFTP_PORT->SetMaxValue(65535);
        DbEditFTP_KULLANICI = makeDbEdit<TsDBEdit>(TabSheetFTP, QStringLiteral("DbEditFTP_KULLANICI"), Server_S,
                                                   QStringLiteral("FTP_KULLANICI"));
        DbEditFTP_SIFRE = makeDbEdit<TsDBEdit>(TabSheetFTP, QStringLiteral("DbEditFTP_SIFRE"), Server_S,
                                               QStringLiteral("FTP_SIFRE"));
        DbEditFTP_SIFRE->SetPasswordChar(u'*');
        serverAddRow(grid, QStringLiteral("Sunucu Adresi"), DbEditFTP_SUNUCUADRESI);
        serverAddRow(grid, QStringLiteral("Sunucu Port"), DbCalcEditFTP_PORT);
        serverAddRow(grid, QStringLiteral("Kullanıcı Adı"), DbEditFTP_KULLANICI);
        serverAddRow(grid, QStringLiteral("Şifre"), DbEditFTP_SIFRE);
        grid->addWidget(makeNote(TabSheetFTP, kPasswordNote), grid->rowCount(), 1);
        DBCheckBoxFTP_PASIFMOD = makeDbCheck(TabSheetFTP, QStringLiteral("DBCheckBoxFTP_PASIFMOD"),
                                             QStringLiteral("Pasif Mod Kullan"), Server_S, QStringLiteral("FTP_PASIFMOD"));
        DBCheckBoxFTP_KLASORAYNI = makeDbCheck(
            TabSheetFTP, QStringLiteral("DBCheckBoxFTP_KLASORAYNI"),
            QStringLiteral("Sunucudaki yedek klasörünü yerel yedekleme klasörü ismine göre oluştur"), Server_S,
            QStringLiteral("FTP_KLASORAYNI"));
        grid->addWidget(DBCheckBoxFTP_PASIFMOD, grid->rowCount(), 1);
        grid->addWidget(DBCheckBoxFTP_KLASORAYNI, grid->rowCount(), 1);
        grid->setRowStretch(grid->rowCount(), 1);
    }
    {
        auto* grid = new QGridLayout(TabSheetWebDAV);
        DbEditWDV_SUNUCUADRESI = makeDbEdit<TsDBEdit>(TabSheetWebDAV, QStringLiteral("DbEditWDV_SUNUCUADRESI"), Server_S,
                                                      QStringLiteral("WDV_SUNUCUADRESI"));
        DbEditWDV_KULLANICI = makeDbEdit<TsDBEdit>(TabSheetWebDAV, QStringLiteral("DbEditWDV_KULLANICI"), Server_S,
                                                   QStringLiteral("WDV_KULLANICI"));
        DbEditWDV_SIFRE = makeDbEdit<TsDBEdit>(TabSheetWebDAV, QStringLiteral("DbEditWDV_SIFRE"), Server_S,
                                               QStringLiteral("WDV_SIFRE"));
        DbEditWDV_SIFRE->SetPasswordChar(u'*');
        serverAddRow(grid, QStringLiteral("Sunucu Adresi"), DbEditWDV_SUNUCUADRESI);
        serverAddRow(grid, QStringLiteral("Kullanıcı Adı"), DbEditWDV_KULLANICI);
        serverAddRow(grid, QStringLiteral("Şifre"), DbEditWDV_SIFRE);
        grid->addWidget(makeNote(TabSheetWebDAV, kPasswordNote), grid->rowCount(), 1);
        BtnTest = makeButton(TabSheetWebDAV, QStringLiteral("BtnTest"), QStringLiteral("Test"));
        ui::Connect(BtnTest, &QPushButton::clicked, this, [this] { BtnTestClick(BtnTest); });
        grid->addWidget(BtnTest, grid->rowCount(), 1, Qt::AlignLeft); // a button's width, not the edits'
        grid->setRowStretch(grid->rowCount(), 1);
    }

    auto* bottom = new QHBoxLayout();
    ButtonFTPCancel = makeButton(PanelSunucu, QStringLiteral("ButtonFTPCancel"), QStringLiteral("Kapat"));
    ButtonFTPKaydet = makeButton(PanelSunucu, QStringLiteral("ButtonFTPKaydet"), QStringLiteral("Kaydet"));
    bottom->addStretch(1);
    bottom->addWidget(ButtonFTPCancel);
    bottom->addWidget(ButtonFTPKaydet);
    panelLayout->addLayout(bottom);
    ui::Connect(ButtonFTPKaydet, &QPushButton::clicked, this, [this] { ButtonFTPKaydetClick(ButtonFTPKaydet); });
    ui::Connect(ButtonFTPCancel, &QPushButton::clicked, this, [this] { ButtonFTPCancelClick(ButtonFTPCancel); });
}

void TK_ServerF::FormCreate(QObject* Sender)
{
    Q_UNUSED(Sender);
    UpdateVar = false;
}

void TK_ServerF::FormShow(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (!ServerList_Q->Active())
        ServerList_Q->Open();
}

void TK_ServerF::FormClose(QObject* Sender, TCloseAction& Action)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Action);
    if (!UpdateVar)
        return;
    D_Genel->RequestsDiskStatus->Add(QStringLiteral("CLEAR"));
    D_Genel->RequestsDiskStatus->Add(QStringLiteral(",0"));
    D_Genel->RequestsDiskStatus->Add(QStringLiteral(",-1"));
    if (AnaF)
        PostMessage(AnaF->Handle(), WM_DISKSTATUSREQUEST);
}

void TK_ServerF::KapatExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (FCloudBusy)
        return;
    Close();
}

QString TK_ServerF::text(const char* Field) const
{
    return Server_Ds->FieldByName(QString::fromLatin1(Field))->AsString();
}

qint64 TK_ServerF::currentListKey() const
{
    return ServerList_Q->FieldByName(QStringLiteral("BLKODU"))->AsLargeInt();
}

void TK_ServerF::reopenList(qint64 LocateKey)
{
    ServerList_Q->Close();
    ServerList_Q->Open();
    if (LocateKey > 0)
        ServerList_Q->Locate(QStringLiteral("BLKODU"), LocateKey);
}

void TK_ServerF::ShowKindPage()
{
    const QString kind = Server_Ds->Active() ? text("TIP") : QString();
    TsTabSheet* chosen = nullptr;
    for (int i = 0; i < PageControlInfo->PageCount(); ++i) {
        TsTabSheet* page = PageControlInfo->Pages(i);
        if (!kind.isEmpty() && page->objectName().compare(QStringLiteral("TabSheet") + kind, Qt::CaseInsensitive) == 0)
            chosen = page;
    }
    // The row of tabs is never shown. The tab bar moves off a current tab that is hidden, so the chosen
    // page's tab stays "visible" on the hidden bar and every other one is hidden.
    PageControlInfo->tabBar()->hide();
    if (chosen) {
        chosen->SetTabVisible(true);
        PageControlInfo->SetActivePage(chosen);
    }
    for (int i = 0; i < PageControlInfo->PageCount(); ++i)
        if (PageControlInfo->Pages(i) != chosen)
            PageControlInfo->Pages(i)->SetTabVisible(false);
    PageControlInfo->setVisible(chosen != nullptr);
}

void TK_ServerF::DBComboSunucuTipiChange(QObject* Sender)
{
    Q_UNUSED(Sender);
    // The chosen value goes into the field first, so that the page follows the combo.
    DBComboSunucuTipi->DataLink()->UpdateRecord();
    ShowKindPage();
}

void TK_ServerF::ButtonEkleClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    QoGenel->DataSetAcIntIB(Server_Ds, {0});
    Server_Ds->Insert();
    ShowKindPage();
    QoGenel->PanelFormGoster(PanelSunucu, QString(), true, false, false);
    if (QoGenel->DsKontrol(Server_Ds, TQoGenelCmp::dksEditInsert))
        Server_Ds->Cancel();
    reopenList(0);
}

void TK_ServerF::ButtonDuzenleClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    QoGenel->MesajBilgiExit(ServerList_Q->IsEmpty(), kNoRecord, kBox);
    const qint64 key = currentListKey();
    QoGenel->DataSetAcIntIB(Server_Ds, {key});
    Server_Ds->Edit();
    ShowKindPage();
    QoGenel->PanelFormGoster(PanelSunucu, QString(), true, false, false);
    if (QoGenel->DsKontrol(Server_Ds, TQoGenelCmp::dksEditInsert))
        Server_Ds->Cancel();
    reopenList(key);
}

void TK_ServerF::ButtonSilClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    QoGenel->MesajBilgiExit(ServerList_Q->IsEmpty(), kNoRecord, kBox);
    const qint64 key = currentListKey();
    // A server that jobs still send to stays: their uploads would fail at every run.
    const int users = QoGenel->SQLCalistirIB3(Server_Tr, QStringLiteral("SELECT COUNT(*) FROM YEDEK WHERE YEDEKSUNUCUBLKODU=?"),
                                              QVariantList{key}, 0, false)
                          .toInt();
    QoGenel->MesajBilgiExit(users > 0, QoGenel->_(QStringLiteral("Bu sunucu yedekleme kayıtlarında kullanılıyor. Silinemez.")),
                            kBox);
    if (QoGenel->MesajYESNO(QStringLiteral("Kaydı silmek istiyor musunuz ?"), 256, 32) != qo::IDYES)
        throw EAbort();
    QoGenel->DataSetAcIntIB(Server_Ds, {key});
    Server_Ds->Delete();
    reopenList(0);
}

void TK_ServerF::checkAndPost()
{
    // Pending typing goes into the record before it is checked.
    Server_Ds->UpdateRecord();
    QoGenel->MesajBilgiExit(text("SUNUCUTANIMI").trimmed().isEmpty(), kNameMissing, kBox, DBEditTanimi);
    // The passwords are stored enciphered.
    app::RefuseUnstorableText(*Server_Ds, *PanelSunucu, {QStringLiteral("FTP_SIFRE"), QStringLiteral("WDV_SIFRE")});
    const QString kind = text("TIP");
    if (kind == QLatin1String("FTP")) {
        QoGenel->MesajBilgiExit(text("FTP_SUNUCUADRESI").trimmed().isEmpty(), kAddressMissing, kBox,
                                DbEditFTP_SUNUCUADRESI);
        QoGenel->MesajBilgiExit(Server_Ds->FieldByName(QStringLiteral("FTP_PORT"))->AsInteger() <= 0, kPortMissing,
                                kBox, DbCalcEditFTP_PORT);
        QoGenel->MesajBilgiExit(text("FTP_KULLANICI").trimmed().isEmpty(), kUserMissing, kBox,
                                DbEditFTP_KULLANICI);
    } else if (kind == QLatin1String("WEBDAV")) {
        QoGenel->MesajBilgiExit(text("WDV_SUNUCUADRESI").trimmed().isEmpty(), kAddressMissing, kBox,
                                DbEditWDV_SUNUCUADRESI);
        QoGenel->MesajBilgiExit(text("WDV_KULLANICI").trimmed().isEmpty(), kUserMissing, kBox,
                                DbEditWDV_KULLANICI);
    }
    postWhenEditing();
}

void TK_ServerF::postWhenEditing()
{
    if (QoGenel->DsKontrol(Server_Ds, TQoGenelCmp::dksEditInsert))
        Server_Ds->Post();
}

void TK_ServerF::ButtonFTPKaydetClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    checkAndPost();
    if (auto* dialog = qobject_cast<TForm*>(PanelSunucu->window()); dialog && dialog != this)
        dialog->SetModalResult(mrOk);
}

void TK_ServerF::ButtonFTPCancelClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (QoGenel->DsKontrol(Server_Ds, TQoGenelCmp::dksEditInsert))
        Server_Ds->Cancel();
    if (auto* dialog = qobject_cast<TForm*>(PanelSunucu->window()); dialog && dialog != this)
        dialog->SetModalResult(mrCancel);
}

void TK_ServerF::runCloudCommand(QObject* Sender, bool Login)
{
    auto* button = qobject_cast<QWidget*>(Sender);
    // Saved first, with the checks of "Kaydet": an unnamed server would be listed without a name.
    checkAndPost();
    if (!Login) {
        try {
            ClearUrlCache();
        } catch (const std::exception&) {
        }
    }
    const QString kind = text("TIP");
    const qint64 key = Server_Ds->FieldByName(QStringLiteral("BLKODU"))->AsLargeInt();

    // The helper may wait minutes for the user in the browser: the editor and its dialog stay painted but
    // take no input, and nothing closes them meanwhile.
    TCloudResult result;
    {
        CloudBusyScope busy(*this, PanelSunucu->window(), FCloudBusy);
        result = Login ? CloudLogin(kind, key) : CloudLogout(kind, key);
    }

    QString message;
    if (Login)
        message = result.Result ? QStringLiteral("Yetkilendirme işlemi başarılı.")
                                : QStringLiteral("Yetkilendirme işlemi tamamlanamadı.\r\n") + result.Message;
    else
        message = result.Result ? QStringLiteral("Verdiğiniz erişim yetkisi kaldırılmıştır.")
                                : QStringLiteral("Erişim yetkisi kaldırma işlemi tamamlanamadı.\r\n") + result.Message;
    QoGenel->MesajBilgi(message, 2, button);
}

void TK_ServerF::ButtonGDriveAuthClick(QObject* Sender)
{
    runCloudCommand(Sender, true);
}

void TK_ServerF::ButtonGDriveResetClick(QObject* Sender)
{
    runCloudCommand(Sender, false);
}

void TK_ServerF::BtnTestClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    Server_Ds->UpdateRecord();
    QoGenel->MesajBilgiExit(text("SUNUCUTANIMI").trimmed().isEmpty(), kNameMissing, kBox, DBEditTanimi);
    QoGenel->MesajBilgiExit(text("WDV_SUNUCUADRESI").isEmpty(), kAddressMissing, kBox,
                            DbEditWDV_SUNUCUADRESI);
    QoGenel->MesajBilgiExit(text("WDV_KULLANICI").isEmpty(), kUserMissing, kBox, DbEditWDV_KULLANICI);
    QoGenel->MesajBilgiExit(text("WDV_SIFRE").isEmpty(), kPasswordMissing, kBox, DbEditWDV_SIFRE);
    TNextCloudAPI client;
    client.SetUserName(text("WDV_KULLANICI"));
    client.SetPassword(text("WDV_SIFRE"));
    client.SetServer(IncludeUrlSlash(text("WDV_SUNUCUADRESI")));
    client.setConfig();
    // The editor and its dialog stay painted (and take no input) while the server is asked.
    bool reached = false;
    ui::RunInBackground(PanelSunucu, [&] { reached = client.getUrlControl(); });
    if (reached)
        QoGenel->MesajBilgi(QStringLiteral("Test başarılı."), kBox);
    else
        QoGenel->MesajBilgi(
            QStringLiteral("WebDAV bağlantısı kurulamadı. Sunucu adresini ve diğer bilgileri kontrol ediniz."),
            kBox);
}

void TK_ServerF::Server_DsAfterInsert(TDataSet* DataSet)
{
    DataSet->FieldByName(QStringLiteral("TIP"))->SetAsString(QStringLiteral("FTP"));
    DataSet->FieldByName(QStringLiteral("FTP_PORT"))->SetAsInteger(21);
    DataSet->FieldByName(QStringLiteral("FTP_PASIFMOD"))->SetAsInteger(0);
    DataSet->FieldByName(QStringLiteral("FTP_KLASORAYNI"))->SetAsInteger(0);
}

void TK_ServerF::Server_DsBeforePost(TDataSet* DataSet)
{
    const bool inserting = DataSet->State() == dsInsert;
    const auto typed = [&](const char* Plain) {
        const TField* field = DataSet->FieldByName(QString::fromLatin1(Plain));
        return inserting || field->AsString() != field->OldValue().toString();
    };
    const std::pair<const char*, const char*> passwords[] = {{"FTP_SIFRE", "FTP_SIFRE_ENC"}, {"WDV_SIFRE", "WDV_SIFRE_ENC"}};
    // Both are checked before either is enciphered: a refusal leaves the record as typed.
    for (auto [plain, ciphered] : passwords)
        if (typed(plain))
            app::RefuseUnstorablePassword(*DataSet, *PanelSunucu, QString::fromLatin1(plain), QString::fromLatin1(ciphered));
    for (auto [plain, ciphered] : passwords)
        if (typed(plain))
            DataSet->FieldByName(QString::fromLatin1(ciphered))
                ->SetAsString(EncryptToBase64(DataSet->FieldByName(QString::fromLatin1(plain))->AsString()));
    if (DataSet->FieldByName(QStringLiteral("TIP"))->AsString() == QLatin1String("WEBDAV"))
        DataSet->FieldByName(QStringLiteral("FTP_SUNUCUADRESI"))
            ->SetAsString(DataSet->FieldByName(QStringLiteral("WDV_SUNUCUADRESI"))->AsString());
    DataSet->FieldByName(QStringLiteral("FTP_SIFRE"))->SetAsString(QString());
    DataSet->FieldByName(QStringLiteral("WDV_SIFRE"))->SetAsString(QString());
}

void TK_ServerF::Server_DsAfterPost(TDataSet* DataSet)
{
    Q_UNUSED(DataSet);
    UpdateVar = true;
    Server_Tr->CommitRetaining();
}

namespace app {

void OpenServerEditor()
{
    // K_ServerF holds the open editor; a second call brings nothing new up.
    if (K_ServerF) {
        PostMessage(K_ServerF->Handle(), WM_STARTUP);
        return;
    }
    QPointer<TK_ServerF> form;
    ShowFormModal(form, false);
    K_ServerF = form.data();
    engine::ShowModalAndFree(form.data());
}

} // namespace app
