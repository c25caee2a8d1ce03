#pragma once
// The general component's record navigator templates for tests: the 16-pixel "DBNavigator16" and the
// 32-pixel "DBNavigator32", each with its own images and first image index (16-pixel: 2, 32-pixel: 4).

#include "DBNavigator.h"
#include "ImageList.h"

#include <QPixmap>

struct NavigatorTemplates {
    NavigatorTemplates()
    {
        small.setObjectName(QStringLiteral("DBNavigator16"));
        large.setObjectName(QStringLiteral("DBNavigator32"));
        smallImages.Add(QPixmap(16 * 12, 16));
        largeImages.SetWidth(32);
        largeImages.SetHeight(32);
        largeImages.Add(QPixmap(32 * 14, 32));
        small.SetImages(&smallImages);
        small.SetFirstImageIndex(2);
        large.SetImages(&largeImages);
        large.SetFirstImageIndex(4);
    }

    TImageList smallImages;
    TImageList largeImages;
    TsDBNavigator small;
    TsDBNavigator large;
};
