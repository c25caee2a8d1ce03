// The Qt Gui companion: the screen's resolution and a measurer from the font metrics.
#include "XLSFont.h"
#include "XLSFormat.h"
#include "XLSGuiMetrics.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

TEST(GuiMetrics, MeasuresWithTheScreensFonts)
{
    ASSERT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    ASSERT_TRUE(InstallXLSScreenMetrics());
    struct Restore {
        ~Restore()
        {
            SetXLSTextMeasurer({});
            SetXLSScreenDpi(96);
        }
    } restore;
    EXPECT_EQ(XLSScreenDpi(), qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()));

    TVirtualFontTable fonts;
    const QSize narrow = MeasureText(QStringLiteral("iii"), 0, fonts);
    const QSize wide = MeasureText(QStringLiteral("WWWWWW"), 0, fonts);
    EXPECT_GT(narrow.width(), 0);
    EXPECT_GT(wide.width(), narrow.width());
    EXPECT_GT(narrow.height(), 0);

    const int big = [&] {
        fonts.LoadFontToBuffer(0)->Height = 30;
        return fonts.SaveChangedBuffer();
    }();
    const QSize bigSize = MeasureText(QStringLiteral("WWWWWW"), big, fonts);
    EXPECT_GT(bigSize.width(), wide.width() * 2);
    EXPECT_GT(bigSize.height(), wide.height() * 2);
    EXPECT_EQ(MeasureText(QString(), big, fonts), QSize(0, 0));
}
