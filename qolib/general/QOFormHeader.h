#pragma once
// TQOFormHeader: the coloured title bar at the top of the program's forms. It paints a horizontal
// gradient from StartColor to EndColor, the image ImageIndex of ImageList at the left (or, with
// ElipsCiz and no image, a round marker in EndColor) and Title in TitleFont. Its Align is alTop; the
// form that holds it puts it at the top of its layout. A freed image list is let go of (the header
// then paints without image). User-interface thread.

#include "Align.h"
#include "Classes.h"
#include "Graphics.h"
#include "ImageList.h"
#include "Panel.h"

#include <QPointer>

class TMenuItem;

class TQOFormHeader : public TsPanel {
    Q_OBJECT
    Q_MOC_INCLUDE("Menus.h")
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(ui::types::TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int StartColor READ StartColor WRITE SetStartColor)
    Q_PROPERTY(int EndColor READ EndColor WRITE SetEndColor)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(TImageList* ImageList READ ImageList WRITE SetImageList)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(TMenuItem* MenuItem READ MenuItem WRITE SetMenuItem)
public:
    // A header 30 pixels high with the default colours and title font; the caption it is given (when
    // AOwner's code sets one before) is not shown: the header's own caption is one blank.
    Q_INVOKABLE explicit TQOFormHeader(QWidget* AOwner = nullptr);
    ~TQOFormHeader() override;

    // "s1.02"; writing does nothing.
    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value) { FAlign = Value; }
    // The panel's own caption, which the header never shows (one blank unless set otherwise).
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }

    // Writers repaint when the value changes.
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor Value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value);
    // A changed title repaints and raises OnTitleChange; the same title does nothing.
    QString Title() const { return FTitle; }
    void SetTitle(const QString& Value);
    // "MS Sans Serif", bold, 14 points, white at first.
    const TFontRecord& TitleFont() const { return FTitleFont; }
    void SetTitleFont(const TFontRecord& Value);
    // The list the image comes from (not owned; the header follows its changes and forgets it when it
    // is destroyed) and the image's index (-1: none); a changed index raises OnImageIndexChange.
    TImageList* ImageList() const { return FImage.Images(); }
    void SetImageList(TImageList* Value);
    int ImageIndex() const { return FImage.ImageIndex(); }
    void SetImageIndex(int Value);
    // A menu item whose image index and caption the header takes over: writing it sets ImageIndex to
    // the item's and Title to its caption without any "&"; while it is set, the item's image index is
    // painted. The reference is cleared when the item is destroyed.
    TMenuItem* MenuItem() const;
    void SetMenuItem(TMenuItem* Value);
    // Run when the form holding the header is created: offers the header, through a published object
    // property "QOFormHeaderAyarla", to the main form when that publishes it, else to its owner when
    // that does. Any error of this step is swallowed.
    Q_INVOKABLE void Loaded();
    // Draw a round marker at the left when no image is drawn (false at first).
    bool ElipsCiz() const { return FElipsCiz; }
    void SetElipsCiz(bool Value);

    // Takes the title font colour, StartColor and EndColor of AHeader; with ImageAktar its image list
    // and image index too.
    void AssignComponent(const TQOFormHeader* AHeader, bool ImageAktar);

    TNotifyEvent OnTitleChange;
    TNotifyEvent OnImageIndexChange;
    TNotifyEvent OnDblClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    // As wide as the title needs (in TitleFont, after the picture or the marker), 30 pixels high: a
    // window laid out around the header shows its whole title.
    QSize minimumSizeHint() const override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    // The gradient, the image or marker and the title, over the panel's own painting.
    void PaintHeader(QPainter& Canvas);

    TAlign FAlign = alTop;
    QString FCaption;
    TColor FStartColor;
    TColor FEndColor;
    QString FTitle;
    TFontRecord FTitleFont;
    // Where the title starts: after the picture, after the round marker, else at 10 pixels.
    int titleLeft() const;
    // The image index painted: the menu item's while one is set, else ImageIndex.
    int effectiveImageIndex() const;
    bool FElipsCiz = false;
    ui::TImageLink FImage;
    QPointer<TMenuItem> FMenuItem;
    QMetaObject::Connection FMenuItemDestroyed;
};
