#include "ComponentOwners.h"

#include "TypInfo.h"

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHash>
#include <QLayout>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <mutex>
#include <shared_mutex>

namespace ui {
namespace {

struct Owners {
    std::shared_mutex lock;
    QSet<const QMetaObject*> classes;
};

Owners& owners()
{
    static Owners instance;
    return instance;
}

// Where a control sat in its parent's layout.
struct LayoutSlot {
    enum Kind { None, Box, Grid, Form, Stacked, Other };
    Kind kind = None;
    QPointer<QLayout> layout;
    int index = -1;
    int stretch = 0;
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    QFormLayout::ItemRole role = QFormLayout::FieldRole;
    Qt::Alignment alignment;
};

// An object whose owner is not found through its Qt parents.
struct Record {
    QPointer<QObject> owner;
    // The object counts among the components at this parent's walk, before spliceBefore (at the end
    // when that is gone).
    QPointer<QObject> spliceParent;
    QPointer<QObject> spliceBefore;
    QMetaObject::Connection destroyedConnection;
    QMetaObject::Connection ownerConnection;
    // A borrowed control's old place; madeByBorrow: the record goes with the return.
    bool borrowed = false;
    bool madeByBorrow = false;
    QPointer<QWidget> oldParent;
    // The old parent, or a widget above it, has begun its destruction: there is no place to go back to.
    bool hadParent = false;
    bool homeGone = false;
    QList<QMetaObject::Connection> homeWatch;
    Qt::WindowFlags flags;
    QRect geometry;
    bool hidden = false;
    bool hasAlign = false;
    QVariant align;
    LayoutSlot slot;
};

QHash<const QObject*, Record>& records()
{
    static QHash<const QObject*, Record> instance;
    return instance;
}

const Record* recordOf(const QObject* Obj)
{
    auto it = records().constFind(Obj);
    return it == records().constEnd() ? nullptr : &it.value();
}

void unwatchHome(Record& R)
{
    for (const QMetaObject::Connection& connection : std::as_const(R.homeWatch))
        QObject::disconnect(connection);
    R.homeWatch.clear();
    R.homeGone = false;
}

void dropRecord(const QObject* Obj)
{
    auto it = records().find(Obj);
    if (it == records().end())
        return;
    QObject::disconnect(it->destroyedConnection);
    QObject::disconnect(it->ownerConnection);
    unwatchHome(it.value());
    records().erase(it);
}

Record& ensureRecord(QObject* Obj)
{
    auto it = records().find(Obj);
    if (it != records().end())
        return it.value();
    Record& r = records()[Obj];
    r.destroyedConnection = QObject::connect(Obj, &QObject::destroyed, [](QObject* gone) { dropRecord(gone); });
    return r;
}

// The sibling after Obj among its parent's children (nullptr when it is the last).
QObject* nextSibling(const QObject* Obj)
{
    if (!Obj->parent())
        return nullptr;
    const QObjectList& siblings = Obj->parent()->children();
    const qsizetype at = siblings.indexOf(const_cast<QObject*>(Obj));
    return at >= 0 && at + 1 < siblings.size() ? siblings.at(at + 1) : nullptr;
}

// An object of one of Qt's own classes: the program's classes never start with "Q" and an upper-case
// letter.
bool isQtClass(const QObject* Obj)
{
    const char* className = Obj->metaObject()->className();
    return className[0] == 'Q' && className[1] >= 'A' && className[1] <= 'Z';
}

// Qt's own parts of a widget: objects named "qt_..." or "_q_...", and unnamed objects of Qt's classes
// (a layout, the line edit of a combo, the list container of a combo). Inside a control that Qt builds
// of parts (InsideQtParts), every object of Qt's classes is one of those parts, named or not (a tab
// bar's scroll buttons are named as they are).
bool isQtInternal(const QObject* Obj, bool InsideQtParts)
{
    const QString name = Obj->objectName();
    if (name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("_q_")))
        return true;
    return (name.isEmpty() || InsideQtParts) && isQtClass(Obj);
}

// A control that Qt builds of parts of its own: a tab bar, a combo, a spin box, a calendar, and Qt's
// ready-made dialogs (a file dialog parented to a form while it runs). Containers (panels, menu bars,
// menus, tool bars, splitters, page stacks) are none: what lies in them is the program's.
bool isBuiltOfQtParts(const QObject* Obj)
{
    if (qobject_cast<const QTabBar*>(Obj) || qobject_cast<const QComboBox*>(Obj)
        || qobject_cast<const QAbstractSpinBox*>(Obj) || qobject_cast<const QCalendarWidget*>(Obj))
        return true;
    return qobject_cast<const QDialog*>(Obj) && isQtClass(Obj) && Obj->metaObject() != &QDialog::staticMetaObject;
}

// The children of Parent as the walk sees them: its Qt children, the objects recorded under it spliced
// in at their places, the objects lent to it left out.
QObjectList walkedChildren(const QObject* Parent)
{
    QObjectList list;
    for (QObject* child : Parent->children()) {
        const Record* r = recordOf(child);
        if (r && r->spliceParent != Parent)
            continue; // borrowed into Parent, or lent to it for input
        list << child;
    }
    // Showing a page raises it, which moves it to the end of Qt's child list: the pages of a page stack
    // (a tab widget's) keep their page order instead.
    if (auto* stack = qobject_cast<const QStackedWidget*>(Parent)) {
        QList<qsizetype> places;
        QObjectList pages;
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i]->isWidgetType() && stack->indexOf(static_cast<QWidget*>(list[i])) >= 0) {
                places << i;
                pages << list[i];
            }
        std::stable_sort(pages.begin(), pages.end(), [stack](QObject* a, QObject* b) {
            return stack->indexOf(static_cast<QWidget*>(a)) < stack->indexOf(static_cast<QWidget*>(b));
        });
        for (qsizetype i = 0; i < places.size(); ++i)
            list[places[i]] = pages[i];
    }
    QList<QPair<QObject*, QObject*>> spliced; // object, the one it goes before
    for (auto it = records().cbegin(); it != records().cend(); ++it) {
        QObject* obj = const_cast<QObject*>(it.key());
        if (it->spliceParent == Parent && obj->parent() != Parent)
            spliced.append(qMakePair(obj, static_cast<QObject*>(it->spliceBefore.data())));
    }
    // Chains of spliced objects (two neighbours borrowed) settle within as many passes as there are.
    for (qsizetype pass = 0; !spliced.isEmpty() && pass <= spliced.size(); ++pass) {
        for (qsizetype i = 0; i < spliced.size();) {
            const qsizetype at = spliced[i].second ? list.indexOf(spliced[i].second) : -1;
            const bool beforeIsPending = spliced[i].second && at < 0
                && std::any_of(spliced.cbegin(), spliced.cend(), [&](const auto& p) { return p.first == spliced[i].second; });
            if (beforeIsPending) {
                ++i;
                continue;
            }
            if (at >= 0)
                list.insert(at, spliced[i].first);
            else
                list.append(spliced[i].first);
            spliced.removeAt(i);
        }
    }
    for (const auto& p : spliced)
        list.append(p.first);
    return list;
}

