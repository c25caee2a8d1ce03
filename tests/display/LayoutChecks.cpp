#include "LayoutChecks.h"

#include "QOFormHeader.h"

#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <climits>

namespace display_checks {

namespace {

// Qt's own English texts of buttons and standard dialogs (mnemonics removed).
const QSet<QString>& englishTexts()
{
    static const QSet<QString> texts = {
        "OK",          "Cancel",         "Yes",           "No",           "Yes to All",      "No to All",
        "Apply",       "Close",          "Save",          "Save All",     "Open",            "Discard",
        "Don't Save",  "Close without Saving", "Abort",   "Retry",        "Ignore",          "Help",
        "Reset",       "Restore Defaults", "Choose",      "Look in:",     "File name:",      "Files of type:",
        "Directory:",  "Folder:",        "Back",          "Forward",      "Parent Directory", "Create New Folder",
        "List View",   "Detail View",    "Find Directory", "Name",        "Size",            "Type",
        "Date Modified", "Computer",     "New Folder",    "Show hidden files", "Select All", "Undo",
        "Redo",        "Cut",            "Copy",          "Paste",        "Delete",          "Rename",
        "Save As",     "Select Folder",  "Select a directory", "Show Details...", "Hide Details...",
    };
    return texts;
}

QString plain(const QString& Text)
{
    QString s = Text;
    s.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
    return s.trimmed();
}

bool shows(const QWidget* Widget)
{
    return Widget->isVisible() && Widget->width() > 0 && Widget->height() > 0;
}

// The visible widgets of Window (not those of other windows it parents).
QList<QWidget*> visibleWidgets(QWidget* Window)
{
    QList<QWidget*> result;
    for (QWidget* w : Window->findChildren<QWidget*>())
        if (w->window() == Window && shows(w))
            result << w;
    return result;
}

// A text that was shortened on purpose: an ellipsis in it and the whole text in the tooltip.
bool elidedWithTooltip(const QString& Shown, const QString& ToolTip)
{
    return Shown.contains(QChar(0x2026)) && !ToolTip.isEmpty() && !ToolTip.contains(QChar(0x2026));
}

QString size(const QSize& Size)
{
    return QStringLiteral("%1x%2").arg(Size.width()).arg(Size.height());
}

QString cutFault(const QWidget* Widget, const QString& Text, const QSize& Needed, const QSize& Room)
{
    return QStringLiteral("%1: \"%2\" needs %3, has %4").arg(describe(Widget), Text, size(Needed), size(Room));
}

void labelFaults(QLabel* Label, QStringList& Faults)
{
    const QString text = Label->text();
    if (text.isEmpty() || !Label->pixmap().isNull() || elidedWithTooltip(text, Label->toolTip()))
        return;
    const int margin = Label->margin();
    QRect room = Label->contentsRect().adjusted(margin, margin, -margin, -margin);
    if (Label->indent() > 0)
        room.adjust(Label->indent(), 0, 0, 0);
    const bool rich =
        Label->textFormat() == Qt::RichText || (Label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QSize needed;
    if (rich) {
        QTextDocument doc;
        doc.setDocumentMargin(0);
        doc.setDefaultFont(Label->font());
        doc.setHtml(text);
        if (Label->wordWrap()) {
            doc.setTextWidth(room.width());
            needed = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
        } else {
            needed = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
        }
    } else {
        const QFontMetrics fm(Label->font());
        int flags = Qt::TextExpandTabs | Qt::TextShowMnemonic;
        if (Label->wordWrap())
            flags |= Qt::TextWordWrap;
        const int width = Label->wordWrap() ? room.width() : INT_MAX / 4;
        needed = fm.boundingRect(QRect(0, 0, width, INT_MAX / 4), flags, text).size();
    }
    if (needed.width() > room.width() || needed.height() > room.height())
        Faults << cutFault(Label, text, needed, room.size());
}

QSize textSize(const QWidget* Widget, const QString& Text)
{
    return QFontMetrics(Widget->font()).size(Qt::TextShowMnemonic, Text);
}

// A push button's text keeps a margin of kButtonTextMargin pixels to each side of the style's contents
// rectangle (the program's buttons keep as much, TButton in platform/ui), its picture counted with it.
constexpr int kButtonTextMargin = 6;

void pushButtonFaults(QPushButton* Button, QStringList& Faults)
{
    if (Button->text().isEmpty())
        return;
    QStyleOptionButton opt;
    opt.initFrom(Button);
    opt.text = Button->text();
    opt.icon = Button->icon();
    opt.iconSize = Button->iconSize();
    if (Button->isFlat())
        opt.features |= QStyleOptionButton::Flat;
    if (Button->menu())
        opt.features |= QStyleOptionButton::HasMenu;
    if (Button->isDefault())
        opt.features |= QStyleOptionButton::DefaultButton;
    const QRect room = Button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, Button);
    QSize needed = textSize(Button, Button->text());
    if (!Button->icon().isNull())
        needed.rwidth() += Button->iconSize().width() + 4;
    if (Button->menu())
        needed.rwidth() += Button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, Button);
    needed.rwidth() += 2 * kButtonTextMargin;
    if (needed.width() > room.width() || needed.height() > room.height())
        Faults << cutFault(Button, Button->text(), needed, room.size());
}

void checkButtonFaults(QAbstractButton* Button, QStyle::SubElement Contents, QStringList& Faults)
{
    if (Button->text().isEmpty())
        return;
    QStyleOptionButton opt;
    opt.initFrom(Button);
    opt.text = Button->text();
    opt.icon = Button->icon();
    opt.iconSize = Button->iconSize();
    const QRect room = Button->style()->subElementRect(Contents, &opt, Button);
    QSize needed = textSize(Button, Button->text());
    if (!Button->icon().isNull())
        needed.rwidth() += Button->iconSize().width() + 4;
    if (needed.width() > room.width() || needed.height() > room.height() + 2)
        Faults << cutFault(Button, Button->text(), needed, room.size());
}

void toolButtonFaults(QToolButton* Button, QStringList& Faults)
{
    const bool textShown = !Button->text().isEmpty() && Button->toolButtonStyle() != Qt::ToolButtonIconOnly &&
                           (Button->toolButtonStyle() != Qt::ToolButtonFollowStyle);
    if (!textShown || Button->arrowType() != Qt::NoArrow)
        return;
    const QSize hint = Button->sizeHint();
    if (hint.width() > Button->width() || textSize(Button, Button->text()).height() > Button->height())
        Faults << cutFault(Button, Button->text(), hint, Button->size());
}

void groupBoxFaults(QGroupBox* Box, QStringList& Faults)
{
    if (Box->title().isEmpty())
        return;
    QStyleOptionGroupBox opt;
    opt.initFrom(Box);
    opt.text = Box->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = Box->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (Box->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (Box->isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    const QRect label = Box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, Box);
    const QSize needed = textSize(Box, Box->title());
    if (!Box->rect().contains(label) || label.width() < needed.width())
        Faults << cutFault(Box, Box->title(), needed, label.intersected(Box->rect()).size());
}

void tabBarFaults(QTabBar* Bar, QStringList& Faults)
{
    const int hspace = Bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, Bar);
    for (int i = 0; i < Bar->count(); ++i) {
        if (!Bar->isTabVisible(i) || Bar->tabText(i).isEmpty())
            continue;
        const QRect tab = Bar->tabRect(i);
        const QString text = Bar->tabText(i);
        if (elidedWithTooltip(text, Bar->tabToolTip(i)))
            continue;
        QSize needed = textSize(Bar, text);
        needed.rwidth() += hspace;
        if (!Bar->rect().contains(tab) || tab.width() < needed.width())
            Faults << cutFault(Bar, text, needed, tab.intersected(Bar->rect()).size());
    }
}

void headerFaults(QHeaderView* Header, QStringList& Faults)
{
    const QAbstractItemModel* model = Header->model();
    if (!model || Header->orientation() != Qt::Horizontal)
        return;
    const int margin = Header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Header);
    for (int logical = 0; logical < Header->count(); ++logical) {
        if (Header->isSectionHidden(logical) || Header->sectionSize(logical) <= 0)
            continue;
        const int at = Header->sectionViewportPosition(logical);
        if (at >= Header->width() || at + Header->sectionSize(logical) <= 0)
            continue; // scrolled out of sight
        const QString text = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty() ||
            elidedWithTooltip(text, model->headerData(logical, Qt::Horizontal, Qt::ToolTipRole).toString()))
            continue;
        QFont font = Header->font();
        if (const QVariant f = model->headerData(logical, Qt::Horizontal, Qt::FontRole); f.canConvert<QFont>())
            font = f.value<QFont>();
        const QFontMetrics fm(font);
        QSize needed(fm.horizontalAdvance(text) + 2 * margin, fm.height());
        if (Header->isSortIndicatorShown() && Header->sortIndicatorSection() == logical)
            needed.rwidth() += Header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, Header);
        const QSize room(Header->sectionSize(logical), Header->height());
        if (needed.width() > room.width() || needed.height() > room.height())
            Faults << cutFault(Header, text, needed, room);
    }
}

