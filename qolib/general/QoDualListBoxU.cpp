#include "QoDualListBoxU.h"

#include "Application.h"
#include "Buttons.h"
#include "QOFormHeader.h"

#include <QCollator>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Turkish collation without regard to case, as the form's sorted list boxes order their items.
const QCollator& dualListCollator()
{
    static const QCollator Collator = [] {
        QCollator C{QLocale(QLocale::Turkish, QLocale::Turkey)};
        C.setCaseSensitivity(Qt::CaseInsensitive);
        return C;
    }();
    return Collator;
}

TButton* dualListButton(QWidget* Parent, const char* Name, const QString& Caption)
{
    auto* Button = new TButton(Parent);
    Button->setObjectName(QString::fromLatin1(Name));
    Button->setText(Caption);
    Button->setFixedSize(std::max(34, Button->TextWidthNeeded()), 25); // ">>" keeps its margins
    return Button;
}

} // namespace

TQoDualListBox::TQoDualListBox(QWidget* AParent) : QListWidget(AParent)
{
    QPalette Colors = palette();
    Colors.setColor(QPalette::Base, Qt::white);
    setPalette(Colors);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void TQoDualListBox::dragEnterEvent(QDragEnterEvent* Event)
{
    if (OnDragOver && OnDragOver(Event->source()))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TQoDualListBox::dragMoveEvent(QDragMoveEvent* Event)
{
    if (OnDragOver && OnDragOver(Event->source()))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TQoDualListBox::dropEvent(QDropEvent* Event)
{
    QObject* Source = Event->source();
    if (!OnDragOver || !OnDragOver(Source)) {
        Event->ignore();
        return;
    }
    // The form moves the items; the drag's own move must remove nothing more from the source.
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
    if (OnDragDrop)
        ui::RunSlot([&] { OnDragDrop(Source); });
}

TQoDualListBoxF::TQoDualListBoxF(QObject* AOwner)
    : TForm(AOwner), QOFormHeader1(new TQOFormHeader(this)), Label1(new QLabel(this)), Label2(new QLabel(this)),
      ListBox1(new TQoDualListBox(this)), ListBox2(new TQoDualListBox(this)),
      IncBtn(dualListButton(this, "IncBtn", QStringLiteral(">"))),
      IncAllBtn(dualListButton(this, "IncAllBtn", QStringLiteral(">>"))),
      ExclBtn(dualListButton(this, "ExclBtn", QStringLiteral("<"))),
      ExclAllBtn(dualListButton(this, "ExclAllBtn", QStringLiteral("<<"))), OkBtn(new TButton(this)),
      CancelBtn(new TButton(this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    QOFormHeader1->setObjectName(QStringLiteral("QOFormHeader1"));
    QOFormHeader1->SetAlign(alTop);
    QOFormHeader1->setFixedHeight(44);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setText(QStringLiteral("Tamam"));
    OkBtn->SetDefault(true);
    OkBtn->SetModalResult(mrOk);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setText(QStringLiteral("Iptal"));
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(mrCancel);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(QOFormHeader1);
    auto* Body = new QGridLayout;
    Body->setContentsMargins(8, 6, 8, 8);
    Body->setHorizontalSpacing(8);
    Body->setVerticalSpacing(4);
    Body->addWidget(Label1, 0, 0);
    Body->addWidget(Label2, 0, 2);
    Body->addWidget(ListBox1, 1, 0);
    auto* Moves = new QVBoxLayout;
    Moves->addStretch();
    for (TButton* Button : {IncBtn, IncAllBtn, ExclBtn, ExclAllBtn})
        Moves->addWidget(Button);
    Moves->addStretch();
    Body->addLayout(Moves, 1, 1);
    Body->addWidget(ListBox2, 1, 2);
    auto* Closing = new QHBoxLayout;
    Closing->addStretch();
    Closing->addWidget(OkBtn);
    Closing->addWidget(CancelBtn);
    Body->addLayout(Closing, 2, 0, 1, 3);
    Layout->addLayout(Body);
    setFixedSize(419, 320);

    ui::Connect(IncBtn, &QPushButton::clicked, this, [this] { MoveSelected(ListBox1, ListBox2); });
    ui::Connect(ExclBtn, &QPushButton::clicked, this, [this] { MoveSelected(ListBox2, ListBox1); });
    ui::Connect(IncAllBtn, &QPushButton::clicked, this, [this] { MoveAll(ListBox1, ListBox2); });
    ui::Connect(ExclAllBtn, &QPushButton::clicked, this, [this] { MoveAll(ListBox2, ListBox1); });
    for (TQoDualListBox* List : {ListBox1, ListBox2}) {
        ui::Connect(List, &QListWidget::itemSelectionChanged, this, [this] { SetButtons(); });
        List->OnDragOver = [this, List](QObject* Source) { return ListBoxDragOver(List, Source); };
        List->OnDragDrop = [this, List](QObject* Source) { ListBoxDragDrop(List, Source); };
        List->installEventFilter(this);
    }
    SetButtons();
}

QStringList TQoDualListBoxF::Items(const QListWidget* List)
{
    QStringList Result;
    for (int I = 0; I < List->count(); ++I)
        Result.append(List->item(I)->text());
    return Result;
}

void TQoDualListBoxF::AddSorted(QListWidget* List, const QString& Text)
{
    const QCollator& Collator = dualListCollator();
    int At = List->count();
    for (int I = 0; I < List->count(); ++I)
        if (Collator.compare(Text, List->item(I)->text()) < 0) {
            At = I;
            break;
        }
    List->insertItem(At, Text);
}

void TQoDualListBoxF::SetItems(QListWidget* List, const QStringList& Values)
{
    List->clear();
    for (const QString& Value : Values)
        AddSorted(List, Value);
}

void TQoDualListBoxF::MoveSelected(QListWidget* Source, QListWidget* Dest)
{
    int First = -1;
    for (;;) {
        int Index = -1;
        for (int I = 0; I < Source->count(); ++I)
            if (Source->item(I)->isSelected()) {
                Index = I;
                break;
            }
        if (Index < 0)
            break;
        if (First < 0)
            First = Index;
        AddSorted(Dest, Source->item(Index)->text());
        delete Source->takeItem(Index);
    }
    if (Source->isEnabled() && Source->isVisible())
        Source->setFocus();
    const int Select = std::min(std::max(First, 0), Source->count() - 1);
    Source->clearSelection();
    if (Select >= 0) {
        Source->setCurrentRow(Select, QItemSelectionModel::ClearAndSelect);
    }
    SetButtons();
}

void TQoDualListBoxF::MoveAll(QListWidget* Source, QListWidget* Dest)
{
    Source->selectAll();
    MoveSelected(Source, Dest);
}

void TQoDualListBoxF::SetButtons()
{
    const bool Selection1 = !ListBox1->selectedItems().isEmpty(), Selection2 = !ListBox2->selectedItems().isEmpty();
    IncBtn->setEnabled(ListBox1->count() > 0 && Selection1);
    IncAllBtn->setEnabled(ListBox1->count() > 0);
    ExclBtn->setEnabled(ListBox2->count() > 0 && Selection2);
    ExclAllBtn->setEnabled(ListBox2->count() > 0);
}

bool TQoDualListBoxF::ListBoxDragOver(QObject* Sender, QObject* Source) const
{
    return (Sender == ListBox1 && Source == ListBox2) || (Sender == ListBox2 && Source == ListBox1);
}

void TQoDualListBoxF::ListBoxDragDrop(QObject* Sender, QObject* Source)
{
    if (!ListBoxDragOver(Sender, Source))
        return;
    if (Sender == ListBox2)
        MoveSelected(ListBox1, ListBox2);
    else
        MoveSelected(ListBox2, ListBox1);
}

bool TQoDualListBoxF::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Space &&
        (Watched == ListBox1 || Watched == ListBox2)) {
        ui::RunSlot([&] {
            if (Watched == ListBox1 && IncBtn->isEnabled())
                MoveSelected(ListBox1, ListBox2);
            else if (Watched == ListBox2 && ExclBtn->isEnabled())
                MoveSelected(ListBox2, ListBox1);
        });
        return true;
    }
    return TForm::eventFilter(Watched, Event);
}
