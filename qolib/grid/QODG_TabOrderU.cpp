#include "QODG_TabOrderU.h"

#include "Application.h"
#include "Buttons.h"
#include "CheckBox.h"
#include "ComCtrls.h"
#include "GridListDrag.h"
#include "QORXDBGrid.h"
#include "QoGenelU.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

TQODG_TabOrderF::TQODG_TabOrderF(QObject* AOwner) : TForm(AOwner)
{
    setObjectName(QStringLiteral("QODG_TabOrderF"));
    SetCaption(QStringLiteral("Tab Sıralaması"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetPosition(poMainFormCenter);
    sLabel3 = new QLabel(
        QStringLiteral("Bu bölümde; Tabloda Enter tuşuna basıldığında hangi alana konumlanılacağı tanımlanır."), this);
    sLabel3->setObjectName(QStringLiteral("sLabel3"));
    sLabel3->setWordWrap(true);
    CheckCUST = new TsCheckBox(this);
    CheckCUST->setObjectName(QStringLiteral("CheckCUST"));
    CheckCUST->setText(QStringLiteral("Tab Sıralamasını Özelleştir"));
    GroupLIST = new TsGroupBox(this);
    GroupLIST->setObjectName(QStringLiteral("GroupLIST"));
    sLabel1 = new QLabel(QStringLiteral("Geçerli Alanlar"), GroupLIST);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel2 = new QLabel(QStringLiteral("Sıralanmış alanlar"), GroupLIST);
    sLabel2->setObjectName(QStringLiteral("sLabel2"));
    for (auto [list, name] : {std::pair{&ListKaynak, "ListKaynak"}, std::pair{&ListHedef, "ListHedef"}}) {
        *list = new QListWidget(GroupLIST);
        (*list)->setObjectName(QString::fromLatin1(name));
        (*list)->setSelectionMode(QAbstractItemView::ExtendedSelection);
        (*list)->setMinimumSize(170, 220);
    }
    const auto button = [this](TButton*& Button, const char* Name, const QString& Caption, QWidget* Parent) {
        Button = new TButton(Parent);
        Button->setObjectName(QString::fromLatin1(Name));
        Button->setText(Caption);
    };
    button(IncBtn, "IncBtn", QStringLiteral(">"), GroupLIST);
    button(IncAllBtn, "IncAllBtn", QStringLiteral(">>"), GroupLIST);
    button(ExclBtn, "ExclBtn", QStringLiteral("<"), GroupLIST);
    button(ExclAllBtn, "ExclAllBtn", QStringLiteral("<<"), GroupLIST);
    button(BtnMoveUp, "BtnMoveUp", QString(), GroupLIST);
    button(BtnMoveDown, "BtnMoveDown", QString(), GroupLIST);
    BtnMoveUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    BtnMoveDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    for (TButton* transferButton : {IncBtn, IncAllBtn, ExclBtn, ExclAllBtn})
        transferButton->setFixedWidth(40);
    button(sBitBtnQO1, "sBitBtnQO1", QStringLiteral("Tamam"), this);
    sBitBtnQO1->SetModalResult(mrOk);
    button(sBitBtnQO2, "sBitBtnQO2", QStringLiteral("İptal"), this);
    sBitBtnQO2->SetModalResult(mrCancel);
    Kapat = new QAction(QStringLiteral("Kapat"), this);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    Kapat->setShortcut(QKeySequence(Qt::Key_Escape));
    Kapat->setShortcutContext(Qt::WindowShortcut);
    addAction(Kapat);

    auto* transfers = new QVBoxLayout;
    transfers->addStretch();
    for (TButton* b : {IncBtn, IncAllBtn, ExclBtn, ExclAllBtn})
        transfers->addWidget(b);
    transfers->addStretch();
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(BtnMoveUp);
    moves->addWidget(BtnMoveDown);
    moves->addStretch();
    auto* group = new QGridLayout(GroupLIST);
    group->addWidget(sLabel1, 0, 0);
    group->addWidget(sLabel2, 0, 2);
    group->addWidget(ListKaynak, 1, 0);
    group->addLayout(transfers, 1, 1);
    group->addWidget(ListHedef, 1, 2);
    group->addLayout(moves, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sBitBtnQO1);
    buttons->addWidget(sBitBtnQO2);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: its size is its contents'
    layout->addWidget(sLabel3);
    layout->addWidget(CheckCUST);
    layout->addWidget(GroupLIST, 1);
    layout->addLayout(buttons);

    ui::Connect(CheckCUST, &QCheckBox::clicked, this, [this] { CheckCUSTClick(CheckCUST); });
    ui::Connect(IncBtn, &QPushButton::clicked, this, [this] { IncBtnClick(IncBtn); });
    ui::Connect(IncAllBtn, &QPushButton::clicked, this, [this] { IncAllBtnClick(IncAllBtn); });
    ui::Connect(ExclBtn, &QPushButton::clicked, this, [this] { ExclBtnClick(ExclBtn); });
    ui::Connect(ExclAllBtn, &QPushButton::clicked, this, [this] { ExclAllBtnClick(ExclAllBtn); });
    ui::Connect(BtnMoveUp, &QPushButton::clicked, this, [this] { BtnMoveUpClick(BtnMoveUp); });
    ui::Connect(BtnMoveDown, &QPushButton::clicked, this, [this] { BtnMoveUpClick(BtnMoveDown); });
    ui::Connect(ListKaynak, &QListWidget::itemSelectionChanged, this, [this] { ListKaynakClick(ListKaynak); });
    ui::Connect(ListHedef, &QListWidget::itemSelectionChanged, this, [this] { ListHedefClick(ListHedef); });
    ui::Connect(ListHedef, &QListWidget::currentRowChanged, this, [this] { ListHedefClick(ListHedef); });
    ui::Connect(Kapat, &QAction::triggered, this, [this] { KapatExecute(Kapat); });
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
}

TQoGenelCmp* TQODG_TabOrderF::genel() const
{
    if (DBGrid)
        if (auto* own = qobject_cast<TQoGenelCmp*>(DBGrid->QoGenel1()))
            return own;
    return QoGenelVarsayilan;
}

QStringList TQODG_TabOrderF::Hedef() const
{
    QStringList names;
    for (int i = 0; i < ListHedef->count(); ++i)
        names << ListHedef->item(i)->text();
    return names;
}

void TQODG_TabOrderF::FormShow(QObject*)
{
    ListKaynak->clear();
    if (DBGrid) {
        const QStringList ordered = Hedef();
        for (int i = 0; i < DBGrid->Columns()->Count(); ++i) {
            TColumn* column = DBGrid->Columns()->Items(i);
            if (column->Visible() && !ordered.contains(column->FieldName()))
                ListKaynak->addItem(column->FieldName());
        }
        CheckCUST->SetChecked(DBGrid->GetIsCustomTabOrder());
    }
    CheckCUSTClick(CheckCUST);
    if (TQoGenelCmp* g = genel())
        g->ControlDilYukle(this);
}

void TQODG_TabOrderF::CheckCUSTClick(QObject*)
{
    const bool on = CheckCUST->Checked();
    if (TQoGenelCmp* g = genel())
        g->ControlsEnabled(GroupLIST, on);
    else
        for (QWidget* child : GroupLIST->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setEnabled(on);
    setTransferButtons();
    setMoveButtons();
}

void TQODG_TabOrderF::setTransferButtons()
{
    const bool on = CheckCUST->Checked();
    IncBtn->setEnabled(on && ListKaynak->count() > 0 && !ListKaynak->selectedItems().isEmpty());
    IncAllBtn->setEnabled(on && ListKaynak->count() > 0);
    ExclBtn->setEnabled(on && ListHedef->count() > 0 && !ListHedef->selectedItems().isEmpty());
    ExclAllBtn->setEnabled(on && ListHedef->count() > 0);
}

void TQODG_TabOrderF::setMoveButtons()
{
    const int focused = ListHedef->currentRow();
    BtnMoveUp->setEnabled(focused > 0);
    BtnMoveDown->setEnabled(focused >= 0 && focused < ListHedef->count() - 1);
}

void TQODG_TabOrderF::transfer(QListWidget* From, QListWidget* To)
{
    int first = -1;
    for (int i = 0; i < From->count(); ++i)
        if (From->item(i)->isSelected()) {
            first = i;
            break;
        }
    for (int i = 0; i < From->count();) {
        if (From->item(i)->isSelected()) {
            QListWidgetItem* moved = From->takeItem(i);
            moved->setSelected(false);
            To->addItem(moved);
        } else {
            ++i;
        }
    }
    if (From->isEnabled() && From->isVisible())
        From->setFocus();
    From->clearSelection();
    if (From->count() > 0) {
        const int at = first < 0 ? 0 : std::min(first, From->count() - 1);
        From->setCurrentRow(at, QItemSelectionModel::ClearAndSelect);
    }
    setTransferButtons();
    setMoveButtons();
}

void TQODG_TabOrderF::IncBtnClick(QObject*)
{
    transfer(ListKaynak, ListHedef);
}

void TQODG_TabOrderF::IncAllBtnClick(QObject*)
{
    ListKaynak->selectAll();
    transfer(ListKaynak, ListHedef);
}

void TQODG_TabOrderF::ExclBtnClick(QObject*)
{
    transfer(ListHedef, ListKaynak);
}

void TQODG_TabOrderF::ExclAllBtnClick(QObject*)
{
    ListHedef->selectAll();
    transfer(ListHedef, ListKaynak);
}

void TQODG_TabOrderF::BtnMoveUpClick(QObject* Sender)
{
    const int from = ListHedef->currentRow();
    const int to = from + (Sender == BtnMoveDown ? 1 : -1);
    if (from < 0 || to < 0 || to >= ListHedef->count())
        return;
    qo::moveListItem(ListHedef, from, to);
    setMoveButtons();
}

void TQODG_TabOrderF::ListKaynakClick(QObject*)
{
    setTransferButtons();
}

void TQODG_TabOrderF::ListHedefClick(QObject*)
{
    setTransferButtons();
    setMoveButtons();
}

void TQODG_TabOrderF::KapatExecute(QObject*)
{
    Close();
}

void TQORXDBGrid::ExecuteTabOrderDialog()
{
    if (ReadOnly())
        return;
    std::unique_ptr<TQODG_TabOrderF> dialog(ui::CreateForm<TQODG_TabOrderF>());
    dialog->DBGrid = this;
    for (int i = 0; i < Qo_CustTabOrderList().Count(); ++i)
        dialog->ListHedef->addItem(Qo_CustTabOrderList()[i]);
    if (dialog->ShowModal() == mrOk)
        WriteTabOrderFile(dialog->CheckCUST->Checked(), dialog->Hedef());
}
