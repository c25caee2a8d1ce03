#pragma once
// Unit QoGrafikU: the chart form of the graph reports. TQoGrafikF shows a grouped table as a chart with
// one series per value field (QChartView), the same table in a read-only grid, a side panel of chart
// options and a check list of the series. It is normally shown modally and maximised; embedded, its main
// panel moves into a control of another form. User-interface thread.

#include "Graphics.h"
#include "QoFormBaseU.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QChart;
class QChartView;
class QMenu;
class TDataSet;
class TDataSource;
class TField;
class TQOFormHeader;
class TQORXDBGrid;
class TQoCheckListBox;
class TsCheckBox;
class TsComboBox;
class TsPageControl;
class TsPanel;
class TsTabSheet;
class TToolBar;
class TToolButton;

// A series built for one value field: a QAbstractSeries, or for the bar kinds the field's QBarSet in the
// chart's one bar series. Owned by the chart.
struct TFieldSeries {
    QString FieldName;
    QObject* Series = nullptr;
};

class TQoGrafikF : public TQoFormBaseF {
    Q_OBJECT
    Q_PROPERTY(QString DefaultSeries MEMBER DefaultSeries)
public:
    Q_INVOKABLE explicit TQoGrafikF(QObject* AOwner = nullptr);
    // Deletes the file named in SilinecekDosyaAyar (when not blank).
    ~TQoGrafikF() override;

    // Takes the grouped table (not owned; it must outlive the form's use of it), labels the points with
    // the display text of ALabelField, titles form, header and chart ATitle and builds one series per
    // entry of AValues (field names), with the colours, formats and titles at the same positions.
    void GrafikAyarla(TDataSet* ADataSet, const QString& ALabelField, const QString& ATitle,
                      const std::vector<TColor>& AColors, const QStringList& AVFormats, const QStringList& ATitles,
                      const QStringList& AValues);
    // Applies the options to the chart and every series.
    void ChartAyarYukle();
    // Names the options file after AGrid's form and name (and ARaporAdi when not blank). Errors are ignored.
    void StorageKontrolAyarla(const QString& ARaporAdi, QWidget* AGrid);
    // Switches to embedded mode for AParentControl (tabs hidden, header panel and "Varsayılan" shown).
    void ParentKontrolAyarla(QWidget* AParentControl);
    // Moves the main panel into AParent (filling it).
    void MoveMainPanelTo(QWidget* AParent);
    // The last series built for AFieldName (letter case ignored), or nullptr.
    TFieldSeries* FindFieldSeries(const QString& AFieldName);
    // Ends the form's use: clears the parallel lists.
    void CloseEvent();
    // Rebuilds every series from the table (the five steps: free, remember the checked, create, fill,
    // activate).
    void SeriesOlustur();
    // The file the options are kept in (empty until StorageKontrolAyarla or ParentKontrolAyarla).
    QString StorageFile() const { return FStorageFile; }
    QChart* chart() const;

    QString DefaultSeries;
    std::vector<TFieldSeries> FieldSeriesList;
    QString SilinecekDosyaAyar;
    bool FooterShow = false;

    TQOFormHeader* QOFormHeader1 = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TToolButton* BtnKaydet = nullptr;
    TToolButton* BtnTamEkran = nullptr;
    TToolButton* BtnYazdir = nullptr;
    TToolButton* BtnSecenekler = nullptr;
    TToolButton* BtnKapat = nullptr;
    QMenu* PopupYazdir = nullptr;
    TsPanel* MainPanel = nullptr;
    TsPanel* PanelHeader = nullptr;
    TsPanel* PanelData = nullptr;
    TsPageControl* PageControlData = nullptr;
    TsTabSheet* TabGrafik = nullptr;
    TsTabSheet* TabVeri = nullptr;
    TsPanel* PanelGrf = nullptr;
    QChartView* Chart1 = nullptr;
    TDataSource* DataSource1 = nullptr;
    TQORXDBGrid* QORXDBGrid1 = nullptr;
    TsPageControl* PageControl1 = nullptr;
    TsTabSheet* TabSecenekler = nullptr;
    TsTabSheet* TabAlanlar = nullptr;
    TsCheckBox* CheckBox3D = nullptr;
    TsCheckBox* CheckBox1 = nullptr;
    TsComboBox* ComboBox1 = nullptr;
    TsComboBox* ComboBox_GrafikTuru = nullptr;
    TsCheckBox* cbMarkVisible = nullptr;
    TsCheckBox* cbMarksTransparent = nullptr;
    TsComboBox* ComboBox_MarksStyle = nullptr;
    TsCheckBox* CheckBoxCokRenkli = nullptr;
    TsCheckBox* CheckBoxCizgi = nullptr;
    TQoCheckListBox* CheckListBox1 = nullptr;

private:
    void FormCreateGrafik(QObject* Sender);
    void buildLayout();
    QString translate(const QString& Text) const;
    // The series of the chart-type index (0 line ... 8 Gantt), titled, coloured, added to the chart.
    void CheckListBox1ClickCheck(int Index);

    TDataSet* FDataSet = nullptr;
    QString FLabelField;
    QStringList FValues, FTitles, FVFormats, FColor, FOldKaynak;
    QString FStorageFile;
    bool FParentKontrol = false;
    bool FBuilding = false;
};
