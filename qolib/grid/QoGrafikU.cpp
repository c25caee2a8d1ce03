#include "QoGrafikU.h"

#include "Buttons.h"
#include "CheckBox.h"
#include "ComponentOwners.h"
#include "F_CCMenuU.h"
#include "FileDialogs.h"
#include "JvBalloonHint.h"
#include "JvFormStorage.h"
#include "ComCtrls.h"
#include "ComboBox.h"
#include "DataSet.h"
#include "DataSetWalk.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "Forms.h"
#include "PageControl.h"
#include "Panel.h"
#include "QOFormHeader.h"
#include "QORXDBGrid.h"
#include "QoCheckListBox.h"
#include "QoGenelU.h"
#include "SysUtils.h"

#include <QAction>
#include <QAreaSeries>
#include <QCursor>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QWheelEvent>
#include <QtMath>

#include <cmath>
#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QPieSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

QColor grafikColor(TColor Color)
{
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

TsCheckBox* grafikCheckBox(QWidget* Parent, QVBoxLayout* Layout, const QString& Name, const QString& Caption,
                           bool Checked)
{
    auto* box = new TsCheckBox(Parent);
    box->setObjectName(Name);
    box->setText(Caption);
    box->SetChecked(Checked);
    Layout->addWidget(box);
    return box;
}

TsComboBox* grafikComboBox(QWidget* Parent, QVBoxLayout* Layout, const QString& Name, const QString& Caption,
                           const QStringList& Items, int Index)
{
    auto* label = new QLabel(Caption, Parent);
    Layout->addWidget(label);
    auto* combo = new TsComboBox(Parent);
    combo->setObjectName(Name);
    for (const QString& item : Items)
        combo->Items().Add(item);
    combo->SetItemIndex(Index);
    Layout->addWidget(combo);
    return combo;
}

TToolButton* grafikToolButton(TToolBar* Bar, const QString& Name, const QString& Caption, const QKeySequence& Key)
{
    auto* button = new TToolButton(Bar);
    button->setObjectName(Name);
    button->setText(Caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (!Key.isEmpty())
        button->setShortcut(Key);
    Bar->addWidget(button);
    return button;
}

TsTabSheet* grafikTabSheet(TsPageControl* Pages, const QString& Name, const QString& Caption)
{
    auto* sheet = new TsTabSheet(Pages);
    sheet->setObjectName(Name);
    sheet->SetCaption(Caption);
    sheet->SetPageControl(Pages);
    return sheet;
}

bool grafikBarKind(int Index)
{
    return Index == 1 || Index == 2 || Index == 8;
}

qo::ChartPrinterSeam& grafikPrinterSeam()
{
    static qo::ChartPrinterSeam seam;
    return seam;
}

// The value format of a series without one of its own, and the format of percentages.
const QString& grafikDefaultFormat()
{
    static const QString format = QStringLiteral("#,##0.###");
    return format;
}

QString grafikPercent(double Value)
{
    return FormatFloat(QStringLiteral("##0.##"), Value) + QStringLiteral(" %");
}

// A step of 1, 2 or 5 times a power of ten, at least Raw.
double grafikNiceStep(double Raw)
{
    const double magnitude = std::pow(10.0, std::floor(std::log10(Raw)));
    const double ratio = Raw / magnitude;
    return (ratio <= 1 ? 1 : ratio <= 2 ? 2 : ratio <= 5 ? 5 : 10) * magnitude;
}

// How far the mark of a pie slice stands off the pie.
constexpr double kGrafikPieArm = 10;

} // namespace

qo::ChartPrinterSeam qo::setChartPrinterSeam(ChartPrinterSeam Seam)
{
    std::swap(grafikPrinterSeam(), Seam);
    return Seam;
}

bool TColorDialog::Execute()
{
    const std::optional<TColor> chosen = qo::pickColor(FColor);
    if (chosen)
        FColor = *chosen;
    return chosen.has_value();
}

TFontDialog::TFontDialog(QObject* AOwner) : QObject(AOwner)
{
    FFont.Name = QStringLiteral("Tahoma");
    FFont.Size = 8;
    FFont.Color = 0;
}

QString TFontDialog::FontText() const
{
    return QStringLiteral("%1,%2,%3,%4").arg(FFont.Name).arg(FFont.Size).arg(FFont.Color).arg(FFont.Style);
}

void TFontDialog::SetFontText(const QString& Value)
{
    const QStringList parts = Value.split(u',');
    if (parts.size() != 4)
        return;
    bool sizeOk = false, colourOk = false, styleOk = false;
    TFontRecord font;
    font.Name = parts[0].trimmed();
    font.Size = parts[1].toInt(&sizeOk);
    font.Color = parts[2].toInt(&colourOk);
    font.Style = parts[3].toInt(&styleOk);
    if (sizeOk && colourOk && styleOk && !font.Name.isEmpty())
        FFont = font;
}

bool TFontDialog::Execute()
{
    const std::optional<TFontRecord> chosen = qo::pickFont(FFont);
    if (chosen)
        FFont = *chosen;
    return chosen.has_value();
}

TQoGrafikF::TQoGrafikF(QObject* AOwner) : TQoFormBaseF(AOwner)
{
    buildLayout();
    resize(1000, 680); // the size a restored (not maximised) window comes back to
    OnCreate = [this](QObject* Sender) { FormCreateGrafik(Sender); };
}

TQoGrafikF::~TQoGrafikF()
{
    // Panels lent to another form come home, so that they go with this one; the options were saved on
    // closing and are not written again while the form goes.
    if (FullScreenForm)
        ui::returnControl(PanelGrf);
    if (ui::isBorrowed(MainPanel))
        ui::returnControl(MainPanel);
    JvFormStorage1->SetActive(false);
    if (!SilinecekDosyaAyar.trimmed().isEmpty())
        QFile::remove(SilinecekDosyaAyar);
}

QString TQoGrafikF::translate(const QString& Text) const
{
    TQoGenelCmp* g = QoGenelVarsayilan;
    return g ? g->_(Text) : Text;
}

QChart* TQoGrafikF::chart() const
{
    return Chart1->chart();
}

void TQoGrafikF::buildLayout()
{
    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);

    QOFormHeader1 = new TQOFormHeader(this);
    QOFormHeader1->setObjectName(QStringLiteral("QOFormHeader1"));
    QOFormHeader1->SetTitle(QStringLiteral("Grafik Gösterim"));
    formLayout->addWidget(QOFormHeader1);

    ToolBar1 = new TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    BtnKaydet = grafikToolButton(ToolBar1, QStringLiteral("BtnKaydet"), QStringLiteral("Kaydet"), Qt::Key_F6);
    BtnTamEkran = grafikToolButton(ToolBar1, QStringLiteral("BtnTamEkran"), QStringLiteral("Tam Ekran"), Qt::Key_F5);
    BtnYazdir = grafikToolButton(ToolBar1, QStringLiteral("BtnYazdir"), QStringLiteral("Yazdır"), Qt::Key_F4);
    PopupYazdir = new QMenu(this);
    PopupYazdir->setObjectName(QStringLiteral("PopupYazdir"));
    PopupYazdir->addAction(QStringLiteral("Yatay Yazdır"))->setObjectName(QStringLiteral("YatayYazdir1"));
    PopupYazdir->addAction(QStringLiteral("Dikey Yazdır"))->setObjectName(QStringLiteral("DikeyYazdir1"));
    BtnYazdir->setMenu(PopupYazdir);
    BtnYazdir->setPopupMode(QToolButton::MenuButtonPopup);
    BtnSecenekler = grafikToolButton(ToolBar1, QStringLiteral("BtnSecenekler"), QStringLiteral("Seçenekler"), {});
    BtnSecenekler->setCheckable(true);
    BtnKapat = grafikToolButton(ToolBar1, QStringLiteral("BtnKapat"), QStringLiteral("Kapat"), Qt::Key_Escape);
    formLayout->addWidget(ToolBar1);

    MainPanel = new TsPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    auto* mainLayout = new QVBoxLayout(MainPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(MainPanel, 1);

    PanelHeader = new TsPanel(MainPanel);
    PanelHeader->setObjectName(QStringLiteral("PanelHeader"));
    auto* headerLayout = new QHBoxLayout(PanelHeader);
    auto* btnGrafik = new QPushButton(QStringLiteral("Grafik"), PanelHeader);
    btnGrafik->setObjectName(QStringLiteral("BtnGrafik"));
    auto* btnVeri = new QPushButton(QStringLiteral("Grafik Verisi"), PanelHeader);
    btnVeri->setObjectName(QStringLiteral("BtnGrafikVerisi"));
    for (QPushButton* button : {btnGrafik, btnVeri}) {
        button->setAutoDefault(false);
        headerLayout->addWidget(button);
    }
    headerLayout->addStretch(1);
    auto* toolBar2 = new TToolBar(PanelHeader);
    toolBar2->setObjectName(QStringLiteral("ToolBar2"));
    auto* btnKaydet2 = grafikToolButton(toolBar2, QStringLiteral("BtnKaydet2"), QStringLiteral("Kaydet"), {});
    auto* btnTamEkran2 = grafikToolButton(toolBar2, QStringLiteral("BtnTamEkran2"), QStringLiteral("Tam Ekran"), {});
    auto* btnYazdir2 = grafikToolButton(toolBar2, QStringLiteral("BtnYazdir2"), QStringLiteral("Yazdır"), {});
    btnYazdir2->setMenu(PopupYazdir);
    btnYazdir2->setPopupMode(QToolButton::InstantPopup);
    auto* btnSecenekler2 = grafikToolButton(toolBar2, QStringLiteral("BtnSecenekler2"), QStringLiteral("Seçenekler"), {});
    headerLayout->addWidget(toolBar2);
    PanelHeader->hide();
    mainLayout->addWidget(PanelHeader);

    auto* body = new QWidget(MainPanel);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(body, 1);

    PanelData = new TsPanel(body);
    PanelData->setObjectName(QStringLiteral("PanelData"));
    auto* dataLayout = new QVBoxLayout(PanelData);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(PanelData, 1);
    PageControlData = new TsPageControl(PanelData);
    PageControlData->setObjectName(QStringLiteral("PageControlData"));
    dataLayout->addWidget(PageControlData);
    TabGrafik = grafikTabSheet(PageControlData, QStringLiteral("TabGrafik"), QStringLiteral("Grafik"));
    TabVeri = grafikTabSheet(PageControlData, QStringLiteral("TabGrafikVerisi"), QStringLiteral("Grafik Verisi"));

    auto* grafikLayout = new QVBoxLayout(TabGrafik);
    grafikLayout->setContentsMargins(0, 0, 0, 0);
    PanelGrf = new TsPanel(TabGrafik);
    PanelGrf->setObjectName(QStringLiteral("PanelGrf"));
    grafikLayout->addWidget(PanelGrf);
    auto* grfLayout = new QVBoxLayout(PanelGrf);
    grfLayout->setContentsMargins(0, 0, 0, 0);
    Chart1 = new QChartView(PanelGrf);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->chart()->setBackgroundBrush(Qt::white);
    Chart1->chart()->setTitle(QString(QChar(0xA0)));
    grfLayout->addWidget(Chart1);

    auto* veriLayout = new QVBoxLayout(TabVeri);
    veriLayout->setContentsMargins(0, 0, 0, 0);
    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    QORXDBGrid1 = new TQORXDBGrid(TabVeri);
    QORXDBGrid1->setObjectName(QStringLiteral("QORXDBGrid1"));
    QORXDBGrid1->SetReadOnly(true);
    QORXDBGrid1->SetDataSource(DataSource1);
    veriLayout->addWidget(QORXDBGrid1);

    PageControl1 = new TsPageControl(body);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setMinimumWidth(220);
    PageControl1->hide();
    bodyLayout->addWidget(PageControl1);
    TabSecenekler = grafikTabSheet(PageControl1, QStringLiteral("TabSecenekler"), QStringLiteral("Seçenekler"));
    TabAlanlar = grafikTabSheet(PageControl1, QStringLiteral("TabGrafikAlanlari"), QStringLiteral("Grafik Alanları"));

    auto* options = new QVBoxLayout(TabSecenekler);
    CheckBox3D = grafikCheckBox(TabSecenekler, options, QStringLiteral("CheckBox3D"),
                                QStringLiteral("3 Boyutlu görünüm  "), true);
    auto* depthRow = new QHBoxLayout;
    depthRow->addWidget(new QLabel(QStringLiteral("2D"), TabSecenekler));
    ScrollBar1 = new TScrollBar(TabSecenekler);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setRange(1, 100);
    ScrollBar1->SetPosition(15);
    depthRow->addWidget(ScrollBar1, 1);
    depthRow->addWidget(new QLabel(QStringLiteral("3D"), TabSecenekler));
    options->addLayout(depthRow);
    auto* rotaRow = new QHBoxLayout;
    auto* rotaLabel = new QLabel(QStringLiteral("&Rota"), TabSecenekler);
    rotaRow->addWidget(rotaLabel);
    ScrollBar2 = new TScrollBar(TabSecenekler);
    rotaLabel->setBuddy(ScrollBar2);
    ScrollBar2->setObjectName(QStringLiteral("ScrollBar2"));
    ScrollBar2->setRange(270, 360);
    ScrollBar2->SetPosition(360);
    rotaRow->addWidget(ScrollBar2, 1);
    options->addLayout(rotaRow);
    CheckBox1 = grafikCheckBox(TabSecenekler, options, QStringLiteral("CheckBox1"),
                               QStringLiteral("& Dağılım Tablosunu Göster"), true);
    ComboBox1 = grafikComboBox(TabSecenekler, options, QStringLiteral("ComboBox1"), QStringLiteral("Konumu"),
                               {QStringLiteral("Üstte"), QStringLiteral("Altta"), QStringLiteral("Sağda"),
                                QStringLiteral("Solda")},
                               2);
    ComboBox_GrafikTuru = grafikComboBox(
        TabSecenekler, options, QStringLiteral("ComboBox_GrafikTuru"), QStringLiteral("Grafik Türü"),
        {QStringLiteral("Çizgi"), QStringLiteral("Dikey Çubuk"), QStringLiteral("Yatay Çubuk"), QStringLiteral("Bölge"),
         QStringLiteral("Nokta"), QStringLiteral("Pasta"), QStringLiteral("Hızlı Çizgi"), QStringLiteral("Ok"),
         QStringLiteral("Gantt")},
        1);
    cbMarkVisible = grafikCheckBox(TabSecenekler, options, QStringLiteral("cbMarkVisible"), QStringLiteral("Gösterge"),
                                   false);
    cbMarksTransparent = grafikCheckBox(TabSecenekler, options, QStringLiteral("cbMarksTransparent"),
                                        QStringLiteral("Şeffaf"), false);
    ComboBox_MarksStyle = grafikComboBox(
        TabSecenekler, options, QStringLiteral("ComboBox_MarksStyle"), QStringLiteral("Biçim"),
        {QStringLiteral("Değer"), QStringLiteral("Yüzdelik"), QStringLiteral("Etiket"),
         QStringLiteral("Etiket ve Yüzdelik"), QStringLiteral("Etiket ve Değer"), QStringLiteral("Aralık"),
         QStringLiteral("Toplam %"), QStringLiteral("Etiket ve Toplam %"), QStringLiteral("X Koor. Değeri")},
        2);
    CheckBoxCokRenkli = grafikCheckBox(TabSecenekler, options, QStringLiteral("CheckBoxCokRenkli"),
                                       QStringLiteral("Çok Renkli"), false);
    CheckBoxCizgi = grafikCheckBox(TabSecenekler, options, QStringLiteral("CheckBoxCizgi"),
                                   QStringLiteral("Çizgileri Gizle"), false);
    auto* backColour = new QPushButton(QStringLiteral("Zemin Rengi"), TabSecenekler);
    backColour->setObjectName(QStringLiteral("btnMarksBackColor"));
    auto* marksFont = new QPushButton(QStringLiteral("Yazı Tipi"), TabSecenekler);
    marksFont->setObjectName(QStringLiteral("btnMarksFont"));
    for (QPushButton* button : {backColour, marksFont}) {
        button->setAutoDefault(false);
        options->addWidget(button);
    }
    btnMarksBackColor = backColour;
    btnMarksFont = marksFont;
    SpeedButtonVrs = new TsSpeedButton(TabSecenekler);
    SpeedButtonVrs->setObjectName(QStringLiteral("SpeedButtonVrs"));
    SpeedButtonVrs->setText(QStringLiteral("Varsayılan"));
    SpeedButtonVrs->setToolTip(QStringLiteral("Varsayılan Ayarları Yükle"));
    SpeedButtonVrs->hide();
    options->addWidget(SpeedButtonVrs);
    options->addStretch(1);

    ColorDialog1 = new TColorDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    FontDialog1 = new TFontDialog(this);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
    SavePictureDialog1 = new TSaveDialog(this);
    SavePictureDialog1->setObjectName(QStringLiteral("SavePictureDialog1"));
    SavePictureDialog1->SetFilter(QStringLiteral("Bitmap|*.BMP"));
    JvBalloonHint1 = new TJvBalloonHint(this);
    JvBalloonHint1->setObjectName(QStringLiteral("JvBalloonHint1"));
    JvAppIniFileStorage1 = new TJvAppIniFileStorage(this);
    JvAppIniFileStorage1->setObjectName(QStringLiteral("JvAppIniFileStorage1"));
    JvFormStorage1 = new TJvFormStorage(this);
    JvFormStorage1->setObjectName(QStringLiteral("JvFormStorage1"));
    JvFormStorage1->SetAppStorage(JvAppIniFileStorage1);
    JvFormStorage1->SetAppStoragePath(QStringLiteral("%FORM_NAME%\\"));
    JvFormStorage1->SetOptions({});
    JvFormStorage1->SetActive(false);
    JvFormStorage1->SetStoredProps(
        {QStringLiteral("FontDialog1.Font"), QStringLiteral("ColorDialog1.Color"),
         QStringLiteral("ComboBox_GrafikTuru.ItemIndex"), QStringLiteral("CheckBox3D.Checked"),
         QStringLiteral("ScrollBar1.Position"), QStringLiteral("ScrollBar2.Position"),
         QStringLiteral("CheckBox1.Checked"), QStringLiteral("ComboBox1.ItemIndex"),
         QStringLiteral("cbMarkVisible.Checked"), QStringLiteral("cbMarksTransparent.Checked"),
         QStringLiteral("ComboBox_MarksStyle.ItemIndex"), QStringLiteral("CheckBoxCizgi.Checked"),
         QStringLiteral("CheckBoxCokRenkli.Checked")});

    auto* alanlar = new QVBoxLayout(TabAlanlar);
    CheckListBox1 = new TQoCheckListBox(TabAlanlar);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    alanlar->addWidget(CheckListBox1);

    // Wiring.
    const auto applyOptions = [this](QObject*) { ui::RunSlot([this] { ChartAyarYukle(); }); };
    for (TsCheckBox* box : {CheckBox3D, CheckBox1, cbMarkVisible, cbMarksTransparent, CheckBoxCokRenkli, CheckBoxCizgi})
        box->OnClick = applyOptions;
    ComboBox1->OnChange = applyOptions;
    ComboBox_MarksStyle->OnChange = applyOptions;
    ComboBox_GrafikTuru->OnChange = [this](QObject*) { ui::RunSlot([this] { SeriesOlustur(); }); };
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
        if (!FBuilding)
            ui::RunSlot([this, Item] { CheckListBox1ClickCheck(CheckListBox1->row(Item)); });
    });
    connect(BtnSecenekler, &QToolButton::clicked, this,
            [this](bool) { ui::RunSlot([this] { PageControl1->setVisible(!PageControl1->isVisible()); }); });
    connect(btnSecenekler2, &QToolButton::clicked, BtnSecenekler, &QToolButton::click);
    connect(BtnKapat, &QToolButton::clicked, this, [this](bool) { ui::RunSlot([this] { Close(); }); });
    for (TToolButton* button : {BtnKaydet, btnKaydet2})
        connect(button, &QToolButton::clicked, this, [this](bool) { ui::RunSlot([this] { Kaydet(); }); });
    for (TToolButton* button : {BtnTamEkran, btnTamEkran2})
        connect(button, &QToolButton::clicked, this, [this](bool) { ui::RunSlot([this] { TamEkran(); }); });
    connect(PopupYazdir->actions().at(0), &QAction::triggered, this,
            [this](bool) { ui::RunSlot([this] { Yazdir(true); }); });
    connect(PopupYazdir->actions().at(1), &QAction::triggered, this,
            [this](bool) { ui::RunSlot([this] { Yazdir(false); }); });
    connect(SpeedButtonVrs, &QToolButton::clicked, this, [this](bool) { ui::RunSlot([this] { Varsayilan(); }); });
    connect(backColour, &QPushButton::clicked, this, [this](bool) {
        ui::RunSlot([this] {
            if (ColorDialog1->Execute())
                ChartAyarYukle();
        });
    });
    connect(marksFont, &QPushButton::clicked, this, [this](bool) {
        ui::RunSlot([this] {
            if (FontDialog1->Execute())
                ChartAyarYukle();
        });
    });
    connect(CheckBox3D, &QCheckBox::toggled, this, [this](bool On) {
        ScrollBar1->setEnabled(On);
        ScrollBar2->setEnabled(On);
    });
    connect(Chart1->chart(), &QChart::plotAreaChanged, this, [this] { drawMarks(); });
    Chart1->viewport()->installEventFilter(this);
    connect(btnGrafik, &QPushButton::clicked, this,
            [this](bool) { ui::RunSlot([this] { PageControlData->SetActivePage(TabGrafik); }); });
    connect(btnVeri, &QPushButton::clicked, this,
            [this](bool) { ui::RunSlot([this] { PageControlData->SetActivePage(TabVeri); }); });
    OnClose = [this](QObject*, TCloseAction& Action) {
        CloseEvent();
        Action = caFree;
    };
}

