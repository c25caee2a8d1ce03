// Unit K_PrgAyarU: the program settings editor.
#include "K_PrgAyarU.h"

#include "AdminPassword.h"
#include "AnaFormU.h"
#include "Application.h"
#include "BackgroundWork.h"
#include "Buttons.h"
#include "CalcEdits.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "ComboEdit.h"
#include "CryptoUtils.h"
#include "D_Genel.h"
#include "Edits.h"
#include "Exceptions.h"
#include "FormOpeners.h"
#include "Genel.h"
#include "K_YedeklemeU.h"
#include "MailPassword.h"
#include "PageControl.h"
#include "QOFormHeader.h"
#include "QoGenelMessages.h"
#include "QoGenelU.h"
#include "QoStorage.h"
#include "SysUtils.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString kTestMessage = QStringLiteral("Test mesajı.");
const QString kLoginInfo = QStringLiteral("LOGININFO");
constexpr int kPasswordLength = 16;

// The text in the user-interface language (the general component's _).
QString prgAyarTranslated(const QString& Text)
{
    return QoGenel ? QoGenel->_(Text) : qo::Translate(Text);
}

// When Sart holds: focuses Control, shows Mesaj (translated) and aborts silently.
void refuse(bool Sart, const QString& Mesaj, QWidget* Control)
{
    if (!Sart)
        return;
    if (QoGenel)
        QoGenel->MesajBilgiExitB(true, prgAyarTranslated(Mesaj), Control);
    else
        qo::MesajBilgiExitB(true, prgAyarTranslated(Mesaj), Control);
}

// An information message (the engine's error texts come translated already).
void report(const QString& Mesaj)
{
    if (QoGenel)
        QoGenel->MesajBilgiB(Mesaj);
    else
        qo::MesajBilgiB(Mesaj);
}

TQoStorage& settings()
{
    return *D_Genel->FsAyar;
}

QString stored(TQoStorage& Ayar, const char* Name)
{
    return Ayar.StoredValue(QString::fromLatin1(Name)).toString();
}

template <class Control>
Control* named(Control* Widget, const char* Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

TCustomEdit* textEdit(const char* Name)
{
    return named(new TCustomEdit, Name);
}

TsCheckBox* checkBox(const char* Name, const QString& Caption)
{
    auto* box = named(new TsCheckBox, Name);
    box->setText(Caption);
    return box;
}

TButton* prgAyarButton(const char* Name, const QString& Caption)
{
    auto* result = named(new TButton, Name);
    result->setText(Caption);
    return result;
}

QLabel* note(const QString& Text, const char* Name = nullptr)
{
    auto* label = new QLabel(Text);
    if (Name)
        label->setObjectName(QString::fromLatin1(Name));
    label->setWordWrap(true);
    return label;
}

// A combo of fixed items, each with its stored value as the item's data; nothing selected at first.
TsComboBox* prgAyarValueCombo(const char* Name, const QList<std::pair<QString, QString>>& Items)
{
    auto* combo = named(new TsComboBox, Name);
    combo->SetStyle(csDropDownList);
    for (const auto& [caption, value] : Items)
        combo->addItem(caption, value);
    combo->SetItemIndex(-1);
    return combo;
}

// Selects the item whose value equals Value; no item matching leaves the selection as it is.
void selectValue(TsComboBox* Combo, const QString& Value)
{
    const int index = Combo->findData(Value);
    if (index >= 0)
        Combo->SetItemIndex(index);
}

// A labelled row of a form layout; the label's buddy is the field.
void prgAyarAddRow(QFormLayout* Layout, const QString& Caption, QWidget* Field)
{
    auto* label = new QLabel(Caption);
    label->setBuddy(Field);
    Layout->addRow(label, Field);
}

// A page of SAYFAKONTROL with a vertical layout.
TsTabSheet* page(TsPageControl* Pages, const char* Name, const QString& Caption, QVBoxLayout*& Layout)
{
    auto* sheet = named(new TsTabSheet, Name);
    sheet->SetCaption(Caption);
    sheet->SetPageControl(Pages);
    Layout = new QVBoxLayout(sheet);
    return sheet;
}

// A notification page's note, then its "Test" button at the bottom right.
TButton* addNoteAndTestButton(QVBoxLayout* Layout, const QString& Note, const char* Name)
{
    Layout->addWidget(note(Note));
    auto* test = prgAyarButton(Name, QStringLiteral("Test"));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(test);
    Layout->addStretch(1);
    Layout->addLayout(row);
    return test;
}

} // namespace

