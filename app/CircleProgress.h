#pragma once
// Unit CircleProgress: TCircleProgress, a round gauge of a value between MinValue and MaxValue. It paints
// a ring in BackColor edged in ForeColor (a full disc when PenWidth reaches half the width), an arc in
// ForeColor from twelve o'clock clockwise for the value, and the percentage in the middle in the control's
// font, bold, in the font colour (the palette's WindowText). User-interface thread.

#include "Graphics.h"

#include <QWidget>

class TCircleProgress : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Progress READ Progress WRITE SetProgress)
    Q_PROPERTY(int PenWidth READ PenWidth WRITE SetPenWidth)
    Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
    Q_PROPERTY(int ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(bool FullCover READ FullCover WRITE SetFullCover)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
public:
    // MinValue 0, MaxValue 100, Progress 0, ShowText, ForeColor $808000, BackColor $C0C0C0, PenWidth 4,
    // no FullCover, 100 × 100 pixels.
    Q_INVOKABLE explicit TCircleProgress(QWidget* AOwner = nullptr);

    int MinValue() const { return FMinValue; }
    // A value above MaxValue raises EInvalidOperation "Value must be between <smallest int + 1> and
    // <MaxValue - 1>"; a progress below the new minimum becomes it.
    void SetMinValue(int Value);
    int MaxValue() const { return FMaxValue; }
    // A value below MinValue raises EInvalidOperation "Value must be between <MinValue + 1> and
    // <largest int>"; a progress above the new maximum becomes it.
    void SetMaxValue(int Value);
    int Progress() const { return FCurValue; }
    // Kept within MinValue .. MaxValue.
    void SetProgress(int Value);
    int PenWidth() const { return FPenWidth; }
    // At least 1 and at most half the width (integer division).
    void SetPenWidth(int Value);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool Value);
    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor Value);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    // Without FullCover the ring keeps a one-pixel edge of ForeColor on each side.
    bool FullCover() const { return FFullCover; }
    void SetFullCover(bool Value);
    // The background. With ParentColor (the default) a parent panel's colour is used instead.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);

    // The text the gauge shows: Round(Progress × 100 / (MaxValue − MinValue)) and "%" (halves to even);
    // "0%" when MaxValue equals MinValue or is 0.
    QString PercentText() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    QColor backgroundColor() const;

    int FMinValue = 0;
    int FMaxValue = 100;
    int FCurValue = 0;
    int FPenWidth = 4;
    bool FShowText = true;
    TColor FForeColor = 0x808000;
    TColor FBackColor = 0xC0C0C0;
    bool FFullCover = false;
    TColor FColor = clBtnFace;
    bool FParentColor = true;
};
