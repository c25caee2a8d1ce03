// Helpers for single controls: page tabs, the key filter, enabling groups, status-bar gauges, text
// measuring and shortening, parent look-ups, the hundred-string array and FindComponent.

#include "QoGenelU.h"

#include "Align.h"
#include "CheckBox.h"
#include "ComCtrls.h"
#include "ComboBox.h"
#include "Edits.h"
#include "Forms.h"
#include "GeneralTestSupport.h"
#include "PageControl.h"
#include "Panel.h"
#include "Pictures.h"
#include "QOFormHeader.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class ControlHelpersTest : public ::testing::Test {
protected:
    ScopedProgramFolder program;
    TQoGenelCmp g;
};

TEST_F(ControlHelpersTest, PageControlHideAllTabsHidesEveryTabAndActivatesTheSheet)
{
    TsPageControl pages;
    QList<TsTabSheet*> sheets;
    for (int i = 0; i < 3; ++i) {
        auto* sheet = new TsTabSheet(&pages);
        sheet->SetPageControl(&pages);
        sheets << sheet;
    }
    g.PageControlHideAllTabs(&pages, sheets[2]);
    for (TsTabSheet* sheet : sheets)
        EXPECT_FALSE(sheet->TabVisible());
    EXPECT_EQ(pages.ActivePage(), sheets[2]);
}

TEST_F(ControlHelpersTest, KeyPressKontrolSwallowsTheApostropheAndMovesOnEnter)
{
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new TCustomEdit(&form);
    auto* second = new TCustomEdit(&form);
    auto* combo = new TsComboBox(&form);
    combo->addItems({QStringLiteral("bir"), QStringLiteral("iki")});
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(combo);
    form.Show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    QChar key = u'\'';
    g.KeyPressKontrol(&form, key);
    EXPECT_TRUE(key.isNull());
    key = u'a';
    g.KeyPressKontrol(&form, key);
    EXPECT_EQ(key, u'a');

    first->setFocus();
    key = u'\r';
    g.KeyPressKontrol(&form, key);
    EXPECT_TRUE(key.isNull());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), second);

    combo->setFocus();
    combo->showPopup();
    key = u'\r';
    g.KeyPressKontrol(&form, key);
    EXPECT_EQ(key, u'\r'); // let through to the open list
    combo->hidePopup();
}

TEST_F(ControlHelpersTest, ControlsEnabledRecoloursOnlyTheDirectChildren)
{
    TForm form;
    auto* panel = new TsPanel(&form);
    auto* edit = new TCustomEdit(panel);
    auto* check = new TsCheckBox(panel);
    auto* inner = new TsPanel(panel);
    auto* deep = new TCustomEdit(inner);
    auto* outside = new TCustomEdit(&form);
    g.ControlsEnabled(panel, false);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(edit->Color(), clBtnFace);
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(inner->isEnabled());
    EXPECT_EQ(deep->Color(), clWindow); // not a direct child
    EXPECT_TRUE(outside->isEnabled());
    g.ControlsEnabled(panel, true);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(edit->Color(), clWindow);
    EXPECT_TRUE(check->isEnabled());
}

TEST_F(ControlHelpersTest, ControlGetTopStartSumsVisibleTopAlignedControls)
{
    TForm form;
    auto* a = new TQOFormHeader(&form); // alTop, 30 high
    auto* b = new TQOFormHeader(&form);
    b->setFixedHeight(25);
    auto* hidden = new TQOFormHeader(&form);
    hidden->hide();
    auto* none = new TQOFormHeader(&form);
    none->SetAlign(alNone);
    new TCustomEdit(&form); // no Align
    Q_UNUSED(a)
    EXPECT_EQ(g.ControlGetTopStart(&form), 55);
}

