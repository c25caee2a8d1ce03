#include "DBGCustomize.h"

#include "Application.h"
#include "Buttons.h"
#include "CalcEdits.h"
#include "CheckBox.h"
#include "ComCtrls.h"
#include "DataSet.h"
#include "ExtCtrls.h"
#include "F_CCMenuU.h"
#include "Field.h"
#include "GridListDrag.h"
#include "MessageBox.h"
#include "Panel.h"
#include "QORXDBGrid.h"
#include "QoCheckListBox.h"
#include "QoGenelU.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

TJvCalcEdit* numberEdit(QWidget* Parent, const char* Name)
{
    auto* edit = new TJvCalcEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->SetShowButton(false);
    edit->SetDecimalPlaces(0);
    edit->SetDisplayFormat(QStringLiteral("0"));
    edit->SetZeroEmpty(false); // no fixed column is a count too: "0"
    return edit;
}

} // namespace

TCustomizeForm::TCustomizeForm(QObject* AOwner) : TForm(AOwner)
{
    setObjectName(QStringLiteral("CustomizeForm"));
    SetCaption(QStringLiteral("Tablo Özelleştirme"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetPosition(poMainFormCenter);

    CheckListBox1 = new TQoCheckListBox(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setMinimumSize(280, 260);
    const auto button = [this](TButton*& Button, const char* Name, const QString& Caption) {
        Button = new TButton(this);
        Button->setObjectName(QString::fromLatin1(Name));
        Button->setText(Caption);
    };
    button(BitBtn3, "BitBtn3", QStringLiteral("Yukarı"));
    button(BitBtn4, "BitBtn4", QStringLiteral("Aşağı"));
    button(BitBtn5, "BitBtn5", QStringLiteral("Font"));
    button(BitBtn6, "BitBtn6", QStringLiteral("Renk"));
    button(BitBtn1, "BitBtn1", QStringLiteral("Tamam"));
    BitBtn1->SetDefault(true);
    BitBtn1->SetModalResult(mrOk);
    button(BitBtn2, "BitBtn2", QStringLiteral("Vazgeç"));
    BitBtn2->SetCancel(true);
    BitBtn2->SetModalResult(mrCancel);
    for (TButton* b : {BitBtn3, BitBtn4, BitBtn5, BitBtn6})
        b->setEnabled(false);
    Panel1 = new TsPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    CheckBox1 = new TsCheckBox(Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setText(QStringLiteral("Hepsini Kaldır"));
    CheckBox1->SetChecked(true);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->addWidget(CheckBox1);
    Label1 = new QLabel(QStringLiteral("Sabit Sütun Sayısı"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    RxCalcEdit1 = numberEdit(this, "RxCalcEdit1");
    sLabel1 = new QLabel(QStringLiteral("Satır Yüksekliği"), this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    CalcEditSYukseklik = numberEdit(this, "CalcEditSYukseklik");
    RxDBGrid1 = new TQORXDBGrid(this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setFocusPolicy(Qt::NoFocus);
    // The working copy is never shown: it only holds the columns.
    RxDBGrid1->hide();
    StatusBar1 = new TStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    TStatusPanel* title = StatusBar1->AddPanel();
    title->SetWidth(150);
    title->SetText(QStringLiteral("Toplam Sütun Sayısı : "));
    StatusBar1->AddPanel();
    TimerMOVE = new TTimer(this);
    TimerMOVE->setObjectName(QStringLiteral("TimerMOVE"));
    TimerMOVE->SetEnabled(false);
    TimerMOVE->SetInterval(50);

    auto* side = new QVBoxLayout;
    for (TButton* b : {BitBtn3, BitBtn4, BitBtn5, BitBtn6})
        side->addWidget(b);
    side->addStretch();
    auto* numbers = new QGridLayout;
    numbers->addWidget(Label1, 0, 0);
    numbers->addWidget(RxCalcEdit1, 0, 1);
    numbers->addWidget(sLabel1, 1, 0);
    numbers->addWidget(CalcEditSYukseklik, 1, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(CheckListBox1, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Panel1);
    bottom->addLayout(numbers);
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a single border: its size is its contents'
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    layout->addWidget(StatusBar1);

    ui::Connect(CheckListBox1, &QListWidget::currentRowChanged, this, [this] { CheckListBox1Click(CheckListBox1); });
    ui::Connect(CheckListBox1, &QListWidget::itemPressed, this, [this] { CheckListBox1MouseDown(CheckListBox1); });
    qo::routeListDrags(
        CheckListBox1,
        [this](QObject* Source, QPoint At) {
            bool accept = false;
            CheckListBox1DragOver(CheckListBox1, Source, At.x(), At.y(), accept);
            return accept;
        },
        [this](QObject* Source, QPoint At) { CheckListBox1DragDrop(CheckListBox1, Source, At.x(), At.y()); });
    TimerMOVE->OnTimer = [this](QObject* Sender) { TimerMOVETimer(Sender); };
    ui::Connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });
    ui::Connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(BitBtn3); });
    ui::Connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(BitBtn4); });
    ui::Connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(BitBtn5); });
    ui::Connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(BitBtn6); });
    ui::Connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(CheckBox1); });
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
}