void collect(const QObject* Parent, QList<QObject*>& Out, bool InsideQtParts)
{
    for (QObject* child : walkedChildren(Parent)) {
        if (!isQtInternal(child, InsideQtParts))
            Out << child;
        if (!IsComponentOwner(child))
            collect(child, Out, InsideQtParts || isBuiltOfQtParts(child));
    }
}

// The layout below Root (nested layouts included) that holds Control, with its slot there.
bool findSlot(QLayout* Root, QWidget* Control, LayoutSlot& Slot)
{
    if (!Root)
        return false;
    const int index = Root->indexOf(Control);
    if (index >= 0) {
        Slot.layout = Root;
        Slot.index = index;
        if (QLayoutItem* item = Root->itemAt(index))
            Slot.alignment = item->alignment();
        if (auto* box = qobject_cast<QBoxLayout*>(Root)) {
            Slot.kind = LayoutSlot::Box;
            Slot.stretch = box->stretch(index);
        } else if (auto* grid = qobject_cast<QGridLayout*>(Root)) {
            Slot.kind = LayoutSlot::Grid;
            grid->getItemPosition(index, &Slot.row, &Slot.column, &Slot.rowSpan, &Slot.columnSpan);
        } else if (auto* form = qobject_cast<QFormLayout*>(Root)) {
            Slot.kind = LayoutSlot::Form;
            form->getWidgetPosition(Control, &Slot.row, &Slot.role);
        } else if (qobject_cast<QStackedLayout*>(Root)) {
            Slot.kind = LayoutSlot::Stacked;
        } else {
            Slot.kind = LayoutSlot::Other;
        }
        return true;
    }
    for (int i = 0; i < Root->count(); ++i)
        if (findSlot(Root->itemAt(i)->layout(), Control, Slot))
            return true;
    return false;
}

