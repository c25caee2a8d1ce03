#pragma once
// Unit QoGrafikU: the chart form of the graph reports. TQoGrafikF shows a grouped table as a chart with
// one series per value field (QChartView), the same table in a read-only grid, a side panel of chart
// options and a check list of the series. It is normally shown modally and maximised; embedded, its main
// panel moves into a control of another form. User-interface thread.

#include "Graphics.h"
#include "QoFormBaseU.h"

#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QCategoryAxis;
class QChart;
class QChartView;
class QGraphicsItem;
class QGraphicsRectItem;
class QMenu;
class QPieSeries;
class QPrinter;
class TJvAppIniFileStorage;
class TJvBalloonHint;
class TJvFormStorage;
class TSaveDialog;
class TsSpeedButton;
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

// The colour dialog of the chart form: Color (a colour value, red in the low byte) and Execute through the
// library's colour picker.
class TColorDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    Q_INVOKABLE explicit TColorDialog(QObject* AOwner = nullptr) : QObject(AOwner) {}
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // True when a colour was chosen (then in Color).
    Q_INVOKABLE bool Execute();

private:
    TColor FColor = 0xFFFFFF;
};

// The font dialog of the chart form. Font is published as "name,size,colour,style bits".
class TFontDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Font READ FontText WRITE SetFontText)
public:
    Q_INVOKABLE explicit TFontDialog(QObject* AOwner = nullptr);
    const TFontRecord& Font() const { return FFont; }
    void SetFont(const TFontRecord& Value) { FFont = Value; }
    QString FontText() const;
    // A text that does not read as four parts leaves the font as it is.
    void SetFontText(const QString& Value);
    // True when a font was chosen (then in Font).
    Q_INVOKABLE bool Execute();

private:
    TFontRecord FFont;
};

// A scroll bar that publishes its Position.
class TScrollBar : public QScrollBar {
    Q_OBJECT
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
public:
    Q_INVOKABLE explicit TScrollBar(QWidget* AOwner = nullptr) : QScrollBar(Qt::Horizontal, AOwner) {}
    int Position() const { return value(); }
    void SetPosition(int Value) { setValue(Value); }
};

namespace qo {
// Prepares the printer of the chart form's printing (tests point it at a PDF file); empty: the default
// printer as it is. Returns the previous one.
using ChartPrinterSeam = std::function<void(QPrinter& Printer)>;
ChartPrinterSeam setChartPrinterSeam(ChartPrinterSeam Seam);
} // namespace qo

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
    // The texts of the marks drawn now, series by series.
    QStringList MarkTexts() const;
    // The marks drawn now: each text's background (holding the text), and the pies' arms.
    const std::vector<QGraphicsItem*>& Marks() const { return FMarks; }
    // AValue in the value format of field series ASeries (an index into FieldSeriesList; "#,##0.###" when it has
    // none) with the number conventions of FormatSettings: what its marks, balloon and value axis show.
    QString ValueText(int ASeries, double AValue) const;
    // The value axis' labels from its lowest step up (empty for a pie).
    QStringList ValueAxisLabels() const;
    // Prints the chart on one page, landscape or portrait.
    void Yazdir(bool Landscape);
    // "Kaydet": the save dialog's name with ".BMP" appended receives the chart as a bitmap.
    void Kaydet();
    // "Tam Ekran": the chart in a frameless maximised form until Esc.
    void TamEkran();
    // "Varsayılan": after a yes, the options file goes when the form does.
    void Varsayilan();
    // A click on point AIndex of field series ASeries (an index into FieldSeriesList): remembers it and
    // shows its balloon at the cursor.
    void PointClick(int ASeries, int AIndex);
    // The colour dialog for the point last clicked (a point of the only active series, else the series).
    void PointRecolour();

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
    TScrollBar* ScrollBar1 = nullptr;
    TScrollBar* ScrollBar2 = nullptr;
    QWidget* btnMarksBackColor = nullptr;
    QWidget* btnMarksFont = nullptr;
    TsSpeedButton* SpeedButtonVrs = nullptr;
    TColorDialog* ColorDialog1 = nullptr;
    TFontDialog* FontDialog1 = nullptr;
    TSaveDialog* SavePictureDialog1 = nullptr;
    TJvBalloonHint* JvBalloonHint1 = nullptr;
    TJvFormStorage* JvFormStorage1 = nullptr;
    TJvAppIniFileStorage* JvAppIniFileStorage1 = nullptr;
    QPointer<TForm> FullScreenForm;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormCreateGrafik(QObject* Sender);
    void buildLayout();
    QString translate(const QString& Text) const;
    // The series of the chart-type index (0 line ... 8 Gantt), titled, coloured, added to the chart.
    void CheckListBox1ClickCheck(int Index);
    void activateStorage(const QString& FileName);
    void drawMarks();
    // The text of the mark of point APoint of field series ASeries in marks style AStyle.
    QString markText(int ASeries, int APoint, int AStyle, double AShownTotal) const;
    // Sizes the pies so that their marks (when Visible) fit beside them, and places the marks and their arms.
    void placePieMarks(const std::vector<QPieSeries*>& Pies, bool Visible, int Style, double ShownTotal,
                       const std::function<QGraphicsRectItem*(const QString&)>& MakeMark);
    // Labels the value axis at even steps of its range.
    void labelValueAxis(QCategoryAxis* Axis);
    void connectClicks();
    // The values of field series I (one per row) and the labels of the rows.
    std::vector<std::vector<double>> FPoints;
    QStringList FLabels;
    std::vector<QGraphicsItem*> FMarks; // the marks' backgrounds, each holding its text
    int FSelectedSeries = -1;
    int FValueIndex = -1;
    QPoint FScrollFrom;
    bool FScrolling = false;

    TDataSet* FDataSet = nullptr;
    QString FLabelField;
    QStringList FValues, FTitles, FVFormats, FColor, FOldKaynak;
    QString FStorageFile;
    bool FParentKontrol = false;
    bool FBuilding = false;
};
