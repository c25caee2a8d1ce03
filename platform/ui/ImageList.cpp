#include "ImageList.h"

#include <QPainter>

TImageList::TImageList(QObject* AOwner) : QObject(AOwner) {}

void TImageList::SetWidth(int Value)
{
    if (Value == FWidth || Value <= 0)
        return;
    FWidth = Value;
    FImages.clear();
    Change();
}

void TImageList::SetHeight(int Value)
{
    if (Value == FHeight || Value <= 0)
        return;
    FHeight = Value;
    FImages.clear();
    Change();
}

int TImageList::Add(const QPixmap& Image)
{
    if (Image.isNull())
        return -1;
    const int first = Count();
    if (Image.height() == FHeight && Image.width() >= FWidth && Image.width() % FWidth == 0) {
        for (int x = 0; x < Image.width(); x += FWidth)
            FImages.append(Image.copy(x, 0, FWidth, FHeight));
    } else {
        QPixmap image(FWidth, FHeight);
        image.fill(Qt::transparent);
        const QPixmap scaled = Image.scaled(FWidth, FHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&image);
        painter.drawPixmap((FWidth - scaled.width()) / 2, (FHeight - scaled.height()) / 2, scaled);
        painter.end();
        FImages.append(image);
    }
    Change();
    return first;
}

int TImageList::AddResource(const QString& Path)
{
    return Add(QPixmap(Path));
}

void TImageList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    FImages.removeAt(Index);
    Change();
}

void TImageList::Clear()
{
    if (FImages.isEmpty())
        return;
    FImages.clear();
    Change();
}

QPixmap TImageList::Pixmap(int Index) const
{
    return Index >= 0 && Index < Count() ? FImages.at(Index) : QPixmap();
}

QIcon TImageList::Icon(int Index) const
{
    const QPixmap image = Pixmap(Index);
    return image.isNull() ? QIcon() : QIcon(image);
}

void TImageList::Draw(QPainter& Canvas, int X, int Y, int Index, bool Enabled) const
{
    const QPixmap image = Pixmap(Index);
    if (image.isNull())
        return;
    Canvas.drawPixmap(X, Y, Enabled ? image : QIcon(image).pixmap(image.size(), QIcon::Disabled));
}

void TImageList::Change()
{
    if (OnChange)
        OnChange(this);
    emit Changed();
}

TsAlphaImageList::TsAlphaImageList(QObject* AOwner) : TImageList(AOwner) {}

namespace ui {

TImageLink::TImageLink(QObject* Holder, std::function<void(const QIcon&)> Apply)
    : FHolder(Holder), FApply(std::move(Apply))
{
}

TImageLink::~TImageLink()
{
    QObject::disconnect(FChanged);
    QObject::disconnect(FDestroyed);
}

void TImageLink::SetImages(TImageList* Value)
{
    if (Value == FImages)
        return;
    QObject::disconnect(FChanged);
    QObject::disconnect(FDestroyed);
    FImages = Value;
    if (Value) {
        FChanged = QObject::connect(Value, &TImageList::Changed, FHolder, [this] { refresh(); });
        FDestroyed = QObject::connect(Value, &QObject::destroyed, FHolder, [this] { FApply(QIcon()); });
    }
    refresh();
}

void TImageLink::SetImageIndex(int Value)
{
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    refresh();
}

void TImageLink::refresh()
{
    FApply(FImages ? FImages->Icon(FImageIndex) : QIcon());
}

} // namespace ui