// The title of a form's header, painted from 10 pixels on (further with a picture or a marker).
void formHeaderFaults(TQOFormHeader* Header, QStringList& Faults)
{
    const QSize needed = QFontMetrics(Header->TitleFont().ToQFont()).size(Qt::TextSingleLine, Header->Title());
    const QSize room(Header->width() - 10, Header->height());
    if (!Header->Title().isEmpty() && (needed.width() > room.width() || needed.height() > room.height()))
        Faults << cutFault(Header, Header->Title(), needed, room);
}

// The text of a cell the view shows cut must come whole as the cell's tooltip.
void cellFaults(QTableView* View, QStringList& Faults)
{
    const QAbstractItemModel* model = View->model();
    if (!model || !View->viewport()->isVisible())
        return;
    if (View->horizontalScrollBar()->isVisible())
        Faults << QStringLiteral("%1: the columns do not fit the window (a horizontal scroll bar shows)")
                      .arg(describe(View));
    const QFontMetrics fm(View->font());
    const QRect viewport = View->viewport()->rect();
    for (int row = 0; row < model->rowCount(); ++row) {
        const int y = View->rowViewportPosition(row);
        if (y < 0 || y >= viewport.height())
            continue;
        for (int column = 0; column < model->columnCount(); ++column) {
            if (View->isColumnHidden(column))
                continue;
            const QModelIndex index = model->index(row, column);
            const QRect cell = View->visualRect(index);
            if (!viewport.intersects(cell))
                continue;
            const QString text = model->data(index, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            // The room a cell's text gets: the cell less two pixels each side and its grid line.
            const QRect room = cell.adjusted(2, 1, -2, -1);
            const bool wrap = View->wordWrap();
            const QRect needed = fm.boundingRect(QRect(0, 0, wrap ? room.width() : INT_MAX / 4, INT_MAX / 4),
                                                 wrap ? Qt::TextWordWrap : Qt::TextSingleLine, text);
            const bool cut = needed.width() > room.width() || (wrap && needed.height() > room.height());
            if (!cut)
                continue;
            // A marker tooltip first: what the cell shows replaces it, a cell that shows none leaves it.
            const QPoint at = cell.center();
            const QPoint global = View->viewport()->mapToGlobal(at);
            const QString marker = QStringLiteral("\u2063sınama\u2063");
            QToolTip::showText(global, marker, View->viewport());
            QHelpEvent help(QEvent::ToolTip, at, global);
            QApplication::sendEvent(View->viewport(), &help);
            const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
            QToolTip::hideText();
            if (tip != text)
                Faults << QStringLiteral("%1: cell %2,%3 \"%4\" is cut (%5x%6 in %7x%8 at %9,%10) and its tooltip "
                                         "is \"%11\"")
                              .arg(describe(View))
                              .arg(row)
                              .arg(column)
                              .arg(text.left(60))
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(room.width())
                              .arg(room.height())
                              .arg(cell.x())
                              .arg(cell.y())
                              .arg(tip.left(60));
        }
    }
}

void comboFaults(QComboBox* Combo, QStringList& Faults)
{
    if (Combo->isEditable() || Combo->count() == 0)
        return;
    // A file dialog's "look in" list shows the folders above where it opened: their length depends on where
    // the tests run (a deep checkout shows a longer path), not on the form.
    if (Combo->objectName() == QLatin1String("lookInCombo") && qobject_cast<QFileDialog*>(Combo->window()))
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(Combo);
    opt.editable = false;
    opt.frame = Combo->hasFrame();
    opt.currentText = Combo->currentText();
    opt.subControls = QStyle::SC_All;
    const QRect field = Combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, Combo);
    const QSize current = textSize(Combo, Combo->currentText());
    if (current.width() > field.width() - 2 || current.height() > field.height())
        Faults << cutFault(Combo, Combo->currentText(), current, field.size());
    // The open list: every item whole.
    Combo->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = Combo->view();
    const int room = list->viewport()->width();
    const int margin = 2 * (Combo->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int i = 0; i < Combo->count(); ++i) {
        const QString text = Combo->itemText(i);
        const int needed = QFontMetrics(list->font()).horizontalAdvance(text) + margin;
        if (needed > room)
            Faults << QStringLiteral("%1: list item \"%2\" needs %3 pixels, the open list has %4")
                          .arg(describe(Combo), text)
                          .arg(needed)
                          .arg(room);
    }
    Combo->hidePopup();
    QApplication::processEvents();
}

