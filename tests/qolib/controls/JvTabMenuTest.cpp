// The tab bar menu over an MDI main form's children: tabs for forms with a header, shortened titles and
// images following the header, visibility by the number of tabs, and choosing and closing forms.

#include "CustomContextMenu.h"
#include "Edits.h"
#include "ExecutablePath.h"
#include "Forms.h"
#include "ImageList.h"
#include "MdiTestSupport.h"
#include "QOFormHeader.h"
#include "QoGenelU.h"
#include "QoJvTabMenu.h"
#include "TestSupport.h"

#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Forms with a header titled after their class, and one without a header.
class TK_MenuBirF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_MenuBirF(QObject* AOwner = nullptr) : TForm(AOwner)
    {
        auto* layout = new QVBoxLayout(this);
        header = new TQOFormHeader(this);
        header->setObjectName(QStringLiteral("QoFormHeader1"));
        header->SetTitle(QString::fromLatin1(metaObject()->className()));
        layout->addWidget(header);
        layout->addWidget(new TCustomEdit(this));
    }
    TQOFormHeader* header;
};

class TK_MenuIkiF : public TK_MenuBirF {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_MenuIkiF(QObject* AOwner = nullptr) : TK_MenuBirF(AOwner)
    {
        header->SetTitle(QStringLiteral("TK_MenuIkiF"));
    }
};

class TK_MenuBaslikYokF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_MenuBaslikYokF(QObject* AOwner = nullptr) : TForm(AOwner) {}
};

namespace {

// An MDI main form with an active tab bar menu above its client; the general component uses it.
struct MenuMain {
    testing_support::TempDir dir;
    TQoGenelCmp genel;
    TQoJvTabMenu* menu = nullptr;
    testing_support::MdiMainForm frame{[this](TForm& Main) {
        qo::setExecutablePath(dir.file(QStringLiteral("prog")));
        auto* layout = new QVBoxLayout(&Main);
        menu = new TQoJvTabMenu(&Main);
        layout->addWidget(menu);
    }};
    TForm& main = frame.form;

    ~MenuMain()
    {
        qo::setExecutablePath(QString());
        TCustomContextMenu::Finalize();
    }

    template <class T>
    T* open()
    {
        QPointer<T> form;
        genel.FormGoster(T::staticMetaObject, form, true, true, {}, {}, menu, false, false, nullptr, -1, false,
                         nullptr, {});
        testing_support::settleEvents();
        return form.data();
    }
    QStringList titles() const
    {
        QStringList texts;
        for (int i = 0; i < menu->count(); ++i)
            texts << menu->tabText(i);
        return texts;
    }
};

// A form's close handling ahead of the tab menu's, which took over OnClose: it answers *Answer.
void answerClose(TForm* Form, const TCloseAction* Answer)
{
    Form->OnClose = [Answer, menus = Form->OnClose](QObject* Sender, TCloseAction& Action) {
        Action = *Answer;
        menus(Sender, Action);
    };
}

} // namespace

TEST(JvTabMenu, TabsForFormsWithAHeaderOnePerNameShownFromTheMinimumOn)
{
    MenuMain m;
    m.open<TK_MenuBirF>();
    EXPECT_EQ(m.menu->count(), 0); // inactive
    m.menu->SetActive(true);
    EXPECT_FALSE(m.menu->isVisible());
    m.open<TK_MenuBirF>(); // the switch forgot the earlier one
    EXPECT_EQ(m.menu->Formlar(), QStringList({"K_MenuBirF"}));
    EXPECT_FALSE(m.menu->isVisible());
    QPointer<TK_MenuIkiF> second = m.open<TK_MenuIkiF>();
    EXPECT_TRUE(m.menu->isVisible());
    EXPECT_EQ(m.menu->currentIndex(), 1);
    m.open<TK_MenuBirF>();        // a Name that has a tab
    m.open<TK_MenuBaslikYokF>(); // no header
    EXPECT_EQ(m.menu->Formlar(), QStringList({"K_MenuBirF", "K_MenuIkiF"}));
    EXPECT_EQ(m.titles(), QStringList({"TK_MenuBirF (2)", "TK_MenuIkiF (1)"}));

    // A hidden form keeps its tab; a freed one loses it.
    TCloseAction answer = caHide;
    answerClose(second, &answer);
    second->Close();
    testing_support::settleEvents();
    EXPECT_EQ(m.menu->count(), 2);
    answer = caFree;
    second->Close();
    testing_support::settleEvents();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(m.menu->Formlar(), QStringList({"K_MenuBirF"}));
    EXPECT_FALSE(m.menu->isVisible());

    m.menu->SetMinVisibleTab(1);
    EXPECT_TRUE(m.menu->isVisible());
    m.menu->SetActive(false);
    EXPECT_EQ(m.menu->count(), 0);
    EXPECT_TRUE(m.menu->Formlar().isEmpty());
    EXPECT_FALSE(m.menu->isVisible());
}

TEST(JvTabMenu, TitlesAreShortenedAndFollowTheHeaderWithItsImage)
{
    MenuMain m;
    TImageList images;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images.Add(red);
    images.Add(red);
    m.menu->SetImagesSource(&images);
    m.menu->SetActive(true);
    EXPECT_EQ(m.menu->Images()->Count(), 2);
    TK_MenuBirF* form = m.open<TK_MenuBirF>();
    const QString forty = QStringLiteral("0123456789").repeated(4);
    form->header->SetTitle(forty);
    EXPECT_EQ(m.menu->tabText(0), forty.left(27) + QStringLiteral("..."));
    form->header->SetTitle(QStringLiteral("Kısa"));
    EXPECT_EQ(m.menu->tabText(0), QStringLiteral("Kısa"));
    EXPECT_TRUE(m.menu->tabIcon(0).isNull());
    form->header->SetImageIndex(1);
    EXPECT_EQ(m.menu->tabData(0).toInt(), 1);
    EXPECT_FALSE(m.menu->tabIcon(0).isNull());
}

TEST(JvTabMenu, ChoosingATabBringsItsFormForwardAndItsCloseButtonClosesIt)
{
    MenuMain m;
    m.menu->SetActive(true);
    QPointer<TK_MenuBirF> one = m.open<TK_MenuBirF>();
    QPointer<TK_MenuIkiF> two = m.open<TK_MenuIkiF>();
    ASSERT_EQ(m.main.ActiveMDIChild(), two);
    m.menu->setCurrentIndex(0);
    testing_support::settleEvents();
    EXPECT_EQ(m.main.ActiveMDIChild(), one);
    EXPECT_EQ(m.menu->currentIndex(), 0);

    two->SetWindowState(wsMinimized);
    m.menu->setCurrentIndex(0); // Qt may have made the minimised child the active one
    m.menu->setCurrentIndex(1);
    testing_support::settleEvents();
    EXPECT_EQ(two->WindowState(), wsNormal);
    EXPECT_EQ(m.main.ActiveMDIChild(), two);

    // The close button asks the form; the tab goes when the form is freed.
    one->OnCloseQuery = [](QObject*, bool& CanClose) { CanClose = false; };
    const TCloseAction freeing = caFree;
    answerClose(two, &freeing);
    for (int i = 0; i < 2; ++i) {
        QWidget* button = m.menu->tabButton(i, QTabBar::RightSide);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        testing_support::settleEvents();
    }
    EXPECT_FALSE(one.isNull());
    EXPECT_TRUE(two.isNull());
    EXPECT_EQ(m.menu->Formlar(), QStringList({"K_MenuBirF"}));
}

#include "JvTabMenuTest.moc"
