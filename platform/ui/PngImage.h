#pragma once
// TPngImage: a PNG picture, its pixels in a QImage (a PNG with alpha reads as ARGB32, one without as RGB32
// or a narrower format). Saving writes what the image holds: RGB888 gives truecolour (colour type 2),
// ARGB32 truecolour with alpha (colour type 6), both with 8 bits per channel.

#include "Graphic.h"

class TPngImage : public TImageGraphic {
public:
    TPngImage() : TImageGraphic(QImage::Format_ARGB32) {}
    static QString StaticClassName() { return QStringLiteral("TPngImage"); }
    QString ClassName() const override { return StaticClassName(); }

    void LoadFromStream(QIODevice& Stream) override;
    void SaveToStream(QIODevice& Stream) const override;
    // From a TPngImage or a TBitmap: a copy of its pixels; from another picture: its AssignTo.
    void Assign(const TGraphic* Source) override;
    // To a TBitmap: a copy of the pixels (32-bit when the image has alpha, else 24-bit).
    void AssignTo(TGraphic* Dest) const override;
};
