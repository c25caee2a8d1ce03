#pragma once
// Unit DiskReportPanel: the disk report strip at the bottom of the main form. TDiskReportPanel lays out
// one TDiskPartPanel per row of the disk-status table (ID, NAME, ERROR, TOTAL, USED): a round gauge of
// the used percentage, the name, and the used, available and total sizes, or the row's ERROR text when
// no size is known. User-interface thread.

#include "Panel.h"

#include <QString>

class QLabel;
class TCircleProgress;
class TDataSet;

// One disk or server: 230 × 85 pixels.
class TDiskPartPanel : public TsPanel {
    Q_OBJECT
public:
    static constexpr int kWidth = 230;
    static constexpr int kHeight = 85;

    Q_INVOKABLE explicit TDiskPartPanel(QWidget* AOwner = nullptr);

    // Shows one row: the name; with Total > 0 the gauge at Round(Used / Total × 100) (halves to even) and
    // the three sizes (FormatByteSize), else the description in their place. The gauge turns red with
    // white text above 85 %, blue with black text otherwise.
    void Update(const QString& DiskName, qint64 Used, qint64 Total, const QString& Description);

    QString Id; // the ID of the row the part shows

    // The controls, for reading what the part shows.
    TCircleProgress* Gauge() const { return FGauge; }
    QLabel* NameLabel() const { return FNameLabel; }
    QLabel* DescriptionLabel() const { return FDescriptionLabel; }
    TsPanel* UsagePanel() const { return FUsagePanel; }
    QLabel* UsedValueLabel() const { return FUsedValueLabel; }
    QLabel* AvailableValueLabel() const { return FAvailableValueLabel; }
    QLabel* TotalValueLabel() const { return FTotalValueLabel; }

private:
    TCircleProgress* FGauge;
    QLabel* FNameLabel;
    QLabel* FDescriptionLabel;
    TsPanel* FUsagePanel;
    QLabel* FUsedLabel;
    QLabel* FUsedValueLabel;
    QLabel* FAvailableLabel;
    QLabel* FAvailableValueLabel;
    QLabel* FTotalLabel;
    QLabel* FTotalValueLabel;
};

// The strip. It owns its parts; they are laid out in rows of 230 × 85 pixels from the strip's width.
class TDiskReportPanel : public TsPanel {
    Q_OBJECT
public:
    // At most this many parts are laid out.
    static constexpr int kMaxParts = 10;

    Q_INVOKABLE explicit TDiskReportPanel(QWidget* AOwner = nullptr);

    // The first part whose Id equals Id exactly, or nullptr.
    TDiskPartPanel* FindPanelById(const QString& Id) const;
    // Frees every part.
    void Clear();
    // Lays the strip out from the table (every row from the first, up to kMaxParts parts). An empty table
    // gives a 20-pixel strip with the caption "Gösterilecek disk durumu yok."; otherwise the height is 85
    // per row of parts. Parts are reused by ID; a part that this layout does not place is freed. The
    // strip is hidden while it is laid out and shown afterwards; its width is the one it has now.
    void UpdatePanel(TDataSet& DataSet);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QString FCaption;
};
