#include "PngImage.h"


void TPngImage::LoadFromStream(QIODevice& Stream)
{
    FImage = ui::readImage(Stream, "PNG", QStringLiteral("PNG"));
}

void TPngImage::SaveToStream(QIODevice& Stream) const
{
    ui::writeImage(Stream, FImage, "PNG");
}

void TPngImage::Assign(const TGraphic* Source)
{
    if (auto* png = dynamic_cast<const TPngImage*>(Source)) {
        CopyImage(*png);
        return;
    }
    if (auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
        CopyImage(*bitmap);
        return;
    }
    TGraphic::Assign(Source);
}

void TPngImage::AssignTo(TGraphic* Dest) const
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        bitmap->SetImage(FImage.isNull() ? QImage()
                         : FImage.hasAlphaChannel() ? FImage.convertToFormat(QImage::Format_ARGB32)
                                                    : FImage.convertToFormat(QImage::Format_RGB888));
        return;
    }
    if (auto* png = dynamic_cast<TPngImage*>(Dest)) {
        png->Assign(this);
        return;
    }
    TGraphic::AssignTo(Dest);
}
