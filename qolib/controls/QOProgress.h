#pragma once
// TQOProgress: a progress bar that paints itself. The bar and its text are composed in an image kept
// between paints and copied to the screen at once; the text ("<Statement>[ (pos/max)] %<n>") is drawn so
// that it inverts the colours beneath it and stays readable over the filled and the empty part. A change
// of Position repaints before the setter returns (while the bar is visible), so the bar advances inside
// long loops that dispatch no events; a change that would leave the picture as it is (the same filled
// length and the same text) paints nothing. User-interface thread.

#include "BorderStyle.h"
#include "Graphic.h"
#include "Graphics.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace qo::progress {
Q_NAMESPACE
// The fill direction: qoVertical fills along the width from the left edge, qoHorizontal along the height
// from the bottom edge.
enum TOreiention { qoHorizontal, qoVertical };
Q_ENUM_NS(TOreiention)
} // namespace qo::progress

using TOreiention = qo::progress::TOreiention;
using enum qo::progress::TOreiention;

// Lets the owner rewrite the text before it is drawn.
using TProgressChangeText = std::function<void(QObject* Sender, QString& Text)>;

class TQOProgress : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(TColor ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(double Position READ Position WRITE SetPosition)
    Q_PROPERTY(double Max READ Max WRITE SetMax)
    Q_PROPERTY(double Min READ Min WRITE SetMin)
    Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
    Q_PROPERTY(TOreiention Oriention READ Oriention WRITE SetOriention)
    Q_PROPERTY(QString Statement READ Statement WRITE SetStatement)
    Q_PROPERTY(bool ShowPosition MEMBER ShowPosition)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    Q_INVOKABLE explicit TQOProgress(QWidget* AOwner = nullptr);
    ~TQOProgress() override;

    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    double Position() const { return FPosition; }
    // A negative value or the current one is ignored; a value above Max is not stored, but the bar
    // still repaints (the previous value) when it is visible.
    void SetPosition(double Value);
    double Max() const { return FMax; }
    void SetMax(double Value);
    double Min() const { return FMin; }
    // Kept only (the painting does not use it); a negative value is ignored.
    void SetMin(double Value);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool Value);
    TOreiention Oriention() const { return FOriention; }
    // A change resets Position to 0.
    void SetOriention(TOreiention Value);
    QString Statement() const { return FStatement; }
    void SetStatement(const QString& Value);
    // The pictures of the empty and of the full bar (copies are kept); both non-empty select picture mode.
    const TBitmap& BackImage() const { return FBackImage; }
    void SetBackImage(const TGraphic* Value);
    const TBitmap& ForeImage() const { return FForeImage; }
    void SetForeImage(const TGraphic* Value);

    bool ShowPosition = false;
    TProgressChangeText OnProgressChangeText;

    QString About() const { return QStringLiteral("s1.03"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;
    // The percentage shown by the last paint, rounded half to even.
    Q_INVOKABLE int GetPosition() const;

    // For tests: the paints so far, and the text the last paint drew (after OnProgressChangeText).
    int PaintCount() const { return FPaintCount; }
    QString LastText() const { return FLastText; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    // Marks the picture as out of date and asks for a paint.
    void Invalidate();
    // Stores a changed value and invalidates; an equal value changes nothing.
    template <class T>
    void Change(T& Field, const T& Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Invalidate();
    }
    // The percentage and the text for the current values (the text before OnProgressChangeText).
    double CurValue() const;
    QString ProgressText(double CurValue) const;
    QString BaseText(double CurValue) const;
    // The text to draw: ProgressText as OnProgressChangeText leaves it.
    QString ShownText(double CurValue);
    // The fill area inside the frame, for a client of Size.
    QRect FillRect(const QSize& Size) const;
    // The filled length along the fill direction, rounded half to even.
    int FillLength(const QRect& R, double CurValue) const;
    void Compose();

    TColor FBackColor;
    TColor FForeColor;
    TBorderStyle FBorderStyle = bsSingle;
    bool FCtl3D = true;
    double FPosition = 0;
    double FMax = 100;
    double FMin = 0;
    bool FShowText = true;
    TOreiention FOriention = qoVertical;
    QString FStatement;
    TBitmap FBackImage;
    TBitmap FForeImage;
    // The pictures with white transparent, as the horizontal fill draws them.
    QImage FBackTransparent;
    QImage FForeTransparent;
    double FCurValue = 0;
    QImage TmpBmp;
    QImage TxtBmp;
    // What the last paint showed, so that a Position change that shows the same picture paints nothing.
    bool FPainted = false;
    int FLastLength = -1;
    QString FLastBaseText;
    QSize FLastSize;
    QString FLastText;
    // The text a Position change worked out for its paint (OnProgressChangeText runs once per change).
    std::optional<QString> FPendingText;
    int FPaintCount = 0;
};