void TQoGrafikF::FormCreateGrafik(QObject* Sender)
{
    FormCreate(Sender);
    PageControl1->SetActivePage(TabSecenekler);
    PageControlData->SetActivePage(TabGrafik);
    SetWindowState(wsMaximized);
    if (TQoGenelCmp* g = QoGenelVarsayilan) {
        SetQoGenelB(g);
        g->FormBoyutlandirA(this);
        QORXDBGrid1->SetQoGenel1(g);
    }
    QORXDBGrid1->setContextMenuPolicy(Qt::NoContextMenu);
    FParentKontrol = false;
}

TFieldSeries* TQoGrafikF::FindFieldSeries(const QString& AFieldName)
{
    TFieldSeries* found = nullptr;
    for (TFieldSeries& item : FieldSeriesList)
        if (item.FieldName.compare(AFieldName, Qt::CaseInsensitive) == 0)
            found = &item;
    return found;
}

void TQoGrafikF::GrafikAyarla(TDataSet* ADataSet, const QString& ALabelField, const QString& ATitle,
                              const std::vector<TColor>& AColors, const QStringList& AVFormats,
                              const QStringList& ATitles, const QStringList& AValues)
{
    SetCaption(ATitle);
    QOFormHeader1->SetTitle(ATitle);
    chart()->setTitle(ATitle);
    FDataSet = ADataSet;
    FLabelField = ALabelField;
    DataSource1->SetDataSet(ADataSet);
    FValues = AValues;
    FTitles = ATitles;
    FVFormats = AVFormats;
    FColor.clear();
    for (TColor color : AColors)
        FColor << QString::number(color);
    if (CheckListBox1->count() == 0) {
        FBuilding = true;
        CheckListBox1->Values().Clear();
        for (int i = 0; i < FTitles.size(); ++i) {
            const int index = CheckListBox1->AddItem(FTitles.at(i));
            CheckListBox1->SetCheckedAt(index, true);
            CheckListBox1->Values().Add(FValues.value(i));
        }
        FBuilding = false;
    }
    SeriesOlustur();
    QORXDBGrid1->SetQo_SummaryFooter(FooterShow);
}

