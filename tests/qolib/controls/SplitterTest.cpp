// The gradient splitter: its grip dots, collapsing and restoring the neighbour in a box layout, dragging,
// and the action's hint and execution.

#include "QoSplitterU.h"

#include <QBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool nearColour(QRgb actual, QColor expected)
{
    return std::abs(qRed(actual) - expected.red()) <= 2 && std::abs(qGreen(actual) - expected.green()) <= 2 &&
           std::abs(qBlue(actual) - expected.blue()) <= 2;
}

// A window with a neighbour, the splitter and a filler in a box layout without spacing.
struct SplitterForm {
    QWidget window;
    QWidget* neighbour;
    TQoSplitter* splitter;
    explicit SplitterForm(TAlign align)
    {
        const bool vertical = align == alTop || align == alBottom;
        auto* layout = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, &window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        neighbour = new QWidget(&window);
        splitter = new TQoSplitter(&window);
        splitter->SetAlign(align);
        auto* filler = new QWidget(&window);
        if (vertical) {
            neighbour->setFixedHeight(80);
            splitter->setFixedHeight(7);
        } else {
            neighbour->setFixedWidth(80);
            splitter->setFixedWidth(7);
        }
        const bool before = align == alTop || align == alLeft;
        layout->addWidget(before ? neighbour : filler);
        layout->addWidget(splitter);
        layout->addWidget(before ? filler : neighbour);
        window.resize(300, 300);
        window.show();
        layout->activate();
    }
    void doubleClick() { QTest::mouseDClick(splitter, Qt::LeftButton, {}, QPoint(3, 3)); }
};

} // namespace

TEST(Splitter, DefaultsAndGripDots)
{
    QWidget window;
    auto* splitter = new TQoSplitter(&window);
    EXPECT_EQ(splitter->width(), 7);
    EXPECT_EQ(splitter->HideMinSize, 1);
    EXPECT_EQ(splitter->Qo_ColorA(), clWhite);
    EXPECT_EQ(splitter->Qo_ColorB(), 12632256);
    EXPECT_TRUE(splitter->Qo_AutoResize);
    EXPECT_FALSE(splitter->About().isEmpty());
    EXPECT_FALSE(splitter->GetTanim().isEmpty());
    splitter->SetQo_ColorA(QColorToColor(QColor(250, 240, 10)));
    splitter->setGeometry(0, 0, 7, 200);
    window.show();

    const QColor dark = ColorToQColor(cl3DDkShadow, splitter->palette());
    QImage image = splitter->grab().toImage();
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(nearColour(image.pixel(2, 80 + 4 * k), dark));
        EXPECT_TRUE(nearColour(image.pixel(3, 81 + 4 * k), QColor(250, 240, 10)));
        EXPECT_TRUE(nearColour(image.pixel(4, 82 + 4 * k), Qt::white));
    }
    EXPECT_EQ(splitter->GripStart(), 80);
    EXPECT_EQ(splitter->GripEnd(), 120);

    splitter->setEnabled(false);
    image = splitter->grab().toImage();
    for (int y = 78; y < 122; ++y)
        EXPECT_EQ(image.pixel(2, y), image.pixel(2, 10)) << y; // the gradient runs across, not down
    EXPECT_EQ(splitter->GripEnd(), splitter->GripStart());
}

TEST(Splitter, DoubleClickCollapsesAndRestoresTheNeighbour)
{
    SplitterForm form(alLeft);
    form.splitter->Loaded();
    ASSERT_EQ(form.splitter->Neighbour(), form.neighbour);
    form.doubleClick();
    EXPECT_EQ(form.neighbour->width(), 1);
    form.doubleClick();
    EXPECT_EQ(form.neighbour->width(), 80);

    // Dragged beyond 1.5 times its loaded width, the neighbour is restored instead of collapsed.
    form.neighbour->setFixedWidth(130);
    form.doubleClick();
    EXPECT_EQ(form.neighbour->width(), 80);
    form.neighbour->setFixedWidth(110);
    form.doubleClick();
    EXPECT_EQ(form.neighbour->width(), 1);
}

TEST(Splitter, TopBarRestoresOnlyAHeightOfHideMinSize)
{
    SplitterForm form(alTop);
    form.splitter->HideMinSize = 5;
    form.splitter->Loaded();
    ASSERT_EQ(form.splitter->Neighbour(), form.neighbour);
    form.neighbour->setFixedHeight(40);
    form.splitter->ToggleNeighbour();
    EXPECT_EQ(form.neighbour->height(), 5);
    form.splitter->ToggleNeighbour();
    EXPECT_EQ(form.neighbour->height(), 80);
}

TEST(Splitter, DraggingResizesTheNeighbourButADoubleClickDoesNot)
{
    SplitterForm form(alRight);
    form.splitter->Loaded();
    ASSERT_EQ(form.splitter->Neighbour(), form.neighbour);
    QTest::mousePress(form.splitter, Qt::LeftButton, {}, QPoint(3, 50));
    QTest::mouseMove(form.splitter, QPoint(-17, 50));
    QTest::mouseRelease(form.splitter, Qt::LeftButton, {}, QPoint(-17, 50));
    EXPECT_EQ(form.neighbour->width(), 100);
    QTest::mousePress(form.splitter, Qt::LeftButton, {}, QPoint(3, 50));
    QTest::mouseMove(form.splitter, QPoint(300, 50));
    QTest::mouseRelease(form.splitter, Qt::LeftButton, {}, QPoint(300, 50));
    EXPECT_EQ(form.neighbour->width(), 1);

    form.neighbour->setFixedWidth(80);
    form.doubleClick(); // collapses; the press belonging to it starts no drag
    QTest::mouseMove(form.splitter, QPoint(-40, 50));
    EXPECT_EQ(form.neighbour->width(), 1);
}

TEST(Splitter, ActionGivesTheHintAndToggles)
{
    SplitterForm form(alLeft);
    QAction action(&form.window);
    action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    action.setStatusTip(QStringLiteral("Gizle"));
    form.splitter->SetAction(&action);
    form.splitter->Loaded();
    EXPECT_EQ(form.splitter->toolTip(), QStringLiteral("Gizle (Ctrl+H)"));
    action.trigger();
    EXPECT_EQ(form.neighbour->width(), 1);
    action.trigger();
    EXPECT_EQ(form.neighbour->width(), 80);

    SplitterForm plain(alLeft);
    QAction bare(&plain.window);
    bare.setStatusTip(QStringLiteral("Gizle"));
    plain.splitter->setToolTip(QStringLiteral("Bölme"));
    plain.splitter->SetAction(&bare);
    plain.splitter->Loaded();
    EXPECT_EQ(plain.splitter->toolTip(), QStringLiteral("Bölme"));
}
