// TAnaF: the filter bar, the job commands, the main menu and the version check.
#include "AnaFormU.h"

#include "ActnList.h"
#include "Application.h"
#include "Buttons.h"
#include "CustomContextMenu.h"
#include "D_Genel.h"
#include "DataSetWalk.h"
#include "Exceptions.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "IniFiles.h"
#include "Panel.h"
#include "ProgramIdentity.h"
#include "ProgramMain.h"
#include "QOAbout.h"
#include "QOFormHeader.h"
#include "QORXDBGrid.h"
#include "QOSurumKontrol.h"
#include "QoFiltreEdit.h"
#include "QoGenelSql.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "QoStorage.h"
#include "SysUtils.h"
#include "UThreadStringList.h"
#include "WebAddresses.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace app::web {

QString HelpPage()
{
    return surumkontrol::Site(true) + QString::fromLatin1(kYardimYolu);
}

QString ContactPage()
{
    return surumkontrol::Site(true) + QString::fromLatin1(kIrtibatYolu);
}

QString CustomerPanel(bool TurkceAraYuz)
{
    return QString::fromLatin1(TurkceAraYuz ? kMusteriPaneliTr : kMusteriPaneliEn);
}

QString TrainingChannel(bool TurkceAraYuz)
{
    return QString::fromLatin1(TurkceAraYuz ? kEgitimTr : kEgitimEn);
}

QString WebSite()
{
    return QString::fromLatin1(kWebSitesi);
}

} // namespace app::web

namespace {

const QString kCommandsNoRows = QStringLiteral("Listelenmiş kayıt bulunamadı");
const QString kRunning = QStringLiteral("Şu anda devam eden yedekleme işlemi var. Bitmesini bekleyiniz.");
const QString kBlkodu = QStringLiteral("BLKODU");

// MesajYESNO's flags: the second button as default, and the question icon.
constexpr int kNoDefault = 256;
constexpr int kQuestionIcon = 32;
constexpr int kYes = 6;

struct ListItem {
    const char16_t* Text;
    const char* Value;
};

constexpr ListItem kTipiItems[] = {
    {u"Hepsi", ""}, {u"Dosya", "1"}, {u"Firebird", "2"}, {u"MS SQLServer", "3"}, {u"MySql", "4"}};
constexpr ListItem kOtomatikItems[] = {{u"Hepsi", ""}, {u"Aktif", "1"}, {u"Pasif", "0"}};
// The sort lists: the second has every item but the last.
constexpr ListItem kSortItems[] = {{u"Sıralama Yok", "YEDEK.BLKODU"},
                                   {u"Yedekleme Adı", "YEDEK.ADI"},
                                   {u"Grubu", "YEDEK.GRUBU"},
                                   {u"Tipi", "YEDEK.TIPI"},
                                   {u"Otomatik Yedekleme", "YEDEK.OTOMATIK_YEDEK"},
                                   {u"Hedef", "YEDEK.HEDEF"},
                                   {u"Kaynak", "YEDEK.KAYNAK"}};

template <std::size_t N>
void fillList(TQoFiltreLangCombo* Combo, const ListItem (&Items)[N], std::size_t Count = N)
{
    QStringList values;
    for (std::size_t i = 0; i < Count; ++i) {
        Combo->Items().Add(QString::fromUtf16(Items[i].Text));
        values << QString::fromLatin1(Items[i].Value);
    }
    Combo->SetValuesText(values);
    Combo->SetItemIndex(0);
}

TButton* newButton(QWidget* Parent, const QString& Name, const QString& Caption, const QString& Hint)
{
    auto* button = new TButton(Parent);
    button->setObjectName(Name);
    button->setText(Caption);
    button->setToolTip(Hint);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QLabel* newLabel(QWidget* Parent, const QString& Name, const QString& Caption)
{
    auto* label = new QLabel(Caption, Parent);
    label->setObjectName(Name);
    return label;
}

template <class Combo>
Combo* newFilter(QWidget* Parent, const QString& Name, const QString& Field)
{
    auto* combo = new Combo(Parent);
    combo->setObjectName(Name);
    combo->F_FieldName = Field;
    return combo;
}

} // namespace

// ---------------------------------------------------------------- layout

void TAnaF::createCommandBars(QVBoxLayout* Layout)
{
    // The form header, the button bar and the filter bar share the top slot of the form's layout.
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("PanelUst"));
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    topLayout->addWidget(QOFormHeader1);
    Layout->insertWidget(0, top);

