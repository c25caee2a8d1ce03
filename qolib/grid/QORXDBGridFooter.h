#pragma once
// The summary footer of TQORXDBGrid: a strip in the grid's bottom margin with one cell per numeric
// column showing the sum, average, count, maximum or minimum of that column over every row of the
// dataset. The user picks a cell's summary from the shared option form's list under the cell's button;
// the choice is kept per form class, grid and field in "Grid_SummaryFooter/<form class>_<grid>_<field>.ini"
// of IniDizini (key "MathType" of the section with the empty name). A form can fix summaries instead in
// the grid's Qo_SummaryFooterMT. User-interface thread.

#include "ComboEdit.h"
#include "GridEventChain.h"

#include <QFrame>
#include <QPointer>

#include <memory>
#include <vector>

class TDataSet;
class TField;
class TFieldDataLink;
class TQORXDBGrid;

// The summaries in the chooser's order: none, sum, average, count, maximum, minimum.
enum TMathType { mtnone, mttoplami, mtortlamasi, mtsayisi, mtmax, mtmin };

class TQo_SummaryFooterCollection;

// A fixed summary for one field.
class TQo_SummaryFooterCollectionItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(int MathType READ MathTypeValue WRITE SetMathTypeValue)
public:
    explicit TQo_SummaryFooterCollectionItem(TQo_SummaryFooterCollection* Collection);
    QString FieldName() const { return FFieldName; }
    // A blank value empties the name; a name that an item of the collection already has (case ignored,
    // this item too) raises Exception "\"<name>\" adında item mevcuttur."; else the trimmed name in upper
    // case (Turkish rules).
    void SetFieldName(const QString& Value);
    TMathType MathType() const { return FMathType; }
    void SetMathType(TMathType Value) { FMathType = Value; }
    int MathTypeValue() const { return FMathType; }
    void SetMathTypeValue(int Value) { FMathType = TMathType(Value); }
    // "<.....>" while the name is blank, else the name.
    QString DisplayName() const;

private:
    TQo_SummaryFooterCollection* FCollection;
    QString FFieldName;
    TMathType FMathType = mtnone;
};

// The fixed summaries of a grid (owned by the grid; owns its items).
class TQo_SummaryFooterCollection : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
public:
    explicit TQo_SummaryFooterCollection(QObject* Owner) : QObject(Owner) {}
    ~TQo_SummaryFooterCollection() override;
    int Count() const { return int(FItems.size()); }
    // nullptr outside the collection.
    TQo_SummaryFooterCollectionItem* Items(int Index) const;
    TQo_SummaryFooterCollectionItem* Add();
    // Adds, then moves the item to Index (clamped).
    TQo_SummaryFooterCollectionItem* Insert(int Index);
    void Clear();
    // Some item's name equals Name, case ignored.
    bool DoesNameExist(const QString& Name) const;
    // The last item whose name equals AItemName (case ignored); nullptr when none.
    TQo_SummaryFooterCollectionItem* FindItem(const QString& AItemName) const;

private:
    std::vector<TQo_SummaryFooterCollectionItem*> FItems;
};

// One footer cell. Its button opens the type chooser (only with Qo_SummaryFooterEnabled).
class TQoFooterCalcEdit : public TsComboEdit {
    Q_OBJECT
    Q_PROPERTY(int MathType READ MathTypeValue WRITE SetMathTypeValue)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
public:
    TQoFooterCalcEdit(QWidget* Parent, TQORXDBGrid* Grid);
    // Writes a type other than the default into the type file; a type equal to the default removes the
    // stored key.
    ~TQoFooterCalcEdit() override;

    TMathType MathType() const { return FMathType; }
    // Stores the type; the button's glyph comes from the option form's ImageList16 (5 none, 0 sum, 1
    // average, 2 count, 3 maximum, 4 minimum), none without the option form.
    void SetMathType(TMathType Value);
    int MathTypeValue() const { return FMathType; }
    void SetMathTypeValue(int Value) { SetMathType(TMathType(Value)); }
    // The glyph index the button shows (-1: none).
    int GlyphIndex() const { return FGlyphIndex; }
    TField* Field() const;
    // Binds the cell to Field (see the footer's comment): its display format, the type file (through the
    // default general component) and the hint, the first column title showing the field.
    void SetField(TField* Value);
    double Value() const { return FValue; }
    // With a field: the value, shown in the field's display format.
    void SetValue(double Value);
    // The type the cell has without a stored choice.
    TMathType DefaultMathType() const { return VRSMathType; }
    // The cell's type file ("" until the field gave it one).
    QString TypeFileName() const { return FIniFile; }

    double Toplam = 0, Sayisi = 0, Max = 0, Min = 0;
    bool MinHesaplama = false;

protected:
    // Opens the type chooser below the cell.
    void ButtonClick() override;

private:
    void showValue();

    QPointer<TQORXDBGrid> FQORXDBGrid;
    QPointer<TField> FField;
    TMathType FMathType = mtnone;
    TMathType VRSMathType = mtnone;
    QString FIniFile;
    QString FDisplayFormat;
    double FValue = 0;
    int FGlyphIndex = -1;
    std::unique_ptr<TFieldDataLink> FDataLink;
};

// The strip: height 25, colour $E6E6E6, in the grid's bottom margin. While it holds its dataset's
// after-open, -post, -delete, -close and -refresh events, each runs the kept handler first and then
// recalculates (after close without forgetting the last pass). Destroying it gives them back.
class TQoSummaryFooter : public QFrame {
    Q_OBJECT
public:
    explicit TQoSummaryFooter(TQORXDBGrid* Grid);
    ~TQoSummaryFooter() override;

    // Gives any held dataset its handlers back, then holds those of the grid's dataset (none: stops).
    void HoldDataSetEvents();
    void ReleaseDataSetEvents();
    // Computes the summaries: a pass over every row (controls disabled, the row and the scroll handlers
    // kept) when the footer is on, the controls are enabled, a cell has a type and the record count
    // changed or no pass was made; then every cell shows its type's value.
    void Calc();
    // Creates the cells of the numeric columns that lack one and places every cell under its column.
    void SetPositionRefresh();
    // Frees every cell (last first); RecordCount 0.
    void CloseDataSet();

    TDataSet* DataSet() const;
    bool YHesapalam = false;
    bool ControlsDisabled = false;
    int RecordCount = 0;
    // The cells (owned by the footer).
    std::vector<TQoFooterCalcEdit*> CalcEditList;
    // The passes over the rows made so far.
    int Passes() const { return FPasses; }

private:
    TQORXDBGrid* FQORXDBGrid;
    QPointer<TDataSet> FDataSet;
    qo::TakenOverEvent<TDataSet*> OldAfterOpen, OldAfterPost, OldAfterDelete, OldAfterClose, OldAfterRefresh;
    int FPasses = 0;
};
