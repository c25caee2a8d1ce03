// The grid's dialogs that have a fixed border keep the size of their contents: the find, tab-order,
// customise and selected-output dialogs, as the grid opens them; the selected output's header shows its
// pictures.

#include "GridOptionsFixture.h"

#include "DBGCustomize.h"
#include "QODG_FindDialogU.h"
#include "QODG_TabOrderU.h"
#include "Qo_SecCiktiU.h"

#include "ModalFormWatch.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>

using grid_options::GridForm;
using testing_support::ModalFormWatch;

namespace {

// Window cannot be resized and shows its contents at their size.
void expectFixed(QWidget* Window, const char* What)
{
    SCOPED_TRACE(What);
    ASSERT_TRUE(Window);
    EXPECT_EQ(Window->minimumSize(), Window->maximumSize());
    EXPECT_EQ(Window->size(), Window->minimumSize());
    // A resize the user asks for changes nothing.
    const QSize before = Window->size();
    Window->resize(before * 2);
    EXPECT_EQ(Window->size(), before);
}

// Runs Open, which shows a modal window, and Check on it, then closes it.
void onModal(const std::function<void()>& Open, const std::function<void(QWidget*)>& Check)
{
    ModalFormWatch watch([&](QWidget* Form) {
        Check(Form);
        Form->close();
    });
    Open();
    EXPECT_TRUE(watch.answered());
}

// A picture is drawn: it has pixels, some of them opaque, and more than one colour.
bool drawn(const QPixmap& Picture)
{
    if (Picture.isNull())
        return false;
    const QImage image = Picture.toImage().convertToFormat(QImage::Format_ARGB32);
    QRgb first = 0;
    bool opaque = false, colours = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) < 200)
                continue;
            if (!opaque)
                first = pixel;
            opaque = true;
            colours = colours || pixel != first;
        }
    return opaque && colours;
}

} // namespace

TEST(GridDialogBorders, TheFindTabOrderCustomiseAndSelectedOutputDialogsCannotBeResized)
{
    GridForm f;
    f.grid->ExecuteFindDialog();
    TQODG_FindDialogF* find = TQODG_FindDialogF::Instance();
    ASSERT_TRUE(find && find->isVisible());
    expectFixed(find, "find");
    find->close();

    onModal([&] { f.grid->ExecuteTabOrderDialog(); }, [](QWidget* Form) { expectFixed(Form, "tab order"); });
    onModal([&] { f.grid->Customize(); }, [](QWidget* Form) { expectFixed(Form, "customise"); });
    onModal([&] { f.grid->SeciliCikti(); }, [](QWidget* Form) {
        expectFixed(Form, "selected output");
        // The header's three pictures, drawn on its blue.
        for (const char* name : {"Image1", "Image2", "Image3"}) {
            SCOPED_TRACE(name);
            auto* picture = Form->findChild<QLabel*>(QLatin1String(name));
            ASSERT_TRUE(picture);
            EXPECT_TRUE(picture->isVisible());
            EXPECT_TRUE(drawn(picture->pixmap()));
            EXPECT_EQ(picture->parentWidget()->objectName(), QStringLiteral("Panel11"));
        }
    });
}