    ActionList1 = new TActionList(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));

    // The button bar.
    PanelButonlar = new TsPanel(top);
    PanelButonlar->setObjectName(QStringLiteral("PanelButonlar"));
    auto* buttons = new QHBoxLayout(PanelButonlar);
    buttons->setContentsMargins(4, 4, 4, 4);
    sButton1 = newButton(PanelButonlar, QStringLiteral("sButton1"), QStringLiteral("Yeni Ekle"),
                         QStringLiteral("Yeni yedekleme kaydı oluştur"));
    ButtonDegistir = newButton(PanelButonlar, QStringLiteral("ButtonDegistir"), QStringLiteral("Seçili Kaydı Değiştir"),
                               QStringLiteral("Seçili yedekleme kaydını değiştir"));
    sButton3 = newButton(PanelButonlar, QStringLiteral("sButton3"), QStringLiteral("Seçili Kaydı Sil"),
                         QStringLiteral("Seçili yedekleme kaydını sil"));
    ButtonYedekle = newButton(PanelButonlar, QStringLiteral("ButtonYedekle"), QStringLiteral("Seçili Kaydı Yedekle"),
                              QStringLiteral("Seçili kaydın yedekleme işlemini başlat"));
    ButtonKopyala = newButton(PanelButonlar, QStringLiteral("ButtonKopyala"), QStringLiteral("Seçili Kaydı Kopyala"),
                              QStringLiteral("Seçili Kaydı Kopyala"));
    ButtonTumunuYedekle = newButton(PanelButonlar, QStringLiteral("ButtonTumunuYedekle"), QStringLiteral("Tümünü Yedekle"),
                                    QStringLiteral("Listelenmiş kayıtların yedekleme işlemini başlat"));
    ButtonHedefKlasor = newButton(PanelButonlar, QStringLiteral("ButtonHedefKlasor"), QStringLiteral("Hedef Klasörü Göster"),
                                  QStringLiteral("Seçili kaydın hedef klasörünü göster"));
    ButtonGizle = newButton(PanelButonlar, QStringLiteral("ButtonGizle"), QStringLiteral("Gizle"),
                            QStringLiteral("Programı gizle"));
    sButton4 = newButton(PanelButonlar, QStringLiteral("sButton4"), QStringLiteral("Kapat"),
                         QStringLiteral("Program tamamen kapat"));
    for (TButton* b : {sButton1, ButtonDegistir, sButton3, ButtonYedekle, ButtonKopyala, ButtonTumunuYedekle,
                       ButtonHedefKlasor})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ButtonGizle);
    buttons->addWidget(sButton4);
    topLayout->addWidget(PanelButonlar);

    // The filter bar.
    PanelFiltre = new TsPanel(top);
    PanelFiltre->setObjectName(QStringLiteral("PanelFiltre"));
    auto* filters = new QHBoxLayout(PanelFiltre);
    filters->setContentsMargins(4, 2, 4, 4);
    QoFiltreEdit1 = newFilter<TQoFiltreEdit>(PanelFiltre, QStringLiteral("QoFiltreEdit1"), QStringLiteral("ADI"));
    QoFiltreEdit1->F_FilterType = QoFiltreEdit::ftLike2;
    ComboGrup = newFilter<TQoFiltreComboBox>(PanelFiltre, QStringLiteral("ComboGrup"), QStringLiteral("GRUBU"));
    QoFiltreLangCombo1 = newFilter<TQoFiltreLangCombo>(PanelFiltre, QStringLiteral("QoFiltreLangCombo1"), QStringLiteral("TIPI"));
    fillList(QoFiltreLangCombo1, kTipiItems);
    QoFiltreLangCombo2 =
        newFilter<TQoFiltreLangCombo>(PanelFiltre, QStringLiteral("QoFiltreLangCombo2"), QStringLiteral("OTOMATIK_YEDEK"));
    fillList(QoFiltreLangCombo2, kOtomatikItems);
    ComboboxSiralama = newFilter<TQoFiltreLangCombo>(PanelFiltre, QStringLiteral("ComboboxSiralama"), QString());
    fillList(ComboboxSiralama, kSortItems);
    ComboboxSiralama2 = newFilter<TQoFiltreLangCombo>(PanelFiltre, QStringLiteral("ComboboxSiralama2"), QString());
    fillList(ComboboxSiralama2, kSortItems, std::size(kSortItems) - 1);
    for (TQoFiltreLangCombo* list : {QoFiltreLangCombo1, QoFiltreLangCombo2, ComboboxSiralama, ComboboxSiralama2})
        list->SetStyle(csDropDownList);
    LabelSiralama2 = newLabel(PanelFiltre, QStringLiteral("LabelSiralama2"), QStringLiteral("Sıralama 2"));
    const std::pair<QString, QWidget*> filterRow[] = {
        {QStringLiteral("Yedekleme Adı"), QoFiltreEdit1}, {QStringLiteral("Grubu"), ComboGrup},
        {QStringLiteral("Tipi"), QoFiltreLangCombo1},     {QStringLiteral("Otomatik Yedekle"), QoFiltreLangCombo2},
        {QStringLiteral("Sıralama 1"), ComboboxSiralama}, {QString(), ComboboxSiralama2}};
    for (const auto& [caption, control] : filterRow) {
        filters->addWidget(caption.isEmpty() ? LabelSiralama2
                                             : newLabel(PanelFiltre, QStringLiteral("Label") + control->objectName(), caption));
        filters->addWidget(control, control == QoFiltreEdit1 ? 2 : 1);
    }
    LabelSiralama2->hide();
    ComboboxSiralama2->hide();
    ButtonFiltrele = newButton(PanelFiltre, QStringLiteral("ButtonFiltrele"), QStringLiteral("Filtrele"), QString());
    ButtonHepsi = newButton(PanelFiltre, QStringLiteral("ButtonHepsi"), QStringLiteral("Hepsi"), QString());
    filters->addWidget(ButtonFiltrele);
    filters->addWidget(ButtonHepsi);
    topLayout->addWidget(PanelFiltre);

    // The actions.
    FiltreleA = newAction(QStringLiteral("FiltreleA"), QStringLiteral("Filtrele"), QKeySequence(Qt::Key_F2),
                          &TAnaF::FiltreleAExecute);
    TemizleA = newAction(QStringLiteral("TemizleA"), QStringLiteral("Hepsi"), QKeySequence(Qt::Key_F3),
                         &TAnaF::TemizleAExecute);
    Duzenle = newAction(QStringLiteral("Duzenle"), ButtonDegistir->text(), {}, &TAnaF::DuzenleExecute);
    Kopyala = newAction(QStringLiteral("Kopyala"), ButtonKopyala->text(), {}, &TAnaF::KopyalaExecute);
    Yedekle = newAction(QStringLiteral("Yedekle"), ButtonYedekle->text(), {}, &TAnaF::YedekleExecute);
    TumunuYedekle = newAction(QStringLiteral("TumunuYedekle"), ButtonTumunuYedekle->text(), {}, &TAnaF::YedekleExecute);
    HedefKlasor = newAction(QStringLiteral("HedefKlasor"), ButtonHedefKlasor->text(), {}, &TAnaF::HedefKlasorExecute);
    Gizle = newAction(QStringLiteral("Gizle"), ButtonGizle->text(), QKeySequence(Qt::Key_Escape), &TAnaF::GizleExecute);
    const std::pair<TButton*, QAction*> actionButtons[] = {
        {ButtonDegistir, Duzenle},     {ButtonKopyala, Kopyala},         {ButtonYedekle, Yedekle},
        {ButtonTumunuYedekle, TumunuYedekle}, {ButtonHedefKlasor, HedefKlasor}, {ButtonGizle, Gizle},
        {ButtonFiltrele, FiltreleA},   {ButtonHepsi, TemizleA}};
    for (const auto& [button, action] : actionButtons)
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    const std::pair<TButton*, void (TAnaF::*)(QObject*)> plainButtons[] = {
        {sButton1, &TAnaF::sButton1Click}, {sButton3, &TAnaF::sButton3Click}, {sButton4, &TAnaF::sButton4Click}};
    for (const auto& [button, handler] : plainButtons)
        ui::Connect(button, &QPushButton::clicked, this, [this, button = button, handler = handler] { (this->*handler)(button); });

    // The filter bar's events.
    const auto enterReopens = [this](QObject* Sender, QChar& Key) { QoFiltreEdit1KeyPress(Sender, Key); };
    QoFiltreEdit1->OnKeyPress = enterReopens;
    for (TsComboBox* combo : std::initializer_list<TsComboBox*>{ComboGrup, QoFiltreLangCombo1, QoFiltreLangCombo2,
                                                                ComboboxSiralama, ComboboxSiralama2})
        combo->OnKeyPress = enterReopens;
    ComboboxSiralama->OnChange = [this](QObject* Sender) { ComboboxSiralamaChange(Sender); };

    // The grid: a double-click and Enter edit the selected job.
    QORXDBGrid1->OnDblClick = [this](QObject*) { Duzenle->trigger(); };
    QORXDBGrid1->OnKeyPress = [this](QObject* Sender, QChar& Key) { QORXDBGrid1KeyPress(Sender, Key); };

    // The job type panel, shown as a dialog by "Yeni Ekle".
    PanelYedekTipi = new TsPanel(this);
    PanelYedekTipi->setObjectName(QStringLiteral("PanelYedekTipi"));
    auto* typeLayout = new QVBoxLayout(PanelYedekTipi);
    typeLayout->addWidget(newLabel(PanelYedekTipi, QStringLiteral("LabelYedekTipi"), QStringLiteral("Yedekleme Türünü Seçiniz")));
    const QString typeButtons[] = {QStringLiteral("Dizin Yedekleme"), QStringLiteral("Firebird Yedekleme"),
                                   QStringLiteral("Microsoft SQLServer Yedekleme"), QStringLiteral("MySQL Yedekleme")};
    const QString typeNames[] = {QStringLiteral("ButtonDosya"), QStringLiteral("ButtonFirebird"),
                                 QStringLiteral("ButtonSQLServer"), QStringLiteral("ButtonMySQL")};
    for (int i = 0; i < 4; ++i) {
        TButton* button = newButton(PanelYedekTipi, typeNames[i], typeButtons[i], QString());
        button->setProperty("Tag", i + 1);
        button->SetModalResult(mrOk);
        ui::Connect(button, &QPushButton::clicked, this, [this, button] { ButtonDosyaClick(button); });
        typeLayout->addWidget(button);
        YedekTipiButonlari << button;
    }
    ButtonIptal = newButton(PanelYedekTipi, QStringLiteral("ButtonIptal"), QStringLiteral("İptal"), QString());
    ButtonIptal->SetModalResult(mrCancel);
    ButtonIptal->SetCancel(true);
    typeLayout->addWidget(ButtonIptal);
    typeLayout->addStretch(1); // an enlarged dialog keeps the buttons under their label
    PanelYedekTipi->hide();

    createMainMenu();
    Layout->setMenuBar(MainMenu1);

    // The title-bar close follows "Kapat": no end in the middle of a run.
    OnCloseQuery = [this](QObject*, bool& CanClose) {
        if (mayCloseMidRun() || !RunInProgress())
            return;
        QoGenel->MesajBilgi(kRunning, 1);
        CanClose = false;
    };
}

