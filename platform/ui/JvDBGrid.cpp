#include "JvDBGrid.h"

#include "Application.h"
#include "ComponentOwners.h"
#include "DataSet.h"
#include "DataSourceModel.h"
#include "Exceptions.h"
#include "Field.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {
// The grid's columns, model and painter are its own parts, never components of its form.
[[maybe_unused]] const bool gridsOwn = ui::RegisterComponentOwner(TJvDBGrid::staticMetaObject);
constexpr int IndicatorWidth = 12;
constexpr int CellMarginX = 2;
constexpr int CellMarginY = 1;
// The height of a line of the class library's grid font, in which row heights are given.
constexpr int DesignLineHeight = 13;

// The colour of the current row's cells that are not highlighted: the selection colour lightened by the base
// colour, as a view shows an unfocused selection; it stands out from white and tinted rows alike.
QColor currentRowColour(const QPalette& Palette)
{
    const QColor highlight = Palette.color(QPalette::Active, QPalette::Highlight);
    const QColor base = Palette.color(QPalette::Active, QPalette::Base);
    const auto mix = [](int A, int B) { return (A * 11 + B * 9) / 20; };
    return QColor(mix(highlight.red(), base.red()), mix(highlight.green(), base.green()),
                  mix(highlight.blue(), base.blue()));
}

