#pragma once
// Image lists: pictures of one size, drawn by index, shared by buttons, headers and navigators, and the
// link through which a holder keeps its reference to a list (emptied when the list is destroyed).
// Each library keeps its own pictures in a Qt resource file. User-interface thread.

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <functional>

class QPainter;

class TImageList : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Count READ Count)
public:
    Q_INVOKABLE explicit TImageList(QObject* AOwner = nullptr);

    // The size of every image (16 x 16 at first). Changing it empties the list.
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    int Count() const { return int(FImages.size()); }

    // Adds Image: a strip as many images wide as fit (its width a multiple of Width, its height
    // Height) becomes that many images; any other picture is scaled into one image, its proportions
    // kept. Returns the index of the first image added; -1 for a null picture.
    int Add(const QPixmap& Image);
    // Add of the picture in a resource (":/..."); -1 when it cannot be read.
    int AddResource(const QString& Path);
    // Removes image Index (nothing outside the list); Clear removes all.
    void Delete(int Index);
    void Clear();

    // Image Index; a null picture outside the list.
    QPixmap Pixmap(int Index) const;
    // Image Index as an icon (with its disabled form); an empty icon outside the list.
    QIcon Icon(int Index) const;
    // Draws image Index at (X, Y), grayed when not Enabled; nothing outside the list.
    void Draw(QPainter& Canvas, int X, int Y, int Index, bool Enabled = true) const;

    // Raised after every change of the images or their size.
    std::function<void(QObject* Sender)> OnChange;

signals:
    // The same moment as OnChange, for the holders of the list.
    void Changed();

protected:
    virtual void Change();

private:
    int FWidth = 16;
    int FHeight = 16;
    QList<QPixmap> FImages;
};

// The image list of the skinned control pack (the data module's lists are of this class).
class TsAlphaImageList : public TImageList {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TsAlphaImageList(QObject* AOwner = nullptr);
};

namespace ui {

// A holder's image list and image index: Apply gets the icon to show whenever the list, the index or
// the list's images change, and an empty icon once the list is gone. The reference is a QPointer: a
// destroyed list leaves Images() empty.
class TImageLink {
public:
    TImageLink(QObject* Holder, std::function<void(const QIcon& Icon)> Apply);
    // Lets go of the list: nothing reaches the holder from it any more.
    ~TImageLink();
    TImageLink(const TImageLink&) = delete;
    TImageLink& operator=(const TImageLink&) = delete;
    TImageList* Images() const { return FImages.data(); }
    void SetImages(TImageList* Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);

private:
    void refresh();

    QObject* FHolder;
    std::function<void(const QIcon&)> FApply;
    QPointer<TImageList> FImages;
    int FImageIndex = -1;
    QMetaObject::Connection FChanged;
    QMetaObject::Connection FDestroyed;
};

} // namespace ui