void TAnaF::createMainMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* yedekleme = MainMenu1->addMenu(QStringLiteral("Yedekleme"));
    yedekleme->setObjectName(QStringLiteral("MenuYedekleme"));
    QMenu* yardim = MainMenu1->addMenu(QStringLiteral("&Yardım"));
    yardim->setObjectName(QStringLiteral("MenuYardim"));

    struct Item {
        QMenu* Menu;
        QAction** Action;
        const char* Name;
        QString Caption;
        void (TAnaF::*Handler)(QObject*);
        bool SeparatorAfter;
    };
    QString site = QString::fromLatin1(app::web::kWebSitesi);
    site.remove(QStringLiteral("https://"));
    const Item items[] = {
        {yedekleme, &ProgramArayuzDili1, "ProgramArayuzDili1", QStringLiteral("Program Ayarları"), &TAnaF::ProgramArayuzDili1Click, true},
        {yedekleme, &YedeklemeGemii1, "YedeklemeGemii1", QStringLiteral("Yedekleme Geçmişi"), &TAnaF::YedeklemeGemii1Click, false},
        {yedekleme, &BulutGnderimGemii1, "BulutGnderimGemii1", QStringLiteral("Bulut Gönderim Geçmişi"), &TAnaF::BulutGnderimGemii1Click, true},
        {yedekleme, &Y1, "Y1", QStringLiteral("Bulut Yedek Sunucuları"), &TAnaF::Y1Click, false},
        {yardim, &Yardim1, "Yardim1", QStringLiteral("Yedekleme Yardım"), &TAnaF::Yardim1Click, false},
        {yardim, &rtibat1, "rtibat1", QStringLiteral("İrtibat"), &TAnaF::rtibat1Click, false},
        {yardim, &Hakkinda1, "Hakkinda1", QStringLiteral("&Hakkında"), &TAnaF::Hakkinda1Click, false},
        {yardim, &Upgrade1, "Upgrade1", QStringLiteral("Upgrade"), &TAnaF::Upgrade1Click, true},
        {yardim, &MnuMusteriPaneli, "MnuMusteriPaneli", QStringLiteral("ZEPRALON Müşteri Paneli"), &TAnaF::MnuMusteriPaneliClick, false},
        {yardim, &MnuZepralonYoutube, "MnuZepralonYoutube", QStringLiteral("ZEPRALON Eğitim"), &TAnaF::MnuZepralonYoutubeClick, false},
        {yardim, &MnuWebSitesi, "MnuWebSitesi", site, &TAnaF::MnuWebSitesiClick, false},
        {yardim, &ProgramSrmnKontrolEt1, "ProgramSrmnKontrolEt1", QStringLiteral("Program Sürümünü Kontrol Et"), &TAnaF::ProgramSrmnKontrolEt1Click, false},
    };
    for (const Item& item : items) {
        // The separator before "ZEPRALON Müşteri Paneli" is the one after "Upgrade".
        QAction* action = item.Menu->addAction(item.Caption);
        action->setObjectName(QString::fromLatin1(item.Name));
        const auto handler = item.Handler;
        ui::Connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
        *item.Action = action;
        if (item.SeparatorAfter)
            item.Menu->addSeparator();
    }
}

