#include "QORXDBGrid.h"

#include "DataSet.h"
#include "DataSource.h"
#include "Field.h"
#include "QODG_FindDialogU.h"

#include <QApplication>
#include <QClipboard>

#include <algorithm>
#include <vector>

TQORXDBGrid::TQORXDBGrid(QWidget* AOwner)
    : TJvDBGrid(AOwner), FDetailGrids(new TDetailGrids(this)), FQo_Sorter(new TQoDBGridSorter(this)),
      FQoSumColl(new TQo_SummaryFooterCollection(this))
{
}

TQORXDBGrid::~TQORXDBGrid()
{
    if (TQODG_FindDialogF* find = TQODG_FindDialogF::Instance(); find && find->DBGrid == this) {
        find->IsStop = true;
        find->Close();
        // Qt-parented to this grid's window, the dialog would go with it.
        find->setParent(nullptr);
    }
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
            // The multi-selected rows' condition and the in-cell editors are looked after here once
            // the grid has them.
            FDatasetBeforeClose.callKept(DataSet);
        });
    }
    LoadedComplated = true;
    LayoutChanged();
    if (source) {
        FHookedDataSource = source;
        FOldDataChange.install(source->OnDataChange, [this](QObject* Sender, TField* Field) {
            try {
                FOldDataChange.callKept(Sender, Field);
            } catch (...) {
                // The form's handler must not break the grid's painting and scrolling.
            }
        });
    }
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

void TQORXDBGrid::GetCellParams(TField* Field, TFontRecord& AFont, TColor& Background, bool Highlight)
{
    if (FQo_AlternateColor != clNone && DataSet() && !OnGetCellParams && PaintingRecNo() % 2 == 1 &&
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
    ds->DisableControls();
    TBookmark current = ds->GetBookmark();
    try {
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
        ds->GotoBookmark(current);
    } catch (...) {
        ds->FreeBookmark(current);
        ds->EnableControls();
        throw;
    }
    ds->FreeBookmark(current);
    ds->EnableControls();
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
