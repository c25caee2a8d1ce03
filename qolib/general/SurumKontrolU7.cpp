#include "SurumKontrolU7.h"

#include "QOSurumKontrol.h"
#include "QoGenelMessages.h"
#include "QoGenelSystem.h"
#include "QoGenelTranslate.h"
#include "QoGenelU.h"

#include "Application.h"
#include "BackgroundWork.h"
#include "Buttons.h"
#include "CheckBox.h"
#include "Classes.h"
#include "HttpClient.h"
#include "Panel.h"
#include "SysUtils.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

QPointer<TSurumKontrolF> SurumKontrolF;

namespace {

const QString kSurumKontrol7OtoKontrol = QStringLiteral("OTOKONTROL");
const QString kSurumKontrol7Aralik = QStringLiteral("ARALIK");
constexpr int kVarsayilanAralik = 7;

QLabel* addRow(QGridLayout* grid, const QString& caption, const QString& valueName)
{
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(caption), row, 0);
    grid->addWidget(new QLabel(QStringLiteral(":")), row, 1);
    auto* value = new QLabel;
    value->setObjectName(valueName);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(value, row, 2);
    return value;
}

TButton* surumKontrol7AddButton(QHBoxLayout* row, const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new TButton;
    button->setObjectName(name);
    button->setText(caption);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    row->addWidget(button);
    return button;
}

TsPanel* buttonPanel(const QString& name, QHBoxLayout*& row)
{
    auto* panel = new TsPanel;
    panel->setObjectName(name);
    row = new QHBoxLayout(panel);
    row->addStretch();
    panel->hide();
    return panel;
}

bool isWebAddress(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The service's reply: NAME=VALUE lines, "<br>" taken as a line break.
TStringList replyLines(const QByteArray& body)
{
    static const QRegularExpression br(QStringLiteral("<br>"), QRegularExpression::CaseInsensitiveOption);
    TStringList lines;
    lines.SetText(QString::fromUtf8(body).replace(br, QStringLiteral("\r\n")));
    return lines;
}

} // namespace