void TQoGrafikF::SeriesOlustur()
{
    QChart* c = chart();
    // Bar sets of unticked fields belong to no series: they go with the list.
    std::vector<QPointer<QObject>> previous;
    for (const TFieldSeries& item : FieldSeriesList)
        previous.emplace_back(item.Series);
    c->removeAllSeries();
    for (const QPointer<QObject>& item : previous)
        delete item.data();
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    FieldSeriesList.clear();

    const bool live = isVisible() || FParentKontrol;
    FOldKaynak.clear();
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->Checked(i))
            FOldKaynak << CheckListBox1->Values().Strings(i);
    FBuilding = true;
    CheckListBox1->clear();
    CheckListBox1->Values().Clear();
    const int kind = ComboBox_GrafikTuru->ItemIndex() < 0 ? 1 : ComboBox_GrafikTuru->ItemIndex();
    std::vector<bool> shown;
    for (int i = 0; i < FValues.size(); ++i) {
        const QString& field = FValues.at(i);
        bool checked = !live || FOldKaynak.contains(field, Qt::CaseInsensitive);
        if (!DefaultSeries.isEmpty())
            checked = checked && FTitles.value(i) == DefaultSeries;
        const int index = CheckListBox1->AddItem(FTitles.value(i));
        CheckListBox1->SetCheckedAt(index, checked);
        CheckListBox1->Values().Add(field);
        shown.push_back(checked);
    }
    FBuilding = false;

    // The points: one label and one value per row and field.
    QStringList labels;
    std::vector<std::vector<double>> values(std::size_t(FValues.size()));
    if (FDataSet && FDataSet->Active()) {
        const ui::DataSetWalk walk(FDataSet);
        try {
            TField* label = FDataSet->FindField(FLabelField);
            std::vector<TField*> fields;
            for (const QString& name : FValues)
                fields.push_back(FDataSet->FindField(name));
            for (FDataSet->First(); !FDataSet->Eof(); FDataSet->Next()) {
                labels << (label ? label->DisplayText() : QString());
                for (std::size_t i = 0; i < fields.size(); ++i)
                    values[i].push_back(fields[i] ? fields[i]->AsFloat() : 0.0);
            }
        } catch (const std::exception&) {
        }
    }

    QAbstractBarSeries* bars = nullptr;
    if (grafikBarKind(kind)) {
        bars = kind == 1 ? static_cast<QAbstractBarSeries*>(new QBarSeries)
                         : static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries);
        bars->setObjectName(QStringLiteral("BarSeries"));
    }
    const int pies = kind == 5 ? int(std::count(shown.begin(), shown.end(), true)) : 0;
    int pieIndex = 0;
    for (int i = 0; i < FValues.size(); ++i) {
        const QColor color = grafikColor(FColor.value(i).toInt());
        const QString title = FTitles.value(i);
        const std::vector<double>& points = values[std::size_t(i)];
        QObject* series = nullptr;
        if (bars) {
            auto* set = new QBarSet(title);
            set->setColor(color);
            for (double v : points)
                set->append(v);
            if (shown[std::size_t(i)])
                bars->append(set);
            else
                set->setParent(c);
            series = set;
        } else if (kind == 5) {
            auto* pie = new QPieSeries;
            pie->setName(title);
            for (std::size_t p = 0; p < points.size(); ++p) {
                QPieSlice* slice = pie->append(labels.value(int(p)), points[p]);
                if (!CheckBoxCokRenkli->Checked())
                    slice->setColor(color.lighter(100 + int(p % 4) * 15));
            }
            if (shown[std::size_t(i)] && pies > 0) {
                pie->setPieSize(std::min(0.9, 0.9 / pies));
                pie->setHorizontalPosition((pieIndex + 0.5) / pies);
                ++pieIndex;
            }
            c->addSeries(pie);
            pie->setVisible(shown[std::size_t(i)]);
            series = pie;
        } else {
            QXYSeries* line = kind == 4 ? static_cast<QXYSeries*>(new QScatterSeries) : new QLineSeries;
            for (std::size_t p = 0; p < points.size(); ++p)
                line->append(double(p), points[p]);
            line->setName(title);
            line->setColor(color);
            if (kind == 7)
                line->setPointsVisible(true);
            QAbstractSeries* added = line;
            if (kind == 3) {
                auto* area = new QAreaSeries(static_cast<QLineSeries*>(line));
                line->setParent(area); // an area series does not own the line it fills up to
                area->setName(title);
                area->setColor(color);
                added = area;
            }
            c->addSeries(added);
            added->setVisible(shown[std::size_t(i)]);
            series = added;
        }
        FieldSeriesList.push_back(TFieldSeries{FValues.at(i), series});
    }
    if (bars)
        c->addSeries(bars);
    FLabels = labels;
    FPoints = values;
    FSelectedSeries = FValueIndex = -1;
    connectClicks();
    if (kind != 5) {
        const bool horizontal = kind == 2 || kind == 8;
        auto* categories = new QBarCategoryAxis;
        categories->append(labels);
        // Beside horizontal bars the labels read across, under upright ones they stand on end.
        categories->setLabelsAngle(horizontal ? 0 : -90);
        // The value axis shows its steps in the series' value format: labels at the steps' values.
        auto* valueAxis = new QCategoryAxis;
        valueAxis->setObjectName(QStringLiteral("ValueAxis"));
        valueAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        c->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
        c->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
        for (QAbstractSeries* s : c->series()) {
            s->attachAxis(categories);
            s->attachAxis(valueAxis);
        }
        valueAxis->applyNiceNumbers();
        labelValueAxis(valueAxis);
        connect(valueAxis, &QValueAxis::rangeChanged, this, [this, valueAxis] { labelValueAxis(valueAxis); });
    }
    ChartAyarYukle();
}