// The lines of Text wrapped to Width pixels of Font at word boundaries (the text's own line breaks break
// lines too; a word longer than a line stays whole on its line): the start and length of each in the
// returned text.
std::vector<std::pair<int, int>> wrappedLines(QString& Text, const QFont& Font, int Width)
{
    Text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(Text, Font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    std::vector<std::pair<int, int>> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(Width);
        lines.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// How many whole lines of Metrics a room Height pixels high holds (at least one).
int linesFitting(const QFontMetrics& Metrics, int Height)
{
    return std::max(1, 1 + (Height - Metrics.height()) / Metrics.lineSpacing());
}

// Text wrapped onto the lines of Room (wrappedLines), aligned as Alignment says: as many whole lines as Room
// holds, from the first; when the text needs more, the last line shown ends in an ellipsis, so that no line
// shows cut in half, and so does a line wider than Room (a long word).
void drawWrapped(QPainter* Painter, const QRect& Room, int Alignment, const QString& Text)
{
    const QFontMetrics metrics = Painter->fontMetrics();
    QString text = Text;
    const std::vector<std::pair<int, int>> lines = wrappedLines(text, Painter->font(), Room.width());
    const int shown = std::min(int(lines.size()), linesFitting(metrics, Room.height()));
    const int block = shown > 0 ? metrics.height() + (shown - 1) * metrics.lineSpacing() : 0;
    int top = Room.top();
    if (Alignment & Qt::AlignVCenter)
        top += (Room.height() - block) / 2;
    else if (Alignment & Qt::AlignBottom)
        top += Room.height() - block;
    const int horizontal = Alignment & Qt::AlignHorizontal_Mask;
    for (int i = 0; i < shown; ++i, top += metrics.lineSpacing()) {
        const auto [start, length] = lines[std::size_t(i)];
        const bool last = i + 1 == shown && shown < int(lines.size());
        const QString line = metrics.elidedText(last ? text.mid(start).simplified() : text.mid(start, length).trimmed(),
                                                Qt::ElideRight, Room.width());
        Painter->drawText(QRect(Room.left(), top, Room.width(), metrics.height()), horizontal | Qt::AlignVCenter, line);
    }
}

// The indicator column: blank sections, and the current row's marker (a triangle pointing at the row), with
// or without the grid's focus.
class IndicatorHeader : public QHeaderView {
public:
    explicit IndicatorHeader(QTableView* Grid) : QHeaderView(Qt::Vertical, Grid), FGrid(Grid) {}

protected:
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override
    {
        QHeaderView::paintSection(Painter, Rect, LogicalIndex);
        const QModelIndex current = FGrid->currentIndex();
        if (!current.isValid() || current.row() != LogicalIndex)
            return;
        const int half = std::max(2, std::min(Rect.width() / 2 - 2, Rect.height() / 2 - 2));
        const QPointF tip(Rect.center().x() + half / 2.0 + 0.5, Rect.center().y() + 0.5);
        const QPointF points[] = {tip, tip - QPointF(half, half), tip - QPointF(half, -half)};
        Painter->save();
        // The base may leave an empty clip region behind (it restores "no clip" as an empty one).
        Painter->setClipRect(Rect);
        Painter->setRenderHint(QPainter::Antialiasing);
        Painter->setPen(Qt::NoPen);
        Painter->setBrush(palette().color(QPalette::WindowText));
        Painter->drawPolygon(points, 3);
        Painter->restore();
    }

private:
    QTableView* FGrid;
};
} // namespace

// ---- TColumnTitle ----

TColumnTitle::TColumnTitle(TColumn* Column) : QObject(Column), FColumn(Column) {}

QString TColumnTitle::Caption() const
{
    if (!FCaption.isEmpty())
        return FCaption;
    if (TField* field = FColumn->Field())
        return field->DisplayLabel();
    return FColumn->FieldName();
}

void TColumnTitle::SetCaption(const QString& Value)
{
    FCaption = Value;
    FColumn->changed(false);
}

TFontRecord TColumnTitle::Font() const
{
    if (FFontSet)
        return FFont;
    TJvDBGrid* grid = FColumn->Grid();
    return grid ? TFontRecord::FromQFont(grid->font()) : TFontRecord();
}

void TColumnTitle::SetFont(const TFontRecord& Value)
{
    FFont = Value;
    FFontSet = true;
    FColumn->changed(false);
}

void TColumnTitle::SetColor(TColor Value)
{
    FColor = Value;
    FColumn->changed(false);
}

// ---- TColumn ----

TColumn::TColumn(TDBGridColumns* Collection) : QObject(Collection), FCollection(Collection), FTitle(new TColumnTitle(this)) {}

TColumn::~TColumn()
{
    if (FCollection)
        FCollection->remove(this);
}

TJvDBGrid* TColumn::Grid() const
{
    return FCollection ? FCollection->Grid() : nullptr;
}

void TColumn::SetFieldName(const QString& Value)
{
    FFieldName = Value;
    changed(true);
}

TField* TColumn::Field() const
{
    TJvDBGrid* grid = Grid();
    TDataSet* ds = grid ? grid->DataSet() : nullptr;
    return ds && ds->Active() && !FFieldName.isEmpty() ? ds->FindField(FFieldName) : nullptr;
}

void TColumn::SetColor(TColor Value)
{
    FColor = Value;
    changed(false);
}

TFontRecord TColumn::Font() const
{
    if (FFontSet)
        return FFont;
    TJvDBGrid* grid = Grid();
    return grid ? TFontRecord::FromQFont(grid->font()) : TFontRecord();
}

void TColumn::SetFont(const TFontRecord& Value)
{
    FFont = Value;
    FFontSet = true;
    changed(false);
}

void TColumn::SetWidth(int Value)
{
    FWidth = std::max(0, Value);
    changed(true);
}

void TColumn::SetVisible(bool Value)
{
    FVisible = Value;
    changed(true);
}

void TColumn::Assign(const TColumn* Source)
{
    SetFieldName(Source->FieldName());
    FTitle->SetCaption(Source->Title()->Caption());
    FTitle->SetFont(Source->Title()->Font());
    FTitle->SetColor(Source->Title()->Color());
    SetFont(Source->Font());
    SetColor(Source->Color());
    SetWidth(Source->Width());
    SetVisible(Source->Visible());
    SetReadOnly(Source->ReadOnly());
    SetButtonStyle(Source->ButtonStyle());
    SetDropDownRows(Source->DropDownRows());
}

void TDBGridColumns::Assign(const TDBGridColumns* Source)
{
    BeginUpdate();
    Clear();
    for (int i = 0; i < Source->Count(); ++i)
        Add()->Assign(Source->Items(i));
    EndUpdate();
}

int TColumn::Index() const
{
    if (!FCollection)
        return -1;
    const auto& items = FCollection->FItems;
    return int(std::find(items.begin(), items.end(), this) - items.begin());
}

void TColumn::SetIndex(int Value)
{
    if (FCollection)
        FCollection->move(this, Value);
}

void TColumn::changed(bool Layout)
{
    if (FCollection)
        FCollection->changed(Layout);
}

// ---- TDBGridColumns ----

TDBGridColumns::TDBGridColumns(TJvDBGrid* Grid) : QObject(Grid), FGrid(Grid) {}

TDBGridColumns::~TDBGridColumns()
{
    FClearing = true;
    for (TColumn* c : FItems) {
        c->FCollection = nullptr;
        delete c;
    }
}

TColumn* TDBGridColumns::Add()
{
    if (FState == csDefault) {
        BeginUpdate();
        for (TColumn* c : std::vector<TColumn*>(FItems))
            if (c->FDefault)
                delete c;
        FState = csCustomized;
        EndUpdate();
    }
    auto* column = new TColumn(this);
    FItems.push_back(column);
    changed(true);
    return column;
}

TColumn* TDBGridColumns::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[std::size_t(Index)] : nullptr;
}