QAction* TAnaF::newAction(const QString& Name, const QString& Caption, const QKeySequence& Key,
                          void (TAnaF::*Handler)(QObject*))
{
    QAction* action = ActionList1->NewAction(Name, Caption);
    action->setShortcut(Key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    ui::Connect(action, &QAction::triggered, this, [this, action, Handler] { (this->*Handler)(action); });
    return action;
}

bool TAnaF::mayCloseMidRun() const
{
    // The orderly ends: a signal, the end of the desktop session and the error handler's lost connection.
    return FCloseExitCode != 0 || app::EndRequestedBySignal() || (qGuiApp && qGuiApp->isSavingSession());
}

// ---------------------------------------------------------------- job list and filter bar

void TAnaF::FillGroupFilter()
{
    QoGenel->ComboVeriAktarIB(D_Genel->Yedek_DB, QStringLiteral("SELECT GRUBU FROM YEDEK GROUP BY 1"), {ComboGrup}, true);
}

void TAnaF::OpenJobList()
{
    TQoIBQuery* q = D_Genel->YedekListe_Q;
    q->Close();
    q->SQL().Clear();
    q->SQL().Add(QStringLiteral("SELECT * FROM YEDEK"));
    q->SQL().Add(QStringLiteral("LEFT JOIN YEDEKSUNUCU ON (YEDEK.YEDEKSUNUCUBLKODU = YEDEKSUNUCU.BLKODU)"));
    q->SQL().Add(QStringLiteral("WHERE 1=1"));
    QoGenel->FFormSQLKodAktar(q, this, QString());
    q->SQL().Add(QStringLiteral("ORDER BY ") + ComboboxSiralama->GetValue());
    // Hidden explicitly, not by a hidden main form.
    if (!ComboboxSiralama2->isHidden())
        q->SQL().Add(QStringLiteral(",") + ComboboxSiralama2->GetValue());
    q->Open();
    q->FetchAll();
    showJobCount();
}

void TAnaF::showJobCount()
{
    if (auto* panel = StatusBar1->findChild<QLabel*>(QStringLiteral("StatusPanel1")))
        panel->setText(QString::number(D_Genel->YedekListe_Q->RecordCount()));
}

void TAnaF::FiltreTemizle()
{
    QoGenel->FFormTemizle(this, QString());
}

void TAnaF::QoFiltreEdit1KeyPress(QObject* Sender, QChar& Key)
{
    Q_UNUSED(Sender);
    if (Key == QChar(13))
        OpenJobList();
}

void TAnaF::FiltreleAExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    OpenJobList();
}

