// The grid base's editing in its cells, its placement step for the current cell and its title clicks.

#include "JvDBGrid.h"

#include "Application.h"
#include "DataSet.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "Field.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

// The line editor over the current cell: it takes only the field's valid characters and hands the keys
// that leave the cell back to the grid.
class TJvDBGrid::InplaceEdit : public QLineEdit {
public:
    explicit InplaceEdit(TJvDBGrid* Grid) : QLineEdit(Grid->viewport()), FGrid(Grid)
    {
        setFrame(false);
        hide();
        connect(this, &QLineEdit::textEdited, this, [this] { FGrid->FEditModified = true; });
    }

    // Opens the column's pick list under the editor (DropDownRows rows high); a chosen item becomes the text.
    void showPickList(TColumn* Column)
    {
        if (!FList) {
            FList = new QListWidget(this);
            FList->setWindowFlags(Qt::Popup);
            const auto choose = [this](QListWidgetItem* Item) {
                setText(Item->text());
                FGrid->FEditModified = true;
                FList->hide();
                setFocus(Qt::PopupFocusReason);
            };
            connect(FList, &QListWidget::itemClicked, this, choose);
            connect(FList, &QListWidget::itemActivated, this, choose);
        }
        FList->clear();
        FList->addItems(Column->PickList().ToStringList());
        const QList<QListWidgetItem*> current = FList->findItems(text(), Qt::MatchExactly);
        FList->setCurrentRow(current.isEmpty() ? 0 : FList->row(current.first()));
        const int rows = std::clamp(Column->DropDownRows(), 1, std::max(1, FList->count()));
        const int rowHeight = std::max(FList->sizeHintForRow(0), fontMetrics().height());
        FList->setGeometry(QRect(mapToGlobal(QPoint(0, height())), QSize(width(), rows * rowHeight + 4)));
        FList->show();
        FList->setFocus(Qt::PopupFocusReason);
    }
    bool pickListOpen() const { return FList && FList->isVisible(); }

protected:
    // Tab and Backtab leave the cell like the other moves instead of moving the focus.
    bool event(QEvent* Event) override
    {
        if (Event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(Event);
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                keyPressEvent(key);
                return true;
            }
        }
        return QLineEdit::event(Event);
    }

    void keyPressEvent(QKeyEvent* Event) override
    {
        if (Event->key() == Qt::Key_Down && (Event->modifiers() & Qt::AltModifier)) {
            if (TColumn* column = FGrid->columnOfSection(FGrid->currentIndex().column());
                column && column->PickList().Count() > 0)
                showPickList(column);
            Event->accept();
            return;
        }
        switch (Event->key()) {
        case Qt::Key_Escape:
            FGrid->HideEditor(false);
            FGrid->setFocus(Qt::OtherFocusReason);
            Event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Event->accept();
            if (!handedToGrid(QChar(13))) {
                FGrid->HideEditor(true);
                FGrid->setFocus(Qt::OtherFocusReason);
            }
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            // The cell is written, then the grid moves.
            QPointer<TJvDBGrid> grid = FGrid;
            grid->HideEditor(true);
            if (!grid)
                return;
            grid->setFocus(Qt::OtherFocusReason);
            QKeyEvent copy(Event->type(), Event->key(), Event->modifiers(), Event->text());
            QApplication::sendEvent(grid, &copy);
            Event->accept();
            return;
        }
        default:
            break;
        }
        const QString text = Event->text();
        if (!(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && text.size() == 1 && text[0].isPrint()) {
            Event->accept();
            if (!handedToGrid(text[0]) && accepts(text[0]))
                QLineEdit::keyPressEvent(Event);
            return;
        }
        QLineEdit::keyPressEvent(Event);
    }

public:
    // The grid's key-press step sees the editor's characters first (it may take them); true when it did.
    bool handedToGrid(QChar Char)
    {
        QPointer<InplaceEdit> self = this;
        QChar key = Char;
        FGrid->KeyPress(key);
        return key.isNull() || !self || !isVisible();
    }
    bool accepts(QChar Char) const
    {
        TField* field = FGrid->FEditField;
        return !field || field->IsValidChar(Char);
    }

private:
    TJvDBGrid* FGrid;
    QListWidget* FList = nullptr;
};

bool TJvDBGrid::PickListOpen() const
{
    return FEditor && FEditor->pickListOpen();
}

bool TJvDBGrid::EditorMode() const
{
    return FEditor && FEditor->isVisible();
}

QLineEdit* TJvDBGrid::InplaceEditor() const
{
    return FEditor;
}