TK_PrgAyarF::TK_PrgAyarF(QObject* AOwner) : TForm(AOwner)
{
    setObjectName(QStringLiteral("K_PrgAyarF"));
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);

    QOFormHeader1 = named(new TQOFormHeader(this), "QOFormHeader1");
    QOFormHeader1->SetTitle(QStringLiteral("Program Ayarları"));
    main->addWidget(QOFormHeader1);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    main->addLayout(body, 1);
    SAYFAKONTROL = named(new TsPageControl, "SAYFAKONTROL");
    body->addWidget(SAYFAKONTROL, 1);

    // --- "Genel"
    QVBoxLayout* layout = nullptr;
    PageGenel = page(SAYFAKONTROL, "PageGenel", QStringLiteral("Genel"), layout);
    GroupMinimumAlan = named(new QGroupBox(QStringLiteral("Hedef Disk Minimum Alan Boyutu")), "GroupMinimumAlan");
    {
        auto* group = new QVBoxLayout(GroupMinimumAlan);
        auto* row = new QHBoxLayout;
        edtMINIMUM_DISK_KONTROL_DEGERI = named(new TJvCalcEdit, "edtMINIMUM_DISK_KONTROL_DEGERI");
        edtMINIMUM_DISK_KONTROL_DEGERI->SetZeroEmpty(false);
        CmbMINIMUM_DISK_KONTROL_TIPI =
            prgAyarValueCombo("CmbMINIMUM_DISK_KONTROL_TIPI", {{QStringLiteral("MB"), QStringLiteral("MB")},
                                                        {QStringLiteral("GB"), QStringLiteral("GB")}});
        auto* caption = new QLabel(QStringLiteral("Alt Sınır"));
        caption->setBuddy(edtMINIMUM_DISK_KONTROL_DEGERI);
        row->addWidget(caption);
        row->addWidget(edtMINIMUM_DISK_KONTROL_DEGERI, 1);
        row->addWidget(CmbMINIMUM_DISK_KONTROL_TIPI);
        group->addLayout(row);
        group->addWidget(note(QStringLiteral("Hedef diskteki boş alan boyutu yukarıdaki değere düşünce yedekleme "
                                             "işlemleri durdurulur ve tanımlı ise bildirim gönderilir.")));
    }
    layout->addWidget(GroupMinimumAlan);
    GroupBildirim = named(new QGroupBox(QStringLiteral("Bildirim Ayarları")), "GroupBildirim");
    {
        auto* row = new QHBoxLayout(GroupBildirim);
        EdtBildirimSure = named(new QSpinBox, "EdtBildirimSure");
        EdtBildirimSure->setRange(1, 9999);
        EdtBildirimSure->setSingleStep(5);
        CmbBildirimSureType = prgAyarValueCombo("CmbBildirimSureType", {{QStringLiteral("Dakikada"), QStringLiteral("0")},
                                                                 {QStringLiteral("Saatte"), QStringLiteral("1")},
                                                                 {QStringLiteral("Günde"), QStringLiteral("2")}});
        row->addWidget(new QLabel(QStringLiteral("Azami her")));
        row->addWidget(EdtBildirimSure);
        row->addWidget(CmbBildirimSureType);
        row->addWidget(new QLabel(QStringLiteral("bir hata oluşursa bildirim gönder.")), 1);
    }
    layout->addWidget(GroupBildirim);
    GroupZip = named(new QGroupBox(QStringLiteral("Zip Ayarları")), "GroupZip");
    {
        auto* group = new QVBoxLayout(GroupZip);
        auto* form = new QFormLayout;
        EdtSevenZip = named(new TsComboEdit, "EdtSevenZip");
        prgAyarAddRow(form, QStringLiteral("7Zip Kurulum Dizini"), EdtSevenZip);
        group->addLayout(form);
        group->addWidget(
            note(QStringLiteral("Dizin seçimi yapılır ise zip sıkıştırma işlemleri 7Zip ile yapılacaktır.")));
    }
    layout->addWidget(GroupZip);
    layout->addStretch(1);

    // --- "Parlenti Bildirim"
    PagePRLBildirim = page(SAYFAKONTROL, "PagePRLBildirim", QStringLiteral("Parlenti Bildirim"), layout);
    {
        auto* form = new QFormLayout;
        DirectoryEditPrln = named(new TsComboEdit, "DirectoryEditPrln");
        EditPRLN = textEdit("EditPRLN");
        prgAyarAddRow(form, QStringLiteral("Parlenti Çalışma Dizini"), DirectoryEditPrln);
        prgAyarAddRow(form, QStringLiteral("Kişiler"), EditPRLN);
        layout->addLayout(form);
        BtnPRLTest = addNoteAndTestButton(
            layout,
            QStringLiteral("Yedekleme esnasında karşılaşılan problemler yukarıdaki kullanıcı veya kullanıcılara mesaj "
                           "olarak gönderilecektir. Kişilerin kullanıcı adlarını yazınız. Virgülle ayırabilirsiniz."),
            "BtnPRLTest");
    }

    // --- "SMS Bildirim"
    PageSMSBildirim = page(SAYFAKONTROL, "PageSMSBildirim", QStringLiteral("SMS Bildirim"), layout);
    {
        auto* form = new QFormLayout;
        edtSMSTelefonList = textEdit("edtSMSTelefonList");
        prgAyarAddRow(form, QStringLiteral("Telefonlar"), edtSMSTelefonList);
        layout->addLayout(form);
        layout->addWidget(note(QStringLiteral(
            "Yedekleme esnasında karşılaşılan problemler yukarıdaki telefon numarası veya telefon numaralarına mesaj "
            "olarak gönderilecektir. Kişilerin telefon numaralarını yazınız. Virgülle ayırabilirsiniz.")));
        BtnSMSTest =
            addNoteAndTestButton(layout, QStringLiteral("Örn : 542XXXXXXX,507XXXXXXX (10 Haneli)"), "BtnSMSTest");
    }

    // --- "Mail Bildirim"
    PageMAILBildirim = page(SAYFAKONTROL, "PageMAILBildirim", QStringLiteral("Mail Bildirim"), layout);
    GroupMail = named(new QGroupBox(QStringLiteral("Mail Ayarları")), "GroupMail");
    {
        auto* form = new QFormLayout(GroupMail);
        edtMailSunucusu = textEdit("edtMailSunucusu");
        edtMaiGoruntuAdi = textEdit("edtMaiGoruntuAdi");
        edtMailAdres = textEdit("edtMailAdres");
        edtMailKullaniciAdi = textEdit("edtMailKullaniciAdi");
        edtMailKullaniciSifre = textEdit("edtMailKullaniciSifre");
        edtMailKullaniciSifre->SetPasswordChar(u'*');
        edtMailPort = textEdit("edtMailPort");
        edtMailPort->OnKeyPress = [](QObject*, QChar& Key) {
            if (Key.isPrint() && (Key < u'0' || Key > u'9'))
                Key = QChar(); // digits only
        };
        ChkMailSLL = checkBox("ChkMailSLL", QStringLiteral("SSL Kullan"));
        ChkMailOtomatik = checkBox("ChkMailOtomatik", QStringLiteral("Otomatik mail bildirimi kullanılsın"));
        edtMailAdresList = textEdit("edtMailAdresList");
        prgAyarAddRow(form, QStringLiteral("Mail Sunucusu"), edtMailSunucusu);
        prgAyarAddRow(form, QStringLiteral("Görüntü Adı"), edtMaiGoruntuAdi);
        prgAyarAddRow(form, QStringLiteral("Mail Adresi"), edtMailAdres);
        prgAyarAddRow(form, QStringLiteral("Kullanıcı Adı"), edtMailKullaniciAdi);
        prgAyarAddRow(form, QStringLiteral("Parola"), edtMailKullaniciSifre);
        prgAyarAddRow(form, QStringLiteral("Port"), edtMailPort);
        form->addRow(ChkMailSLL);
        form->addRow(ChkMailOtomatik);
        prgAyarAddRow(form, QStringLiteral("Mail Adresleri"), edtMailAdresList);
    }
    layout->addWidget(GroupMail);
    BtnMailTest = addNoteAndTestButton(
        layout,
        QStringLiteral("Yedekleme esnasında karşılaşılan problemler yukarıdaki e-posta veya e-postalara mail olarak "
                       "gönderilecektir. Kişilerin e-posta adreslerini yazınız. Noktalı virgülle ayırabilirsiniz."),
        "BtnMailTest");

    // --- "Yetkili"
    PageYetkiliGirisi = page(SAYFAKONTROL, "PageYetkiliGirisi", QStringLiteral("Yetkili"), layout);
    GroupYetkili = named(new QGroupBox(QStringLiteral("Yetkili Girişi")), "GroupYetkili");
    {
        auto* form = new QFormLayout(GroupYetkili);
        CheckAdminHat1 = checkBox("CheckAdminHat1", QStringLiteral("Girişte Şifremi Hatırla"));
        CheckAdminHat2 = checkBox("CheckAdminHat2", QStringLiteral("Programı Kullanırken Şifremi Hatırla"));
        EditPass = textEdit("EditPass");
        EditPass2 = textEdit("EditPass2");
        for (TCustomEdit* edit : {EditPass, EditPass2}) {
            edit->SetPasswordChar(u'*');
            edit->SetMaxLength(kPasswordLength);
        }
        form->addRow(CheckAdminHat1);
        form->addRow(CheckAdminHat2);
        prgAyarAddRow(form, QStringLiteral("Parola"), EditPass);
        prgAyarAddRow(form, QStringLiteral("Parola Tekrar"), EditPass2);
    }
    layout->addWidget(GroupYetkili);
    layout->addStretch(1);

    // --- the buttons
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    sButton1 = prgAyarButton("sButton1", QStringLiteral("Vazgeç"));
    sButton1->SetCancel(true); // Esc
    sButton2 = prgAyarButton("sButton2", QStringLiteral("Kaydet"));
    buttons->addWidget(sButton1);
    buttons->addWidget(sButton2);
    body->addLayout(buttons);

    for (TsComboEdit* folder : {EdtSevenZip, DirectoryEditPrln})
        folder->OnButtonClick = [this, folder](QObject*) { chooseFolder(folder); };
    const std::pair<TButton*, void (TK_PrgAyarF::*)(QObject*)> handlers[] = {
        {sButton1, &TK_PrgAyarF::sButton1Click},      {sButton2, &TK_PrgAyarF::sButton2Click},
        {BtnPRLTest, &TK_PrgAyarF::BtnPRLTestClick},  {BtnSMSTest, &TK_PrgAyarF::BtnSMSTestClick},
        {BtnMailTest, &TK_PrgAyarF::BtnMailTestClick},
    };
    for (const auto& [sender, handler] : handlers) {
        ui::Connect(sender, &QAbstractButton::clicked, this, [this, sender = sender, handler = handler] { (this->*handler)(sender); });
    }
    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
}

