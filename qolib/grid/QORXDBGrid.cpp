#include "QORXDBGrid.h"

#include "DataSet.h"
#include "DataSetWalk.h"
#include "DataSource.h"
#include "Field.h"
#include "QODG_FindDialogU.h"
#include "QoGenelU.h"

#include "DataSourceModel.h"
#include "Menus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <numeric>
#include <vector>

namespace {

// A text field this long holds messages, paths or descriptions: its column takes what width remains, and
// gives up room first, down to a readable width.
constexpr int kLongTextSize = 100;
constexpr int kLongTextReadable = 120;
// The room a cell's text needs besides the text: two pixels on each side and the grid line.
constexpr int kCellExtra = 5;
// The rows read for the widths of the texts.
constexpr int kRowsMeasured = 200;

// Takes up to Amount pixels from the columns Which of Widths, the widest first: every one of them wider
// than a cap is cut to it (never below its Minimum), with the cap as high as the amount allows. Returns
// the part of Amount that could not be taken.
int narrowColumns(std::vector<int>& Widths, const std::vector<int>& Minimum, const std::vector<std::size_t>& Which,
                  int Amount)
{
    const auto capped = [&](int Cap) {
        int sum = 0;
        for (std::size_t i : Which)
            sum += std::max(Minimum[i], std::min(Widths[i], Cap));
        return sum;
    };
    int widest = 0;
    for (std::size_t i : Which)
        widest = std::max(widest, Widths[i]);
    const int current = capped(widest);
    const int target = std::max(current - Amount, capped(0));
    int low = 0, high = widest; // the highest cap whose columns fit the target (a cap of 0 always does)
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (capped(middle) <= target)
            low = middle;
        else
            high = middle - 1;
    }
    const int given = current - target;
    int spare = target - capped(low); // what the cap leaves: a pixel more for the columns it cut
    for (std::size_t i : Which) {
        const int width = std::max(Minimum[i], std::min(Widths[i], low));
        const int extra = width < Widths[i] && spare > 0 ? 1 : 0;
        spare -= extra;
        Widths[i] = width + extra;
    }
    return Amount - given;
}

// The narrowest width at which Text wraps onto no more than Lines lines of Metrics, its words whole.
int wrappedWidth(const QFontMetrics& Metrics, const QString& Text, int Lines)
{
    const int single = Metrics.horizontalAdvance(Text);
    if (Lines <= 1 || single == 0)
        return single;
    const auto fits = [&](int Width) {
        const QRect shown = Metrics.boundingRect(QRect(0, 0, Width, INT_MAX / 4), Qt::TextWordWrap, Text);
        return shown.width() <= Width && shown.height() <= Lines * Metrics.lineSpacing();
    };
    int low = single / Lines, high = single; // high always fits
    while (low < high) {
        const int middle = (low + high) / 2;
        if (fits(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return high;
}

// The room the widest of Texts needs wrapped onto Lines lines (the texts' own widths in Singles).
int widestWrapped(const QFontMetrics& Metrics, std::vector<std::pair<int, QString>> Texts, int Lines)
{
    std::sort(Texts.begin(), Texts.end(), [](const auto& A, const auto& B) { return A.first > B.first; });
    int widest = 0;
    for (const auto& [single, text] : Texts) {
        if (single <= widest)
            break; // this text and the rest fit a single line of the room already found
        widest = std::max(widest, wrappedWidth(Metrics, text, Lines));
    }
    return widest;
}

bool longText(const TField* Field)
{
    switch (Field->DataType()) {
    case ftMemo:
    case ftWideMemo:
    case ftBlob:
        return true;
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
        return Field->Size() >= kLongTextSize;
    default:
        return false;
    }
}

} // namespace

TQORXDBGrid::TQORXDBGrid(QWidget* AOwner)
    : TJvDBGrid(AOwner), FDetailGrids(new TDetailGrids(this)), FQo_Sorter(new TQoDBGridSorter(this)),
      FQoSumColl(new TQo_SummaryFooterCollection(this))
{
    // The visible width changes with the grid's size and with its vertical scroll bar.
    viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!FFitting && (QApplication::mouseButtons() & Qt::LeftButton))
            FAutoFitColumns = false; // the user's own width from now on
    });
    if (QAbstractButton* corner = cornerButton())
        corner->installEventFilter(this);
    if (TQoRxDBGridPopup* popup = TQoRxDBGridPopup::Default(); popup && popup->PopupMenu())
        ui::SetPopupMenu(this, popup->PopupMenu());
    createEditors();
}