// Controls whose children Qt places itself: their parts are not checked as controls of the form. A plain
// scroll area's page is the form's own (its controls are checked; Qt places only the page itself).
bool qtComposite(const QWidget* Widget)
{
    return qobject_cast<const QComboBox*>(Widget) || qobject_cast<const QAbstractSpinBox*>(Widget) ||
           qobject_cast<const QLineEdit*>(Widget) || qobject_cast<const QTabBar*>(Widget) ||
           (qobject_cast<const QAbstractScrollArea*>(Widget) && !qobject_cast<const QScrollArea*>(Widget)) ||
           qobject_cast<const QScrollBar*>(Widget) ||
           qobject_cast<const QMenuBar*>(Widget) || qobject_cast<const QAbstractButton*>(Widget);
}

bool placedByForm(const QWidget* Widget)
{
    for (const QWidget* p = Widget->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qtComposite(p))
            return false;
    if (const QWidget* p = Widget->parentWidget(); p && qtComposite(p))
        return false;
    return !qobject_cast<const QSizeGrip*>(Widget);
}

// A scroll area's page may be larger than the area: it scrolls.
bool scrolledPage(const QWidget* Widget)
{
    const QWidget* parent = Widget->parentWidget();
    return parent && parent->objectName() == QLatin1String("qt_scrollarea_viewport");
}

} // namespace