void TAnaF::TemizleAExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    FiltreTemizle();
    OpenJobList();
}

void TAnaF::ComboboxSiralamaChange(QObject* Sender)
{
    Q_UNUSED(Sender);
    const bool second = ComboboxSiralama->ItemIndex() > 0;
    ComboboxSiralama2->setVisible(second);
    LabelSiralama2->setVisible(second);
}

void TAnaF::QORXDBGrid1KeyPress(QObject* Sender, QChar& Key)
{
    Q_UNUSED(Sender);
    if (Key != QChar(13))
        return;
    Key = QChar(0);
    Duzenle->trigger();
}

// ---------------------------------------------------------------- job commands

void TAnaF::refuseEmptyList(QWidget* Control)
{
    QoGenel->MesajBilgiExit(D_Genel->YedekListe_Q->RecordCount() == 0, kCommandsNoRows, 1, Control);
}

void TAnaF::refuseDuringRun()
{
    QoGenel->MesajBilgiExit(RunInProgress(), kRunning, 1);
}

void TAnaF::openEditorAndReturn(const app::JobEditorRequest& Request, qint64 Key)
{
    app::OpenJobEditor(Request);
    OpenJobList();
    TQoIBQuery* q = D_Genel->YedekListe_Q;
    if (!q->Locate(kBlkodu, Key))
        q->First();
}