void TQoGrafikF::CheckListBox1ClickCheck(int Index)
{
    if (Index < 0 || std::size_t(Index) >= FieldSeriesList.size())
        return;
    if (qobject_cast<QBarSet*>(FieldSeriesList[std::size_t(Index)].Series)) {
        // The chart's one bar series holds the sets of the ticked fields, in field order.
        QAbstractBarSeries* bars = nullptr;
        for (QAbstractSeries* s : chart()->series())
            if (!bars)
                bars = qobject_cast<QAbstractBarSeries*>(s);
        if (!bars)
            return;
        for (QBarSet* set : bars->barSets()) {
            bars->take(set);
            set->setParent(chart());
        }
        for (std::size_t i = 0; i < FieldSeriesList.size(); ++i)
            if (auto* set = qobject_cast<QBarSet*>(FieldSeriesList[i].Series); set && CheckListBox1->Checked(int(i)))
                bars->append(set);
        return;
    }
    if (auto* series = qobject_cast<QAbstractSeries*>(FieldSeriesList[std::size_t(Index)].Series))
        series->setVisible(CheckListBox1->Checked(Index));
}

void TQoGrafikF::ChartAyarYukle()
{
    QChart* c = chart();
    c->legend()->setVisible(CheckBox1->Checked());
    static const Qt::Alignment places[] = {Qt::AlignTop, Qt::AlignBottom, Qt::AlignRight, Qt::AlignLeft};
    const int place = ComboBox1->ItemIndex();
    c->legend()->setAlignment(place >= 0 && place < 4 ? places[place] : Qt::AlignRight);
    for (QAbstractAxis* axis : c->axes())
        axis->setVisible(!CheckBoxCizgi->Checked());
    // Marks are drawn by the form (drawMarks), the pie slices' too.
    drawMarks();
}

