// TQORXDBGrid's side of the shared option form: the popup component and its menu, the corner button with
// its column-visibility popup, the detail grids and the tab-order file's writing.

#include "QORXDBGrid.h"

#include "Application.h"
#include "ExecutablePath.h"
#include "K_QoRxDBGridGenelU.h"
#include "Menus.h"
#include "QoGenelU.h"
#include "QoPopupU.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {

QPointer<TQoRxDBGridPopup> DefaultGridPopup;

} // namespace

// ---------------------------------------------------------------- detail grids

TDetailGrids::~TDetailGrids()
{
    Clear();
}

TDetailGrid* TDetailGrids::Add()
{
    auto* item = new TDetailGrid(this);
    FItems.push_back(item);
    return item;
}

TDetailGrid* TDetailGrids::Insert(int Index)
{
    TDetailGrid* item = Add();
    const int to = std::clamp(Index, 0, Count() - 1);
    FItems.pop_back();
    FItems.insert(FItems.begin() + to, item);
    return item;
}

void TDetailGrids::Clear()
{
    while (!FItems.empty())
        delete FItems.front();
}

TDetailGrid* TDetailGrids::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[std::size_t(Index)] : nullptr;
}

int TDetailGrids::IndexOf(const TDetailGrid* Item) const
{
    const auto found = std::find(FItems.begin(), FItems.end(), Item);
    return found == FItems.end() ? -1 : int(found - FItems.begin());
}

void TDetailGrids::Notification(QObject* AComponent)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (TDetailGrid* item = Items(i))
            item->Notification(AComponent);
}

TDetailGrid::TDetailGrid(TDetailGrids* Collection) : QObject(Collection), FCollection(Collection) {}