void TDBGridColumns::Clear()
{
    BeginUpdate();
    for (TColumn* c : std::vector<TColumn*>(FItems))
        delete c;
    FState = csDefault;
    if (FGrid->DataSet() && FGrid->DataSet()->Active())
        makeDefaultColumns(FGrid->DataSet());
    EndUpdate();
}

void TDBGridColumns::BeginUpdate()
{
    ++FUpdateCount;
}

void TDBGridColumns::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FPendingLayout) {
        FPendingLayout = false;
        FGrid->columnsChanged(true);
    }
}

void TDBGridColumns::remove(TColumn* Column)
{
    if (FClearing)
        return;
    FItems.erase(std::remove(FItems.begin(), FItems.end(), Column), FItems.end());
    FGrid->forgetColumn(Column);
    changed(true);
}

void TDBGridColumns::move(TColumn* Column, int NewIndex)
{
    const int old = Column->Index();
    NewIndex = std::clamp(NewIndex, 0, Count() - 1);
    if (old < 0 || old == NewIndex)
        return;
    FItems.erase(FItems.begin() + old);
    FItems.insert(FItems.begin() + NewIndex, Column);
    changed(true);
}

void TDBGridColumns::changed(bool Layout)
{
    if (FClearing)
        return;
    if (FUpdateCount > 0) {
        FPendingLayout = true;
        return;
    }
    FGrid->columnsChanged(Layout);
}

void TDBGridColumns::makeDefaultColumns(TDataSet* DataSet)
{
    if (FState != csDefault)
        return;
    BeginUpdate();
    for (TColumn* c : std::vector<TColumn*>(FItems))
        delete c;
    if (DataSet)
        for (TField* field : DataSet->Fields())
            if (field->Visible()) {
                auto* column = new TColumn(this);
                column->FDefault = true;
                column->FFieldName = field->FieldName();
                FItems.push_back(column);
            }
    FPendingLayout = true;
    EndUpdate();
}

// ---- the grid's link, model and painter ----

class TJvDBGrid::Link : public TDataLink {
public:
    explicit Link(TJvDBGrid* Grid) : FGrid(Grid) {}

protected:
    void ActiveChanged() override
    {
        if (FGrid->FDestroying)
            return;
        if (!Active())
            FGrid->HideEditor(false);
        FGrid->LinkActive(Active());
    }
    void LayoutChanged() override
    {
        if (!FGrid->FDestroying)
            FGrid->LayoutChanged();
    }
    // Before a post (and every check of browse mode) the cell being edited is written.
    void UpdateData() override
    {
        if (!FGrid->FDestroying)
            FGrid->HideEditor(true);
    }
    void DataSetScrolled(int) override
    {
        if (!FGrid->FDestroying)
            FGrid->HideEditor(false);
    }

private:
    TJvDBGrid* FGrid;
};