void TQoGrafikF::activateStorage(const QString& FileName)
{
    TQoGenelCmp* g = QoGenelVarsayilan;
    if (!g)
        return;
    FStorageFile = g->IniDizini() + FileName + QStringLiteral(".ini");
    JvAppIniFileStorage1->SetFileName(FStorageFile);
    JvAppIniFileStorage1->Reload();
    JvFormStorage1->SetActive(true);
    JvFormStorage1->RestoreFormPlacement();
    ScrollBar1->setEnabled(CheckBox3D->Checked());
    ScrollBar2->setEnabled(CheckBox3D->Checked());
    if (!FieldSeriesList.empty())
        SeriesOlustur();
}

void TQoGrafikF::StorageKontrolAyarla(const QString& ARaporAdi, QWidget* AGrid)
{
    if (!AGrid)
        return;
    try {
        TForm* form = ui::GetParentForm(AGrid);
        QString name = QString::fromLatin1(form ? form->metaObject()->className() : "") + u'_' + AGrid->objectName();
        if (!ARaporAdi.trimmed().isEmpty())
            name += u'_' + ARaporAdi.trimmed();
        activateStorage(name);
    } catch (const std::exception&) {
    }
}

void TQoGrafikF::ParentKontrolAyarla(QWidget* AParentControl)
{
    FParentKontrol = true;
    TabGrafik->SetTabVisible(false);
    TabVeri->SetTabVisible(false);
    PageControlData->SetActivePage(TabGrafik);
    PanelHeader->show();
    BtnKapat->setEnabled(false);
    BtnKapat->hide();
    if (!AParentControl)
        return;
    TForm* form = ui::GetParentForm(AParentControl);
    QString name =
        QString::fromLatin1(form ? form->metaObject()->className() : "") + u'_' + AParentControl->objectName();
    const int tag = AParentControl->property("Tag").toInt();
    if (tag != 0)
        name += u'_' + QString::number(tag);
    activateStorage(name);
    SpeedButtonVrs->show();
}

