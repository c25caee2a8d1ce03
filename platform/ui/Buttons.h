#pragma once
// Buttons: TButton (a push button with a modal result, Default and Cancel), TsBitBtn (with an image
// from an image list) and TsSpeedButton (a tool button with an image, a caption it may hide, where the
// image stands beside the caption, and a flat look). User-interface thread.

#include "ControlKeys.h"
#include "ImageList.h"

#include <QObject>
#include <QPushButton>
#include <QToolButton>
#include <functional>

namespace ui::buttons {
Q_NAMESPACE
// Where a speed button's image stands against its caption.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
Q_ENUM_NS(TButtonLayout)
} // namespace ui::buttons

using TButtonLayout = ui::buttons::TButtonLayout;
using enum ui::buttons::TButtonLayout;

// autoDefault is always off: Qt never makes it the default button by itself (see Forms.h for Enter
// and Esc). Its size hints keep TextMargin pixels between its text (and picture) and each side of the
// style's contents rectangle, so that layouts never squeeze a caption against the frame.
class TButton : public ui::TKeyControl<QPushButton> {
    Q_OBJECT
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
public:
    Q_INVOKABLE explicit TButton(QWidget* AOwner = nullptr);

    // A click sets the form's ModalResult to this value first (mrNone: nothing).
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }
    // Enter clicks it (while it is visible and enabled) unless a focused button or control takes Enter.
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    // Esc clicks it (while it is enabled).
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }

    // Raised by every click (after the form's ModalResult is set), through ui::RunSlot.
    std::function<void(QObject* Sender)> OnClick;

    // The room the text keeps on each side.
    static constexpr int TextMargin = 6;
    // The width that shows the text and picture with TextMargin on each side (0 without a text).
    int TextWidthNeeded() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int FModalResult = 0;
    bool FDefault = false;
    bool FCancel = false;
};

class TsBitBtn : public TButton {
    Q_OBJECT
    Q_PROPERTY(TImageList* Images READ Images WRITE SetImages)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
public:
    Q_INVOKABLE explicit TsBitBtn(QWidget* AOwner = nullptr);

    TImageList* Images() const { return FImage.Images(); }
    void SetImages(TImageList* Value) { FImage.SetImages(Value); }
    int ImageIndex() const { return FImage.ImageIndex(); }
    void SetImageIndex(int Value) { FImage.SetImageIndex(Value); }

private:
    ui::TImageLink FImage;
};

class TsSpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(TImageList* Images READ Images WRITE SetImages)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(ui::buttons::TButtonLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
public:
    Q_INVOKABLE explicit TsSpeedButton(QWidget* AOwner = nullptr);

    TImageList* Images() const { return FImage.Images(); }
    void SetImages(TImageList* Value) { FImage.SetImages(Value); }
    int ImageIndex() const { return FImage.ImageIndex(); }
    void SetImageIndex(int Value) { FImage.SetImageIndex(Value); }
    // The button's text.
    QString Caption() const { return text(); }
    void SetCaption(const QString& Value) { setText(Value); }
    // Whether the caption shows beside the image (true at first); a button without an image shows its
    // caption all the same.
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    // No frame until the mouse is over it (false at first).
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool Value) { setAutoRaise(Value); }
    // Where the image stands while the caption shows beside it (blGlyphLeft at first): left of the
    // caption, right of it, or above it. blGlyphBottom shows the image above the caption too (Qt's tool
    // button draws no caption above its image).
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    // Raised by every click, through ui::RunSlot.
    std::function<void(QObject* Sender)> OnClick;
    // How many pictures the class library's glyph bitmap holds side by side (1 to 4, 1 at first; other
    // values are taken to the nearest). Kept as a value: the images here are whole pictures.
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    // A picture of the button's own, in place of one of Images: shown as an image is (beside the caption
    // when ShowCaption).
    void SetGlyph(const QIcon& Value);

private:
    void updateStyle();

    ui::TImageLink FImage;
    bool FShowCaption = true;
    TButtonLayout FLayout = blGlyphLeft;
    int FNumGlyphs = 1;
};