// The data source's model with the columns' titles and a blank indicator column.
class TJvDBGrid::Model : public db::DataSourceModel {
public:
    explicit Model(TJvDBGrid* Grid) : db::DataSourceModel(Grid), FGrid(Grid) {}

    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        if (Orientation == Qt::Vertical)
            return Role == Qt::DisplayRole ? QVariant() : db::DataSourceModel::headerData(Section, Orientation, Role);
        TColumn* column = FGrid->columnOfSection(Section);
        if (!column)
            return db::DataSourceModel::headerData(Section, Orientation, Role);
        switch (Role) {
        case Qt::DisplayRole:
            return column->Title()->Caption();
        case Qt::FontRole:
            return column->Title()->Font().ToQFont();
        case Qt::ForegroundRole:
            return ColorToQColor(column->Title()->Font().Color, FGrid->palette());
        case Qt::BackgroundRole:
            return QBrush(ColorToQColor(column->Title()->Color(), FGrid->palette()));
        default:
            return db::DataSourceModel::headerData(Section, Orientation, Role);
        }
    }

private:
    TJvDBGrid* FGrid;
};

class TJvDBGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TJvDBGrid* Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        FGrid->paintCell(Painter, Option, Index);
    }

    // A cell whose text does not fit shows the whole text as its tooltip.
    bool helpEvent(QHelpEvent* Event, QAbstractItemView* View, const QStyleOptionViewItem& Option,
                   const QModelIndex& Index) override
    {
        if (Event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(Event, View, Option, Index);
        const QString text = Index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty() && FGrid->cellTextCut(Option.rect, Index, text))
            QToolTip::showText(Event->globalPos(), text, View->viewport(), Option.rect);
        else
            QToolTip::hideText();
        return true;
    }

private:
    TJvDBGrid* FGrid;
};

// ---- TJvDBGrid ----

TJvDBGrid::TJvDBGrid(QWidget* AOwner)
    : ui::TKeyControl<QTableView>(AOwner), FLink(std::make_unique<Link>(this)), FModel(new Model(this)),
      FColumns(new TDBGridColumns(this))
{
    setVerticalHeader(new IndicatorHeader(this));
    setModel(FModel);
    FModel->setSelectionModel(selectionModel());
    setItemDelegate(new Delegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setFixedWidth(IndicatorWidth);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] { applyColumns(); });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int logical, int oldVisual, int newVisual) { titleMoved(logical, oldVisual, newVisual); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int oldSize, int newSize) { titleResized(logical, oldSize, newSize); });
    // Title clicks sort nothing by themselves: the view's own sorting stays off.
    setSortingEnabled(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { titleClicked(section); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { focusMoved(old, now); });
    // The current row's colour and marker follow the row and the focus (the view repaints only the cells).
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        viewport()->update();
        verticalHeader()->viewport()->update();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!FDestroying && (old == this || now == this))
            viewport()->update();
    });
    applyOptions();
    applyRowHeight();
}

TJvDBGrid::~TJvDBGrid()
{
    FDestroying = true;
    // The model outlives this class (a child of the widget): it must call nothing of the grid. Nor must a focus
    // change while the children go (an in-cell editor that holds the focus).
    disconnect(FModel, nullptr, this, nullptr);
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    FModel->setDataSource(nullptr);
    FLink->SetDataSource(nullptr);
    delete FColumns;
    FColumns = nullptr;
    FSectionColumns.clear();
}

TDataSource* TJvDBGrid::DataSource() const
{
    return FLink->DataSource();
}

void TJvDBGrid::SetDataSource(TDataSource* Value)
{
    // The model hears the data source first, so that the grid's own link finds it rebuilt.
    FModel->setDataSource(Value);
    FLink->SetDataSource(Value);
    applyColumns();
}

TDataSet* TJvDBGrid::DataSet() const
{
    return FLink->DataSource() ? FLink->DataSource()->DataSet() : nullptr;
}

void TJvDBGrid::SetOptions(int Value)
{
    FOptions = Value;
    applyOptions();
}