void TAnaF::sButton1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (!D_Genel->YetkiliPassKontrol(false))
        return;
    YedekTipiSecim = 0;
    QoGenel->PanelFormGoster(PanelYedekTipi, QStringLiteral("Yedekleme Tipi"), true, true, false);
    if (YedekTipiSecim == 0)
        return;
    app::JobEditorRequest request;
    request.YedekTipi = YedekTipiSecim;
    request.CloseAfterCancel = true;
    app::OpenJobEditor(request);
    OpenJobList();
}

void TAnaF::ButtonDosyaClick(QObject* Sender)
{
    if (Sender)
        YedekTipiSecim = Sender->property("Tag").toInt();
}

void TAnaF::DuzenleExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (!D_Genel->YetkiliPassKontrol(false))
        return;
    refuseEmptyList(ButtonDegistir);
    TQoIBQuery* q = D_Genel->YedekListe_Q;
    app::JobEditorRequest request;
    const qint64 key = q->FieldByName(kBlkodu)->AsLargeInt();
    request.YedekBLKodu = int(key);
    request.YedekTipi = q->FieldByName(QStringLiteral("TIPI"))->AsInteger();
    openEditorAndReturn(request, key);
}

void TAnaF::KopyalaExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (!D_Genel->YetkiliPassKontrol(false))
        return;
    refuseEmptyList(ButtonYedekle);
    refuseDuringRun();
    const qint64 key = D_Genel->YedekListe_Q->FieldByName(kBlkodu)->AsLargeInt();
    auto source = std::make_unique<TQoIBQuery>();
    source->SetDatabase(D_Genel->Yedek_DB);
    source->SetTransaction(D_Genel->Yedek_Tr);
    source->SQL().SetText(QStringLiteral("SELECT * FROM YEDEK WHERE BLKODU=:BLKODU"));
    source->ParamByName(kBlkodu).SetValue(key);
    source->Open();
    app::JobEditorRequest request;
    request.YedekTipi = source->FieldByName(QStringLiteral("TIPI"))->AsInteger();
    request.AppendDataset = source.get();
    openEditorAndReturn(request, key);
}