bool TJvDBGrid::CanEditCell(TField* AField)
{
    bool allow = true;
    if (OnCanEditCell)
        OnCanEditCell(this, AField, allow);
    return allow;
}

void TJvDBGrid::ColExit()
{
    if (OnColExit)
        OnColExit(this);
}

void TJvDBGrid::GridExit()
{
    HideEditor(true);
}

void TJvDBGrid::DrawColumnCell(const QRect&, int, TColumn*) {}

bool TJvDBGrid::ShowEditor()
{
    if (EditorMode())
        return true;
    const QModelIndex current = currentIndex();
    TColumn* column = current.isValid() ? columnOfSection(current.column()) : nullptr;
    TField* field = column ? column->Field() : nullptr;
    TDataSource* source = DataSource();
    if (!(FOptions & dgEditing) || FReadOnly || !column || column->ReadOnly() || !field || field->ReadOnly() ||
        !source || !CanEditCell(field))
        return false;
    try {
        source->Edit();
    } catch (const std::exception& e) {
        if (!ApplicationHandleException(e))
            throw;
        return false;
    }
    TDataSet* ds = DataSet();
    if (!ds || (ds->State() != dsEdit && ds->State() != dsInsert))
        return false;
    if (!FEditor)
        FEditor = new InplaceEdit(this);
    FEditField = field;
    FEditModified = false;
    FEditor->setFont(column->Font().ToQFont());
    FEditor->setText(field->Text());
    FEditor->selectAll();
    placeEditor();
    FEditor->show();
    FEditor->setFocus(Qt::OtherFocusReason);
    return true;
}

void TJvDBGrid::HideEditor(bool Commit)
{
    if (!EditorMode() || FHidingEditor)
        return;
    FHidingEditor = true;
    const bool focused = FEditor->hasFocus();
    QPointer<TField> field = FEditField;
    const QString text = FEditor->text();
    const bool write = Commit && FEditModified && field;
    // The grid takes the focus first: hiding the focused editor would pass the focus on as a Tab does,
    // which the view takes as a move to the next cell.
    if (focused && !FDestroying)
        setFocus(Qt::OtherFocusReason);
    FEditor->hide();
    FEditField = nullptr;
    FEditModified = false;
    if (write) {
        try {
            field->SetText(text);
        } catch (const std::exception& e) {
            FHidingEditor = false;
            if (!ApplicationHandleException(e))
                throw;
            return;
        }
    }
    FHidingEditor = false;
}

void TJvDBGrid::placeEditor()
{
    if (FEditor)
        FEditor->setGeometry(visualRect(currentIndex()).adjusted(0, 0, -1, -1));
}

// F2 opens the editor with the cell's text; a character that the field takes opens it with that character.
bool TJvDBGrid::editorKey(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_F2 && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (ShowEditor()) {
            FEditor->deselect();
            FEditor->end(false);
        }
        Event->accept();
        return true;
    }
    const QString text = Event->text();
    if ((Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || text.size() != 1 || !text[0].isPrint())
        return false;
    if (EditorMode()) {
        // A character that reaches the grid while its editor is open goes on to the editor.
        QKeyEvent copy(Event->type(), Event->key(), Event->modifiers(), text);
        QApplication::sendEvent(FEditor, &copy);
        Event->accept();
        return true;
    }
    if (!ShowEditor())
        return false;
    Event->accept();
    // As if typed into the editor: the grid's key-press step first, then the field's valid characters.
    if (!FEditor->handedToGrid(text[0]) && FEditor->accepts(text[0])) {
        FEditor->setText(text);
        FEditModified = true;
    }
    return true;
}

void TJvDBGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous)
{
    // Runs before the model moves the dataset's cursor: the cell is written, then the row is posted.
    HideEditor(true);
    ui::TKeyControl<QTableView>::currentChanged(Current, Previous);
    if (!FDestroying && Previous.isValid() && Current.isValid() && Previous.column() != Current.column())
        ColExit();
}

void TJvDBGrid::scrollContentsBy(int DX, int DY)
{
    ui::TKeyControl<QTableView>::scrollContentsBy(DX, DY);
    if (EditorMode())
        placeEditor();
    if (!FDestroying)
        TopLeftChanged();
}

void TJvDBGrid::TopLeftChanged() {}

void TJvDBGrid::SetBottomMargin(int Height)
{
    FBottomMargin = std::max(0, Height);
    setViewportMargins(0, 0, 0, FBottomMargin);
    updateGeometries();
}