void TJvDBGrid::applyOptions()
{
    horizontalHeader()->setVisible(FOptions & dgTitles);
    verticalHeader()->setVisible(FOptions & dgIndicator);
    const bool multi = FOptions & dgMultiSelect;
    setSelectionBehavior(FOptions & (dgRowSelect | dgMultiSelect) ? QAbstractItemView::SelectRows
                                                                  : QAbstractItemView::SelectItems);
    if (multi != (selectionMode() == QAbstractItemView::ExtendedSelection)) {
        FRowsPicked = false;
        setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
        // Only the current row stays selected.
        if (const QModelIndex current = currentIndex(); current.isValid())
            selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            selectionModel()->clearSelection();
    }
    viewport()->update();
}

std::vector<TBookmark> TJvDBGrid::SelectedRows() const
{
    std::vector<TBookmark> rows;
    TDataSet* ds = DataSet();
    if (!(FOptions & dgMultiSelect) || !FRowsPicked || !ds || !ds->Active())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (const TBookmark bookmark = ds->bookmarkAt(index.row()); !bookmark.IsNull())
            rows.push_back(bookmark);
    std::sort(rows.begin(), rows.end(), [ds](const TBookmark& A, const TBookmark& B) {
        return ds->CompareBookmarks(A, B) < 0;
    });
    return rows;
}

