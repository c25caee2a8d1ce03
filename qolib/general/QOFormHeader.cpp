#include "QOFormHeader.h"

#include "Application.h"
#include "ComponentOwners.h"
#include "Forms.h"
#include "Menus.h"
#include "TypInfo.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int gradientBands = 255;

QColor colorBetween(const QColor& From, const QColor& To, int Step, int Steps)
{
    const auto channel = [&](int a, int b) { return a + (b - a) * Step / (Steps - 1); };
    return QColor(channel(From.red(), To.red()), channel(From.green(), To.green()), channel(From.blue(), To.blue()));
}

// Fills Area from Left to Right with Bands bands of colour between From and To.
void fillHorizontalGradient(QPainter& Canvas, const QRect& Area, const QColor& From, const QColor& To, int Bands)
{
    const int width = Area.width();
    for (int i = 0; i < Bands; ++i) {
        const int left = Area.left() + i * width / Bands;
        const int right = Area.left() + (i + 1) * width / Bands;
        if (right > left)
            Canvas.fillRect(QRect(left, Area.top(), right - left, Area.height()), colorBetween(From, To, i, Bands));
    }
}

} // namespace

TQOFormHeader::TQOFormHeader(QWidget* AOwner)
    : TsPanel(AOwner), FCaption(QStringLiteral(" ")), FStartColor(13538147), FEndColor(16773093),
      FTitleFont{.Name = QStringLiteral("MS Sans Serif"), .Size = 14, .Color = clWhite, .Style = fsBold},
      FImage(this, [this](const QIcon&) {
          if (isVisible())
              update();
      })
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFixedHeight(30);
}

TQOFormHeader::~TQOFormHeader()
{
    QObject::disconnect(FMenuItemDestroyed);
}

TMenuItem* TQOFormHeader::MenuItem() const
{
    return FMenuItem.data();
}

void TQOFormHeader::SetMenuItem(TMenuItem* Value)
{
    QObject::disconnect(FMenuItemDestroyed);
    FMenuItem = Value;
    if (Value) {
        FMenuItemDestroyed = connect(Value, &QObject::destroyed, this, [this] {
            FMenuItem = nullptr;
            update();
        });
        SetImageIndex(Value->ImageIndex());
        SetTitle(QString(Value->Caption()).remove(u'&'));
    }
    update();
}

int TQOFormHeader::effectiveImageIndex() const
{
    return FMenuItem ? FMenuItem->ImageIndex() : FImage.ImageIndex();
}

void TQOFormHeader::Loaded()
{
    static const QString kSetter = QStringLiteral("QOFormHeaderAyarla");
    try {
        QObject* target = ui::MainForm();
        if (!target || !ui::IsPublishedProp(target, kSetter))
            target = ui::ownerOf(this);
        if (target && ui::IsPublishedProp(target, kSetter))
            ui::SetPropValue(target, kSetter, QVariant::fromValue(this));
    } catch (...) {
        // a form that styles headers must not stop the creation of another
    }
}

QString TQOFormHeader::GetTanim() const
{
    return QStringLiteral("TQOFormHeader: formların renkli başlık çubuğu");
}

void TQOFormHeader::SetStartColor(TColor Value)
{
    if (Value == FStartColor)
        return;
    FStartColor = Value;
    update();
}

void TQOFormHeader::SetEndColor(TColor Value)
{
    if (Value == FEndColor)
        return;
    FEndColor = Value;
    update();
}

void TQOFormHeader::SetTitle(const QString& Value)
{
    if (Value == FTitle)
        return;
    FTitle = Value;
    updateGeometry();
    update();
    if (OnTitleChange)
        OnTitleChange(this);
}

void TQOFormHeader::SetTitleFont(const TFontRecord& Value)
{
    if (&Value != &FTitleFont)
        FTitleFont = Value;
    updateGeometry();
    update();
}

void TQOFormHeader::SetImageList(TImageList* Value)
{
    FImage.SetImages(Value);
    update();
}

void TQOFormHeader::SetImageIndex(int Value)
{
    if (Value == FImage.ImageIndex())
        return;
    FImage.SetImageIndex(Value);
    update();
    if (OnImageIndexChange)
        OnImageIndexChange(this);
}

void TQOFormHeader::SetElipsCiz(bool Value)
{
    FElipsCiz = Value;
    update();
}

void TQOFormHeader::AssignComponent(const TQOFormHeader* AHeader, bool ImageAktar)
{
    if (!AHeader)
        return;
    TFontRecord font = FTitleFont;
    font.Color = AHeader->FTitleFont.Color;
    SetTitleFont(font);
    SetStartColor(AHeader->FStartColor);
    SetEndColor(AHeader->FEndColor);
    if (ImageAktar) {
        SetImageList(AHeader->ImageList());
        SetImageIndex(AHeader->ImageIndex());
    }
}

void TQOFormHeader::paintEvent(QPaintEvent* Event)
{
    TsPanel::paintEvent(Event);
    QPainter canvas(this);
    PaintHeader(canvas);
}

void TQOFormHeader::mouseDoubleClickEvent(QMouseEvent* Event)
{
    TsPanel::mouseDoubleClickEvent(Event);
    if (OnDblClick)
        ui::RunSlot([this] { OnDblClick(this); });
}

int TQOFormHeader::titleLeft() const
{
    if (FImage.Images() && effectiveImageIndex() >= 0)
        return FImage.Images()->Width() + 8;
    return FElipsCiz ? 40 : 10;
}

QSize TQOFormHeader::minimumSizeHint() const
{
    return {titleLeft() + QFontMetrics(FTitleFont.ToQFont()).horizontalAdvance(FTitle) + 10, 30};
}

void TQOFormHeader::PaintHeader(QPainter& Canvas)
{
    const QPalette& colors = palette();
    // The client rectangle, one pixel in at the left and top, two out at the right, two in at the bottom.
    const QRect area(QPoint(1, 1), QPoint(width() + 1, height() - 3));
    fillHorizontalGradient(Canvas, area, ColorToQColor(FStartColor, colors), ColorToQColor(FEndColor, colors),
                           gradientBands);

    const QFont font = FTitleFont.ToQFont();
    Canvas.setFont(font);
    const int textHeight = QFontMetrics(font).height(); // the line height, as measured on "A"
    const int textTop = (height() - textHeight) / 2;

    const TImageList* images = FImage.Images();
    const int index = effectiveImageIndex();
    const int textLeft = titleLeft();
    if (images && index >= 0) {
        images->Draw(Canvas, 5, height() / 2 - images->Height() / 2, index);
    } else if (FElipsCiz) {
        const int top = (height() - 20) / 2;
        Canvas.setPen(Qt::black);
        Canvas.setBrush(ColorToQColor(FEndColor, colors));
        Canvas.drawEllipse(QRect(15, top, 20, 20));
    }

    Canvas.setPen(ColorToQColor(FTitleFont.Color, colors));
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawText(QRect(textLeft, textTop, qMax(0, width() - textLeft), textHeight),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FTitle);
}
