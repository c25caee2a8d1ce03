#pragma once
// Unit QoGridGrfRapor: graph reports over the rows behind a data grid. TQoGridGrfRapor groups the grid's
// dataset by the value of one field or by a period of a date field (day ... year, hour of day, day of
// week), sums or counts chosen value fields per group into a memory table and shows that table in the
// chart form TQoGrafikF. It also keeps a grid's named report definitions in one ini file: every report is
// a key of the section with the empty name, valued "<name>=<group field>,<field>=<kind>=<colour>,...,
// ,[ANALIZGUN]=<type>". User-interface thread.

#include "Graphics.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TDataSet;
class TField;
class TJvMemoryData;
class TQoGenelCmp;
class TQORXDBGrid;
class TQoGrafikF;
class TStringList;

// One value series: a field of the grid's dataset, summed (Islem_Turu 1) or counted (any other value).
struct TVeri {
    TField* SourceField = nullptr; // in the grid's dataset; nullptr when the name found none
    TField* DescField = nullptr;   // its copy in the result table
    QString FieldName;
    qint16 Islem_Turu = 1;
    TColor Color = 255;
};

// The grouping field and the optional caption of the group column.
struct TGroupField {
    TField* SourceField = nullptr;
    TField* DescField = nullptr;
    QString GrupFieldName;
    QString GrupFieldTitle;
};

struct TRapor {
    QString RaporAdi;
};

// A series defined in code (Onizleme with a list): its title, field, kind and colour.
struct TGrfStnList {
    QString Title;
    TField* Field = nullptr;
    qint16 Islem_Turu = 1;
    TColor Color = 255;
};

using TGraphForm = std::function<void(TQoGrafikF* Form)>;

class TQoGridGrfRapor : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TQoGridGrfRapor(QObject* AOwner = nullptr);
    // Runs an existing chart form's close handling, frees it, then the result table.
    ~TQoGridGrfRapor() override;

    // Stores the component, dataset, grid and report file, then loads the report names of the file.
    void SetComponent(TQoGenelCmp* AQoGenel, TDataSet* ADataSet, TQORXDBGrid* AQoGrid, const QString& AIniFilename);
    // AStrings := the report names in RaporlarList order, sorted afterwards.
    void RaporStringsYukle(TStringList& AStrings) const;
    // Loads the definition ARaporAdi from the report file (a missing file or key gives no series).
    void IniFileYukle(const QString& ARaporAdi);
    // Removes the key ARaporAdi from the report file (written at once).
    void RaporSil(const QString& ARaporAdi);
    // Builds and shows the loaded report: modal and maximised without AParentControl, else the chart's
    // main panel moves into AParentControl and the form stays until this component goes. Shows
    // "Listelenmiş kayıt bulunamadı." for an empty dataset and "Programda bir hatayla karşılaşıldı!.." for
    // any failure (with GrfShowing); never throws.
    void Onizleme(QWidget* AParentControl = nullptr);
    // Defines a report in code and shows it as above.
    void Onizleme(const QString& ARaporAdi, int AAnalizTipi, QWidget* AParentControl,
                  const std::vector<TGrfStnList>& AGrfSutunList, const QString& AGrupTitle, TField* AGrupField);
    // (Re)builds the result table and hands it to the chart form (which must exist). Raises on failure.
    void Filtrele();

    // The result table of the last Filtrele (owned; nullptr before).
    TJvMemoryData* DescDs() const { return FDescDs.get(); }
    // The statement text of a grouped report for Firebird (SqlServer false) or SQL Server: G the group
    // field, A its alias, S the select list, F the text after FROM. Types -1 to 7.
    static QString GroupedSelectText(bool SqlServer, int AnalizTipi, const QString& G, const QString& A,
                                     const QString& S, const QString& F);
    // True when Name may go into a statement as a column: an identifier (letters, digits, "_" and "$") or a
    // double-quoted name without quotes inside, optionally behind one "alias.".
    static bool IsColumnName(const QString& Name);
    // The display text of a group value: see the display rule of the group column.
    QString GroupText(const TField* Field) const;

    TQoGenelCmp* SetQoGenel = nullptr;
    TQoGenelCmp* QoGenel = nullptr;
    std::vector<TVeri> VerilerList;
    std::vector<TRapor> RaporlarList;
    TGroupField GroupField;
    QString RaporAdi;
    QString FIniFilename;
    TDataSet* SourceDS = nullptr;
    int AnalizTipi = -1;
    bool GrfShowing = true;
    QPointer<TQoGrafikF> QoGrafikF;
    bool Sort = true;
    bool FooterShow = false;
    QStringList Values, Titles, VFormats;
    std::vector<TColor> AColor;
    TGraphForm OnAfterGrfForm;
    // The grouped statement the last Filtrele built (empty when it built none), and whether it ran (false:
    // the rows were grouped in memory).
    QString LastGroupedSql;
    bool GroupedInDatabase = false;

private:
    // Among SourceDS's fields: the last whose name equals token 1 of Name at "." or whose Origin equals
    // Name; nullptr when none.
    TField* FindSourceField(const QString& Name) const;
    // The caption of the grid column of FieldName, else the translation of the name.
    QString FieldTitle(const QString& FieldName) const;
    // The grouped query over the database, or nullptr when the report cannot or may not use one.
    std::unique_ptr<TDataSet> OpenGroupedQuery();
    void CreateResultTable(TDataSet* Grouped);
    void FillFromQuery(TDataSet* Grouped);
    void FillInMemory();
    QString translate(const QString& Text) const;
    TQoGenelCmp* genel() const;

    QPointer<TQORXDBGrid> QoGrid;
    std::vector<TGrfStnList> FGrfSutunList;
    std::unique_ptr<TJvMemoryData> FDescDs;
    bool FParentKontrol = false;
};
