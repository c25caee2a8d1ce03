#include "QRListReport.h"

#include "Application.h"
#include "AtomicFile.h"
#include "Buttons.h"
#include "DataSet.h"
#include "DataSetWalk.h"
#include "Field.h"
#include "FieldKinds.h"
#include "FileDialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

namespace {

QString listReportCellText(const TField* Field)
{
    QString text = Field->IsBlob() ? Field->AsString() : Field->DisplayText();
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    text.replace(u'\t', u' ');
    return text;
}

bool isListReportNumber(const TField* Field)
{
    return qobject_cast<const TNumericField*>(Field) != nullptr;
}

QString csvCell(QString Text, bool Number)
{
    if (!Number && !Text.isEmpty() &&
        (Text.front() == u'=' || Text.front() == u'+' || Text.front() == u'-' || Text.front() == u'@'))
        Text.prepend(u'\'');
    if (Text.contains(u',') || Text.contains(u'"') || Text.contains(u'\r') || Text.contains(u'\n'))
        return u'"' + Text.replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
    return Text;
}

QFont listReportFont(int PointSize, QPaintDevice* Device)
{
    QFont font(QApplication::font(), Device);
    font.setPointSize(PointSize);
    return font;
}

} // namespace

TQRListReport TQRListReport::Build(TDataSet* DataSet, const QStringList& FieldNames, int CharWidth,
                                   const QString& Title)
{
    TQRListReport report;
    report.Title = Title;
    std::vector<TField*> fields;
    for (const QString& name : FieldNames) {
        TField* field = DataSet->FieldByName(name);
        fields.push_back(field);
        report.Columns.push_back({field->DisplayLabel(), field->DisplayWidth() * CharWidth, field->DisplayWidth(),
                                  isListReportNumber(field)});
    }
    const ui::DataSetWalk walk(DataSet);
    DataSet->First();
    while (!DataSet->Eof()) {
        QStringList row;
        for (const TField* field : fields)
            row << listReportCellText(field);
        report.Rows.push_back(row);
        DataSet->Next();
    }
    return report;
}

void TQRListReport::SetUpPrinter(QPrinter& Printer)
{
    Printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
}

void TQRListReport::Print(QPrinter& Printer) const
{
    QPainter painter(&Printer);
    if (!painter.isActive())
        return;
    const double scale = Printer.logicalDpiX() / 96.0;
    const QRect page(QPoint(0, 0), Printer.pageLayout().paintRectPixels(Printer.resolution()).size());
    const QFont font = listReportFont(FontSize, &Printer);
    QFont titleFont = listReportFont(FontSize + 4, &Printer);
    titleFont.setBold(true);
    QFont headerFont = font;
    headerFont.setBold(true);
    const int line = QFontMetrics(font, &Printer).height();
    const int gap = std::max(1, int(2 * scale));

    auto drawRow = [&](const QStringList& Cells, int Y) {
        int x = 0;
        for (size_t c = 0; c < Columns.size(); ++c) {
            const int width = int(Columns[c].Width * scale);
            const QRect cell(x, Y, std::max(0, width - gap), line);
            painter.save();
            painter.setClipRect(cell);
            const int flags = int(Qt::TextSingleLine) | int(Qt::AlignVCenter) |
                              int(Columns[c].Number ? Qt::AlignRight : Qt::AlignLeft);
            painter.drawText(cell, flags, Cells.value(qsizetype(c)));
            painter.restore();
            x += width;
        }
    };
    auto drawHeader = [&](int Y) {
        QStringList captions;
        for (const Column& c : Columns)
            captions << c.Caption;
        painter.setFont(headerFont);
        drawRow(captions, Y);
        painter.drawLine(0, Y + line, page.width(), Y + line);
        painter.setFont(font);
        return Y + line + gap;
    };

    painter.setFont(titleFont);
    const int titleHeight = QFontMetrics(titleFont, &Printer).height();
    painter.drawText(QRect(0, 0, page.width(), titleHeight), Qt::AlignHCenter | Qt::AlignVCenter, Title);
    int y = drawHeader(titleHeight + line);
    for (const QStringList& row : Rows) {
        if (y + line > page.height()) {
            Printer.newPage();
            y = drawHeader(0);
        }
        drawRow(row, y);
        y += line;
    }
}

