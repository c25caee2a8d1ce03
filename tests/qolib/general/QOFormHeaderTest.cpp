// The form title header as forms and the general component see it: its size and place, its gradient,
// image and marker as grab() shows them, and its change events.

#include "ComponentOwners.h"
#include "FormHeaderTestForms.h"
#include "Menus.h"
#include "ImageList.h"
#include "QOFormHeader.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

namespace {

::testing::AssertionResult nearColour(const QImage& Image, int X, int Y, QColor Expected)
{
    const QColor c = Image.pixelColor(X, Y);
    if (qAbs(c.red() - Expected.red()) <= 2 && qAbs(c.green() - Expected.green()) <= 2 &&
        qAbs(c.blue() - Expected.blue()) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << X << ", " << Y << ") is " << c.name().toStdString()
                                         << ", expected " << Expected.name().toStdString();
}

QImage grabAt(TQOFormHeader& Header, int Width)
{
    Header.resize(Width, Header.height());
    return Header.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The leftmost column in which two grabs of the same size differ; -1 when they are equal.
int firstDifferentColumn(const QImage& A, const QImage& B)
{
    for (int x = 0; x < A.width(); ++x)
        for (int y = 0; y < A.height(); ++y)
            if (A.pixel(x, y) != B.pixel(x, y))
                return x;
    return -1;
}

const QColor startColour(99, 147, 206);
const QColor endColour(229, 239, 255);

} // namespace

TEST(FormHeader, ARunTimeHeaderIsThirtyHighAtTheTopWithABlankCaption)
{
    TQOFormHeader header;
    EXPECT_EQ(header.height(), 30);
    EXPECT_EQ(header.Align(), alTop);
    EXPECT_EQ(header.Caption(), QStringLiteral(" "));
    EXPECT_EQ(header.About(), QStringLiteral("s1.02"));
    EXPECT_EQ(header.ImageIndex(), -1);
    EXPECT_EQ(header.TitleFont(), (TFontRecord{QStringLiteral("MS Sans Serif"), 14, clWhite, fsBold}));
    header.SetAbout(QStringLiteral("x"));
    EXPECT_EQ(header.About(), QStringLiteral("s1.02"));
}

TEST(FormHeader, PaintsTheGradientFromStartToEndColour)
{
    TQOFormHeader header;
    const QImage image = grabAt(header, 400);
    EXPECT_TRUE(nearColour(image, 2, 15, startColour));
    EXPECT_TRUE(nearColour(image, 397, 15, endColour));
    // Halfway the colour lies halfway.
    EXPECT_TRUE(nearColour(image, 200, 15, QColor(164, 193, 230)));
}

TEST(FormHeader, TheRoundMarkerPushesTheTitleToForty)
{
    TQOFormHeader header;
    header.SetElipsCiz(true);
    const QImage blank = grabAt(header, 400);
    EXPECT_TRUE(nearColour(blank, 25, 15, endColour));   // the marker's middle
    EXPECT_TRUE(nearColour(blank, 20, 15, endColour));
    EXPECT_FALSE(nearColour(blank, 12, 15, endColour));  // left of it: the gradient
    EXPECT_FALSE(nearColour(blank, 38, 15, endColour));
    for (int x : {10, 14, 36, 40})
        EXPECT_FALSE(nearColour(blank, x, 5, endColour)) << x;

    header.SetTitle(QStringLiteral("Yedekleme Listesi"));
    const int titleStart = firstDifferentColumn(blank, grabAt(header, 400));
    EXPECT_GE(titleStart, 40);
    EXPECT_LT(titleStart, 60);
}

TEST(FormHeader, WithoutImageOrMarkerTheTitleStartsAtTen)
{
    TQOFormHeader header;
    const QImage blank = grabAt(header, 400);
    header.SetTitle(QStringLiteral("Yedekleme Listesi"));
    const QImage titled = grabAt(header, 400);
    const int titleStart = firstDifferentColumn(blank, titled);
    EXPECT_GE(titleStart, 10);
    EXPECT_LT(titleStart, 20);
    EXPECT_TRUE(nearColour(titled, 2, 15, startColour));
}

TEST(FormHeader, DrawsTheImageAtFiveAndTheTitleRightOfIt)
{
    auto images = std::make_unique<TImageList>();
    images->SetWidth(20);
    images->SetHeight(20);
    QPixmap red(20, 20);
    red.fill(Qt::red);
    images->Add(red);

    TQOFormHeader header;
    header.SetElipsCiz(true); // an image wins over the marker
    header.SetImageList(images.get());
    header.SetImageIndex(0);
    const QImage blank = grabAt(header, 400);
    EXPECT_TRUE(nearColour(blank, 5, 15, Qt::red));
    EXPECT_TRUE(nearColour(blank, 24, 5, Qt::red)); // y 15 - 10 = 5
    EXPECT_FALSE(nearColour(blank, 4, 15, Qt::red));
    EXPECT_FALSE(nearColour(blank, 25, 15, Qt::red));
    EXPECT_FALSE(nearColour(blank, 30, 15, endColour)); // no marker

    header.SetTitle(QStringLiteral("Yedekleme Listesi"));
    const int titleStart = firstDifferentColumn(blank, grabAt(header, 400));
    EXPECT_GE(titleStart, 28);

    // A freed list is let go of: the header paints on without image.
    images.reset();
    EXPECT_EQ(header.ImageList(), nullptr);
    EXPECT_FALSE(nearColour(grabAt(header, 400), 5, 15, Qt::red));
}

TEST(FormHeader, ChangeEventsComeOncePerChange)
{
    TQOFormHeader header;
    int titles = 0;
    int indexes = 0;
    header.OnTitleChange = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &header);
        ++titles;
    };
    header.OnImageIndexChange = [&](QObject*) { ++indexes; };
    header.SetTitle(QStringLiteral("Yedekler"));
    header.SetTitle(QStringLiteral("Yedekler"));
    header.SetImageIndex(2);
    header.SetImageIndex(2);
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(indexes, 1);
    EXPECT_EQ(header.Title(), QStringLiteral("Yedekler"));
}

