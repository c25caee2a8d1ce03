#pragma once
// A plain list report of some fields of a dataset (title, a header row of the fields' labels, one line per
// record, A4 portrait, landscape when the columns need it) with its preview window: the selected-columns output prints and saves it.
// User-interface thread.

#include "Forms.h"

#include <QStringList>

#include <vector>

class QFontMetrics;
class QPrinter;
class QPrintPreviewWidget;
class TButton;
class TDataSet;

struct TQRListReport {
    struct Column {
        QString Caption;
        int Width = 0;        // screen pixels (at 96 dots per inch)
        int Chars = 0;        // the field's DisplayWidth: the cell's characters in the text file
        bool Number = false;  // right-aligned; a text cell is guarded in CSV
    };
    QString Title;
    int FontSize = 8;
    std::vector<Column> Columns;
    std::vector<QStringList> Rows;

    // The report over FieldNames of DataSet, in that order: captions from the fields' display labels, widths
    // DisplayWidth × CharWidth, the display texts (memos their text, line breaks as blanks) of every record
    // from the first. The cursor goes back to where it was and the grids keep their picked rows. Raises
    // EDatabaseError for an unknown field.
    static TQRListReport Build(TDataSet* DataSet, const QStringList& FieldNames, int CharWidth, const QString& Title);

    // Draws the pages on Printer (set up as A4 portrait): the title on the first page, the header row on
    // every page (the column titles, wrapped where a column is narrower than its title), then the lines. Every
    // chosen column shows: when the columns are wider than the page, text columns give up width first (see
    // LayOutColumns), then a portrait page turns to landscape, and columns
    // that still find no room continue on further pages (all the lines of the first columns, then all the
    // lines of the next ones, each such run of pages beginning with the title). A number never loses digits:
    // its column widens to its widest value, and only a number wider than a whole page shows "###" (its cell
    // filled with "#"); a text wider than its column is cut with an ellipsis.
    void Print(QPrinter& Printer) const;

    // How the columns lie on pages PageWidth wide: their printed widths in the printer's pixels and the first
    // column of each run of pages across (Bands, the first one 0; a single entry when all fit one page).
    struct ColumnLayout {
        std::vector<int> Widths;
        std::vector<size_t> Bands;
        bool OnePage() const { return Bands.size() <= 1; }
    };
    // The columns' layout: the given widths (Scale printer pixels to a screen pixel), number columns widened
    // to their widest value measured by Metrics. When PageWidth holds them, each column widens to its title
    // measured by TitleMetrics, else to its title's widest word, else to its first word (the title wrapped): the
    // first of these the page holds for every column, the room left going to the columns short of the one
    // before. Wider than PageWidth, text columns give up width: as far as every title keeps its widest word,
    // else its first word, else down to three characters and an ellipsis; when that is still too wide, every
    // column keeps its width (none wider than the page) and the columns are cut into runs that each fit the
    // page, the titles on each taking the room it leaves.
    ColumnLayout LayOutColumns(const QFontMetrics& Metrics, const QFontMetrics& TitleMetrics, double Scale,
                               int PageWidth) const;
    // The header row and the lines, "," between cells and CR LF after each line (UTF-8): a cell holding ",",
    // a quote or a line break is quoted with inner quotes doubled; a text cell beginning with "=", "+", "-"
    // or "@" gets a leading apostrophe, so that a spreadsheet evaluates nothing.
    QByteArray Csv() const;
    // The title, then the header row and the lines with each cell padded to its column's characters: a number
    // column widens to its widest value, a text longer than its column is cut with an ellipsis.
    QString PlainText() const;
    // Saves by the name's extension: ".csv", ".txt", anything else as PDF. Raises on a write error.
    void SaveToFile(const QString& FileName) const;
    // A4 portrait.
    static void SetUpPrinter(QPrinter& Printer);
};

// The preview window of a list report: "Yazdır" (the print dialog), "Kaydet" (PDF, CSV or text through the
// save dialog) and "Kapat".
class TQRPreviewF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TQRPreviewF(QObject* AOwner = nullptr);
    ~TQRPreviewF() override;

    // The report to show (not owned; it outlives the modal run).
    void SetReport(const TQRListReport* Report);

    QPrintPreviewWidget* Preview;
    TButton* Yazdir;
    TButton* Kaydet;
    TButton* Kapat;

    void YazdirClick(QObject* Sender);
    void KaydetClick(QObject* Sender);

private:
    QPrinter* FPrinter;
    const TQRListReport* FReport = nullptr;
};