void TJvDBGrid::SetSelectedRows(const std::vector<TBookmark>& Rows)
{
    TDataSet* ds = DataSet();
    if (!(FOptions & dgMultiSelect) || !ds || !ds->Active() || !model())
        return;
    QItemSelection picked;
    const int lastColumn = model()->columnCount() - 1;
    for (const TBookmark& bookmark : Rows) {
        const int row = ds->rowOfBookmark(bookmark);
        if (row >= 0 && row < model()->rowCount() && lastColumn >= 0)
            picked.select(model()->index(row, 0), model()->index(row, lastColumn));
    }
    FRowsPicked = !picked.isEmpty();
    if (FRowsPicked)
        selectionModel()->select(picked, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else if (const QModelIndex current = currentIndex(); current.isValid())
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selectionModel()->clearSelection();
    viewport()->update();
}

int TJvDBGrid::SelectedIndex() const
{
    const QModelIndex current = currentIndex();
    TColumn* column = current.isValid() ? columnOfSection(current.column()) : nullptr;
    return column ? column->Index() : -1;
}

void TJvDBGrid::SetSelectedIndex(int Value)
{
    const int section = sectionOf(FColumns->Items(Value));
    TDataSet* ds = DataSet();
    const int row = currentIndex().isValid() ? currentIndex().row() : ds ? ds->currentRow() : -1;
    if (section >= 0 && row >= 0)
        setCurrentIndex(FModel->index(row, section));
}

TField* TJvDBGrid::SelectedField() const
{
    TColumn* column = FColumns->Items(SelectedIndex());
    return column ? column->Field() : nullptr;
}

QRect TJvDBGrid::CellRect(int ACol, int ARow) const
{
    const bool indicator = FOptions & dgIndicator;
    const bool titles = FOptions & dgTitles;
    const QRect area = viewport()->geometry();
    int x = 0, width = 0;
    if (indicator && ACol == 0) {
        x = verticalHeader()->geometry().x();
        width = verticalHeader()->width();
    } else {
        const int wanted = ACol - (indicator ? 1 : 0);
        int section = -1;
        for (int visual = 0, shown = 0; visual < horizontalHeader()->count() && section < 0; ++visual) {
            const int logical = horizontalHeader()->logicalIndex(visual);
            if (!horizontalHeader()->isSectionHidden(logical) && shown++ == wanted)
                section = logical;
        }
        if (wanted < 0 || section < 0)
            return {};
        x = area.x() + columnViewportPosition(section);
        width = columnWidth(section);
    }
    int y = 0, height = 0;
    if (titles && ARow == 0) {
        y = horizontalHeader()->geometry().y();
        height = horizontalHeader()->height();
    } else {
        const int top = rowAt(0);
        const int row = top + ARow - (titles ? 1 : 0);
        if (top < 0 || row < top || row >= FModel->rowCount())
            return {};
        y = area.y() + rowViewportPosition(row);
        height = rowHeight(row);
        if (y >= area.bottom())
            return {};
    }
    return QRect(x, y, width, height);
}

int TJvDBGrid::RowsHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void TJvDBGrid::SetRowsHeight(int Value)
{
    FRowsHeight = std::max(0, Value);
    applyRowHeight();
}

void TJvDBGrid::SetAutoSizeRows(bool Value)
{
    FAutoSizeRows = Value;
    applyRowHeight();
}

void TJvDBGrid::applyRowHeight()
{
    // A row height is given for the class library's font (8-point Tahoma, 13 pixels a line): a wrapped row
    // holds as many whole lines of the grid's own font as the height held of that one.
    int lines = 1;
    if (FWordWrap && FRowsHeight > 0)
        lines = std::max(1, (FRowsHeight - 2 * CellMarginY - 2) / DesignLineHeight);
    QStringList sample;
    for (int i = 0; i < lines; ++i)
        sample << QStringLiteral("ÜÇgy");
    const QFontMetrics metrics = fontMetrics();
    const int fontNeeds =
        metrics.boundingRect(QRect(0, 0, INT_MAX / 4, INT_MAX / 4), Qt::AlignLeft, sample.join(u'\n')).height() +
        2 * CellMarginY + 2;
    int height = FRowsHeight > 0 ? FRowsHeight : fontNeeds;
    if (FAutoSizeRows)
        height = std::max(height, fontNeeds);
    verticalHeader()->setDefaultSectionSize(height);
}

void TJvDBGrid::SetTitleRowHeight(int Value)
{
    FTitleRowHeight = std::max(0, Value);
    if (FTitleRowHeight > 0) {
        horizontalHeader()->setFixedHeight(FTitleRowHeight);
    } else {
        horizontalHeader()->setMinimumHeight(0);
        horizontalHeader()->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    updateGeometries();
}

void TJvDBGrid::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    setWordWrap(Value);
    applyRowHeight();
    viewport()->update();
}

void TJvDBGrid::SetTitleButtonAllowMove(bool Value)
{
    FTitleButtonAllowMove = Value;
    horizontalHeader()->setSectionsMovable(Value);
}

void TJvDBGrid::LinkActive(bool Value)
{
    if (Value && FColumns->State() == csDefault)
        FColumns->makeDefaultColumns(DataSet()); // lays the columns out
    else
        LayoutChanged();
}

void TJvDBGrid::LayoutChanged()
{
    applyColumns();
}

void TJvDBGrid::GetCellParams(TField* Field, TFontRecord& AFont, TColor& Background, bool Highlight)
{
    if (OnGetCellParams)
        OnGetCellParams(this, Field, AFont, Background, Highlight);
}

void TJvDBGrid::DblClick()
{
    if (OnDblClick)
        ui::RunSlot([this] { OnDblClick(this); });
}

bool TJvDBGrid::KeyPressed(QKeyEvent* Event)
{
    if (editorKey(Event))
        return true;
    // The view would copy the current cell's text (a blank one as an empty text).
    if (Event->matches(QKeySequence::Copy)) {
        Event->accept();
        return true;
    }
    // The view ignores Enter once an item was activated; the key must not climb to the Default button.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        ui::TKeyControl<QTableView>::KeyPressed(Event);
        Event->accept();
        return true;
    }
    return ui::TKeyControl<QTableView>::KeyPressed(Event);
}

QModelIndex TJvDBGrid::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers)
{
    // Shift with a move picks rows; a plain move leaves only the current row marked.
    if (Modifiers & Qt::ShiftModifier)
        FRowsPicked = true;
    else if (!(Modifiers & Qt::ControlModifier))
        FRowsPicked = false;
    TDataSet* ds = DataSet();
    // Down on the last row writes the cell and posts the row, as a move would; it never appends one.
    if (Action == MoveDown && ds && ds->Active() && currentIndex().isValid() &&
        currentIndex().row() == FModel->rowCount() - 1 && !FModel->canFetchMore(QModelIndex())) {
        HideEditor(true);
        try {
            ds->CheckBrowseMode();
        } catch (const std::exception& e) {
            if (!ApplicationHandleException(e))
                throw;
        }
    }
    if (Action == MoveEnd && (Modifiers & Qt::ControlModifier) && ds && ds->Active()) {
        try {
            ds->FetchAll(); // the last row of the whole result, not of the rows fetched so far
        } catch (const std::exception& e) {
            if (!ApplicationHandleException(e))
                throw;
        }
    }
    return ui::TKeyControl<QTableView>::moveCursor(Action, Modifiers);
}