QString TCustomizeForm::tr_(const QString& Text) const
{
    TQoGenelCmp* genel = QoGenel ? QoGenel.data() : QoGenelVarsayilan;
    return genel ? genel->_(Text) : Text;
}

void TCustomizeForm::FormShow(QObject*)
{
    FieldNameList.Clear();
    if (TQoGenelCmp* genel = QoGenel ? QoGenel.data() : QoGenelVarsayilan)
        genel->ControlDilYukle(this);
    SetCaption(tr_(Caption()));
    if (!Grid)
        return;
    RxDBGrid1->Columns()->Assign(Grid->Columns());
    RxDBGrid1->SetDataSource(Grid->DataSource());
    CheckListBox1->clear();
    const TField* selected = Grid->SelectedField();
    int remembered = 0;
    for (int j = 0; j < RxDBGrid1->Columns()->Count(); ++j) {
        TColumn* column = RxDBGrid1->Columns()->Items(j);
        const int index = CheckListBox1->AddItem(column->Title()->Caption() + u'-' + column->FieldName());
        FieldNameList.Add(column->FieldName());
        CheckListBox1->SetCheckedAt(index, column->Visible());
        if (selected && column->FieldName() == selected->FieldName())
            remembered = j;
    }
    StatusBar1->PanelItems(1)->SetText(QString::number(RxDBGrid1->Columns()->Count()));
    if (remembered >= CheckListBox1->count())
        remembered = 0;
    CheckListBox1->setCurrentRow(remembered);
    CheckListBox1Click(CheckListBox1);
    RxCalcEdit1->SetValue(Grid->FixedCols());
    CalcEditSYukseklik->SetValue(Grid->RowsHeight());
}

void TCustomizeForm::CheckListBox1Click(QObject*)
{
    const bool selected = CheckListBox1->currentRow() >= 0;
    for (TButton* b : {BitBtn3, BitBtn4, BitBtn5, BitBtn6})
        b->setEnabled(selected);
}

void TCustomizeForm::MoveItem(int From, int To, bool MoveListItem)
{
    if (From < 0 || To < 0 || From >= CheckListBox1->count() || To >= CheckListBox1->count() || From == To)
        return;
    if (MoveListItem) {
        qo::moveListItem(CheckListBox1, From, To);
    }
    FieldNameList.Move(From, To);
    if (TColumn* column = RxDBGrid1->Columns()->Items(From))
        column->SetIndex(To);
}

void TCustomizeForm::BitBtn3Click(QObject*)
{
    const int at = CheckListBox1->currentRow();
    if (at > 0)
        MoveItem(at, at - 1, true);
}