TDetailGrid::~TDetailGrid()
{
    auto& items = FCollection->FItems;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

void TDetailGrid::SetGrid(TQORXDBGrid* Value)
{
    FGrid = Value;
    // The owning grid forwards the notice to every item, from the last to the first.
    if (Value)
        if (auto* owner = qobject_cast<TQORXDBGrid*>(FCollection->parent()))
            connect(Value, &QObject::destroyed, owner, [owner](QObject* Gone) { owner->Notification(Gone); });
}

TQORXDBGrid* TDetailGrid::Grid() const
{
    return qobject_cast<TQORXDBGrid*>(FGrid.data());
}

int TDetailGrid::Index() const
{
    return FCollection->IndexOf(this);
}

QString TDetailGrid::DisplayName() const
{
    return Grid() ? Grid()->objectName() : QStringLiteral("Item %1").arg(Index());
}

void TDetailGrid::Notification(QObject* AComponent)
{
    // A grid being destroyed is no TQORXDBGrid any more: compare the objects.
    if (AComponent && FGrid.data() == AComponent)
        FGrid = nullptr;
}

void TQORXDBGrid::Notification(QObject* AComponent)
{
    FDetailGrids->Notification(AComponent);
}

// ---------------------------------------------------------------- popup component

TQoRxDBGridPopup::TQoRxDBGridPopup(QObject* AOwner) : QObject(AOwner)
{
    TK_QoRxDBGridGenelF::Shared(this);
    if (!DefaultGridPopup)
        DefaultGridPopup = this;
}

TQoRxDBGridPopup::~TQoRxDBGridPopup()
{
    // Whoever made it, the option form goes with the popup component.
    delete TK_QoRxDBGridGenelF::Instance();
}

TQoRxDBGridPopup* TQoRxDBGridPopup::Default()
{
    return DefaultGridPopup;
}

TPopupMenu* TQoRxDBGridPopup::PopupMenu() const
{
    TK_QoRxDBGridGenelF* form = TK_QoRxDBGridGenelF::Instance();
    return form ? form->PopupGrid : nullptr;
}

void TQoRxDBGridPopup::SetComponent(TQoGenelCmp* AQoGenel)
{
    QoGenel = AQoGenel;
    TK_QoRxDBGridGenelF* form = TK_QoRxDBGridGenelF::Instance();
    if (!form)
        return;
    const QString folder = AQoGenel ? AQoGenel->ProgramDizini() : QFileInfo(qo::executablePath()).absolutePath() + u'/';
    form->AlanAl1->SetVisible(QFile::exists(folder + QStringLiteral("../programci_dil_dosyasi.txt")));
}

// ---------------------------------------------------------------- the grid's menu

void TQORXDBGrid::SetDefaultPopupMenu(bool Value)
{
    FDefaultPopupMenu = Value;
    if (Value)
        return;
    if (TQoRxDBGridPopup* popup = TQoRxDBGridPopup::Default(); popup && popup->PopupMenu() &&
                                                               ui::PopupMenu(this) == popup->PopupMenu())
        ui::SetPopupMenu(this, nullptr);
}

// ---------------------------------------------------------------- corner button

bool TQORXDBGrid::CornerButtonExists() const
{
    return TK_QoRxDBGridGenelF::Instance() && (Options() & dgIndicator);
}

QAbstractButton* TQORXDBGrid::cornerButton() const
{
    for (QAbstractButton* button : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (button->inherits("QTableCornerButton"))
            return button;
    return nullptr;
}

void TQORXDBGrid::paintCorner(QAbstractButton* Corner, QEvent* Event)
{
    // The table's own look of the cell first.
    static_cast<QObject*>(Corner)->event(Event);
    if (!(Options() & dgTitles) || !CornerButtonExists() || Qo_PopupMenuType() != gptFullMenu)
        return;
    QPainter painter(Corner);
    if (UseXPThemes()) {
        QStyleOptionHeader option;
        option.initFrom(Corner);
        option.rect = QRect(-1, -1, Corner->width() + 2, Corner->height() + 2);
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.state = QStyle::State_Enabled | QStyle::State_Raised;
        if (ColVisibleBtnState)
            option.state |= QStyle::State_Sunken;
        else if (FCornerHot)
            option.state |= QStyle::State_MouseOver;
        // The style leaves a clip of its own behind: keep it to the element.
        painter.save();
        style()->drawControl(QStyle::CE_Header, &option, &painter, Corner);
        painter.restore();
    }
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(QRect(0, -1, Corner->width() + 20, Corner->height() + 20), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("::"));
}

bool TQORXDBGrid::cornerEvent(QAbstractButton* Corner, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::Paint:
        paintCorner(Corner, Event);
        return true;
    case QEvent::Enter:
    case QEvent::Leave:
        FCornerHot = Event->type() == QEvent::Enter;
        Corner->update();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!CornerButtonExists())
            return false;
        if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
            ColVisibleBtnState = true;
            Corner->repaint();
        }
        // The column-visibility popup takes the place of the table's select-all.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!CornerButtonExists())
            return false;
        const QPoint at = static_cast<QMouseEvent*>(Event)->position().toPoint();
        if (ColVisibleBtnState && Corner->rect().contains(at)) {
            ui::RunSlot([&] {
                TK_QoRxDBGridGenelF::Instance()->ColVisibleFormAc(this, Corner->width(), Corner->height());
            });
            return true;
        }
        if (ColVisibleBtnState) {
            ColVisibleBtnState = false;
            Corner->repaint();
        }
        return true;
    }
    default:
        return false;
    }
}

void TQORXDBGrid::mousePressEvent(QMouseEvent* Event)
{
    // A click that closes the option form's popup does nothing else.
    if (CornerButtonExists()) {
        const TQoPopup* host = TK_QoRxDBGridGenelF::Instance()->QoPopup1;
        if (host->PopupForm()) {
            Event->accept();
            return;
        }
    }
    TJvDBGrid::mousePressEvent(Event);
}

// ---------------------------------------------------------------- tab-order file

void TQORXDBGrid::WriteTabOrderFile(bool Custom, const QStringList& FieldNames)
{
    const QString name = GetTabOrderFileName();
    if (name.isEmpty())
        return;
    TStringList lines;
    lines.Add(Custom ? QStringLiteral("1") : QStringLiteral("0"));
    for (const QString& field : FieldNames)
        lines.Add(field);
    lines.SaveToFile(name, TEncoding::UTF8);
    ReadTabOrderFile();
}
