#include "QoGrafikU.h"

#include "CheckBox.h"
#include "ComCtrls.h"
#include "ComboBox.h"
#include "DataSet.h"
#include "DataSource.h"
#include "Forms.h"
#include "PageControl.h"
#include "Panel.h"
#include "QOFormHeader.h"
#include "QORXDBGrid.h"
#include "QoCheckListBox.h"
#include "QoGenelU.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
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

} // namespace

TQoGrafikF::TQoGrafikF(QObject* AOwner) : TQoFormBaseF(AOwner)
{
    buildLayout();
    OnCreate = [this](QObject* Sender) { FormCreateGrafik(Sender); };
}

TQoGrafikF::~TQoGrafikF()
{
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

    auto* body = new QWidget(this);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(body, 1);

    MainPanel = new TsPanel(body);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    auto* mainLayout = new QVBoxLayout(MainPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(MainPanel, 1);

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
    PanelHeader->hide();
    mainLayout->addWidget(PanelHeader);

    PanelData = new TsPanel(MainPanel);
    PanelData->setObjectName(QStringLiteral("PanelData"));
    auto* dataLayout = new QVBoxLayout(PanelData);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(PanelData, 1);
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
    options->addStretch(1);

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
    connect(BtnKapat, &QToolButton::clicked, this, [this](bool) { ui::RunSlot([this] { Close(); }); });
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
        FDataSet->DisableControls();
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
        FDataSet->First();
        FDataSet->EnableControls();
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
    if (kind != 5) {
        auto* categories = new QBarCategoryAxis;
        categories->append(labels);
        categories->setLabelsAngle(-90);
        auto* valueAxis = new QValueAxis;
        const bool horizontal = kind == 2 || kind == 8;
        c->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
        c->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
        for (QAbstractSeries* s : c->series()) {
            s->attachAxis(categories);
            s->attachAxis(valueAxis);
        }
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
    const bool marks = cbMarkVisible->Checked();
    for (QAbstractSeries* s : c->series()) {
        if (auto* xy = qobject_cast<QXYSeries*>(s))
            xy->setPointLabelsVisible(marks);
        else if (auto* area = qobject_cast<QAreaSeries*>(s))
            area->setPointLabelsVisible(marks);
        else if (auto* bar = qobject_cast<QAbstractBarSeries*>(s))
            bar->setLabelsVisible(marks);
        else if (auto* pie = qobject_cast<QPieSeries*>(s))
            pie->setLabelsVisible(marks);
    }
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
        if (TQoGenelCmp* g = QoGenelVarsayilan)
            FStorageFile = g->IniDizini() + name + QStringLiteral(".ini");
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
    if (TQoGenelCmp* g = QoGenelVarsayilan)
        FStorageFile = g->IniDizini() + name + QStringLiteral(".ini");
}

void TQoGrafikF::MoveMainPanelTo(QWidget* AParent)
{
    MainPanel->setParent(AParent);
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
}