TSurumKontrolF::TSurumKontrolF(QObject* AOwner) : TForm(AOwner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->setSizeConstraint(QLayout::SetFixedSize); // single border: the panels shown decide the size

    PanelBaslik = new TsPanel;
    PanelBaslik->setObjectName(QStringLiteral("PanelBaslik"));
    auto* header = new QHBoxLayout(PanelBaslik);
    ImageResim = new QLabel;
    ImageResim->setObjectName(QStringLiteral("ImageResim"));
    LabelBaslik = new QLabel(QStringLiteral("Sürüm Kontrol"));
    LabelBaslik->setObjectName(QStringLiteral("LabelBaslik"));
    QFont titleFont = LabelBaslik->font();
    titleFont.setBold(true);
    titleFont.setPointSize(14);
    LabelBaslik->setFont(titleFont);
    header->addWidget(ImageResim);
    header->addWidget(LabelBaslik, 1);
    main->addWidget(PanelBaslik);

    PanelOtoKontrol = new TsPanel;
    PanelOtoKontrol->setObjectName(QStringLiteral("PanelOtoKontrol"));
    auto* oto = new QVBoxLayout(PanelOtoKontrol);
    CheckBoxOtoKontrol = new TsCheckBox;
    CheckBoxOtoKontrol->setObjectName(QStringLiteral("CheckBoxOtoKontrol"));
    CheckBoxOtoKontrol->setText(QStringLiteral("Güncel Sürümü Otomatik Kontrol Et"));
    GroupBoxAralik = new QGroupBox(QStringLiteral("Kontrol Aralığı (Gün)"));
    GroupBoxAralik->setObjectName(QStringLiteral("GroupBoxAralik"));
    auto* aralik = new QHBoxLayout(GroupBoxAralik);
    TrackBarAralik = new QSlider(Qt::Horizontal);
    TrackBarAralik->setObjectName(QStringLiteral("TrackBarAralik"));
    TrackBarAralik->setRange(7, 30);
    TrackBarAralik->setValue(kVarsayilanAralik);
    LabelAralik = new QLabel;
    LabelAralik->setObjectName(QStringLiteral("LabelAralik"));
    aralik->addWidget(TrackBarAralik, 1);
    aralik->addWidget(LabelAralik);
    GroupBoxAralik->hide();
    oto->addWidget(CheckBoxOtoKontrol);
    oto->addWidget(GroupBoxAralik);
    PanelOtoKontrol->hide();
    main->addWidget(PanelOtoKontrol);
    connect(CheckBoxOtoKontrol, &QCheckBox::toggled, GroupBoxAralik, &QWidget::setVisible);
    connect(TrackBarAralik, &QSlider::valueChanged, LabelAralik,
            [this](int value) { LabelAralik->setText(QString::number(value)); });

    PanelBilgi = new TsPanel;
    PanelBilgi->setObjectName(QStringLiteral("PanelBilgi"));
    auto* grid = new QGridLayout(PanelBilgi);
    grid->setColumnMinimumWidth(2, 220);
    LabelProgAdi = addRow(grid, QStringLiteral("Programın Adı"), QStringLiteral("LabelProgAdi"));
    LabelProgKodu = addRow(grid, QStringLiteral("Programın Kodu"), QStringLiteral("LabelProgKodu"));
    LabelSonSurum = addRow(grid, QStringLiteral("Programın Sürümü"), QStringLiteral("LabelSonSurum"));
    LabelKullanilanSurum = addRow(grid, QStringLiteral("Kullanılan Sürüm"), QStringLiteral("LabelKullanilanSurum"));
    LabelDurum = addRow(grid, QStringLiteral("Durum"), QStringLiteral("LabelDurum"));
    LabelDurum->setWordWrap(true);
    main->addWidget(PanelBilgi);

    QHBoxLayout* row = nullptr;
    PanelGuncelle = buttonPanel(QStringLiteral("PanelGuncelle"), row);
    ButtonGuncelle = surumKontrol7AddButton(row, QStringLiteral("ButtonGuncelle"), QStringLiteral("Güncelle"),
                               QStringLiteral("Güncelleme için siteye bağlan"));
    ButtonKapat = surumKontrol7AddButton(row, QStringLiteral("ButtonKapat"), QStringLiteral("Kapat"), QStringLiteral("Pencereyi kapat"));
    main->addWidget(PanelGuncelle);
    PanelTamam = buttonPanel(QStringLiteral("PanelTamam"), row);
    ButtonTamam = surumKontrol7AddButton(row, QStringLiteral("ButtonTamam"), QStringLiteral("Tamam"), QString());
    main->addWidget(PanelTamam);
    ui::Connect(ButtonGuncelle, &QPushButton::clicked, this, [this] { GuncelleClick(); });
    ui::Connect(ButtonKapat, &QPushButton::clicked, this, [this] { Close(); });
    ui::Connect(ButtonTamam, &QPushButton::clicked, this, [this] { Close(); });

    PanelBekle = new QLabel(QStringLiteral("Lütfen Bekleyiniz..."), this);
    PanelBekle->setObjectName(QStringLiteral("PanelBekle"));
    PanelBekle->setAlignment(Qt::AlignCenter);
    PanelBekle->setAutoFillBackground(true);
    PanelBekle->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { SurumIstekYap(); });
    OnShow = [this](QObject*) {
        SurumFormHazirla();
        Timer1->start();
    };
}

TSurumKontrolF::~TSurumKontrolF() = default;

TQoGenelCmp* TSurumKontrolF::Genel() const
{
    return ASurumKontrol ? ASurumKontrol->Genel() : QoGenelVarsayilan;
}

QString TSurumKontrolF::Ceviri(const QString& Text) const
{
    TQoGenelCmp* genel = Genel();
    return genel ? genel->_(Text) : qo::Translate(Text, nullptr);
}

void TSurumKontrolF::SurumFormHazirla()
{
    if (!AyarDosyasi.isEmpty() && FileExists(AyarDosyasi)) {
        TStringList ayar;
        ayar.LoadFromFile(AyarDosyasi);
        CheckBoxOtoKontrol->setChecked(ayar.Values(kSurumKontrol7OtoKontrol) == QLatin1String("True"));
        bool sayi = false;
        const int aralik = ayar.Values(kSurumKontrol7Aralik).trimmed().toInt(&sayi);
        TrackBarAralik->setValue(sayi ? aralik : kVarsayilanAralik);
    }
    LabelAralik->setText(QString::number(TrackBarAralik->value()));
    GroupBoxAralik->setVisible(CheckBoxOtoKontrol->isChecked());
    if (TQoGenelCmp* genel = Genel())
        genel->ControlDilYukle(this);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    PanelBekle->setGeometry(rect());
    PanelBekle->raise();
    PanelBekle->show();
}