void TAnaF::sButton3Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (!D_Genel->YetkiliPassKontrol(false))
        return;
    refuseEmptyList(QORXDBGrid1);
    // The worker reads its jobs when the run starts: a job deleted meanwhile would still be backed up.
    refuseDuringRun();
    if (QoGenel->MesajYESNO(QStringLiteral("Kaydı silmek istiyor musunuz ?"), kNoDefault, kQuestionIcon) != kYes)
        throw EAbort(QString());
    const qint64 key = D_Genel->YedekListe_Q->FieldByName(kBlkodu)->AsLargeInt();
    QoGenel->SQLCalistirIB3(D_Genel->Yedek_Tr, QStringLiteral("DELETE FROM YEDEK WHERE BLKODU=?"), QVariantList{key},
                            QVariant(), true);
    PostMessage(Handle(), WM_REFRESHJOBLIST);
    // A target that no job uses any more leaves the disk strip.
    D_Genel->RequestsDiskStatus->Add(QStringLiteral("CLEAR"));
    D_Genel->RequestsDiskStatus->Add(QStringLiteral(",0"));
    D_Genel->RequestsDiskStatus->Add(QStringLiteral(",-1"));
    PostMessage(Handle(), WM_DISKSTATUSREQUEST);
}

void TAnaF::YedekleExecute(QObject* Sender)
{
    if (!D_Genel->YetkiliPassKontrol(false))
        return;
    refuseEmptyList(ButtonYedekle);
    refuseDuringRun();
    TQoIBQuery* q = D_Genel->YedekListe_Q;
    std::vector<qint64> keys;
    if (Sender && Sender == TumunuYedekle) {
        if (QoGenel->MesajYESNO(QStringLiteral("Listelenen kayıtların yedekleme işlemi başlatılsın mı?"), kNoDefault,
                                kQuestionIcon) != kYes)
            return;
        // Exactly the rows the list shows, whatever the filter controls hold now.
        const ui::DataSetWalk walk(q); // back on the current job, the rows picked in the list kept
        for (q->First(); !q->Eof(); q->Next())
            keys.push_back(q->FieldByName(kBlkodu)->AsLargeInt());
    } else {
        const QString question = QStringLiteral("Seçili kaydın (") + q->FieldByName(QStringLiteral("ADI"))->AsString() +
                                 QStringLiteral(") yedekleme işlemi başlatılsın mı?");
        if (QoGenel->MesajYESNO(question, 0, kQuestionIcon) != kYes)
            return;
        keys.push_back(q->FieldByName(kBlkodu)->AsLargeInt());
    }
    // One commit for all marks (a failed statement is skipped; the run starts all the same).
    const QString mark = QStringLiteral("UPDATE YEDEK SET MANUELYEDEKAL = 1 WHERE BLKODU=?");
    for (const qint64 key : keys)
        QoGenel->SQLCalistirIB3(D_Genel->Yedek_Tr, mark, QVariantList{key}, QVariant(), false);
    qo::TrsCommitIB(D_Genel->Yedek_Tr);
    StartManualRun();
}

