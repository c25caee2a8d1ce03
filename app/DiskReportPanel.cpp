#include "DiskReportPanel.h"

#include "CircleProgress.h"
#include "DataSet.h"
#include "FittedText.h"
#include "Genel.h"
#include "SysUtils.h"

#include <QLabel>
#include <QPainter>
#include <QSet>

#include <algorithm>

namespace {

constexpr TColor kBlue = 0xB77A33; // $BBGGRR: RGB(51, 122, 183)
constexpr TColor kRed = 0x5E57FC;  // RGB(252, 87, 94)
constexpr int kFullPercent = 85;   // above it the gauge turns red
constexpr int kEmptyHeight = 20;

QLabel* makeLabel(QWidget* Parent, const QString& Name, const QString& Text, const QRect& Geometry)
{
    auto* label = new QLabel(Text, Parent);
    label->setObjectName(Name);
    label->setGeometry(Geometry);
    return label;
}

// The value labels stand at 78 with 60 pixels, right-aligned: their right edge stays, a longer size grows
// them to the left, up to the caption beside them.
constexpr int kValueLeft = 78;
constexpr int kValueWidth = 60;

QLabel* makeValueLabel(QWidget* Parent, const QString& Name, int Top)
{
    QLabel* label = makeLabel(Parent, Name, QStringLiteral("0.00 GB"), QRect(kValueLeft, Top, kValueWidth, 17));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A size into a value label: as wide as the text needs, the right edge kept.
void showValue(QLabel* Value, const QLabel* Caption, const QString& Text)
{
    Value->setText(Text);
    const int right = kValueLeft + kValueWidth;
    const int width = std::max(kValueWidth, Value->fontMetrics().horizontalAdvance(Text) + 4);
    const int left = std::max(Caption->geometry().right() + 3, right - width);
    Value->setGeometry(left, Value->y(), std::max(right, left + width) - left, Value->height());
}

void setTextColor(QWidget* Widget, const QColor& Color)
{
    QPalette p = Widget->palette();
    p.setColor(QPalette::WindowText, Color);
    Widget->setPalette(p);
}

} // namespace

TDiskPartPanel::TDiskPartPanel(QWidget* AOwner) : TsPanel(AOwner)
{
    setFixedSize(kWidth, kHeight);

    FGauge = new TCircleProgress(this);
    FGauge->setObjectName(QStringLiteral("FGauge"));
    // Aligned left with the default margins of 3 pixels: 80 wide, the part's height less the margins.
    FGauge->setGeometry(3, 3, 80, kHeight - 6);
    FGauge->SetForeColor(kBlue);
    FGauge->SetMaxValue(100);
    FGauge->SetProgress(25);
    FGauge->SetPenWidth(99); // limited to half the width: the ring becomes a disc, the arc a pie
    FGauge->SetBackColor(clWhite);

    FNameLabel = makeLabel(this, QStringLiteral("FNameLabel"), QStringLiteral("DiskName"), QRect(86, 5, 140, 15));
    FNameLabel->resize(FNameLabel->width(), std::max(FNameLabel->height(), FNameLabel->fontMetrics().height()));
    FDescriptionLabel =
        makeLabel(this, QStringLiteral("FDescriptionLabel"), QStringLiteral("Description"), QRect(85, 25, 140, 55));
    FDescriptionLabel->setWordWrap(true);
    FDescriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    FUsagePanel = new TsPanel(this);
    FUsagePanel->setObjectName(QStringLiteral("FUsagePanel"));
    // 55 high with its last row of labels at 40 + 17: two pixels more, so that the row shows whole.
    FUsagePanel->setGeometry(85, 25, 140, 57);
    FUsedLabel = makeLabel(FUsagePanel, QStringLiteral("FUsedLabel"), QStringLiteral("Kullanılan"), QRect(2, 2, 75, 17));
    FAvailableLabel =
        makeLabel(FUsagePanel, QStringLiteral("FAvailableLabel"), QStringLiteral("Kalan"), QRect(2, 21, 75, 17));
    FTotalLabel = makeLabel(FUsagePanel, QStringLiteral("FTotalLabel"), QStringLiteral("Toplam"), QRect(2, 40, 75, 17));
    // The captions take the room of their text: the values may grow to the left up to them.
    for (QLabel* caption : {FUsedLabel, FAvailableLabel, FTotalLabel})
        caption->resize(caption->fontMetrics().horizontalAdvance(caption->text()) + 2, caption->height());
    FUsedValueLabel = makeValueLabel(FUsagePanel, QStringLiteral("FUsedValueLabel"), 2);
    FAvailableValueLabel = makeValueLabel(FUsagePanel, QStringLiteral("FAvailableValueLabel"), 21);
    FTotalValueLabel = makeValueLabel(FUsagePanel, QStringLiteral("FTotalValueLabel"), 40);
}

void TDiskPartPanel::Update(const QString& DiskName, qint64 Used, qint64 Total, const QString& Description)
{
    app::ShowFitted(FNameLabel, DiskName, Qt::ElideRight);
    FGauge->SetProgress(0);
    if (Total > 0) {
        FGauge->SetProgress(int(Round(double(Used) / double(Total) * 100.0)));
        FUsagePanel->show();
        FDescriptionLabel->hide();
        showValue(FUsedValueLabel, FUsedLabel, FormatByteSize(Used));
        showValue(FAvailableValueLabel, FAvailableLabel, FormatByteSize(Total - Used));
        showValue(FTotalValueLabel, FTotalLabel, FormatByteSize(Total));
    } else {
        FUsagePanel->hide();
        FDescriptionLabel->show();
    }
    app::ShowWrappedFitted(FDescriptionLabel, Description, FDescriptionLabel->height(), FDescriptionLabel->height());
    if (FGauge->Progress() <= kFullPercent) {
        FGauge->SetForeColor(kBlue);
        setTextColor(FGauge, Qt::black);
    } else {
        FGauge->SetForeColor(kRed);
        setTextColor(FGauge, Qt::white);
    }
}

TDiskReportPanel::TDiskReportPanel(QWidget* AOwner) : TsPanel(AOwner) {}

TDiskPartPanel* TDiskReportPanel::FindPanelById(const QString& Id) const
{
    for (TDiskPartPanel* part : findChildren<TDiskPartPanel*>(Qt::FindDirectChildrenOnly))
        if (part->Id == Id)
            return part;
    return nullptr;
}

void TDiskReportPanel::Clear()
{
    qDeleteAll(findChildren<TDiskPartPanel*>(Qt::FindDirectChildrenOnly));
}

void TDiskReportPanel::SetCaption(const QString& Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    update();
}

void TDiskReportPanel::paintEvent(QPaintEvent* Event)
{
    TsPanel::paintEvent(Event);
    if (FCaption.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, FCaption);
}

void TDiskReportPanel::UpdatePanel(TDataSet& DataSet)
{
    // Laid out while hidden.
    hide();
    int height = kEmptyHeight;
    QSet<TDiskPartPanel*> placed;
    if (DataSet.IsEmpty()) {
        SetCaption(QStringLiteral("Gösterilecek disk durumu yok."));
    } else {
        SetCaption(QString());
        height = TDiskPartPanel::kHeight;
        int x = 0;
        int y = 0;
        for (DataSet.First(); !DataSet.Eof() && placed.size() < kMaxParts; DataSet.Next()) {
            if (x + TDiskPartPanel::kWidth > width()) {
                height += TDiskPartPanel::kHeight;
                y += TDiskPartPanel::kHeight;
                x = 0;
            }
            const QString id = DataSet.FieldByName(QStringLiteral("ID"))->AsString();
            TDiskPartPanel* part = FindPanelById(id);
            if (!part) {
                part = new TDiskPartPanel(this);
                part->setObjectName(QStringLiteral("DiskPart%1").arg(findChildren<TDiskPartPanel*>().size()));
            }
            part->move(x, y);
            part->Id = id;
            const QString error = DataSet.FieldByName(QStringLiteral("ERROR"))->AsString();
            const QString name = DataSet.FieldByName(QStringLiteral("NAME"))->AsString();
            if (!error.isEmpty())
                part->Update(name, 0, 0, error);
            else
                part->Update(name, DataSet.FieldByName(QStringLiteral("USED"))->AsLargeInt(),
                             DataSet.FieldByName(QStringLiteral("TOTAL"))->AsLargeInt(), QString());
            part->show();
            placed.insert(part);
            x += part->width();
        }
    }
    // Parts of rows that are gone (a deleted server) or beyond the limit would stand where new parts go.
    for (TDiskPartPanel* part : findChildren<TDiskPartPanel*>(Qt::FindDirectChildrenOnly))
        if (!placed.contains(part))
            delete part;
    setFixedHeight(height);
    show();
}