TQORXDBGrid::~TQORXDBGrid()
{
    if (TQODG_FindDialogF* find = TQODG_FindDialogF::Instance(); find && find->DBGrid == this) {
        find->IsStop = true;
        find->Close();
        // Qt-parented to this grid's window, the dialog would go with it.
        find->setParent(nullptr);
        // Forgotten now, not once the QObject part goes: what this grid's children free meanwhile (an
        // option form it owns, with grids of its own) must not see a half-freed grid as the dialog's.
        find->DBGrid = nullptr;
    }
    RestoreFloatField();
    delete FSummaryFooter; // gives the dataset its events back and keeps the cells' choices
    FSummaryFooter = nullptr;
    FDatasetBeforeClose.giveBack(FHookedDataSet ? &FHookedDataSet->BeforeClose : nullptr);
    FOldDataChange.giveBack(FHookedDataSource ? &FHookedDataSource->OnDataChange : nullptr);
}

void TQORXDBGrid::Loaded()
{
    if (LoadedComplated)
        return;
    TDataSource* source = DataSource();
    TDataSet* ds = DataSet();
    // Another grid on the same dataset may have taken its before-close handler over already.
    if (source && ds && !FDatasetBeforeClose.isTakenOver(ds->BeforeClose)) {
        FHookedDataSet = ds;
        FDatasetBeforeClose.install(ds->BeforeClose, [this](TDataSet* DataSet) {
            SetSelectedFilterCode();
            unbindEditors();
            FDatasetBeforeClose.callKept(DataSet);
            if (FSummaryFooter)
                FSummaryFooter->CloseDataSet();
        });
    }
    LoadedComplated = true;
    LayoutChanged();
    if (source) {
        FHookedDataSource = source;
        FOldDataChange.install(source->OnDataChange, [this](QObject* Sender, TField* Field) {
            try {
                FOldDataChange.callKept(Sender, Field);
                SummaryFooterDataChange();
            } catch (...) {
                // The form's handler must not break the grid's painting and scrolling.
            }
        });
    }
    if (FSummaryFooter && FSummaryFooterVisible)
        FSummaryFooter->HoldDataSetEvents();
}

QString TQORXDBGrid::GetTanim() const
{
    return QStringLiteral("Veri tablosu: bir veri kaynağının kayıtlarını kendi sütunlarıyla gösterir.");
}

void TQORXDBGrid::SetHideScroll(bool Value)
{
    FHideScroll = Value;
    const Qt::ScrollBarPolicy policy = Value ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setVerticalScrollBarPolicy(policy);
    setHorizontalScrollBarPolicy(policy);
}

void TQORXDBGrid::SetQoGenel1(QObject* Value)
{
    FQoGenel = Value;
    RaporGridSakla2();
    ReadTabOrderFile();
    if (auto* genel = qobject_cast<TQoGenelCmp*>(Value); genel && FSummaryFooter)
        for (TQoFooterCalcEdit* cell : FSummaryFooter->CalcEditList)
            cell->Button()->setToolTip(genel->_(cell->Button()->toolTip()));
}

bool TQORXDBGrid::GetUserColVisible(const QString&) const
{
    return true;
}

QString TQORXDBGrid::GetSelectedFilterCode(const QString& FilterGroup) const
{
    if (DataSource() && DataSet() && FilterGroup == FFilterGroup && !FFieldOrigin.trimmed().isEmpty())
        return LastFilterCode;
    return {};
}

void TQORXDBGrid::GetExportCellParams(TField* Field, TFontRecord& AFont, TColor& Background)
{
    GetCellParams(Field, AFont, Background, false);
}

void TQORXDBGrid::GetCellParams(TField* Field, TFontRecord& AFont, TColor& Background, bool Highlight)
{
    TDataSet* ds = DataSet();
    // Outside painting (PaintingRecNo 0) the record is the one the dataset stands on.
    const int recNo = !ds ? 0 : PaintingRecNo() > 0 ? PaintingRecNo() : ds->RecNo();
    if (FQo_AlternateColor != clNone && ds && !OnGetCellParams && recNo % 2 == 1 &&
        (Background == clWhite || Background == clWindow))
        Background = FQo_AlternateColor;
    if (Highlight) {
        Background = clHighlight;
        AFont.Color = clHighlightText;
    }
    TJvDBGrid::GetCellParams(Field, AFont, Background, Highlight);
}