void putBack(QWidget* Control, const LayoutSlot& Slot)
{
    QLayout* layout = Slot.layout.data();
    if (!layout)
        return;
    switch (Slot.kind) {
    case LayoutSlot::Box:
        static_cast<QBoxLayout*>(layout)->insertWidget(std::min(Slot.index, layout->count()), Control, Slot.stretch,
                                                       Slot.alignment);
        break;
    case LayoutSlot::Grid:
        static_cast<QGridLayout*>(layout)->addWidget(Control, Slot.row, Slot.column, Slot.rowSpan, Slot.columnSpan,
                                                     Slot.alignment);
        break;
    case LayoutSlot::Form: {
        auto* form = static_cast<QFormLayout*>(layout);
        if (Slot.row < form->rowCount() && !form->itemAt(Slot.row, Slot.role))
            form->setWidget(Slot.row, Slot.role, Control);
        else
            form->addRow(Control);
        break;
    }
    case LayoutSlot::Stacked:
        static_cast<QStackedLayout*>(layout)->insertWidget(std::min(Slot.index, layout->count()), Control);
        break;
    case LayoutSlot::Other: layout->addWidget(Control); break;
    case LayoutSlot::None: break;
    }
}

// Marks Control's home gone as soon as its old parent or a widget above it begins its destruction (a
// widget tells so before it frees its children). The walk up ends at a borrowed widget: above it lies
// only its lender, whose end sends it home instead.
void watchHome(const QWidget* Control, Record& R)
{
    unwatchHome(R);
    for (QWidget* above = R.oldParent.data(); above; above = above->parentWidget()) {
        R.homeWatch << QObject::connect(above, &QObject::destroyed, [Control] {
            auto it = records().find(Control);
            if (it != records().end())
                it->homeGone = true;
        });
        if (isBorrowed(above))
            break;
    }
}

// A child of a host that puts back what the host holds on loan before the host's children go.
class LoanGuard : public QObject {
public:
    explicit LoanGuard(QObject* Host) : QObject(Host) { setObjectName(kName); }
    ~LoanGuard() override
    {
        for (const QPointer<QWidget>& control : std::as_const(FControls))
            if (control && control->parent() == parent() && isBorrowed(control))
                returnControl(control);
    }
    static void watch(QWidget* Host, QWidget* Control)
    {
        auto* guard = dynamic_cast<LoanGuard*>(Host->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
        if (!guard)
            guard = new LoanGuard(Host);
        guard->FControls.append(Control);
    }

private:
    static inline const QString kName = QStringLiteral("qt_loanguard");
    QList<QPointer<QWidget>> FControls;
};

} // namespace

bool RegisterComponentOwner(const QMetaObject& Class)
{
    Owners& o = owners();
    std::unique_lock guard(o.lock);
    o.classes.insert(&Class);
    return true;
}

bool IsComponentOwner(const QObject* Obj)
{
    if (!Obj)
        return false;
    Owners& o = owners();
    std::shared_lock guard(o.lock);
    for (const QMetaObject* mo = Obj->metaObject(); mo; mo = mo->superClass())
        if (o.classes.contains(mo))
            return true;
    return false;
}

