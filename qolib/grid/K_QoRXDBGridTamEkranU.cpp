#include "K_QoRXDBGridTamEkranU.h"

#include "ADQuery.h"
#include "Application.h"
#include "Buttons.h"
#include "ComponentOwners.h"
#include "ExtCtrls.h"
#include "IBQuery.h"
#include "ImageList.h"
#include "Menus.h"
#include "Panel.h"
#include "QORXDBGrid.h"
#include "QoGenelU.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The parameters and the statement of a dataset of either query layer; nullptr for any other dataset.
TParams* queryParams(TDataSet* DataSet)
{
    if (auto* query = dynamic_cast<TADQuery*>(DataSet))
        return query->SQL().Count() > 0 ? &query->Params() : nullptr;
    if (auto* query = dynamic_cast<TIBQuery*>(DataSet))
        return query->SQL().Count() > 0 ? &query->Params() : nullptr;
    return nullptr;
}

int fontSizeOf(const TQORXDBGrid* Grid)
{
    return Grid->Columns()->Count() > 0 ? Grid->font().pointSize() : 12;
}

} // namespace

TK_QoRXDBGridTamEkranF::TK_QoRXDBGridTamEkranF(QObject* AOwner) : TForm(AOwner)
{
    setObjectName(QStringLiteral("K_QoRXDBGridTamEkranF"));
    Image32 = new TImageList(this);
    Image32->setObjectName(QStringLiteral("Image32"));
    Image32->SetWidth(32);
    Image32->SetHeight(32);
    for (const char* picture : {"fullscreen_smaller", "fullscreen_larger", "fullscreen_close"})
        Image32->AddResource(QStringLiteral(":/qolib/grid/") + QLatin1String(picture) + QStringLiteral("32.png"));

    QORXDBGrid1 = new TQORXDBGrid(this);
    QORXDBGrid1->setObjectName(QStringLiteral("QORXDBGrid1"));
    QORXDBGrid1->SetRowsHeight(17);
    QORXDBGrid1->SetTitleRowHeight(17);
    sPanel1 = new TsPanel(this);
    sPanel1->setObjectName(QStringLiteral("sPanel1"));
    sPanel1->setFixedHeight(41);
    sLabel1 = new QLabel(QStringLiteral("Otomatik Yenileme Süresi (dakika)"), sPanel1);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sSpinEdit1 = new QSpinBox(sPanel1);
    sSpinEdit1->setObjectName(QStringLiteral("sSpinEdit1"));
    sSpinEdit1->setRange(0, 30);
    const auto speedButton = [this](TsSpeedButton*& Button, const char* Name, int Image) {
        Button = new TsSpeedButton(sPanel1);
        Button->setObjectName(QString::fromLatin1(Name));
        Button->SetFlat(true);
        Button->SetImages(Image32);
        Button->SetImageIndex(Image);
        Button->setIconSize(QSize(32, 32));
        Button->setFixedSize(55, 39);
    };
    speedButton(sSpeedButton2, "sSpeedButton2", 0);
    speedButton(SpeedButtonBuyult, "SpeedButtonBuyult", 1);
    speedButton(sSpeedButton1, "sSpeedButton1", 2);
    Button1 = new TButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setText(QStringLiteral("..."));
    Button1->SetCancel(true);
    Button1->SetModalResult(mrCancel);
    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->SetEnabled(false);

    auto* bar = new QHBoxLayout(sPanel1);
    bar->setContentsMargins(6, 1, 6, 1);
    bar->addWidget(sLabel1);
    bar->addWidget(sSpinEdit1);
    bar->addStretch();
    bar->addWidget(sSpeedButton2);
    bar->addWidget(SpeedButtonBuyult);
    bar->addWidget(sSpeedButton1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(QORXDBGrid1, 1);
    layout->addWidget(sPanel1);

    ui::Connect(sSpeedButton2, &QToolButton::clicked, this, [this] { SpeedButtonBuyultClick(sSpeedButton2); });
    ui::Connect(SpeedButtonBuyult, &QToolButton::clicked, this, [this] { SpeedButtonBuyultClick(SpeedButtonBuyult); });
    ui::Connect(sSpeedButton1, &QToolButton::clicked, this, [this] { sSpeedButton1Click(sSpeedButton1); });
    ui::Connect(sSpinEdit1, &QSpinBox::valueChanged, this, [this] { sSpinEdit1Change(sSpinEdit1); });
    Timer1->OnTimer = [this](QObject* Sender) { Timer1Timer(Sender); };
    FormCreate(this);
}

TK_QoRXDBGridTamEkranF::~TK_QoRXDBGridTamEkranF()
{
    FormDestroy(this);
}

void TK_QoRXDBGridTamEkranF::FormCreate(QObject*)
{
    setWindowFlag(Qt::FramelessWindowHint, true);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(800, 600);
    SetBounds(0, 0, size.width(), size.height());
    // Out of sight (no room at all): only its Esc is wanted.
    Button1->setGeometry(0, 0, 0, 0);
}

QString TK_QoRXDBGridTamEkranF::settingsFile() const
{
    auto* genel = qobject_cast<TQoGenelCmp*>(FQoGenel);
    return genel ? genel->GridDizini() + QStringLiteral("GridFullScreen.Ini") : QString();
}

QString TK_QoRXDBGridTamEkranF::keyPrefix() const
{
    const QObject* form = FGrid ? ui::ownerOf(FGrid) : nullptr;
    return (form ? QString::fromLatin1(form->metaObject()->className()) : QString()) + u'_' +
           (FGrid ? FGrid->objectName() : QString());
}

void TK_QoRXDBGridTamEkranF::SetGrid(QObject* aGrid, QObject* aQoGenel)
{
    FGrid = qobject_cast<TQORXDBGrid*>(aGrid);
    FQoGenel = aQoGenel;
    if (!FGrid)
        return;
    QORXDBGrid1->OnGetCellParams = FGrid->OnGetCellParams;
    QORXDBGrid1->SetDataSource(FGrid->DataSource());
    QORXDBGrid1->Columns()->Assign(FGrid->Columns());
    // The widths are the copy's own (its stored layout), else they fit the whole screen, not the source's window.
    for (int i = 0; i < QORXDBGrid1->Columns()->Count(); ++i)
        QORXDBGrid1->Columns()->Items(i)->SetWidth(TColumn::DefaultWidth);
    // The source's rows: their height and, with it, their lines of wrapped text.
    QORXDBGrid1->SetWordWrap(FGrid->WordWrap());
    QORXDBGrid1->SetRowsHeight(FGrid->RowsHeightGiven());
    QORXDBGrid1->SetAutoSizeRows(FGrid->AutoSizeRows());
    QORXDBGrid1->setFont(FGrid->font());
    // A title click sorts as in the source: its handler, its sorter (the form's sort combo, descending box and
    // filter action) and its present order; the source shows the new order too.
    QORXDBGrid1->OnTitleBtnClick = [this, handler = FGrid->OnTitleBtnClick](QObject* Sender, int ACol, TField* Field) {
        if (handler)
            handler(Sender, ACol, Field);
        if (FGrid) {
            FGrid->SetSortedField(QORXDBGrid1->SortedField());
            FGrid->SetSortMarker(QORXDBGrid1->SortMarker());
        }
    };
    TQoDBGridSorter* sorter = QORXDBGrid1->Qo_Sorter();
    sorter->SetFilterAction(FGrid->Qo_Sorter()->FilterAction());
    sorter->SetSortCombo(FGrid->Qo_Sorter()->SortCombo());
    sorter->SetDescCheck(FGrid->Qo_Sorter()->DescCheck());
    QORXDBGrid1->SetSortedField(FGrid->SortedField());
    QORXDBGrid1->SetSortMarker(FGrid->SortMarker());
    ui::SetPopupMenu(QORXDBGrid1, nullptr);
    QORXDBGrid1->SetReadOnly(true);
    QORXDBGrid1->Loaded();
    QORXDBGrid1->SetQoGenel1(aQoGenel);
    QORXDBGrid1->SetQo_SummaryFooter(FGrid->Qo_SummaryFooter());

    FList = std::make_unique<TStringList>();
    const QString file = settingsFile();
    if (!file.isEmpty() && QFile::exists(file)) {
        FList->LoadFromFile(file, TEncoding::UTF8);
        bool number = false;
        const int interval = FList->Values(keyPrefix() + QStringLiteral("_Interval")).toInt(&number);
        sSpinEdit1->setValue(number ? interval : 0);
        const int size = FList->Values(keyPrefix() + QStringLiteral("_FontSize")).toInt(&number);
        ApplyFontSize(number ? size : fontSizeOf(QORXDBGrid1));
    } else {
        FontSize = fontSizeOf(QORXDBGrid1);
    }
    sSpinEdit1Change(sSpinEdit1);
}

void TK_QoRXDBGridTamEkranF::ApplyFontSize(int S)
{
    if (S < 1)
        return;
    QORXDBGrid1->Columns()->BeginUpdate();
    FontSize = S;
    QFont font = QORXDBGrid1->font();
    font.setPointSize(S);
    QORXDBGrid1->setFont(font);
    for (int i = 0; i < QORXDBGrid1->Columns()->Count(); ++i) {
        TColumn* column = QORXDBGrid1->Columns()->Items(i);
        TFontRecord record = column->Font();
        record.Size = S;
        column->SetFont(record);
    }
    QORXDBGrid1->Columns()->EndUpdate();
    if (QORXDBGrid1->AutoFitColumns())
        QORXDBGrid1->FitColumnsToWindow(); // the texts' new widths
}

void TK_QoRXDBGridTamEkranF::SpeedButtonBuyultClick(QObject* Sender)
{
    if (QORXDBGrid1->Columns()->Count() == 0)
        return;
    ApplyFontSize(QORXDBGrid1->font().pointSize() + (Sender == SpeedButtonBuyult ? 1 : -1));
}

void TK_QoRXDBGridTamEkranF::sSpeedButton1Click(QObject*)
{
    Close();
}

void TK_QoRXDBGridTamEkranF::sSpinEdit1Change(QObject*)
{
    Timer1->SetInterval(sSpinEdit1->value() * 60000);
    Timer1->SetEnabled(sSpinEdit1->value() > 0);
}

void TK_QoRXDBGridTamEkranF::Timer1Timer(QObject*)
{
    TDataSet* ds = FGrid ? FGrid->DataSet() : nullptr;
    TParams* params = ds ? queryParams(ds) : nullptr;
    if (!params)
        return;
    TParams kept;
    kept.Assign(*params);
    ds->Close();
    params->AssignValues(kept);
    ds->Open();
}

void TK_QoRXDBGridTamEkranF::FormDestroy(QObject*)
{
    if (!FList)
        return;
    FList->SetValue(keyPrefix() + QStringLiteral("_Interval"), QString::number(sSpinEdit1->value()));
    FList->SetValue(keyPrefix() + QStringLiteral("_FontSize"), QString::number(FontSize));
    const QString file = settingsFile();
    try {
        if (!file.isEmpty())
            FList->SaveToFile(file, TEncoding::UTF8);
    } catch (...) {
        // A settings file that cannot be written costs the user only the remembered size.
    }
    FList.reset();
}