void TCustomizeForm::BitBtn4Click(QObject*)
{
    const int at = CheckListBox1->currentRow();
    if (at >= 0 && at < CheckListBox1->count() - 1)
        MoveItem(at, at + 1, true);
}

void TCustomizeForm::CheckListBox1MouseDown(QObject*)
{
    MovingIndex = CheckListBox1->currentRow();
}

void TCustomizeForm::CheckListBox1DragOver(QObject*, QObject* Source, int, int, bool& Accept)
{
    Accept = Source == CheckListBox1;
    FDragging = Accept;
    TimerMOVE->SetEnabled(Accept);
}

void TCustomizeForm::CheckListBox1DragDrop(QObject*, QObject* Source, int X, int Y)
{
    FDragging = false;
    const QModelIndex target = CheckListBox1->indexAt(QPoint(X, Y));
    if (Source != CheckListBox1 || !target.isValid() || MovingIndex < 0 || MovingIndex >= CheckListBox1->count())
        return;
    const int to = target.row();
    qo::moveListItem(CheckListBox1, MovingIndex, to);
    MoveItem(MovingIndex, to, false);
}

void TCustomizeForm::TimerMOVETimer(QObject*)
{
    if (!qo::scrollListTowardsCursor(CheckListBox1, FDragging))
        TimerMOVE->SetEnabled(false);
}

void TCustomizeForm::BitBtn5Click(QObject*)
{
    TColumn* column = RxDBGrid1->Columns()->Items(CheckListBox1->currentRow());
    if (!column)
        return;
    if (const std::optional<TFontRecord> chosen = qo::pickFont(column->Font()))
        column->SetFont(*chosen);
}

void TCustomizeForm::BitBtn6Click(QObject*)
{
    TColumn* column = RxDBGrid1->Columns()->Items(CheckListBox1->currentRow());
    if (!column)
        return;
    if (const std::optional<TColor> chosen = qo::pickColor(column->Color()))
        column->SetColor(*chosen);
}

void TCustomizeForm::CheckBox1Click(QObject*)
{
    const bool on = CheckBox1->Checked();
    CheckBox1->setText(tr_(on ? QStringLiteral("Hepsini Kaldır") : QStringLiteral("Hepsini İşaretle")));
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->SetCheckedAt(i, on);
}

void TCustomizeForm::BitBtn1Click(QObject*)
{
    bool any = false;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        TColumn* column = RxDBGrid1->Columns()->Items(i);
        column->SetFieldName(FieldNameList[i]);
        column->SetVisible(CheckListBox1->Checked(i));
        any = any || CheckListBox1->Checked(i);
    }
    if (!any) {
        SetModalResult(mrNone);
        qo::messageBox(tr_(QStringLiteral("En az bir tane alan seçmelisiniz")), tr_(QStringLiteral("Bilgi")),
                       qo::MB_OK | qo::MB_ICONASTERISK);
        return;
    }
    if (!Grid)
        return;
    Grid->Columns()->Assign(RxDBGrid1->Columns());
    Grid->repaint();
    if (Grid->FixedCols() != int(RxCalcEdit1->Value()))
        Grid->SetFixedCols(int(RxCalcEdit1->Value()));
    if (int(CalcEditSYukseklik->Value()) != Grid->RowsHeight()) {
        Grid->SetAutoSizeRows(false);
        Grid->SetRowsHeight(int(CalcEditSYukseklik->Value()));
    }
}

void TQORXDBGrid::Customize()
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    std::unique_ptr<TCustomizeForm> form(ui::CreateForm<TCustomizeForm>(qApp));
    form->Grid = this;
    form->QoGenel = qobject_cast<TQoGenelCmp*>(QoGenel1());
    if (form->ShowModal() != mrOk)
        return;
    if (OnCustomize)
        OnCustomize(this);
    Save(GetIniFileNameUser());
}