QObject* ownerOf(const QObject* Obj)
{
    if (!Obj)
        return nullptr;
    if (const Record* r = recordOf(Obj))
        return r->owner;
    for (QObject* p = Obj->parent(); p; p = p->parent()) {
        if (IsComponentOwner(p))
            return p;
        if (const Record* r = recordOf(p))
            return r->owner;
        if (!p->parent())
            return p;
    }
    return nullptr;
}

QList<QObject*> components(const QObject* Owner)
{
    QList<QObject*> out;
    if (Owner)
        collect(Owner, out, false);
    return out;
}

void borrowControl(QWidget* Control, QWidget* Host)
{
    if (!Control || !Host || Control == Host)
        return;
    if (!isBorrowed(Control)) {
        const bool known = recordOf(Control) != nullptr;
        QObject* owner = ownerOf(Control);
        Record& r = ensureRecord(Control);
        if (!known) {
            r.owner = owner;
            r.spliceParent = Control->parent();
            r.spliceBefore = nextSibling(Control);
            r.madeByBorrow = true;
        }
        r.borrowed = true;
        r.oldParent = Control->parentWidget();
        r.hadParent = r.oldParent != nullptr;
        r.flags = Control->windowFlags();
        r.geometry = Control->geometry();
        r.hidden = Control->isHidden();
        r.hasAlign = IsPublishedProp(Control, QStringLiteral("Align"));
        if (r.hasAlign)
            r.align = GetPropValue(Control, QStringLiteral("Align"));
        r.slot = LayoutSlot();
        if (r.oldParent)
            findSlot(r.oldParent->layout(), Control, r.slot);
        watchHome(Control, r);
    }
    LoanGuard::watch(Host, Control);
    // A window (a form lent a parent for input) stays a window.
    if (Control->isWindow())
        Control->setParent(Host, Control->windowFlags());
    else
        Control->setParent(Host);
}

void returnControl(QWidget* Control)
{
    if (!isBorrowed(Control))
        return;
    Record& stored = records()[Control];
    const Record r = stored;
    // A control that came from a window (or from nowhere) has a home as long as it lives; one whose old
    // parent is gone or going stays with the host, which frees it.
    const bool homeGone = r.homeGone || (r.hadParent && !r.oldParent);
    stored.borrowed = false;
    stored.oldParent = nullptr;
    unwatchHome(stored);
    if (r.madeByBorrow)
        dropRecord(Control);
    if (homeGone)
        return;
    const bool shown = Control->isVisible();
    QWidget* parent = r.oldParent.data();
    Control->setParent(parent, r.flags);
    if (parent && r.spliceBefore && r.spliceBefore->parent() == parent) {
        if (auto* before = qobject_cast<QWidget*>(r.spliceBefore.data()))
            Control->stackUnder(before);
    }
    if (parent)
        putBack(Control, r.slot);
    if (r.hasAlign)
        SetPropValue(Control, QStringLiteral("Align"), r.align);
    // A window keeps its place and size and shows as it does now (it was moved or resized while lent,
    // perhaps by the user); a control gets its old geometry and visibility.
    if (Control->isWindow()) {
        Control->setVisible(shown);
        return;
    }
    Control->setGeometry(r.geometry);
    Control->setVisible(!r.hidden);
}

bool isBorrowed(const QWidget* Control)
{
    const Record* r = Control ? recordOf(Control) : nullptr;
    return r && r->borrowed;
}

void setRecordedOwner(QObject* Obj, QObject* Owner)
{
    if (!Obj)
        return;
    Record& r = ensureRecord(Obj);
    QObject::disconnect(r.ownerConnection);
    r.owner = Owner;
    r.spliceParent = Owner;
    r.spliceBefore = nullptr;
    if (Owner && !Owner->isWidgetType())
        r.ownerConnection = QObject::connect(Owner, &QObject::destroyed, Obj, [Obj] { delete Obj; });
}

} // namespace ui