QByteArray TQRListReport::Csv() const
{
    QString out;
    QStringList header;
    for (const Column& c : Columns)
        header << csvCell(c.Caption, false);
    out += header.join(u',') + QLatin1String("\r\n");
    for (const QStringList& row : Rows) {
        QStringList cells;
        for (size_t c = 0; c < Columns.size(); ++c)
            cells << csvCell(row.value(qsizetype(c)), Columns[c].Number);
        out += cells.join(u',') + QLatin1String("\r\n");
    }
    return out.toUtf8();
}

QString TQRListReport::PlainText() const
{
    auto line = [this](const QStringList& Cells) {
        QStringList padded;
        for (size_t c = 0; c < Columns.size(); ++c) {
            const int chars = std::max(1, Columns[c].Chars);
            const QString text = Cells.value(qsizetype(c)).left(chars);
            padded << (Columns[c].Number ? text.rightJustified(chars) : text.leftJustified(chars));
        }
        return padded.join(u' ').trimmed() + QLatin1String("\r\n");
    };
    QString out = Title + QLatin1String("\r\n");
    QStringList captions;
    for (const Column& c : Columns)
        captions << c.Caption;
    out += line(captions);
    for (const QStringList& row : Rows)
        out += line(row);
    return out;
}

void TQRListReport::SaveToFile(const QString& FileName) const
{
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    if (suffix == QLatin1String("csv")) {
        rtl::saveFileAtomically(FileName, Csv());
    } else if (suffix == QLatin1String("txt")) {
        rtl::saveFileAtomically(FileName, PlainText().toUtf8());
    } else {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(FileName);
        Print(printer);
    }
}

// ---------------------------------------------------------------- the preview window

TQRPreviewF::TQRPreviewF(QObject* AOwner) : TForm(AOwner), FPrinter(new QPrinter(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("QRPreviewF"));
    SetCaption(QStringLiteral("Ön İzleme"));
    SetPosition(poScreenCenter);
    TQRListReport::SetUpPrinter(*FPrinter);
    Preview = new QPrintPreviewWidget(FPrinter, this);
    Preview->setObjectName(QStringLiteral("Preview"));
    const auto button = [this](const char* Name, const QString& Caption) {
        auto* b = new TButton(this);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Caption);
        return b;
    };
    Yazdir = button("Yazdir", QStringLiteral("Yazdır"));
    Kaydet = button("Kaydet", QStringLiteral("Kaydet"));
    Kapat = button("Kapat", QStringLiteral("Kapat"));
    Kapat->SetModalResult(mrOk);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Yazdir);
    buttons->addWidget(Kaydet);
    buttons->addStretch();
    buttons->addWidget(Kapat);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Preview, 1);
    resize(760, 820);

    ui::Connect(Preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* Printer) {
        if (FReport)
            FReport->Print(*Printer);
    });
    ui::Connect(Yazdir, &QPushButton::clicked, this, [this] { YazdirClick(Yazdir); });
    ui::Connect(Kaydet, &QPushButton::clicked, this, [this] { KaydetClick(Kaydet); });
}

TQRPreviewF::~TQRPreviewF()
{
    delete Preview;
    delete FPrinter;
}

void TQRPreviewF::SetReport(const TQRListReport* Report)
{
    FReport = Report;
    Preview->updatePreview();
}

void TQRPreviewF::YazdirClick(QObject*)
{
    if (!FReport)
        return;
    QPrinter printer(QPrinter::HighResolution);
    TQRListReport::SetUpPrinter(printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        FReport->Print(printer);
}

void TQRPreviewF::KaydetClick(QObject*)
{
    if (!FReport)
        return;
    TSaveDialog dialog;
    dialog.SetFilter(QStringLiteral("PDF (*.pdf)|*.pdf|CSV (*.csv)|*.csv|Metin (*.txt)|*.txt"));
    if (dialog.Execute())
        FReport->SaveToFile(dialog.FileName());
}