void TSurumKontrolF::SurumIstekYap()
{
    YeniSurum = false;
    const QString progVers = ASurumKontrol ? ASurumKontrol->ProgVers() : QString();
    const QString progKod = ASurumKontrol ? ASurumKontrol->ProgKod() : QString();
    FKullanilanSurum = progVers.mid(1);
    Timer1->stop();

    net::HttpGetRequest request;
    const QString page = ASurumKontrol ? ASurumKontrol->WebServicePage() : QString();
    request.url = QUrl(page, QUrl::TolerantMode).toEncoded() + "?prg=" + QUrl::toPercentEncoding(progKod);
    request.headers << "Accept: text/html, */*";
    request.tls.caFile = ASurumKontrol ? ASurumKontrol->TlsCaFile() : QString();
    request.timeout = std::chrono::milliseconds(surumkontrol::IstekZamanAsimiMs.load());
    request.connectTimeout = std::min(request.connectTimeout, request.timeout);
    // The dialog stays painted (and takes no input) while the service is asked.
    net::HttpReply reply;
    ui::RunInBackground(this, [&] { reply = net::httpGet(request); });
    if (!reply.ok()) {
        if (isVisible()) {
            const QString text = Ceviri(QStringLiteral("İstek zaman aşımına uğradı.^MLütfen internet bağlantınızı kontrol ediniz."));
            if (TQoGenelCmp* genel = Genel())
                genel->MesajBilgi(text, 1);
            else
                qo::MesajBilgi(text, 1);
            Close();
        }
        return;
    }
    const TStringList lines = replyLines(reply.body);
    const QString surum = lines.Values(QStringLiteral("SURUM")).trimmed();
    if (ASurumKontrol)
        ASurumKontrol->SetDwnlAdres(lines.Values(QStringLiteral("DOWNLOADLINK")).trimmed());

    LabelProgAdi->setText(ASurumKontrol ? ASurumKontrol->ProgName() : QString());
    QString kodGosterilen = progKod;
    if (kodGosterilen.endsWith(u'9'))
        kodGosterilen.chop(1);
    LabelProgKodu->setText(kodGosterilen);
    LabelSonSurum->setText(surum);
    LabelKullanilanSurum->setText(FKullanilanSurum);
    if (surumkontrol::YeniSurumVar(surum, FKullanilanSurum)) {
        YeniSurum = true;
        LabelDurum->setText(Ceviri(QStringLiteral("Güncelleme Yapılmalı.")));
        PanelGuncelle->show();
        if (ASurumKontrol && !ASurumKontrol->UpdateButtonVisible()) {
            PanelGuncelle->hide();
            PanelTamam->show();
            if (!ASurumKontrol->UpdateMessageText().isEmpty())
                LabelDurum->setText(LabelDurum->text() + u' ' + ASurumKontrol->UpdateMessageText());
        }
    } else {
        LabelDurum->setText(Ceviri(QStringLiteral("Şu anda programın son sürümünü kullanmaktasınız.")));
        PanelTamam->show();
    }
    PanelBekle->hide();
}

void TSurumKontrolF::GuncelleClick()
{
    const QString link = ASurumKontrol ? ASurumKontrol->DwnlAdres().trimmed() : QString();
    // Only a web address goes to the desktop: a reply could otherwise name a local program or file.
    if (isWebAddress(link)) {
        qo::ShellExec(link, QString());
    } else {
        const bool turkce = Genel() ? Genel()->TurkceAraYuz() : true;
        const QString page = surumkontrol::Site(turkce) +
                             QString::fromLatin1(surumkontrol::kGuncelHaberYolu)
                                 .arg(QString::fromLatin1(QUrl::toPercentEncoding(GuncelProgKodu)),
                                      QString::fromLatin1(QUrl::toPercentEncoding(FKullanilanSurum.mid(2))));
        qo::ShellExec(page, QString());
    }
    Close();
}

void TSurumKontrolF::AyarlariKaydet()
{
    if (AyarDosyasi.isEmpty())
        return;
    TStringList ayar;
    if (FileExists(AyarDosyasi))
        ayar.LoadFromFile(AyarDosyasi);
    ayar.SetValue(kSurumKontrol7OtoKontrol, CheckBoxOtoKontrol->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    ayar.SetValue(kSurumKontrol7Aralik, QString::number(TrackBarAralik->value()));
    ayar.SaveToFile(AyarDosyasi);
}

void TSurumKontrolF::DoClose(TCloseAction& Action)
{
    TForm::DoClose(Action);
    if (Action != caNone && isVisible())
        AyarlariKaydet();
}

void TSurumKontrolF::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape && !(Event->modifiers() & ~Qt::KeypadModifier)) {
        Event->accept();
        Close();
        return;
    }
    TForm::keyPressEvent(Event);
}

void TSurumKontrolF::resizeEvent(QResizeEvent* Event)
{
    TForm::resizeEvent(Event);
    PanelBekle->setGeometry(rect());
}