void TQoGrafikF::MoveMainPanelTo(QWidget* AParent)
{
    ui::borrowControl(MainPanel, AParent);
    if (!AParent->layout()) {
        auto* layout = new QVBoxLayout(AParent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    AParent->layout()->addWidget(MainPanel);
    MainPanel->show();
}

void TQoGrafikF::CloseEvent()
{
    if (PageControlData->ActivePage() == TabVeri)
        QORXDBGrid1->setFocus();
    else
        Chart1->setFocus();
    FValues.clear();
    FTitles.clear();
    FVFormats.clear();
    FColor.clear();
    if (JvFormStorage1->Active())
        JvFormStorage1->SaveFormPlacement();
}

QStringList TQoGrafikF::MarkTexts() const
{
    QStringList texts;
    for (QGraphicsItem* back : FMarks)
        for (QGraphicsItem* item : back->childItems())
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item))
                texts << text->text();
    return texts;
}

QString TQoGrafikF::ValueText(int ASeries, double AValue) const
{
    const QString format = FVFormats.value(ASeries);
    return FormatFloat(format.trimmed().isEmpty() ? grafikDefaultFormat() : format, AValue);
}

void TQoGrafikF::labelValueAxis(QCategoryAxis* Axis)
{
    const QStringList old = Axis->categoriesLabels();
    for (const QString& label : old)
        Axis->remove(label);
    const double min = Axis->min(), max = Axis->max();
    if (!std::isfinite(min) || !std::isfinite(max) || !(max > min))
        return;
    // The format of the first series shown.
    int series = 0;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->Checked(i)) {
            series = i;
            break;
        }
    const double step = grafikNiceStep((max - min) / 5);
    const double first = std::ceil(min / step - 1e-9) * step;
    Axis->setStartValue(first - step);
    for (double v = first; v <= max + step * 1e-9; v += step) {
        const double value = std::fabs(v) < step * 1e-9 ? 0.0 : v;
        // A format that cannot tell two steps apart shows the first of them.
        Axis->append(ValueText(series, value), value);
    }
}

QStringList TQoGrafikF::ValueAxisLabels() const
{
    for (QAbstractAxis* axis : chart()->axes())
        if (auto* values = qobject_cast<QCategoryAxis*>(axis))
            return values->categoriesLabels();
    return {};
}

void TQoGrafikF::drawMarks()
{
    for (QGraphicsItem* item : FMarks)
        delete item;
    FMarks.clear();
    QChart* c = chart();
    if (!c->scene())
        return;
    const bool visible = cbMarkVisible->Checked();
    const int style = ComboBox_MarksStyle->ItemIndex();
    // The sum of every shown series, for the "Toplam %" styles.
    double shownTotal = 0;
    std::vector<bool> shown(FieldSeriesList.size(), false);
    for (std::size_t i = 0; i < FieldSeriesList.size() && i < FPoints.size(); ++i) {
        shown[i] = CheckListBox1->Checked(int(i));
        if (shown[i])
            for (double v : FPoints[i])
                shownTotal += v;
    }
    const QFont font = FontDialog1->Font().ToQFont();
    const QColor fontColour(FontDialog1->Font().Color & 0xFF, (FontDialog1->Font().Color >> 8) & 0xFF,
                            (FontDialog1->Font().Color >> 16) & 0xFF);
    // A mark: its text on its background, not yet placed.
    const auto makeMark = [&](const QString& Text) {
        auto* item = new QGraphicsSimpleTextItem(Text);
        item->setFont(font);
        item->setBrush(fontColour);
        auto* back = new QGraphicsRectItem(item->boundingRect().adjusted(-2, -1, 2, 1));
        back->setPen(Qt::NoPen);
        back->setBrush(cbMarksTransparent->Checked() ? QBrush(Qt::NoBrush)
                                                     : QBrush(grafikColor(ColorDialog1->Color())));
        item->setParentItem(back);
        back->setZValue(10);
        c->scene()->addItem(back);
        FMarks.push_back(back); // the text goes with its background
        return back;
    };
    int shownIndex = 0;
    const int shownCount = int(std::count(shown.begin(), shown.end(), true));
    std::vector<QPieSeries*> pies;
    for (std::size_t i = 0; i < FieldSeriesList.size() && i < FPoints.size(); ++i) {
        if (!shown[i])
            continue;
        QObject* object = FieldSeriesList[i].Series;
        auto* set = qobject_cast<QBarSet*>(object);
        QAbstractSeries* series = set ? nullptr : qobject_cast<QAbstractSeries*>(object);
        if (auto* pie = qobject_cast<QPieSeries*>(series)) {
            pies.push_back(pie);
            continue;
        }
        if (!set && !series)
            continue;
        if (set)
            for (QAbstractSeries* s : c->series())
                if (qobject_cast<QAbstractBarSeries*>(s))
                    series = s;
        if (!visible)
            continue;
        const bool horizontal = qobject_cast<QHorizontalBarSeries*>(series) != nullptr;
        for (std::size_t p = 0; p < FPoints[i].size(); ++p) {
            const double v = FPoints[i][p];
            // Bars of one category stand side by side over 80 % of its width.
            const double offset = set ? -0.4 + (shownIndex + 0.5) * 0.8 / std::max(1, shownCount) : 0.0;
            const QPointF at = c->mapToPosition(horizontal ? QPointF(v, p + offset) : QPointF(p + offset, v), series);
            QGraphicsRectItem* back = makeMark(markText(int(i), int(p), style, shownTotal));
            const QRectF box = back->rect();
            back->setPos(at.x() - box.width() / 2 - box.left(), at.y() - box.height() - 2 - box.top());
        }
        if (set)
            ++shownIndex;
    }
    placePieMarks(pies, visible, style, shownTotal, makeMark);
}