void TQORXDBGrid::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    const bool ctrl = Shift & Qt::ControlModifier;
    if (Key == Qt::Key_End && ctrl && !FKeyVK_END) {
        Key = 0;
        return;
    }
    if (editorKeyDown(Key, Shift))
        return;
    TDataSet* ds = DataSet();
    TField* field = SelectedField();
    if (Key == Qt::Key_C && (Shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) ==
                                Qt::ControlModifier) {
        if (ds && ds->Active() && field) {
            const QString text = field->DisplayText();
            if (!text.trimmed().isEmpty())
                QApplication::clipboard()->setText(text);
        }
    } else if (ctrl && (Shift & Qt::KeypadModifier) && (Key == Qt::Key_Minus || Key == Qt::Key_Plus)) {
        if (ReadOnly() && ds && ds->Active() && ds->State() != dsEdit && ds->State() != dsInsert && field) {
            if (Key == Qt::Key_Minus) {
                if (TColumn* column = Columns()->Items(SelectedIndex()))
                    column->SetWidth(50);
            } else {
                FitColumnWidths();
            }
            Key = 0;
            return;
        }
    }
    TJvDBGrid::KeyDown(Key, Shift);
}

void TQORXDBGrid::FitColumnWidths()
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    const ui::DataSetWalk walk(ds);
    const int count = Columns()->Count();
    std::vector<int> widest(count, 0);
    for (int i = 0; i < count; ++i) {
        TColumn* column = Columns()->Items(i);
        if (column->Field())
            widest[i] = ui::TextWidth(column->Title()->Caption(), column->Title()->Font()) + 5;
    }
    const int recNo = ds->RecNo();
    ds->SetRecNo(recNo <= 50 ? 1 : recNo - 50);
    for (int row = 0; row < 100 && !ds->Eof(); ++row) {
        for (int i = 0; i < count; ++i) {
            TColumn* column = Columns()->Items(i);
            if (TField* field = column->Field())
                widest[i] = std::max(widest[i], ui::TextWidth(field->DisplayText(), column->Font()));
        }
        ds->Next();
    }
    Columns()->BeginUpdate();
    for (int i = 0; i < count; ++i)
        Columns()->Items(i)->SetWidth(widest[i] + 3);
    Columns()->EndUpdate();
}

void TQORXDBGrid::LinkActive(bool Value)
{
    TJvDBGrid::LinkActive(Value);
    if (Value) {
        linkSorter();
        queueFit();
    }
}

bool TQORXDBGrid::eventFilter(QObject* Watched, QEvent* Event)
{
    if (auto* corner = qobject_cast<QAbstractButton*>(Watched); corner && corner->parent() == this)
        return cornerEvent(corner, Event);
    if (Watched == viewport() && Event->type() == QEvent::Resize)
        queueFit();
    return TJvDBGrid::eventFilter(Watched, Event);
}

void TQORXDBGrid::queueFit()
{
    if (!FAutoFitColumns || FFitQueued)
        return;
    FFitQueued = true;
    QTimer::singleShot(0, this, [this] {
        FFitQueued = false;
        if (FAutoFitColumns)
            FitColumnsToWindow();
    });
}

