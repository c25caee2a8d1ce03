#include "QORXDBGridFooter.h"

#include "QORXDBGrid.h"

#include "DataSet.h"
#include "DataSetWalk.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "Field.h"
#include "FieldKinds.h"
#include "ImageList.h"
#include "IniFiles.h"
#include "K_QoRXDBGridTamEkranU.h"
#include "K_QoRxDBGridGenelU.h"
#include "Panel.h"
#include "QoGenelU.h"
#include "QoPopupU.h"
#include "SysUtils.h"

#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QLocale>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace {

bool numericField(const TField* Field)
{
    return dynamic_cast<const TNumericField*>(Field) != nullptr;
}

QString numericDisplayFormat(const TField* Field)
{
    const auto* numeric = dynamic_cast<const TNumericField*>(Field);
    return numeric ? numeric->DisplayFormat() : QString();
}

// The glyph of each type in the option form's ImageList16.
int glyphOfType(TMathType Type)
{
    static constexpr int glyphs[] = {5, 0, 1, 2, 3, 4};
    return Type >= mtnone && Type <= mtmin ? glyphs[Type] : -1;
}

// The form class that names the type files: the grid's form, or for the full-screen copy the form of the
// grid it shows.
QString footerFormClass(const TQORXDBGrid* Grid)
{
    const QWidget* form = Grid->window();
    if (const auto* full = qobject_cast<const TK_QoRXDBGridTamEkranF*>(form); full && full->FGrid)
        form = full->FGrid->window();
    return QString::fromLatin1(form->metaObject()->className());
}

} // namespace

// ---- the fixed summaries ----

TQo_SummaryFooterCollectionItem::TQo_SummaryFooterCollectionItem(TQo_SummaryFooterCollection* Collection)
    : QObject(Collection), FCollection(Collection)
{
}

void TQo_SummaryFooterCollectionItem::SetFieldName(const QString& Value)
{
    const QString name = Value.trimmed();
    if (name.isEmpty()) {
        FFieldName.clear();
        return;
    }
    if (FCollection && FCollection->DoesNameExist(name))
        throw Exception(QStringLiteral("\"%1\" adında item mevcuttur.").arg(name));
    FFieldName = QLocale(QLocale::Turkish).toUpper(name);
}

QString TQo_SummaryFooterCollectionItem::DisplayName() const
{
    return FFieldName.isEmpty() ? QStringLiteral("<.....>") : FFieldName;
}

TQo_SummaryFooterCollection::~TQo_SummaryFooterCollection()
{
    Clear();
}

TQo_SummaryFooterCollectionItem* TQo_SummaryFooterCollection::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[std::size_t(Index)] : nullptr;
}

TQo_SummaryFooterCollectionItem* TQo_SummaryFooterCollection::Add()
{
    FItems.push_back(new TQo_SummaryFooterCollectionItem(this));
    return FItems.back();
}

TQo_SummaryFooterCollectionItem* TQo_SummaryFooterCollection::Insert(int Index)
{
    TQo_SummaryFooterCollectionItem* item = Add();
    FItems.pop_back();
    FItems.insert(FItems.begin() + std::clamp(Index, 0, Count()), item);
    return item;
}

void TQo_SummaryFooterCollection::Clear()
{
    std::vector<TQo_SummaryFooterCollectionItem*> items;
    items.swap(FItems);
    for (TQo_SummaryFooterCollectionItem* item : items)
        delete item;
}

bool TQo_SummaryFooterCollection::DoesNameExist(const QString& Name) const
{
    return std::any_of(FItems.begin(), FItems.end(), [&Name](const TQo_SummaryFooterCollectionItem* item) {
        return item->FieldName().compare(Name, Qt::CaseInsensitive) == 0;
    });
}