void TK_PrgAyarF::FormCreate(QObject* Sender)
{
    Q_UNUSED(Sender);
    SAYFAKONTROL->SetActivePage(PageGenel);
    LoadSettings();
}

void TK_PrgAyarF::LoadSettings()
{
    TQoStorage& ayar = settings();
    EditPRLN->SetText(stored(ayar, "PRLNUSERS"));
    DirectoryEditPrln->SetText(stored(ayar, "PRLNDIR"));
    edtSMSTelefonList->SetText(stored(ayar, "SMS_TELEFON_LIST"));
    edtMailSunucusu->SetText(stored(ayar, "MAIL_SUNUCUSU"));
    edtMaiGoruntuAdi->SetText(stored(ayar, "MAIL_GORUNTU_ADI"));
    edtMailAdres->SetText(stored(ayar, "MAIL_ADRESI"));
    edtMailKullaniciAdi->SetText(stored(ayar, "MAIL_KULLANICI_ADI"));
    QString mailPassword = stored(ayar, "MAIL_KULLANICI_PAROLA");
    try {
        mailPassword = engine::MailPasswordFromStored(mailPassword);
    } catch (const ECryptoError&) {
        // shown as it stands; the next save enciphers it
    }
    edtMailKullaniciSifre->SetText(mailPassword);
    edtMailPort->SetText(stored(ayar, "MAIL_PORT"));
    edtMailAdresList->SetText(stored(ayar, "MAIL_POSTA_LIST"));
    ChkMailSLL->SetChecked(ayar.StoredValue(QStringLiteral("MAIL_SSL_KULLAN")).toBool());
    ChkMailOtomatik->SetChecked(ayar.StoredValue(QStringLiteral("MAIL_OTOMATIK_BILDIRIM")).toBool());
    selectValue(CmbMINIMUM_DISK_KONTROL_TIPI, stored(ayar, "MINIMUM_DISK_KONTROL_TIPI"));
    double minimum = 0;
    if (!TryStrToFloat(stored(ayar, "MINIMUM_DISK_KONTROL_DEGERI").trimmed(), minimum))
        minimum = 0;
    edtMINIMUM_DISK_KONTROL_DEGERI->SetValue(minimum);
    EdtBildirimSure->setValue(StrToIntDef(stored(ayar, "BILDIRIM_AZAMI_SURE").trimmed(), 0));
    selectValue(CmbBildirimSureType, stored(ayar, "BILDIRIM_AZAMI_SURE_TYPE"));
    EdtSevenZip->SetText(stored(ayar, "SEVENZIPDIR"));

    CheckAdminHat1->SetChecked(false);
    CheckAdminHat2->SetChecked(false);
    FStoredAdminPass.clear();
    engine::LoginInfo info{false, false, QString()};
    if (engine::ReadLoginInfo(ayar.StoredValue(kLoginInfo).toString(), info)) {
        CheckAdminHat1->SetChecked(info.PWDHAT);
        CheckAdminHat2->SetChecked(info.PWDHAT2);
        FStoredAdminPass = info.ADMINPASS;
    }
    EditPass->SetText(engine::AdminPasswordEditText(FStoredAdminPass));
    EditPass2->SetText(EditPass->Text());
}