void TAnaF::HedefKlasorExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    refuseEmptyList(ButtonHedefKlasor);
    const QString target = D_Genel->YedekListe_Q->FieldByName(QStringLiteral("HEDEF"))->AsString();
    const QString folder = IncludeTrailingPathDelimiter(target);
    // A job without a target has no folder to show (its delimiter alone would name the root).
    if (!target.trimmed().isEmpty() && DirectoryExists(folder))
        QoGenel->ShellExec(folder, QString());
    else
        QoGenel->MesajBilgi(QStringLiteral("Hedef dizin bulunamadı."), 1);
}

void TAnaF::sButton4Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    refuseDuringRun();
    Close();
}

// ---------------------------------------------------------------- main menu

void TAnaF::ProgramArayuzDili1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (D_Genel->YetkiliPassKontrol(false))
        app::OpenProgramSettings();
}

void TAnaF::YedeklemeGemii1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (D_Genel->YetkiliPassKontrol(false))
        app::OpenBackupHistory();
}

void TAnaF::BulutGnderimGemii1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (D_Genel->YetkiliPassKontrol(false))
        app::OpenUploadHistory();
}

void TAnaF::Y1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (D_Genel->YetkiliPassKontrol(false))
        app::OpenServerEditor();
}

void TAnaF::Upgrade1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (!D_Genel->YetkiliPassKontrol(false))
        return;
    app::OpenUpgrade();
    OpenJobList();
}

void TAnaF::Yardim1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    const QString chm = QoGenel->ProgramDizini() + QStringLiteral("Yardim.chm");
    if (FileExists(chm))
        QoGenel->ShellExec(chm, QString());
    else
        QoGenel->WebTo(app::web::HelpPage());
}

void TAnaF::rtibat1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    QoGenel->WebTo(app::web::ContactPage());
}

void TAnaF::MnuMusteriPaneliClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    QoGenel->WebTo(app::web::CustomerPanel(QoGenel->TurkceAraYuz()));
}

void TAnaF::MnuZepralonYoutubeClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    QoGenel->WebTo(app::web::TrainingChannel(QoGenel->TurkceAraYuz()));
}

void TAnaF::MnuWebSitesiClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    QoGenel->WebTo(app::web::WebSite());
}

void TAnaF::Hakkinda1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    TQOAbout* about = D_Genel->QOAbout1;
    if (!about)
        return;
    about->Caption = Caption();
    about->QoGenel = QoGenel;
    about->ProgramName = QString::fromUtf16(app::kProgramName);
    about->ProgramVersion = app::VersionText();
    about->Execute();
}

QString TAnaF::VersionServiceAddress() const
{
    const QString file = D_Genel->FsAyar->FileName();
    if (!file.isEmpty() && FileExists(file)) {
        const TMemIniFile ini(file);
        const QString address = ini.ReadString(QString::fromLatin1(app::web::kSurumKontrolBolumu),
                                                QString::fromLatin1(app::web::kSurumServisAnahtari), QString())
                                    .trimmed();
        if (address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            return address;
    }
    return surumkontrol::SurumServisAdresi(QoGenel->TurkceAraYuz());
}

void TAnaF::ProgramSrmnKontrolEt1Click(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (!D_Genel->YetkiliPassKontrol(false))
        return;
    auto kontrol = std::make_unique<TQOSurumKontrol>(this);
    kontrol->QoGenel = QoGenel;
    kontrol->SetCaption(Caption());
    kontrol->SetSaveFileName(QoGenel->IniDizini() + QStringLiteral("Vers.qok"));
    kontrol->SetProgName(QString::fromUtf16(app::kProgramName));
    kontrol->SetProgKod(QString::fromUtf16(app::kProductCode));
    kontrol->SetProgVers(app::VersionText());
    kontrol->SetWebServicePage(VersionServiceAddress());
    kontrol->SetTlsCaFile(D_Genel->TlsCaBundle());
    kontrol->Execute(false);
}