TEST_F(ControlHelpersTest, SBarProgressOlstPlacesTheGaugeOnTheStatusBar)
{
    QWidget window;
    auto* bar = new TsStatusBar(&window);
    bar->setGeometry(0, 0, 400, 24);
    bar->AddPanel()->SetText(QStringLiteral("Hazır"));
    TsGauge* gauge = new TsGauge(&window);
    gauge->SetProgress(40);
    g.SBarProgressOlst(gauge, bar, 100, QStringLiteral("Aktarılıyor"));
    EXPECT_EQ(gauge->parentWidget(), bar);
    EXPECT_EQ(gauge->geometry(), QRect(100, 2, 300, 22));
    EXPECT_EQ(gauge->Progress(), 0);
    EXPECT_EQ(gauge->MaxValue(), 0);
    EXPECT_EQ(gauge->ForeColor(), clBlue);
    EXPECT_EQ(gauge->Statement(), QStringLiteral("Aktarılıyor"));
    EXPECT_FALSE(gauge->isHidden()); // its visibility is kept
    g.StatusBarRefresh(bar);
    EXPECT_EQ(bar->PanelItems(0)->Text(), QStringLiteral("Hazır"));
}

TEST_F(ControlHelpersTest, TextWidthsAndEllipsis)
{
    const QFont font(QStringLiteral("DejaVu Sans"), 10);
    EXPECT_EQ(g.FontCanvasWidthCalc(QStringLiteral("Yedekleme"), font), ui::TextWidth(QStringLiteral("Yedekleme"), font));

    const QString shortText = QStringLiteral("arsiv.zip");
    EXPECT_EQ(g.GetEllipsisString(font, shortText, 400), shortText + QStringLiteral("    "));

    const QString path = QStringLiteral("/home/kullanici/Belgeler/arsiv/yedek.zip");
    const int width = ui::TextWidth(QStringLiteral("/home/ku.../yedek.zip"), font) + 1;
    const QString shortened = g.GetEllipsisString(font, path, width);
    EXPECT_TRUE(shortened.contains(QStringLiteral("..."))) << shortened.toStdString();
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("yedek.zip"))) << shortened.toStdString();
    EXPECT_TRUE(shortened.startsWith(QStringLiteral("/home")));
    EXPECT_LE(ui::TextWidth(shortened, font), width - 1);
    const QString tiny = g.GetEllipsisString(font, path, 30); // not even the file name fits
    EXPECT_TRUE(tiny.startsWith(QStringLiteral("...")));
    EXPECT_LE(ui::TextWidth(tiny, font), 29);
}

TEST_F(ControlHelpersTest, ParentLookupsStopAtTheForm)
{
    QWidget outer; // above the form: never reached
    auto* form = new TForm(&outer);
    auto* panel = new TsPanel(form);
    auto* inner = new TsPanel(panel);
    auto* edit = new TCustomEdit(inner);
    EXPECT_EQ(g.ComponentParentBulClass(edit, TsPanel::staticMetaObject), inner);
    EXPECT_EQ(g.ComponentParentBulClass(inner, TsPanel::staticMetaObject), panel); // itself not tested
    EXPECT_EQ(g.ComponentParentBulClass(edit, QWidget::staticMetaObject), inner);
    EXPECT_EQ(g.ComponentParentBulClass(panel, TsPanel::staticMetaObject), nullptr);
    EXPECT_TRUE(g.ComponentParentBulComp(edit, panel));
    EXPECT_FALSE(g.ComponentParentBulComp(edit, edit));
    EXPECT_FALSE(g.ComponentParentBulComp(edit, form));
    EXPECT_FALSE(g.ComponentParentBulComp(edit, &outer));
}

TEST_F(ControlHelpersTest, SetStringArrayYuzFillsFreeEntriesAndDropsTheRest)
{
    TQoGenelCmp::TStringArrayYuz array;
    array[0] = QStringLiteral("dolu");
    TQoGenelCmp::SetStringArrayYuz(array, {QStringLiteral("a"), QStringLiteral("b")}, false);
    EXPECT_EQ(array[0], QStringLiteral("dolu"));
    EXPECT_EQ(array[1], QStringLiteral("a"));
    EXPECT_EQ(array[2], QStringLiteral("b"));
    TQoGenelCmp::SetStringArrayYuz(array, {QStringLiteral("c")}, true);
    EXPECT_EQ(array[0], QStringLiteral("c"));
    EXPECT_TRUE(array[1].isEmpty());

    array.fill(QStringLiteral("x"));
    TQoGenelCmp::SetStringArrayYuz(array, {QStringLiteral("kayıp")}, false);
    EXPECT_FALSE(std::count(array.begin(), array.end(), QStringLiteral("kayıp")));
}