void TJvDBGrid::mousePressEvent(QMouseEvent* Event)
{
    FRowsPicked = (Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
    ui::TKeyControl<QTableView>::mousePressEvent(Event);
}

void TJvDBGrid::mouseDoubleClickEvent(QMouseEvent* Event)
{
    QTableView::mouseDoubleClickEvent(Event);
    DblClick();
}

void TJvDBGrid::changeEvent(QEvent* Event)
{
    QTableView::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        applyRowHeight();
}

void TJvDBGrid::columnsChanged(bool Layout)
{
    if (FDestroying)
        return;
    if (Layout)
        HideEditor(true);
    if (Layout) {
        LayoutChanged();
        return;
    }
    if (FModel->columnCount() > 0)
        emit FModel->headerDataChanged(Qt::Horizontal, 0, FModel->columnCount() - 1);
    viewport()->update();
}

void TJvDBGrid::forgetColumn(const TColumn* Column)
{
    std::replace(FSectionColumns.begin(), FSectionColumns.end(), const_cast<TColumn*>(Column), static_cast<TColumn*>(nullptr));
}

int TJvDBGrid::sectionOf(const TColumn* Column) const
{
    TField* field = Column ? Column->Field() : nullptr;
    if (!field)
        return -1;
    for (int section = 0; section < FModel->columnCount(); ++section)
        if (FModel->fieldAt(section) == field)
            return section;
    return -1;
}

TColumn* TJvDBGrid::columnOfSection(int Section) const
{
    return Section >= 0 && Section < int(FSectionColumns.size()) ? FSectionColumns[std::size_t(Section)] : nullptr;
}

// Puts the header's sections in the collection's order, hides the columns not shown and sizes them.
void TJvDBGrid::applyColumns()
{
    if (FDestroying || FApplying || !FColumns)
        return;
    FApplying = true;
    QHeaderView* header = horizontalHeader();
    const int sections = FModel->columnCount();
    FSectionColumns.assign(std::size_t(sections), nullptr);
    int visual = 0;
    for (int i = 0; i < FColumns->Count(); ++i) {
        TColumn* column = FColumns->Items(i);
        const int section = sectionOf(column);
        if (section < 0 || FSectionColumns[std::size_t(section)])
            continue;
        FSectionColumns[std::size_t(section)] = column;
        if (header->visualIndex(section) != visual)
            header->moveSection(header->visualIndex(section), visual);
        ++visual;
        header->setSectionHidden(section, !column->Visible());
        if (column->Visible() && header->sectionSize(section) != column->Width())
            header->resizeSection(section, column->Width());
    }
    for (int section = 0; section < sections; ++section)
        if (!FSectionColumns[std::size_t(section)])
            header->setSectionHidden(section, true);
    FApplying = false;
    applySortIndicator();
    if (sections > 0)
        emit FModel->headerDataChanged(Qt::Horizontal, 0, sections - 1);
    viewport()->update();
}

// A title dragged to another place: the shown columns take their places of the collection in the order
// of the header.
void TJvDBGrid::titleMoved(int, int, int)
{
    if (FApplying || FDestroying)
        return;
    if (!FTitleButtonAllowMove) {
        applyColumns();
        return;
    }
    std::vector<std::size_t> places;
    for (int i = 0; i < FColumns->Count(); ++i) {
        TColumn* column = FColumns->Items(i);
        if (columnOfSection(sectionOf(column)) == column)
            places.push_back(std::size_t(i));
    }
    std::vector<TColumn*> ordered;
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual)
        if (TColumn* column = columnOfSection(horizontalHeader()->logicalIndex(visual)))
            ordered.push_back(column);
    if (ordered.size() != places.size())
        return;
    for (std::size_t k = 0; k < places.size(); ++k)
        FColumns->FItems[places[k]] = ordered[k];
    LayoutChanged();
}