QString describe(const QWidget* Widget)
{
    QStringList names;
    for (const QWidget* w = Widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!w->objectName().isEmpty() || w == Widget)
            names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                    : w->objectName());
    return QStringLiteral("%1 (%2)").arg(names.join(u'/'), QString::fromLatin1(Widget->metaObject()->className()));
}

QStringList textFaults(QWidget* Window)
{
    QStringList faults;
    for (QWidget* w : visibleWidgets(Window)) {
        if (auto* label = qobject_cast<QLabel*>(w))
            labelFaults(label, faults);
        else if (auto* push = qobject_cast<QPushButton*>(w))
            pushButtonFaults(push, faults);
        else if (auto* check = qobject_cast<QCheckBox*>(w))
            checkButtonFaults(check, QStyle::SE_CheckBoxContents, faults);
        else if (auto* radio = qobject_cast<QRadioButton*>(w))
            checkButtonFaults(radio, QStyle::SE_RadioButtonContents, faults);
        else if (auto* tool = qobject_cast<QToolButton*>(w))
            toolButtonFaults(tool, faults);
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            groupBoxFaults(box, faults);
        else if (auto* bar = qobject_cast<QTabBar*>(w))
            tabBarFaults(bar, faults);
        else if (auto* header = qobject_cast<QHeaderView*>(w))
            headerFaults(header, faults);
        else if (auto* table = qobject_cast<QTableView*>(w))
            cellFaults(table, faults);
        else if (auto* formHeader = qobject_cast<TQOFormHeader*>(w))
            formHeaderFaults(formHeader, faults);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            comboFaults(combo, faults);
    }
    return faults;
}