void TK_PrgAyarF::StoreSettings(TQoStorage& Ayar, bool AWrite)
{
    refuse(EditPass->Text() != EditPass2->Text(), QStringLiteral("Parola ve Parola Tekrar uyuşmuyor."), EditPass2);
    // A 7-Zip folder makes every zipping job zip through 7-Zip, which takes only printable ASCII as a password:
    // set now, it would make those jobs fail at every run. The job editor refuses such a password to a job
    // that zips through 7-Zip already.
    if (AWrite && Trim(Ayar.StoredValue(QStringLiteral("SEVENZIPDIR")).toString()).isEmpty() &&
        !Trim(EdtSevenZip->Text()).isEmpty()) {
        const QStringList jobs = jobsWithoutSplitZipPassword();
        refuse(!jobs.isEmpty(),
               TK_YedeklemeF::SplitZipPasswordRefused() +
                   QStringLiteral(" 7-Zip dizini belirtilirse şu yedeklemeler çalışamaz, önce zip parolalarını "
                                  "değiştiriniz: ") +
                   jobs.join(QStringLiteral(", ")),
               EdtSevenZip);
    }
    const auto set = [&Ayar](const char* Name, const QVariant& Value) {
        Ayar.SetStoredValue(QString::fromLatin1(Name), Value);
    };
    set("PRLNUSERS", EditPRLN->Text());
    set("PRLNDIR", DirectoryEditPrln->Text());
    set("SMS_TELEFON_LIST", edtSMSTelefonList->Text());
    set("MAIL_SUNUCUSU", edtMailSunucusu->Text());
    set("MAIL_GORUNTU_ADI", edtMaiGoruntuAdi->Text());
    set("MAIL_ADRESI", edtMailAdres->Text());
    set("MAIL_KULLANICI_ADI", edtMailKullaniciAdi->Text());
    engine::SetMailPassword(Ayar, edtMailKullaniciSifre->Text());
    set("MAIL_PORT", edtMailPort->Text());
    set("MAIL_SSL_KULLAN", ChkMailSLL->Checked());
    set("MAIL_OTOMATIK_BILDIRIM", ChkMailOtomatik->Checked());
    set("MAIL_POSTA_LIST", edtMailAdresList->Text());
    if (CmbMINIMUM_DISK_KONTROL_TIPI->ItemIndex() >= 0)
        set("MINIMUM_DISK_KONTROL_TIPI", CmbMINIMUM_DISK_KONTROL_TIPI->currentData().toString());
    set("MINIMUM_DISK_KONTROL_DEGERI", edtMINIMUM_DISK_KONTROL_DEGERI->Value());
    set("BILDIRIM_AZAMI_SURE", EdtBildirimSure->value());
    if (CmbBildirimSureType->ItemIndex() >= 0)
        set("BILDIRIM_AZAMI_SURE_TYPE", CmbBildirimSureType->currentData().toString());
    set("SEVENZIPDIR", EdtSevenZip->Text());
    if (!AWrite)
        return;
    const std::optional<QString> pass =
        engine::AdminPasswordFromEdits(EditPass->Text(), EditPass2->Text(), FStoredAdminPass);
    const engine::LoginInfo info{CheckAdminHat1->Checked(), CheckAdminHat2->Checked(), pass.value_or(QString())};
    engine::StoreLoginInfo(Ayar, info); // saves the file
    FStoredAdminPass = info.ADMINPASS;
}