TQo_SummaryFooterCollectionItem* TQo_SummaryFooterCollection::FindItem(const QString& AItemName) const
{
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if ((*it)->FieldName().compare(AItemName, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

// ---- a cell ----

TQoFooterCalcEdit::TQoFooterCalcEdit(QWidget* Parent, TQORXDBGrid* Grid)
    : TsComboEdit(Parent), FQORXDBGrid(Grid), FDataLink(std::make_unique<TFieldDataLink>())
{
    FDataLink->OnDataChange = [this](TFieldDataLink*) {
        // A changed display format shows the value again.
        if (FField && numericDisplayFormat(FField) != FDisplayFormat) {
            FDisplayFormat = numericDisplayFormat(FField);
            showValue();
        }
    };
    Button()->setCursor(Qt::PointingHandCursor);
    setFrame(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setReadOnly(true);
    QFont small = font();
    small.setPointSize(8);
    small.setBold(false);
    small.setItalic(false);
    setFont(small);
    SetMathType(mtnone);
}

TQoFooterCalcEdit::~TQoFooterCalcEdit()
{
    FDataLink->SetDataSource(nullptr);
    if (!FField || FIniFile.isEmpty())
        return;
    try {
        TMemIniFile ini(FIniFile);
        if (FMathType != VRSMathType)
            ini.WriteInteger(QString(), QStringLiteral("MathType"), FMathType);
        else
            ini.DeleteKey(QString(), QStringLiteral("MathType"));
        ini.UpdateFile();
    } catch (const std::exception&) {
        // A type file that cannot be written only loses the choice.
    }
}

void TQoFooterCalcEdit::SetMathType(TMathType Value)
{
    FMathType = Value;
    TK_QoRxDBGridGenelF* options = TK_QoRxDBGridGenelF::Instance();
    FGlyphIndex = options ? glyphOfType(Value) : -1;
    Button()->setIcon(options ? options->ImageList16->Icon(FGlyphIndex) : QIcon());
}

TField* TQoFooterCalcEdit::Field() const
{
    return FField;
}

void TQoFooterCalcEdit::SetField(TField* Value)
{
    FField = Value;
    if (Value && numericField(Value))
        FDisplayFormat = numericDisplayFormat(Value);
    if (Value && Value->DataSet() && FQORXDBGrid && FQORXDBGrid->DataSource()) {
        FDataLink->SetDataSource(FQORXDBGrid->DataSource());
        FDataLink->SetFieldName(Value->FieldName());
    }
    if (Value && FIniFile.isEmpty() && QoGenelVarsayilan && FQORXDBGrid) {
        const QString folder = QoGenelVarsayilan->IniDizini() + QStringLiteral("Grid_SummaryFooter/");
        QDir().mkpath(folder);
        FIniFile = folder + footerFormClass(FQORXDBGrid) + QStringLiteral("_") + FQORXDBGrid->objectName() +
                   QStringLiteral("_") + Value->FieldName() + QStringLiteral(".ini");
        int type = -1;
        try {
            type = TMemIniFile(FIniFile).ReadInteger(QString(), QStringLiteral("MathType"), -1);
        } catch (const std::exception&) {
            type = -1;
        }
        TQo_SummaryFooterCollection* fixed = FQORXDBGrid->Qo_SummaryFooterMT();
        TQo_SummaryFooterCollectionItem* item = nullptr;
        for (int i = 0; i < fixed->Count() && !item; ++i)
            if (fixed->Items(i)->FieldName() == Value->FieldName())
                item = fixed->Items(i);
        if (type < mtnone || type > mtmin || (item && item->MathType() != mtnone)) {
            type = item ? item->MathType() : mtnone;
            VRSMathType = TMathType(type);
        }
        SetMathType(TMathType(type));
    }
    if (Value && FQORXDBGrid)
        for (int i = 0; i < FQORXDBGrid->Columns()->Count(); ++i)
            if (TColumn* column = FQORXDBGrid->Columns()->Items(i); column->Field() == Value) {
                Button()->setToolTip(column->Title()->Caption());
                break;
            }
}

void TQoFooterCalcEdit::SetValue(double Value)
{
    if (!FField)
        return;
    FValue = Value;
    showValue();
}

void TQoFooterCalcEdit::showValue()
{
    setText(FDisplayFormat.isEmpty() ? FloatToStr(FValue) : FormatFloat(FDisplayFormat, FValue));
}

void TQoFooterCalcEdit::ButtonClick()
{
    TsComboEdit::ButtonClick();
    if (!FQORXDBGrid || !FQORXDBGrid->Qo_SummaryFooterEnabled())
        return;
    TK_QoRxDBGridGenelF* options = TK_QoRxDBGridGenelF::Instance();
    if (!options)
        options = TK_QoRxDBGridGenelF::Shared(FQORXDBGrid);
    SetMathType(FMathType); // the glyph, now that the option form exists
    options->GccQoRxDbGrid = FQORXDBGrid;
    options->QoFooterCalcEdit = this;
    options->SummaryTypeList->setCurrentRow(FMathType);
    options->QoPopup1->ShowPopup(options->PanelSummaryType, this, alBottom);
}

// ---- the strip ----

TQoSummaryFooter::TQoSummaryFooter(TQORXDBGrid* Grid) : QFrame(Grid), FQORXDBGrid(Grid)
{
    setObjectName(QStringLiteral("SummaryFooter"));
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(25);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ColorToQColor(TColor(0xE6E6E6)));
    setPalette(colours);
    hide();
}

TQoSummaryFooter::~TQoSummaryFooter()
{
    ReleaseDataSetEvents();
    CloseDataSet();
}

TDataSet* TQoSummaryFooter::DataSet() const
{
    return FDataSet;
}

void TQoSummaryFooter::ReleaseDataSetEvents()
{
    TDataSet* ds = FDataSet;
    OldAfterOpen.giveBack(ds ? &ds->AfterOpen : nullptr);
    OldAfterPost.giveBack(ds ? &ds->AfterPost : nullptr);
    OldAfterDelete.giveBack(ds ? &ds->AfterDelete : nullptr);
    OldAfterClose.giveBack(ds ? &ds->AfterClose : nullptr);
    OldAfterRefresh.giveBack(ds ? &ds->AfterRefresh : nullptr);
    FDataSet = nullptr;
}

void TQoSummaryFooter::HoldDataSetEvents()
{
    ReleaseDataSetEvents();
    TDataSet* ds = FQORXDBGrid->DataSet();
    if (!ds)
        return;
    FDataSet = ds;
    const auto recalc = [this](qo::TakenOverEvent<TDataSet*>& Kept, TDataSet* DataSet, bool Forget) {
        Kept.callKept(DataSet);
        if (Forget)
            YHesapalam = false;
        Calc();
    };
    OldAfterOpen.install(ds->AfterOpen, [this, recalc](TDataSet* d) { recalc(OldAfterOpen, d, true); });
    OldAfterPost.install(ds->AfterPost, [this, recalc](TDataSet* d) { recalc(OldAfterPost, d, true); });
    OldAfterDelete.install(ds->AfterDelete, [this, recalc](TDataSet* d) { recalc(OldAfterDelete, d, true); });
    OldAfterClose.install(ds->AfterClose, [this, recalc](TDataSet* d) { recalc(OldAfterClose, d, false); });
    OldAfterRefresh.install(ds->AfterRefresh, [this, recalc](TDataSet* d) { recalc(OldAfterRefresh, d, true); });
}

void TQoSummaryFooter::CloseDataSet()
{
    RecordCount = 0;
    while (!CalcEditList.empty()) {
        TQoFooterCalcEdit* cell = CalcEditList.back();
        CalcEditList.pop_back();
        delete cell;
    }
}

void TQoSummaryFooter::Calc()
{
    TDataSet* ds = FDataSet;
    if (ds && FQORXDBGrid->Qo_SummaryFooter()) {
        ControlsDisabled = ds->ControlsDisabled();
        const bool typed = std::any_of(CalcEditList.begin(), CalcEditList.end(),
                                       [](const TQoFooterCalcEdit* cell) { return cell->MathType() != mtnone; });
        if (!ControlsDisabled && typed && ds->Active() && (ds->RecordCount() != RecordCount || !YHesapalam)) {
            for (TQoFooterCalcEdit* cell : CalcEditList) {
                cell->Toplam = cell->Sayisi = cell->Max = cell->Min = 0;
                cell->SetValue(0);
            }
            RecordCount = 0;
            if (ds->RecordCount() > 0) {
                ++FPasses;
                std::optional<ui::DataSetWalk> walk(std::in_place, ds);
                TDataSetNotifyEvent afterScroll = std::move(ds->AfterScroll);
                TDataSetNotifyEvent beforeScroll = std::move(ds->BeforeScroll);
                ds->AfterScroll = nullptr;
                ds->BeforeScroll = nullptr;
                const auto restore = [&] {
                    RecordCount = ds->RecordCount();
                    YHesapalam = true;
                    walk->GoBack(); // a row that is gone leaves the cursor at the end; the values stand
                    ds->AfterScroll = std::move(afterScroll);
                    ds->BeforeScroll = std::move(beforeScroll);
                    walk.reset();
                };
                try {
                    for (ds->First(); !ds->Eof(); ds->Next())
                        for (TQoFooterCalcEdit* cell : CalcEditList) {
                            TField* field = cell->Field();
                            if (!field)
                                continue;
                            const double value = field->AsFloat();
                            cell->Sayisi += 1;
                            cell->Toplam += value;
                            if (!(cell->Max >= value))
                                cell->Max = value;
                            if (!field->IsNull() && (!cell->MinHesaplama || cell->Min > value)) {
                                cell->Min = value;
                                cell->MinHesaplama = true;
                            }
                        }
                } catch (...) {
                    restore();
                    throw;
                }
                restore();
            }
        }
    }
    if (!ds || !ds->Active() || ds->RecordCount() == 0)
        return;
    for (TQoFooterCalcEdit* cell : CalcEditList) {
        cell->MinHesaplama = false;
        switch (cell->MathType()) {
        case mtnone: cell->SetValue(0); break;
        case mttoplami: cell->SetValue(cell->Toplam); break;
        case mtortlamasi:
            if (cell->Sayisi > 0)
                cell->SetValue(cell->Toplam / cell->Sayisi);
            break;
        case mtsayisi: cell->SetValue(cell->Sayisi); break;
        case mtmax: cell->SetValue(cell->Max); break;
        case mtmin: cell->SetValue(cell->Min); break;
        }
    }
}

void TQoSummaryFooter::SetPositionRefresh()
{
    TQORXDBGrid* grid = FQORXDBGrid;
    QHeaderView* header = grid->horizontalHeader();
    const int left = grid->viewport()->geometry().left();
    for (int i = 0; i < grid->Columns()->Count(); ++i) {
        TColumn* column = grid->Columns()->Items(i);
        TField* field = column->Field();
        if (!field || !numericField(field))
            continue;
        if (!grid->Qo_SummaryFooterEnabled() &&
            !grid->Qo_SummaryFooterMT()->FindItem(QLocale(QLocale::Turkish).toUpper(field->FieldName())))
            continue;
        auto found = std::find_if(CalcEditList.begin(), CalcEditList.end(),
                                  [field](const TQoFooterCalcEdit* cell) { return cell->Field() == field; });
        TQoFooterCalcEdit* cell = found != CalcEditList.end() ? *found : nullptr;
        if (!cell) {
            cell = new TQoFooterCalcEdit(this, grid);
            cell->hide();
            cell->SetField(field);
            cell->SetShowButton(grid->Qo_SummaryFooterEnabled());
            CalcEditList.push_back(cell);
        }
        // Under its column, by the header's section. A column scrolled out to the left, wholly or in part, has
        // no cell: at the right end the view shows the last column whole and part of one before it, whose cell
        // would reach over the indicator column.
        const int logical = grid->SectionOfColumn(column);
        const int position = logical >= 0 ? grid->columnViewportPosition(logical) : -1;
        if (logical < 0 || !column->Visible() || header->isSectionHidden(logical) || position < 0) {
            cell->hide();
            continue;
        }
        cell->setGeometry(left + position, 0, std::max(0, header->sectionSize(logical) - 1), height());
        cell->show();
    }
}

// ---- the grid's side ----

void TQORXDBGrid::SetQo_SummaryFooter(bool Value)
{
    FSummaryFooterVisible = Value;
    if (!FSummaryFooter)
        FSummaryFooter = new TQoSummaryFooter(this);
    if (Value) {
        FSummaryFooter->HoldDataSetEvents();
        FSummaryFooter->show();
        FSummaryFooter->raise();
        SetBottomMargin(FSummaryFooter->height());
        LayoutChanged();
        FSummaryFooter->Calc();
    } else {
        FSummaryFooter->hide();
        SetBottomMargin(0);
    }
}

bool TQORXDBGrid::SummaryFooterShown() const
{
    return FSummaryFooter && FSummaryFooterVisible && !FSummaryFooter->isHidden();
}

TQoFooterCalcEdit* TQORXDBGrid::GetSummaryFooterCalcEdit(const QString& AFieldName) const
{
    if (!FSummaryFooter || AFieldName.trimmed().isEmpty())
        return nullptr;
    for (TQoFooterCalcEdit* cell : FSummaryFooter->CalcEditList)
        if (cell->Field() && cell->Field()->FieldName() == AFieldName)
            return cell;
    return nullptr;
}

double TQORXDBGrid::GetSummaryFooterValue(const QString& AFieldName) const
{
    const TQoFooterCalcEdit* cell = GetSummaryFooterCalcEdit(AFieldName);
    return cell ? cell->Value() : 0;
}

TQoFooterCalcEdit* TQORXDBGrid::GetCalcEdit(const QString& AFieldName) const
{
    if (!FSummaryFooter)
        return nullptr;
    for (TQoFooterCalcEdit* cell : FSummaryFooter->CalcEditList)
        if (cell->Field() && cell->Field()->FieldName().compare(AFieldName, Qt::CaseInsensitive) == 0)
            return cell;
    return nullptr;
}

void TQORXDBGrid::LayoutChanged()
{
    TJvDBGrid::LayoutChanged();
    if (SummaryFooterShown())
        TopLeftChanged();
}

void TQORXDBGrid::TopLeftChanged()
{
    TJvDBGrid::TopLeftChanged();
    if (!SummaryFooterShown())
        return;
    const QRect rows = viewport()->geometry();
    FSummaryFooter->setGeometry(0, rows.bottom() + 1, rows.right() + 1, FSummaryFooter->height());
    FSummaryFooter->SetPositionRefresh();
}

void TQORXDBGrid::SummaryFooterDataChange()
{
    if (!SummaryFooterShown())
        return;
    TDataSet* ds = DataSet();
    if (!FSummaryFooter->ControlsDisabled && ds && ds->Active() && ds->RecordCount() == FSummaryFooter->RecordCount)
        return;
    FSummaryFooter->Calc();
}