QStringList placementFaults(QWidget* Window)
{
    QStringList faults;
    const QList<QWidget*> widgets = visibleWidgets(Window);
    for (QWidget* w : widgets) {
        if (!placedByForm(w))
            continue;
        QWidget* parent = w->parentWidget();
        // A page wider or taller than its scroll area where that one cannot scroll is cut.
        if (auto* area = scrolledPage(w) ? qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
            area && ((area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && w->width() > parent->width()) ||
                     (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && w->height() > parent->height())))
            faults << QStringLiteral("%1: %2 is cut by its scroll area's %3")
                          .arg(describe(w), size(w->size()), size(parent->size()));
        if (!scrolledPage(w) && !parent->rect().contains(w->geometry()))
            faults << QStringLiteral("%1: at %2,%3 %4 lies outside its parent's %5")
                          .arg(describe(w))
                          .arg(w->x())
                          .arg(w->y())
                          .arg(size(w->size()), size(parent->size()));
        for (QWidget* sibling : widgets) {
            if (sibling == w || sibling->parentWidget() != parent || !placedByForm(sibling) || sibling < w)
                continue;
            if (w->geometry().intersects(sibling->geometry()))
                faults << QStringLiteral("%1 overlaps %2").arg(describe(w), describe(sibling));
        }
    }
    return faults;
}

QStringList buttonFaults(QWidget* Window)
{
    QStringList faults;
    for (QWidget* w : visibleWidgets(Window)) {
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (!button || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || !placedByForm(w))
            continue;
        bool textShown = !button->text().trimmed().isEmpty();
        bool pictureShown = !button->icon().isNull() && !button->icon().pixmap(button->iconSize()).isNull();
        if (auto* tool = qobject_cast<QToolButton*>(w)) {
            textShown = textShown && tool->toolButtonStyle() != Qt::ToolButtonIconOnly;
            pictureShown = (pictureShown && tool->toolButtonStyle() != Qt::ToolButtonTextOnly) ||
                           tool->arrowType() != Qt::NoArrow;
        }
        if (!textShown && !pictureShown)
            faults << QStringLiteral("%1 shows neither a text nor a picture").arg(describe(button));
    }
    return faults;
}

QStringList sizeFaults(QWidget* Window)
{
    QStringList faults;
    QSize minimum = Window->minimumSizeHint();
    if (QLayout* layout = Window->layout())
        minimum = minimum.expandedTo(layout->totalMinimumSize());
    if (minimum.isValid() && (Window->width() < minimum.width() || Window->height() < minimum.height()))
        faults << QStringLiteral("%1: the window is %2, its layout needs at least %3")
                      .arg(describe(Window), size(Window->size()), size(minimum));
    return faults;
}

QStringList screenFaults(QWidget* Window)
{
    QStringList faults;
    const QScreen* screen = Window->screen();
    if (!screen)
        return faults;
    const QRect area = screen->availableGeometry();
    const QRect frame = Window->frameGeometry();
    if (area.contains(frame))
        return faults;
    faults << QStringLiteral("%1: the window at %2,%3 %4 does not fit the screen's available %5 at %6,%7")
                  .arg(describe(Window))
                  .arg(frame.x())
                  .arg(frame.y())
                  .arg(size(frame.size()), size(area.size()))
                  .arg(area.x())
                  .arg(area.y());
    // The controls a user cannot reach: what shows of them (inside every parent) lies beyond the screen. A
    // container is named through the controls it holds.
    const QList<QWidget*> widgets = visibleWidgets(Window);
    QSet<const QWidget*> containers;
    for (QWidget* w : widgets)
        if (placedByForm(w) && w->parentWidget())
            containers.insert(w->parentWidget());
    for (QWidget* w : widgets) {
        if (!placedByForm(w) || containers.contains(w))
            continue;
        QRect shown = w->rect();
        for (const QWidget* c = w; c && c != Window; c = c->parentWidget()) {
            shown = shown.translated(c->pos()).intersected(c->parentWidget()->rect());
            if (shown.isEmpty())
                break;
        }
        if (shown.isEmpty())
            continue;
        const QRect global(Window->mapToGlobal(shown.topLeft()), shown.size());
        if (!area.contains(global))
            faults << QStringLiteral("%1: at %2,%3 %4 on the screen lies outside its available area")
                          .arg(describe(w))
                          .arg(global.x())
                          .arg(global.y())
                          .arg(size(global.size()));
    }
    return faults;
}