TEST(FormHeader, AssignComponentTakesColoursAndOnRequestTheImage)
{
    TImageList images;
    TQOFormHeader source;
    source.SetStartColor(clRed);
    source.SetEndColor(clBlue);
    TFontRecord font = source.TitleFont();
    font.Color = clYellow;
    source.SetTitleFont(font);
    source.SetImageList(&images);
    source.SetImageIndex(3);

    TQOFormHeader plain;
    plain.AssignComponent(&source, false);
    EXPECT_EQ(plain.StartColor(), clRed);
    EXPECT_EQ(plain.EndColor(), clBlue);
    EXPECT_EQ(plain.TitleFont().Color, clYellow);
    EXPECT_EQ(plain.TitleFont().Size, 14);
    EXPECT_EQ(plain.ImageList(), nullptr);
    EXPECT_EQ(plain.ImageIndex(), -1);

    TQOFormHeader withImage;
    withImage.AssignComponent(&source, true);
    EXPECT_EQ(withImage.ImageList(), &images);
    EXPECT_EQ(withImage.ImageIndex(), 3);
}

TEST(FormHeader, ABorrowedHeaderComesBackAtTheTop)
{
    QWidget form;
    auto* header = new TQOFormHeader(&form);
    QWidget host;
    ui::borrowControl(header, &host);
    header->SetAlign(alClient);
    ui::returnControl(header);
    EXPECT_EQ(header->parentWidget(), &form);
    EXPECT_EQ(header->Align(), alTop);
}

TEST(FormHeader, AMenuItemTitlesTheHeaderAndLendsItsImageUntilItIsDestroyed)
{
    TImageList images;
    images.SetWidth(20);
    images.SetHeight(20);
    for (Qt::GlobalColor c : {Qt::blue, Qt::green, Qt::red}) {
        QPixmap p(20, 20);
        p.fill(c);
        images.Add(p);
    }
    TQOFormHeader header;
    header.SetImageList(&images);
    auto item = std::make_unique<TMenuItem>();
    item->SetCaption(QStringLiteral("&Yedekler"));
    item->SetImageIndex(2);
    header.SetMenuItem(item.get());
    EXPECT_EQ(header.Title(), QStringLiteral("Yedekler"));
    EXPECT_EQ(header.ImageIndex(), 2);
    EXPECT_EQ(header.property("MenuItem").value<TMenuItem*>(), item.get());
    item->SetImageIndex(2);
    EXPECT_TRUE(nearColour(grabAt(header, 300), 5, 15, Qt::red));

    header.SetImageIndex(-1); // the item's index is painted while it is set
    EXPECT_TRUE(nearColour(grabAt(header, 300), 5, 15, Qt::red));
    item.reset();
    EXPECT_EQ(header.MenuItem(), nullptr);
    EXPECT_FALSE(nearColour(grabAt(header, 300), 5, 15, Qt::red));
}

TEST(FormHeader, LoadedOffersTheHeaderToTheMainFormElseToItsOwner)
{
    // A main form that publishes the setter receives the headers of other forms.
    std::unique_ptr<TK_HeaderStylerF> main(ui::CreateForm<TK_HeaderStylerF>());
    ui::SetMainForm(main.get());
    {
        std::unique_ptr<TK_HeaderPlainF> other(ui::CreateForm<TK_HeaderPlainF>());
        ASSERT_EQ(main->Received.size(), 1);
        EXPECT_EQ(main->Received[0].data(), other->Header);
        EXPECT_EQ(other->Header->StartColor(), clRed);
    }
    // Without it, an owner form that publishes it receives its own headers.
    std::unique_ptr<TForm> plainMain(ui::CreateForm<TForm>());
    ui::SetMainForm(plainMain.get());
    std::unique_ptr<TK_HeaderOwnerF> owner(ui::CreateForm<TK_HeaderOwnerF>());
    ASSERT_EQ(owner->Received.size(), 1);
    EXPECT_EQ(owner->Received[0].data(), owner->Header);
    std::unique_ptr<TK_HeaderPlainF> nobody(ui::CreateForm<TK_HeaderPlainF>());
    EXPECT_EQ(nobody->Header->StartColor(), TColor(13538147));

    // A setter that throws does not stop the form's creation.
    TK_HeaderStylerF::Throws = true;
    std::unique_ptr<TK_HeaderOwnerF> failing;
    EXPECT_NO_THROW(failing.reset(ui::CreateForm<TK_HeaderOwnerF>()));
    TK_HeaderStylerF::Throws = false;
    EXPECT_TRUE(failing);
    ui::SetMainForm(nullptr);
}
