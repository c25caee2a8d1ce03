// The painted progress bar: what a Position change paints (and when it paints nothing), the fill in both
// directions and in picture mode, the frame, and the text that inverts the colours beneath it.

#include "QOProgress.h"

#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct ShownProgress {
    QWidget window;
    TQOProgress* bar;
    explicit ShownProgress(QSize size = QSize(100, 35))
    {
        window.resize(size.width() + 20, size.height() + 20);
        bar = new TQOProgress(&window);
        bar->setGeometry(QRect(QPoint(10, 10), size));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QImage picture() const { return bar->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

bool closeTo(QRgb actual, QColor expected)
{
    return std::abs(qRed(actual) - expected.red()) <= 2 && std::abs(qGreen(actual) - expected.green()) <= 2 &&
           std::abs(qBlue(actual) - expected.blue()) <= 2;
}

// Inside the frame of a Ctl3D bar.
int columnsOf(const QImage& image, int y, QColor colour)
{
    int count = 0;
    for (int x = 2; x < image.width() - 2; ++x)
        count += closeTo(image.pixel(x, y), colour) ? 1 : 0;
    return count;
}

QImage filledImage(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

} // namespace

// A bar placed with nothing set: 100 x 35, a sunken 3D frame, blue filling white along its width out of 100,
// and the percentage in the middle.
TEST(Progress, ABarWithNothingSetPaintsItsDefaults)
{
    QWidget window;
    window.resize(140, 60);
    auto* bar = new TQOProgress(&window);
    bar->move(10, 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bar->SetPosition(40);
    const QImage image = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(100, 35));
    EXPECT_TRUE(closeTo(image.pixel(0, 10), ColorToQColor(clBtnShadow, QPalette())));
    EXPECT_TRUE(closeTo(image.pixel(1, 10), Qt::black));
    EXPECT_TRUE(closeTo(image.pixel(99, 10), ColorToQColor(clBtnHighlight, QPalette())));
    // Above the text: [96 x 0.4] columns filled from the left, the rest white.
    EXPECT_EQ(columnsOf(image, 3, Qt::blue), 38);
    EXPECT_EQ(columnsOf(image, 3, Qt::white), 58);
    EXPECT_TRUE(closeTo(image.pixel(2, 3), Qt::blue));
    EXPECT_TRUE(closeTo(image.pixel(97, 31), Qt::white));
    EXPECT_EQ(bar->LastText(), QStringLiteral(" %40"));
    int text = 0;
    for (int y = 4; y < 31; ++y)
        for (int x = 2; x < 98; ++x)
            text += closeTo(image.pixel(x, y), Qt::blue) || closeTo(image.pixel(x, y), Qt::white) ? 0 : 1;
    EXPECT_GT(text, 0) << "the percentage is drawn";
}

TEST(Progress, PositionChangesPaintAtOnceOnlyWhenThePictureChanges)
{
    ShownProgress shown;
    TQOProgress& bar = *shown.bar;
    bar.repaint();
    const int start = bar.PaintCount();

    bar.SetPosition(10); // new fill and text: painted before the setter returns
    EXPECT_EQ(bar.PaintCount(), start + 1);
    EXPECT_EQ(bar.LastText(), QStringLiteral(" %10"));
    bar.SetPosition(10); // equal
    bar.SetPosition(-1); // negative
    EXPECT_EQ(bar.PaintCount(), start + 1);
    EXPECT_EQ(bar.Position(), 10);
    bar.SetPosition(10.2); // same fill and same text: nothing to paint
    EXPECT_EQ(bar.PaintCount(), start + 1);
    EXPECT_EQ(bar.Position(), 10.2);
    bar.SetPosition(150); // above Max: not stored, the previous value stays on the bar
    EXPECT_EQ(bar.Position(), 10.2);
    EXPECT_EQ(bar.LastText(), QStringLiteral(" %10"));

    bar.SetOriention(qoHorizontal);
    EXPECT_EQ(bar.Position(), 0);

    bar.hide();
    const int hidden = bar.PaintCount();
    bar.SetPosition(60);
    EXPECT_EQ(bar.PaintCount(), hidden);
}

TEST(Progress, TextAndPercentageTable)
{
    struct Case {
        double min, max, position;
        QString statement;
        bool showPosition;
        QString text;
        int percent;
    } cases[] = {
        {0, 0, 5, {}, false, QStringLiteral(" %0"), 0},
        {40, 100, 50, {}, false, QStringLiteral(" %50"), 50},
        {0, 100, 25, QStringLiteral("Aktarılıyor"), true, QStringLiteral("Aktarılıyor (25/100) %25"), 25},
        {0, 100, 12.5, {}, false, QStringLiteral(" %12"), 12},
        {0, 100, 2.5, {}, false, QStringLiteral(" %2"), 2},
        {0, 100, 3.5, {}, false, QStringLiteral(" %4"), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ShownProgress shown;
        TQOProgress& bar = *shown.bar;
        bar.SetMax(c.max);
        bar.SetMin(c.min);
        bar.SetStatement(c.statement);
        bar.ShowPosition = c.showPosition;
        bar.SetPosition(c.position);
        bar.repaint();
        EXPECT_EQ(bar.LastText(), c.text);
        EXPECT_EQ(bar.GetPosition(), c.percent);
    }
    ShownProgress shown;
    shown.bar->OnProgressChangeText = [](QObject*, QString& text) { text = QStringLiteral("Bitti ") + text; };
    shown.bar->SetPosition(30);
    EXPECT_EQ(shown.bar->LastText(), QStringLiteral("Bitti  %30"));
}

TEST(Progress, EveryPositionShowsTheTextItsHandlerWrites)
{
    // Rows 1 to 5 of 1000: the percentage stays 0, the handler's text changes with each row.
    ShownProgress shown;
    TQOProgress& bar = *shown.bar;
    bar.SetMax(1000);
    bar.repaint();
    int row = 0;
    int calls = 0;
    bar.OnProgressChangeText = [&](QObject*, QString& text) {
        ++calls;
        text = QStringLiteral("Satır %1").arg(row);
    };
    QStringList shownTexts;
    for (row = 1; row <= 5; ++row) {
        calls = 0;
        bar.SetPosition(row);
        shownTexts << bar.LastText();
        EXPECT_EQ(calls, 1) << "once per change";
    }
    EXPECT_EQ(shownTexts, QStringList({"Satır 1", "Satır 2", "Satır 3", "Satır 4", "Satır 5"}));

    // An unchanged text and fill still paint nothing.
    row = 5;
    const int paints = bar.PaintCount();
    bar.SetPosition(4.9);
    EXPECT_EQ(bar.PaintCount(), paints);
}

TEST(Progress, MaxZeroShowsOnlyTheBackColour)
{
    ShownProgress shown;
    shown.bar->SetShowText(false);
    shown.bar->SetMax(0);
    shown.bar->SetPosition(0.5);
    const QImage image = shown.picture();
    EXPECT_EQ(columnsOf(image, 17, Qt::white), 96);
    EXPECT_EQ(columnsOf(image, 17, Qt::blue), 0);
}

TEST(Progress, FrameAndFillStartTable)
{
    const QColor shadow = ColorToQColor(clBtnShadow, QPalette());
    const QColor highlight = ColorToQColor(clBtnHighlight, QPalette());
    struct Case {
        TBorderStyle border;
        bool ctl3d;
        int inset;
    } cases[] = {{bsSingle, true, 2}, {bsSingle, false, 1}, {bsNone, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inset);
        ShownProgress shown;
        TQOProgress& bar = *shown.bar;
        bar.SetShowText(false);
        bar.SetBorderStyle(c.border);
        bar.SetCtl3D(c.ctl3d);
        bar.SetPosition(100);
        const QImage image = shown.picture();
        int blue = 0;
        for (int x = 0; x < 100; ++x)
            blue += closeTo(image.pixel(x, 17), Qt::blue) ? 1 : 0;
        EXPECT_EQ(blue, 100 - 2 * c.inset);
        EXPECT_TRUE(closeTo(image.pixel(c.inset, 17), Qt::blue));
        if (c.inset == 2) {
            EXPECT_TRUE(closeTo(image.pixel(0, 10), shadow));
            EXPECT_TRUE(closeTo(image.pixel(10, 0), shadow));
            EXPECT_TRUE(closeTo(image.pixel(99, 10), highlight));
            EXPECT_TRUE(closeTo(image.pixel(10, 34), highlight));
            EXPECT_TRUE(closeTo(image.pixel(1, 10), Qt::black));
            EXPECT_TRUE(closeTo(image.pixel(10, 1), Qt::black));
            EXPECT_TRUE(closeTo(image.pixel(98, 10), highlight));
        } else if (c.inset == 1) {
            EXPECT_TRUE(closeTo(image.pixel(0, 10), Qt::black));
            EXPECT_TRUE(closeTo(image.pixel(99, 10), Qt::black));
            EXPECT_TRUE(closeTo(image.pixel(10, 34), Qt::black));
        }
    }
}

TEST(Progress, FillsAlongTheWidthOrFromTheBottom)
{
    ShownProgress shown;
    TQOProgress& bar = *shown.bar;
    bar.SetShowText(false);
    bar.SetPosition(25);
    QImage image = shown.picture();
    EXPECT_EQ(columnsOf(image, 17, Qt::blue), 24); // [96 x 0.25]
    EXPECT_EQ(columnsOf(image, 17, Qt::white), 72);
    EXPECT_TRUE(closeTo(image.pixel(2, 17), Qt::blue));

    bar.SetOriention(qoHorizontal);
    bar.SetPosition(50); // a band of [31 x 0.5] = 16 (half to even) rows at the bottom
    image = shown.picture();
    int blueRows = 0;
    for (int y = 0; y < image.height(); ++y)
        blueRows += closeTo(image.pixel(50, y), Qt::blue) ? 1 : 0;
    EXPECT_EQ(blueRows, 16);
    EXPECT_TRUE(closeTo(image.pixel(50, 32), Qt::blue));
    EXPECT_TRUE(closeTo(image.pixel(50, 2), Qt::white));
}

TEST(Progress, TextInvertsTheColoursBeneathIt)
{
    ShownProgress shown(QSize(200, 35));
    TQOProgress& bar = *shown.bar;
    bar.SetStatement(QStringLiteral("MMMMMMMMMMMMMMMMMMMM"));
    bar.SetPosition(50);
    const QImage image = shown.picture();
    const QColor yellow(255, 255, 0);
    int yellowLeft = 0, blackRight = 0, other = 0;
    for (int y = 2; y < 33; ++y)
        for (int x = 2; x < 198; ++x) {
            const QRgb p = image.pixel(x, y);
            const bool left = x < 2 + 98;
            if (closeTo(p, left ? QColor(Qt::blue) : QColor(Qt::white)))
                continue;
            if (left && closeTo(p, yellow))
                ++yellowLeft;
            else if (!left && closeTo(p, Qt::black))
                ++blackRight;
            else
                ++other;
        }
    EXPECT_GT(yellowLeft, 0);
    EXPECT_GT(blackRight, 0);
    EXPECT_EQ(other, 0);
}

TEST(Progress, PictureModeStretchesBothPictures)
{
    ShownProgress shown;
    TQOProgress& bar = *shown.bar;
    bar.SetShowText(false);
    TBitmap back, fore;
    back.SetImage(filledImage(QSize(10, 10), Qt::green));
    fore.SetImage(filledImage(QSize(10, 10), Qt::red));
    bar.SetBackImage(&back);
    bar.SetForeImage(&fore);
    bar.SetPosition(50);
    const QImage image = shown.picture();
    EXPECT_TRUE(closeTo(image.pixel(10, 17), Qt::red));
    EXPECT_TRUE(closeTo(image.pixel(80, 17), Qt::green));
    EXPECT_GE(columnsOf(image, 17, Qt::red), 45);
    EXPECT_GE(columnsOf(image, 17, Qt::green), 40);

    // An empty fill area draws no picture and does not fail.
    bar.resize(4, 4);
    EXPECT_NO_THROW(bar.repaint());
}
