#include "QORXDBGrid.h"

#include "DataSet.h"
#include "DataSource.h"

TQORXDBGrid::TQORXDBGrid(QWidget* AOwner)
    : TJvDBGrid(AOwner), FDetailGrids(new TDetailGrids(this)), FQo_Sorter(new TQoDBGridSorter(this)),
      FQoSumColl(new TQo_SummaryFooterCollection(this))
{
}

TQORXDBGrid::~TQORXDBGrid()
{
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