QStringList TK_PrgAyarF::jobsWithoutSplitZipPassword()
{
    QStringList names;
    if (!D_Genel || !QoGenel)
        return names;
    // The jobs that zip (a chain never does) with a password.
    const std::unique_ptr<TQoIBQuery> jobs = QoGenel->QueryCreateIB(
        D_Genel->Yedek_DB,
        QStringLiteral("SELECT ADI, ZIPPAROLA_ENC FROM YEDEK WHERE ZIP = 1 AND ZIPPAROLA_ENC <> '' AND "
                       "NOT (TIPI IN (2, 3) AND COALESCE(NBACKUP, 0) = 1) ORDER BY ADI"),
        true);
    for (; !jobs->Eof(); jobs->Next()) {
        try {
            if (!TK_YedeklemeF::SplitZipPasswordUsable(
                    DecryptFromBase64(jobs->FieldByName(QStringLiteral("ZIPPAROLA_ENC"))->AsString())))
                names << jobs->FieldByName(QStringLiteral("ADI"))->AsString();
        } catch (const ECryptoError&) {
            // a password nobody can read fails the job with or without 7-Zip
        }
    }
    return names;
}

std::unique_ptr<TQoStorage> TK_PrgAyarF::TestSettings()
{
    std::unique_ptr<TQoStorage> snapshot = settings().Snapshot();
    StoreSettings(*snapshot, false);
    return snapshot;
}