void TJvDBGrid::titleResized(int Logical, int, int NewSize)
{
    if (FApplying || FDestroying)
        return;
    if (TColumn* column = columnOfSection(Logical); column && NewSize > 0)
        column->FWidth = NewSize;
    TopLeftChanged();
}

bool TJvDBGrid::highlighted(const QModelIndex& Index) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.row() != Index.row())
        return false;
    if (!(FOptions & dgRowSelect) && current.column() != Index.column())
        return false;
    return hasFocus() || (FOptions & dgAlwaysShowSelection);
}

bool TJvDBGrid::cellTextCut(const QRect& Cell, const QModelIndex& Index, const QString& Text) const
{
    const TColumn* column = columnOfSection(Index.column());
    const QFont font = column ? column->Font().ToQFont() : this->font();
    const QRect room = Cell.adjusted(CellMarginX, CellMarginY, -CellMarginX, -CellMarginY);
    const QFontMetrics metrics(font);
    if (!FWordWrap)
        return metrics.boundingRect(QRect(0, 0, INT_MAX / 4, INT_MAX / 4), Qt::TextSingleLine, Text).width() >
               room.width();
    QString text = Text;
    const std::vector<std::pair<int, int>> lines = wrappedLines(text, font, room.width());
    if (int(lines.size()) > linesFitting(metrics, room.height()))
        return true;
    for (const auto& [start, length] : lines)
        if (metrics.horizontalAdvance(text.mid(start, length).trimmed()) > room.width())
            return true;
    return false;
}

void TJvDBGrid::paintCell(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index)
{
    TColumn* column = columnOfSection(Index.column());
    TField* field = FModel->fieldAt(Index.column());
    TFontRecord font = column ? column->Font() : TFontRecord::FromQFont(this->font());
    TColor background = column ? column->Color() : clWindow;
    FPaintingRow = Index.row();
    try {
        // The fields read the painted row while its colours are decided (the cursor stays where it is).
        TDataSet* ds = DataSet();
        const bool highlight = highlighted(Index);
        if (ds && ds->Active() && Index.row() < ds->rowCount())
            ds->readRow(Index.row(), [&] { GetCellParams(field, font, background, highlight); });
        else
            GetCellParams(field, font, background, highlight);
    } catch (const std::exception& e) {
        FPaintingRow = -1;
        ApplicationHandleException(e);
        return;
    }
    FPaintingRow = -1;
    if (Index == currentIndex() && hasFocus())
        FFocusedCellPainted = true;
    const QPalette& colours = palette();
    // The rest of the current row shows the row is selected, with the grid's focus or without it.
    const QModelIndex current = currentIndex();
    const bool currentRow = current.isValid() && current.row() == Index.row() && !highlighted(Index);
    Painter->save();
    Painter->fillRect(Option.rect, currentRow ? currentRowColour(colours) : ColorToQColor(background, colours));
    Painter->setFont(font.ToQFont());
    Painter->setPen(ColorToQColor(font.Color, colours));
    Painter->setClipRect(Option.rect);
    const int alignment = Index.data(Qt::TextAlignmentRole).toInt();
    const int flags = alignment | (FWordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    const QRect room = Option.rect.adjusted(CellMarginX, CellMarginY, -CellMarginX, -CellMarginY);
    const QString text = Index.data(Qt::DisplayRole).toString();
    // A line that does not fit ends in an ellipsis; a path keeps its file or folder name; wrapped text shows
    // the lines that fit whole (its tooltip holds the whole text).
    if (!FWordWrap)
        Painter->drawText(room, flags, ui::ElideText(text, Painter->fontMetrics(), room.width()));
    else
        drawWrapped(Painter, room, alignment, text);
    Painter->restore();
}