QString TQoGrafikF::markText(int ASeries, int APoint, int AStyle, double AShownTotal) const
{
    const std::vector<double>& points = FPoints[std::size_t(ASeries)];
    const double v = points[std::size_t(APoint)];
    double seriesTotal = 0;
    for (double p : points)
        seriesTotal += p;
    const QString label = FLabels.value(APoint);
    const QString percent = grafikPercent(seriesTotal ? v * 100 / seriesTotal : 0);
    const QString percentTotal = grafikPercent(AShownTotal ? v * 100 / AShownTotal : 0);
    switch (AStyle) {
    case 0: return ValueText(ASeries, v);
    case 1: return percent;
    case 3: return label + u' ' + percent;
    case 4: return label + u' ' + ValueText(ASeries, v);
    case 5: return FTitles.value(ASeries, FieldSeriesList[std::size_t(ASeries)].FieldName);
    case 6: return percentTotal;
    case 7: return label + u' ' + percentTotal;
    case 8: return QString::number(APoint);
    default: return label;
    }
}

void TQoGrafikF::placePieMarks(const std::vector<QPieSeries*>& Pies, bool Visible, int Style, double ShownTotal,
                               const std::function<QGraphicsRectItem*(const QString&)>& MakeMark)
{
    QChart* c = chart();
    const QRectF area = c->plotArea();
    const double count = double(std::max<std::size_t>(1, Pies.size()));
    const double fullRadius = std::min(area.width(), area.height()) / 2;
    const double defaultSize = std::min(0.9, 0.9 / count);
    for (QPieSeries* pie : Pies) {
        if (!Visible || fullRadius <= 0) {
            pie->setPieSize(defaultSize);
            continue;
        }
        int series = -1;
        for (std::size_t i = 0; i < FieldSeriesList.size(); ++i)
            if (FieldSeriesList[i].Series == pie)
                series = int(i);
        if (series < 0)
            continue;
        // The pie's share of the plot area; its marks stay inside it, so that none runs into the title above
        // or into the next pie.
        const QPointF centre(area.left() + area.width() * pie->horizontalPosition(),
                             area.top() + area.height() * pie->verticalPosition());
        const QRectF room(centre.x() - area.width() / count / 2, area.top(), area.width() / count, area.height());
        std::vector<std::pair<QGraphicsRectItem*, QPointF>> marks; // the mark and its direction
        double radius = fullRadius * defaultSize;
        const QList<QPieSlice*> slices = pie->slices();
        for (int p = 0; p < slices.size() && std::size_t(p) < FPoints[std::size_t(series)].size(); ++p) {
            const double angle = qDegreesToRadians(slices[p]->startAngle() + slices[p]->angleSpan() / 2);
            const QPointF u(std::sin(angle), -std::cos(angle));
            QGraphicsRectItem* back = MakeMark(markText(series, p, Style, ShownTotal));
            const double w = back->rect().width() / 2, h = back->rect().height() / 2;
            // The box stands outward of the arm's end: how large the pie may be for it to stay in the room.
            if (u.x() > 1e-6)
                radius = std::min(radius, (room.right() - centre.x() - w * (1 + u.x())) / u.x() - kGrafikPieArm);
            if (u.x() < -1e-6)
                radius = std::min(radius, (centre.x() - room.left() - w * (1 - u.x())) / -u.x() - kGrafikPieArm);
            if (u.y() > 1e-6)
                radius = std::min(radius, (room.bottom() - centre.y() - h * (1 + u.y())) / u.y() - kGrafikPieArm);
            if (u.y() < -1e-6)
                radius = std::min(radius, (centre.y() - room.top() - h * (1 - u.y())) / -u.y() - kGrafikPieArm);
            marks.emplace_back(back, u);
        }
        radius = std::max(radius, fullRadius * 0.1);
        pie->setPieSize(radius / fullRadius);
        for (const auto& [back, u] : marks) {
            const QRectF box = back->rect();
            const QPointF edge = centre + u * radius;
            const QPointF end = centre + u * (radius + kGrafikPieArm);
            const QPointF middle = end + QPointF(u.x() * box.width() / 2, u.y() * box.height() / 2);
            back->setPos(middle.x() - box.width() / 2 - box.left(), middle.y() - box.height() / 2 - box.top());
            auto* arm = new QGraphicsLineItem(QLineF(edge, end));
            arm->setPen(QPen(Qt::darkGray));
            arm->setZValue(10);
            c->scene()->addItem(arm);
            FMarks.push_back(arm);
        }
    }
}

void TQoGrafikF::connectClicks()
{
    for (std::size_t i = 0; i < FieldSeriesList.size(); ++i) {
        QObject* series = FieldSeriesList[i].Series;
        const int index = int(i);
        if (auto* set = qobject_cast<QBarSet*>(series))
            connect(set, &QBarSet::clicked, this, [this, index](int Point) { PointClick(index, Point); });
        else if (auto* xy = qobject_cast<QXYSeries*>(series))
            connect(xy, &QXYSeries::clicked, this, [this, index](const QPointF& Point) {
                PointClick(index, int(std::lround(Point.x())));
            });
        else if (auto* area = qobject_cast<QAreaSeries*>(series))
            connect(area, &QAreaSeries::clicked, this, [this, index](const QPointF& Point) {
                PointClick(index, int(std::lround(Point.x())));
            });
        else if (auto* pie = qobject_cast<QPieSeries*>(series))
            connect(pie, &QPieSeries::clicked, this, [this, index, pie](QPieSlice* Slice) {
                PointClick(index, int(pie->slices().indexOf(Slice)));
            });
    }
}