QStringList languageFaults(QWidget* Window)
{
    QStringList faults;
    const auto check = [&faults](const QWidget* Widget, const QString& Text) {
        if (englishTexts().contains(plain(Text)))
            faults << QStringLiteral("%1 shows the English \"%2\"").arg(describe(Widget), Text);
    };
    check(Window, Window->windowTitle());
    for (QWidget* w : visibleWidgets(Window)) {
        if (auto* label = qobject_cast<QLabel*>(w))
            check(w, label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            check(w, button->text());
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            check(w, box->title());
        else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                check(w, bar->tabText(i));
        } else if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model()) {
            for (int i = 0; i < header->count(); ++i)
                check(w, header->model()->headerData(i, header->orientation()).toString());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                check(w, combo->itemText(i));
        }
    }
    return faults;
}

namespace {

// What a control shows of Geometry: a label taller than its text shows the text where its alignment puts it.
QRect shownPart(const QWidget* Control, const QRect& Geometry)
{
    const auto* label = qobject_cast<const QLabel*>(Control);
    if (!label || label->text().isEmpty())
        return Geometry;
    const int text = std::min(Geometry.height(), label->sizeHint().height());
    const Qt::Alignment alignment = label->alignment();
    QRect shown = Geometry;
    if (alignment & Qt::AlignBottom)
        shown.setTop(Geometry.bottom() + 1 - text);
    else if (alignment & Qt::AlignTop)
        shown.setHeight(text);
    else // vertically centred, the default
        shown = QRect(Geometry.left(), Geometry.top() + (Geometry.height() - text) / 2, Geometry.width(), text);
    return shown;
}

// The room above Control in Geometry (its parent's coordinates): to the bottom of the nearest sibling above it
// that shares some of its columns, or to the parent's top; labels count where their text shows.
int roomAbove(const QWidget* Control, const QRect& Geometry, const Places& Where)
{
    const QRect control = shownPart(Control, Geometry);
    int above = 0;
    for (auto it = Where.cbegin(); it != Where.cend(); ++it) {
        const QWidget* other = it.key();
        if (other == Control || other->parentWidget() != Control->parentWidget())
            continue;
        const QRect r = shownPart(other, it.value());
        if (r.bottom() < control.top() && r.left() <= control.right() && r.right() >= control.left())
            above = std::max(above, r.bottom() + 1);
    }
    return control.top() - above;
}

} // namespace

Places placesOf(QWidget* Window)
{
    Places places;
    for (QWidget* w : visibleWidgets(Window))
        if (placedByForm(w) && !scrolledPage(w))
            places.insert(w, w->geometry());
    return places;
}

QStringList arrangementFaults(QWidget* Window, const Places& Before)
{
    QStringList faults;
    const Places now = placesOf(Window);
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const QWidget* w = it.key();
        const auto before = Before.constFind(w);
        if (before == Before.cend())
            continue;
        const int was = roomAbove(w, before.value(), Before);
        const int is = roomAbove(w, it.value(), now);
        const bool grew = !qobject_cast<const QLabel*>(w) && it.value().height() > before.value().height();
        if (is - was > kDriftLimit && !grew)
            faults << QStringLiteral("%1: %2 pixels above it at the window's normal size, %3 enlarged")
                          .arg(describe(w))
                          .arg(was)
                          .arg(is);
    }
    return faults;
}

QStringList faultsOf(QWidget* Window)
{
    return screenFaults(Window) + sizeFaults(Window) + placementFaults(Window) + buttonFaults(Window) +
           textFaults(Window) + languageFaults(Window);
}

QStringList missingControls(QWidget* Window, const QStringList& Names)
{
    QStringList faults;
    for (const QString& name : Names) {
        QWidget* found = nullptr;
        for (QWidget* w : Window->findChildren<QWidget*>())
            if (w->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                found = w;
                break;
            }
        if (!found)
            faults << QStringLiteral("%1: no control %2").arg(describe(Window), name);
        else if (!shows(found))
            faults << QStringLiteral("%1 is not shown (%2, %3)")
                          .arg(describe(found),
                               found->isVisible() ? QStringLiteral("visible") : QStringLiteral("hidden"),
                               size(found->size()));
    }
    return faults;
}

} // namespace display_checks