void TJvDBGrid::updateGeometries()
{
    if (FUpdatingGeometries)
        return;
    FUpdatingGeometries = true;
    // The table view lays out its headers and scroll bars with no bottom margin of its own.
    ui::TKeyControl<QTableView>::updateGeometries();
    const QMargins margins = viewportMargins();
    if (margins.bottom() != FBottomMargin)
        setViewportMargins(margins.left(), margins.top(), margins.right(), FBottomMargin);
    if (FBottomMargin > 0) {
        // The indicator column and the vertical scroll range follow the lower viewport.
        const QRect area = viewport()->geometry();
        QHeaderView* rows = verticalHeader();
        rows->setGeometry(rows->x(), area.top(), rows->width(), area.height());
        const int count = rows->count() - rows->hiddenSectionCount();
        if (verticalScrollMode() == ScrollPerItem) {
            int fit = 0;
            int room = area.height();
            for (int visual = rows->count() - 1; visual >= 0; --visual) {
                const int logical = rows->logicalIndex(visual);
                if (rows->isSectionHidden(logical))
                    continue;
                room -= rows->sectionSize(logical);
                if (room < 0)
                    break;
                ++fit;
            }
            verticalScrollBar()->setRange(0, std::max(0, count - fit));
            verticalScrollBar()->setPageStep(std::max(1, fit));
        } else {
            verticalScrollBar()->setRange(0, std::max(0, rows->length() - area.height()));
            verticalScrollBar()->setPageStep(area.height());
        }
    }
    FUpdatingGeometries = false;
    if (!FDestroying)
        TopLeftChanged();
}

void TJvDBGrid::focusMoved(QWidget* Old, QWidget* Now)
{
    if (FDestroying || !Old || !Now || (Old != this && !isAncestorOf(Old)))
        return;
    // The grid and what lies in it keep the focus; another window or a popup takes it only for a while.
    if (Now == this || isAncestorOf(Now) || Now->window() != window() || (Now->window()->windowFlags() & Qt::Popup) == Qt::Popup)
        return;
    GridExit();
}

void TJvDBGrid::paintEvent(QPaintEvent* Event)
{
    FFocusedCellPainted = false;
    ui::TKeyControl<QTableView>::paintEvent(Event);
    // Widgets are not moved while the view paints: the placement follows at once from the event loop.
    if (FFocusedCellPainted && !FPlacementQueued) {
        FPlacementQueued = true;
        QTimer::singleShot(0, this, [this] {
            FPlacementQueued = false;
            PlaceFocusedCell();
        });
    }
}

void TJvDBGrid::PlaceFocusedCell()
{
    const QModelIndex current = currentIndex();
    TColumn* column = current.isValid() ? columnOfSection(current.column()) : nullptr;
    if (FDestroying || !column || !hasFocus())
        return;
    const QRect rect = visualRect(current);
    if (rect.isEmpty() || !viewport()->rect().intersects(rect))
        return;
    DrawColumnCell(rect, column->Index(), column);
}

// ---- titles ----

void TJvDBGrid::titleClicked(int Section)
{
    TColumn* column = columnOfSection(Section);
    if (FDestroying || !column)
        return;
    TitleBtnClick(column->Index(), column->Field());
    // The header flips its own indicator on a click; it shows the grid's marker only.
    applySortIndicator();
}

void TJvDBGrid::TitleBtnClick(int ACol, TField* Field)
{
    if (Field) {
        if (FSortedField.compare(Field->FieldName(), Qt::CaseInsensitive) == 0 && FSortMarker != smNone) {
            SetSortMarker(FSortMarker == smUp ? smDown : smUp);
        } else {
            FSortedField = Field->FieldName();
            SetSortMarker(smUp);
        }
    }
    if (OnTitleBtnClick)
        OnTitleBtnClick(this, ACol, Field);
}

void TJvDBGrid::SetSortedField(const QString& Value)
{
    FSortedField = Value;
    applySortIndicator();
}

void TJvDBGrid::SetSortMarker(TSortMarker Value)
{
    FSortMarker = Value;
    applySortIndicator();
}

void TJvDBGrid::applySortIndicator()
{
    QHeaderView* header = horizontalHeader();
    int section = -1;
    for (int i = 0; i < int(FSectionColumns.size()) && section < 0; ++i)
        if (TColumn* column = FSectionColumns[std::size_t(i)];
            column && FSortMarker != smNone && !FSortedField.isEmpty() &&
            column->FieldName().compare(FSortedField, Qt::CaseInsensitive) == 0)
            section = i;
    header->setSortIndicatorShown(section >= 0);
    header->setSortIndicator(section, FSortMarker == smDown ? Qt::DescendingOrder : Qt::AscendingOrder);
}