void TQORXDBGrid::FitColumnsToWindow()
{
    auto* source = dynamic_cast<db::DataSourceModel*>(model());
    TDataSet* ds = DataSet();
    if (!source || !ds || !ds->Active())
        return;
    QHeaderView* header = horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // One-line cells shorten a path to its file or folder name (ui::ElideText): in such a grid a path
    // column needs no more than that name, and the widest long text column (the messages) takes what the
    // others leave.
    const bool oneLine = !WordWrap();
    struct Shown {
        int Section;
        int Title; // the room of the title
        int Need;  // the room of the title and the widest text
        int Name;  // the room of the paths' file or folder names, with the title (0: no path)
        bool Long;
    };
    std::vector<Shown> shown;
    const int rows = std::min(source->rowCount(), kRowsMeasured);
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        TField* field = source->fieldAt(section);
        if (header->isSectionHidden(section) || !field)
            continue;
        QFont titleFont = header->font();
        if (const QVariant f = source->headerData(section, Qt::Horizontal, Qt::FontRole); f.canConvert<QFont>())
            titleFont = f.value<QFont>();
        const QString title = source->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        const int titleRoom = QFontMetrics(titleFont).horizontalAdvance(title) + 2 * margin + 2;
        int need = titleRoom;
        int name = 0;
        QFont cellFont = font();
        for (int i = 0; i < Columns()->Count(); ++i)
            if (Columns()->Items(i)->Field() == field)
                cellFont = Columns()->Items(i)->Font().ToQFont();
        const QFontMetrics cells(cellFont);
        // Wrapped rows: a column of short texts needs only the room that shows its texts on the rows' lines.
        const int lines = oneLine ? 1 : std::max(1, (RowsHeight() - 2) / std::max(1, cells.lineSpacing()));
        const bool wraps = lines > 1 && !longText(field);
        std::vector<std::pair<int, QString>> texts;
        for (int row = 0; row < rows; ++row) {
            const QString text = source->index(row, section).data().toString();
            const int width = std::max(
                cells.boundingRect(QRect(0, 0, INT_MAX / 4, INT_MAX / 4), Qt::TextSingleLine, text).width(),
                cells.horizontalAdvance(text));
            if (wraps)
                texts.emplace_back(width, text);
            else
                need = std::max(need, width + kCellExtra);
            if (oneLine && ui::IsPath(text))
                name = std::max(name, cells.horizontalAdvance(ui::PathTail(text)) + kCellExtra);
        }
        if (wraps)
            need = std::max(need, widestWrapped(cells, std::move(texts), lines) + kCellExtra);
        if (name > 0)
            name = std::min(need, std::max(name, titleRoom));
        shown.push_back({section, titleRoom, need, name, longText(field)});
    }
    if (shown.empty())
        return;

    std::vector<int> widths, titles, names;
    std::vector<std::size_t> longColumns, otherColumns, pathColumns, otherLong, messages;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        widths.push_back(shown[i].Need);
        titles.push_back(shown[i].Title);
        names.push_back(shown[i].Name);
        (shown[i].Long ? longColumns : otherColumns).push_back(i);
        if (shown[i].Name > 0)
            pathColumns.push_back(i);
        else if (shown[i].Long)
            otherLong.push_back(i);
    }
    // The messages: the long text column that is no path and needs the most room.
    if (oneLine && !otherLong.empty()) {
        const auto widest = std::max_element(otherLong.begin(), otherLong.end(),
                                             [&](std::size_t A, std::size_t B) { return widths[A] < widths[B]; });
        messages.push_back(*widest);
        otherLong.erase(widest);
    }
    const int room = viewport()->width();
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    if (total < room) {
        // The messages take what remains, else the long text columns share it; without one, the last column
        // takes it.
        const std::vector<std::size_t> takers = !messages.empty()    ? messages
                                                : !longColumns.empty() ? longColumns
                                                                       : std::vector<std::size_t>{shown.size() - 1};
        const int extra = room - total;
        for (std::size_t k = 0; k < takers.size(); ++k)
            widths[takers[k]] += extra / int(takers.size()) + (k < std::size_t(extra % int(takers.size())) ? 1 : 0);
    } else if (total > room) {
        // Every column keeps its content's width while the long text columns can give room: the paths first
        // down to their names, then the long texts share what the others leave, alike down to a readable
        // width, then down to their titles; only then do the other columns give up room, down to their titles.
        std::vector<int> readable = titles;
        for (std::size_t i : longColumns)
            readable[i] = std::max(titles[i], std::min(widths[i], kLongTextReadable));
        int left = total - room;
        if (oneLine) {
            std::vector<int> named = titles;
            for (std::size_t i : pathColumns)
                named[i] = std::max(titles[i], names[i]);
            left = narrowColumns(widths, named, pathColumns, left);
        }
        left = narrowColumns(widths, readable, longColumns, left);
        left = narrowColumns(widths, titles, longColumns, left);
        narrowColumns(widths, titles, otherColumns, left);
    }
    FFitting = true;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (header->sectionSize(shown[i].Section) != widths[i])
            header->resizeSection(shown[i].Section, widths[i]);
    FFitting = false;
}

namespace {
bool isFindKey(const QKeyEvent* Event)
{
    return Event->key() == Qt::Key_F &&
           (Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier)) ==
               Qt::ControlModifier;
}
} // namespace

bool TQORXDBGrid::event(QEvent* Event)
{
    if ((Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyPress) &&
        FQo_KeyDownSearchEnabled && isFindKey(static_cast<QKeyEvent*>(Event))) {
        Event->accept();
        if (Event->type() == QEvent::KeyPress)
            ExecuteFindDialog();
        return true;
    }
    return TJvDBGrid::event(Event);
}

void TQORXDBGrid::ExecuteFindDialog()
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    TQODG_FindDialogF* find = TQODG_FindDialogF::Shared();
    // Parented to the grid's window, the dialog stays above it and takes keys over a modal form.
    if (find->parentWidget() != window())
        find->setParent(window(), Qt::Tool);
    find->DBGrid = this;
    if (find->isVisible()) {
        find->raise();
        find->activateWindow();
        return;
    }
    find->adjustSize();
    find->move(window()->geometry().center() - find->rect().center());
    find->Show();
    find->activateWindow();
}