void TK_PrgAyarF::sButton1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    Close();
}

void TK_PrgAyarF::sButton2Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    StoreSettings(settings(), true);
    Close();
}

void TK_PrgAyarF::BtnPRLTestClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    refuse(DirectoryEditPrln->Text().trimmed().isEmpty(), QStringLiteral("Parlenti Çalışma Dizini boş olamaz"),
           DirectoryEditPrln);
    refuse(EditPRLN->Text().trimmed().isEmpty(), QStringLiteral("Kişiler boş olamaz"), EditPRLN);
    const std::unique_ptr<TQoStorage> ayar = TestSettings();
    D_Genel->PrlnBildirimGonder(*ayar, kTestMessage);
}

void TK_PrgAyarF::BtnSMSTestClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    refuse(edtSMSTelefonList->Text().trimmed().isEmpty(), QStringLiteral("Telefonlar boş olamaz"), edtSMSTelefonList);
    const std::unique_ptr<TQoStorage> ayar = TestSettings();
    QString error;
    D_Genel->SmsBildirimGonder(*ayar, kTestMessage, error);
    report(error.isEmpty() ? prgAyarTranslated(QStringLiteral("İşlem tamamlandı")) : error);
}

void TK_PrgAyarF::BtnMailTestClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    refuse(edtMailAdresList->Text().trimmed().isEmpty(), QStringLiteral("Mail adresleri boş olamaz"), edtMailAdresList);
    refuse(!ChkMailOtomatik->Checked(), QStringLiteral("Otomatik mail bildirimi kullanılsın seçili olmalıdır"),
           ChkMailOtomatik);
    const std::unique_ptr<TQoStorage> ayar = TestSettings();
    QString error;
    // The form stays painted (and takes no input) while the mail server is asked.
    ui::RunInBackground(this, [&] { D_Genel->MailBildirimGonder(*ayar, QStringLiteral("TEST"), kTestMessage, error); });
    report(error.isEmpty() ? prgAyarTranslated(QStringLiteral("İşlem tamamlandı")) : error);
}

void TK_PrgAyarF::chooseFolder(TsComboEdit* Edit)
{
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), Edit->Text());
    if (!folder.isEmpty())
        Edit->SetText(folder);
}

namespace app {

void OpenProgramSettings()
{
    if (K_PrgAyarF) { // already open: brought forward
        PostMessage(K_PrgAyarF->Handle(), WM_STARTUP);
        return;
    }
    QPointer<TK_PrgAyarF> form;
    ShowFormModal(form, false);
    K_PrgAyarF = form.data();
    engine::ShowModalAndFree(form.data());
}

} // namespace app