void TQoGrafikF::PointClick(int ASeries, int AIndex)
{
    if (ASeries < 0 || std::size_t(ASeries) >= FPoints.size() || AIndex < 0 ||
        std::size_t(AIndex) >= FPoints[std::size_t(ASeries)].size())
        return;
    FSelectedSeries = ASeries;
    FValueIndex = AIndex;
    JvBalloonHint1->ActivateHint(QCursor::pos(),
                                 FLabels.value(AIndex) + QStringLiteral(" = ") +
                                     ValueText(ASeries, FPoints[std::size_t(ASeries)][std::size_t(AIndex)]),
                                 TJvBalloonHint::ikApplication, FTitles.value(ASeries), 5000);
}

void TQoGrafikF::PointRecolour()
{
    if (FSelectedSeries < 0 || std::size_t(FSelectedSeries) >= FieldSeriesList.size())
        return;
    if (!ColorDialog1->Execute())
        return;
    const QColor colour = grafikColor(ColorDialog1->Color());
    QObject* series = FieldSeriesList[std::size_t(FSelectedSeries)].Series;
    const bool onePoint = CheckListBox1->GetCheckedCount() < 2;
    if (auto* pie = qobject_cast<QPieSeries*>(series)) {
        if (onePoint && FValueIndex < pie->count())
            pie->slices().at(FValueIndex)->setColor(colour);
        else
            for (QPieSlice* slice : pie->slices())
                slice->setColor(colour);
    } else if (auto* xy = qobject_cast<QXYSeries*>(series); xy && onePoint) {
        xy->setPointConfiguration(FValueIndex, {{QXYSeries::PointConfiguration::Color, colour}});
    } else if (auto* set = qobject_cast<QBarSet*>(series)) {
        set->setColor(colour);
    } else if (auto* line = qobject_cast<QXYSeries*>(series)) {
        line->setColor(colour);
    } else if (auto* area = qobject_cast<QAreaSeries*>(series)) {
        area->setColor(colour);
    }
}

bool TQoGrafikF::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != Chart1->viewport())
        return TQoFormBaseF::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::Wheel: {
        if (PageControlData->ActivePage() != TabGrafik)
            break;
        // The form's own zoom comes first and takes the wheel: 120 % forwards, 80 % backwards.
        const auto* wheel = static_cast<QWheelEvent*>(Event);
        if (wheel->angleDelta().y() != 0) {
            chart()->zoom(wheel->angleDelta().y() > 0 ? 1.2 : 0.8);
            drawMarks();
        }
        Event->accept();
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        if (mouse->button() == Qt::RightButton) {
            ui::RunSlot([this] {
                chart()->zoomReset();
                SeriesOlustur();
            });
            return true;
        }
        if (mouse->button() == Qt::MiddleButton) {
            FScrolling = true;
            FScrollFrom = mouse->position().toPoint();
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (FScrolling) {
            const QPoint now = static_cast<QMouseEvent*>(Event)->position().toPoint();
            chart()->scroll(FScrollFrom.x() - now.x(), now.y() - FScrollFrom.y());
            FScrollFrom = now;
            drawMarks();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (FScrolling && static_cast<QMouseEvent*>(Event)->button() == Qt::MiddleButton) {
            FScrolling = false;
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (FSelectedSeries >= 0) {
            ui::RunSlot([this] { PointRecolour(); });
            return true;
        }
        break;
    default:
        break;
    }
    return TQoFormBaseF::eventFilter(Watched, Event);
}

void TQoGrafikF::Yazdir(bool Landscape)
{
    QPrinter printer(QPrinter::HighResolution);
    if (grafikPrinterSeam())
        grafikPrinterSeam()(printer);
    printer.setPageOrientation(Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(QStringLiteral("Yazıcı açılamadı."));
    const QRect page = painter.viewport();
    Chart1->render(&painter, QRectF(page), Chart1->viewport()->rect(), Qt::KeepAspectRatio);
    painter.end();
}

void TQoGrafikF::Kaydet()
{
    if (!SavePictureDialog1->Execute())
        return;
    const QString file = SavePictureDialog1->FileName() + QStringLiteral(".BMP");
    if (!Chart1->grab().toImage().save(file, "BMP"))
        throw Exception(QStringLiteral("\"%1\" yazılamadı.").arg(file));
}

void TQoGrafikF::TamEkran()
{
    std::unique_ptr<TForm> full(new TForm(this));
    FullScreenForm = full.get();
    full->setObjectName(QStringLiteral("TamEkranF"));
    full->setWindowFlag(Qt::FramelessWindowHint, true);
    auto* layout = new QVBoxLayout(full.get());
    layout->setContentsMargins(0, 0, 0, 0);
    ui::borrowControl(PanelGrf, full.get());
    layout->addWidget(PanelGrf);
    PanelGrf->show();
    full->KeyPreview = true;
    TForm* form = full.get();
    full->OnKeyDown = [form](QObject*, int& Key, Qt::KeyboardModifiers) {
        if (Key == Qt::Key_Escape) {
            Key = 0;
            form->Close();
        }
    };
    // Also without the application's key hooks (a library user's program): Esc as the form's own shortcut.
    auto* escape = new QAction(full.get());
    escape->setShortcut(Qt::Key_Escape);
    connect(escape, &QAction::triggered, form, [form] { form->Close(); });
    full->addAction(escape);
    full->SetWindowState(wsMaximized);
    struct Back {
        QWidget* Panel;
        ~Back() { ui::returnControl(Panel); }
    } back{PanelGrf};
    full->ShowModal();
}

void TQoGrafikF::Varsayilan()
{
    TQoGenelCmp* g = QoGenelVarsayilan;
    if (!g)
        return;
    if (g->MesajYESNO(translate(QStringLiteral("Varsayılan grafik ayarları yüklenecektir.")) + QStringLiteral("\r\n") +
                          translate(QStringLiteral("Devam etmek istiyor musunuz?")),
                      256, 32) != 6)
        return;
    SilinecekDosyaAyar = FStorageFile;
    g->MesajBilgi(translate(QStringLiteral("Varsayılan ayarların geçerli olabilmesi için formu yeniden açınız.")), 0);
}