TEST_F(ControlHelpersTest, FindComponentSearchesFramesWithExactNames)
{
    TForm form;
    auto* frame = new TFrame(&form);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* edit = new TCustomEdit(frame);
    edit->setObjectName(QStringLiteral("Edit1"));
    auto* own = new TCustomEdit(&form);
    own->setObjectName(QStringLiteral("Edit2"));
    EXPECT_EQ(g.FindComponent(&form, QStringLiteral("Edit1")), edit);
    EXPECT_EQ(g.FindComponent(&form, QStringLiteral("Edit2")), own);
    EXPECT_EQ(g.FindComponent(&form, QStringLiteral("edit1")), nullptr);
    EXPECT_EQ(g.FindComponent(&form, QStringLiteral("Frame1")), nullptr);
    EXPECT_EQ(form.FindComponent(QStringLiteral("edit2")), own); // the form's own look-up stays case-blind
}

} // namespace

namespace {

// What the preview showed, read while it runs; Esc then closes it (a stuck preview is rejected after 10 s).
struct PreviewSeen {
    bool shown = false;
    QString caption;
    QRect geometry;
    QRect frame;
    bool closedByEsc = false;
};

} // namespace

TEST_F(ControlHelpersTest, FotoGosterShowsTheCopiedPictureCentredWithinTheWorkArea)
{
    TForm main;
    main.SetCaption("ZEPRALON Yedekleme");
    ui::SetMainForm(&main);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        bool image32;
        QSize picture;
        QSize client; // empty: the whole work area, frame included
    } cases[] = {
        {false, {200, 100}, {300, 300}}, {false, {5000, 5000}, {}}, {false, {400, 350}, {400, 350}},
        {true, {200, 100}, {300, 300}},  {true, {5000, 5000}, {}},
    };
    for (const auto& c : cases) {
        QImage pixels(c.picture, QImage::Format_RGB32);
        pixels.fill(Qt::darkCyan);
        TBitmap bitmap;
        bitmap.SetImage(pixels);
        TImage image;
        image.Picture()->SetGraphic(&bitmap);
        TImage32 image32;
        image32.Bitmap()->Assign(&bitmap);

        PreviewSeen seen;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget());
            if (!form)
                return;
            seen.shown = true;
            seen.caption = form->Caption();
            seen.geometry = form->geometry();
            seen.frame = form->frameGeometry();
            if (c.image32) {
                auto* view = form->findChild<TImage32*>();
                EXPECT_TRUE(view && view->ScaleMode() == smOptimalScaled && view->ResamplerClassName() == "TLinearResampler");
                EXPECT_TRUE(view && view->Bitmap()->Width() == c.picture.width());
            } else {
                auto* view = form->findChild<TImage*>();
                EXPECT_TRUE(view && view->Center() && view->Proportional());
                EXPECT_TRUE(view && view->Picture()->Width() == c.picture.width());
            }
            QTest::keyClick(form, Qt::Key_Escape);
            seen.closedByEsc = true;
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&seen] {
            seen.closedByEsc = false; // Esc did not end it
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        guard.start(10000);
        if (c.image32)
            g.FotoGoster32(&image32);
        else
            g.FotoGoster(&image);
        guard.stop();
        SCOPED_TRACE(c.picture.width());
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(seen.closedByEsc);
        EXPECT_EQ(seen.caption, "ZEPRALON Yedekleme");
        if (c.client.isEmpty())
            EXPECT_EQ(seen.frame.size(), work.size());
        else
            EXPECT_EQ(seen.geometry.size(), c.client);
        EXPECT_TRUE(work.contains(seen.frame));
        EXPECT_EQ(seen.frame.topLeft(), QPoint(work.left() + (work.width() - seen.frame.width()) / 2,
                                               work.top() + (work.height() - seen.frame.height()) / 2));
        EXPECT_EQ(image.Picture()->Width(), c.picture.width()) << "the original keeps its picture";
    }
    g.FotoGoster(nullptr);
    g.FotoGoster32(nullptr);
    ui::SetMainForm(nullptr);
}
