#include "F_SmartTabsF.h"

#include "Application.h"
#include "Menus.h"
#include "Messages.h"
#include "Panel.h"
#include "QoSmartTabs.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

QPointer<TF_SmartTabsF>& smartTabsResults()
{
    static QPointer<TF_SmartTabsF> form;
    return form;
}

} // namespace

TF_SmartTabsF* SmartTabsResultsForm()
{
    return smartTabsResults().data();
}

void SetSmartTabsResultsForm(TF_SmartTabsF* Form)
{
    smartTabsResults() = Form;
}

TF_SmartTabsF::TF_SmartTabsF(QObject* AOwner) : TForm(AOwner)
{
    PanelPopupAramaSonuc = new TsPanel(this);
    PanelPopupAramaSonuc->setObjectName(QStringLiteral("PanelPopupAramaSonuc"));
    PanelPopupAramaSonuc->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(PanelPopupAramaSonuc);
    layout->setContentsMargins(0, 0, 0, 0);
    JvImageListBox1 = new QListWidget(PanelPopupAramaSonuc);
    JvImageListBox1->setObjectName(QStringLiteral("JvImageListBox1"));
    JvImageListBox1->setFrameShape(QFrame::NoFrame);
    JvImageListBox1->setCursor(Qt::PointingHandCursor);
    JvImageListBox1->setIconSize(QSize(16, 16));
    QPalette colors = JvImageListBox1->palette();
    colors.setColor(QPalette::Base, Qt::white);
    colors.setColor(QPalette::Text, Qt::black);
    JvImageListBox1->setPalette(colors);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    font.setBold(true);
    JvImageListBox1->setFont(font);
    JvImageListBox1->installEventFilter(this);
    layout->addWidget(JvImageListBox1);
    ui::Connect(JvImageListBox1, &QListWidget::itemDoubleClicked, this, [this] { RunSelectedRow(); });
    PanelPopupAramaSonuc->resize(240, 275);
    PanelPopupAramaSonuc->hide();
}

TMenuItem* TF_SmartTabsF::RowItem(int Index) const
{
    const QListWidgetItem* row = JvImageListBox1->item(Index);
    return row ? FItemHandles.value(row->data(Qt::UserRole).value<qintptr>()).data() : nullptr;
}

qintptr TF_SmartTabsF::ItemHandle(TMenuItem* Item)
{
    for (auto it = FItemHandles.cbegin(); it != FItemHandles.cend(); ++it)
        if (it.value() == Item)
            return it.key();
    FItemHandles.insert(++FNextHandle, Item);
    return FNextHandle;
}

void TF_SmartTabsF::RunSelectedRow()
{
    const QListWidgetItem* row = JvImageListBox1->currentItem();
    if (!row)
        return;
    PostMessage(Handle(), TQoSmartTabs::WM_RUNMENUITEM, WPARAM(row->data(Qt::UserRole).value<qintptr>()));
    if (FQoSmartTabs)
        FQoSmartTabs->AramaDurumAyarla(false);
}

void TF_SmartTabsF::WndProc(TMessage& Message)
{
    if (Message.Msg != UINT(TQoSmartTabs::WM_RUNMENUITEM)) {
        TForm::WndProc(Message);
        return;
    }
    // An item freed since the message was posted runs nothing.
    const QPointer<TMenuItem> item = FItemHandles.value(qintptr(Message.WParam));
    if (item && item->OnClick)
        ui::RunSlot([&item] { item->OnClick(item.data()); });
}

bool TF_SmartTabsF::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == JvImageListBox1 && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && JvImageListBox1->currentItem()) {
            RunSelectedRow();
            return true;
        }
    }
    return TForm::eventFilter(Watched, Event);
}
