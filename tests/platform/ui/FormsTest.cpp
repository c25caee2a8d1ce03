// Forms run modally: Enter and Esc, modal results, closing, and windows shown while a form runs; forms open
// within the screen and buttons keep their margins.

#include "Buttons.h"
#include "Edits.h"
#include "Forms.h"
#include "ModalFormWatch.h"
#include "TestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A form with an edit and the buttons a case asks for; every click is logged by the button's name.
struct KeyForm {
    TForm form;
    TCustomEdit* edit = nullptr;
    QStringList clicked;

    KeyForm(bool withDefault, bool withCancel)
    {
        auto* layout = new QVBoxLayout(&form);
        edit = new TCustomEdit(&form);
        layout->addWidget(edit);
        addButton(QStringLiteral("ButtonDiger"), mrNone);
        if (withDefault)
            addButton(QStringLiteral("ButtonTamam"), mrOk)->SetDefault(true);
        if (withCancel)
            addButton(QStringLiteral("ButtonVazgec"), mrCancel)->SetCancel(true);
    }

    TButton* addButton(const QString& name, TModalResult result)
    {
        auto* button = new TButton(&form);
        button->setObjectName(name);
        button->SetModalResult(result);
        form.layout()->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this, name] { clicked << name; });
        return button;
    }
};

enum class Focus { Edit, OtherButton };

struct KeyCase {
    const char* name;
    bool withDefault;
    bool withCancel;
    bool codeAddedButton; // a plain QPushButton added after the form shows
    Focus focus;
    int key;
    QStringList clicked;
    int result; // ShowModal's result; -1: the form stays open after the key
};

} // namespace

TEST(DialogKeys, EnterAndEscFollowTheFormsButtons)
{
    const KeyCase cases[] = {
        {"Enter in an edit clicks the Default button", true, false, false, Focus::Edit, Qt::Key_Return,
         {"ButtonTamam"}, mrOk},
        {"keypad Enter too", true, false, false, Focus::Edit, Qt::Key_Enter, {"ButtonTamam"}, mrOk},
        {"Enter without a Default button does nothing", false, true, false, Focus::Edit, Qt::Key_Return, {}, -1},
        {"Enter on a focused other button clicks that one", true, false, false, Focus::OtherButton, Qt::Key_Return,
         {"ButtonDiger"}, -1},
        {"Esc clicks the Cancel button", false, true, false, Focus::Edit, Qt::Key_Escape, {"ButtonVazgec"}, mrCancel},
        {"Esc without a Cancel button leaves the form open", true, false, false, Focus::Edit, Qt::Key_Escape, {}, -1},
        {"a push button added by code never clicks on Enter", false, false, true, Focus::Edit, Qt::Key_Return, {}, -1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyForm f(c.withDefault, c.withCancel);
        int plainClicks = 0;
        bool stillOpen = false;
        testing_support::ModalFormWatch watch([&](QWidget*) {
            if (c.codeAddedButton) {
                auto* plain = new QPushButton(QStringLiteral("Düz"), &f.form);
                f.form.layout()->addWidget(plain);
                plain->show();
                QObject::connect(plain, &QPushButton::clicked, [&] { ++plainClicks; });
            }
            QWidget* target = c.focus == Focus::Edit ? static_cast<QWidget*>(f.edit)
                                                     : f.form.findChild<QWidget*>(QStringLiteral("ButtonDiger"));
            target->setFocus();
            QTest::keyClick(target, Qt::Key(c.key));
            QCoreApplication::processEvents();
            stillOpen = f.form.isVisible();
            if (stillOpen)
                f.form.done(-1);
        });
        const int result = f.form.ShowModal();
        EXPECT_TRUE(watch.answered());
        EXPECT_EQ(f.clicked, c.clicked);
        EXPECT_EQ(plainClicks, 0);
        EXPECT_EQ(stillOpen ? -1 : result, c.result);
    }
}

TEST(DialogKeys, ModalResultsOfButtonsClosingAndARefusingCloseQuery)
{
    // A button's ModalResult ends ShowModal with it.
    {
        KeyForm f(false, false);
        TButton* ok = f.addButton(QStringLiteral("ButtonOk"), mrOk);
        testing_support::ModalFormWatch watch([&](QWidget*) { ok->click(); });
        EXPECT_EQ(f.form.ShowModal(), mrOk);
        EXPECT_EQ(f.form.ModalResult(), mrOk);
        EXPECT_FALSE(f.form.isVisible());
    }
    // The title bar's close gives mrCancel.
    {
        KeyForm f(true, false);
        testing_support::ModalFormWatch watch([&](QWidget* form) { form->windowHandle()->close(); });
        EXPECT_EQ(f.form.ShowModal(), mrCancel);
    }
    // An OnCloseQuery that refuses keeps the form open; once it allows, the result stands.
    {
        KeyForm f(true, false);
        int asked = 0;
        f.form.OnCloseQuery = [&](QObject*, bool& canClose) { canClose = ++asked > 1; };
        bool openAfterRefusal = false;
        testing_support::ModalFormWatch watch([&](QWidget*) {
            f.form.findChild<TButton*>(QStringLiteral("ButtonTamam"))->click();
            QCoreApplication::processEvents();
            openAfterRefusal = f.form.isVisible() && f.form.ModalResult() == mrNone;
            f.form.findChild<TButton*>(QStringLiteral("ButtonTamam"))->click();
        });
        EXPECT_EQ(f.form.ShowModal(), mrOk);
        EXPECT_TRUE(openAfterRefusal);
        EXPECT_EQ(asked, 2);
    }
    // OnClose may keep the form (caNone) or free it (caFree) after ShowModal returns.
    {
        auto* form = new TForm;
        QPointer<TForm> guard(form);
        int closes = 0;
        form->OnClose = [&](QObject*, TCloseAction& action) { action = ++closes == 1 ? caNone : caFree; };
        testing_support::ModalFormWatch watch([&](QWidget*) {
            form->Close();
            QCoreApplication::processEvents();
            if (form->isVisible())
                form->Close();
        });
        EXPECT_EQ(form->ShowModal(), mrCancel);
        EXPECT_EQ(closes, 2);
        EXPECT_FALSE(guard.isNull()); // still there for the caller that ran it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
    }
}

TEST(ModalParents, AWindowShownWhileAFormRunsModallyIsParentedToItAndGetsKeys)
{
    TForm main;
    main.resize(200, 100);
    auto other = std::make_unique<TForm>();
    auto* edit = new TCustomEdit(other.get());
    QWidget* parentWhileShown = nullptr;
    bool stillAWindow = false;
    QWidget* mainParentWhileModal = &main;
    testing_support::ModalFormWatch watch([&](QWidget*) {
        mainParentWhileModal = main.parentWidget();
        other->Show();
        parentWhileShown = other->parentWidget();
        stillAWindow = other->isWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(other.get()));
        edit->setFocus();
        // Typed through the window system, where a window blocked by the modal form would lose it.
        QTest::keyClick(other->windowHandle(), 'a');
        QTest::keyClick(other->windowHandle(), 'b');
        other->close();
        main.done(mrOk);
    });
    EXPECT_EQ(main.ShowModal(), mrOk);
    EXPECT_EQ(mainParentWhileModal, nullptr); // no other modal window ran: no parent
    EXPECT_EQ(parentWhileShown, &main);
    EXPECT_TRUE(stillAWindow);
    EXPECT_EQ(edit->Text(), QStringLiteral("ab"));
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return other->parentWidget() == nullptr; }));
}

TEST(ModalParents, AFormShownModallyOverAnotherIsParentedForTheTimeAndGetsItsOwnParentBack)
{
    TForm outer;
    TForm inner;
    QWidget* innerParent = nullptr;
    int innerResult = -1;
    testing_support::ModalFormWatch watch([&](QWidget*) {
        testing_support::ModalFormWatch innerWatch([&](QWidget*) {
            innerParent = inner.parentWidget();
            QTest::keyClick(inner.windowHandle(), Qt::Key_Escape); // no Cancel button: nothing
            inner.done(mrYes);
        });
        innerResult = inner.ShowModal();
        outer.done(mrNo);
    });
    EXPECT_EQ(outer.ShowModal(), mrNo);
    EXPECT_EQ(innerResult, mrYes);
    EXPECT_EQ(innerParent, &outer);
    EXPECT_EQ(inner.parentWidget(), nullptr);
    EXPECT_EQ(inner.Owner(), nullptr);
}

// A form never opens beyond its screen's available area: larger than it, it shrinks to it (not below its
// minimum); reaching past an edge, it moves inside. A form that fits stays where and as it is.
TEST(ScreenFit, AFormOpensWithinTheScreensAvailableArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* What;
        QRect Asked;
        QSize Minimum;
    };
    const Case cases[] = {
        {"larger than the area", QRect(area.topLeft(), area.size() + QSize(300, 200)), QSize()},
        {"past the right and bottom edges", QRect(area.right() - 100, area.bottom() - 80, 400, 300), QSize()},
        {"above and left of the area", QRect(area.left() - 50, area.top() - 40, 400, 300), QSize()},
        {"fitting", QRect(area.left() + 20, area.top() + 30, 400, 300), QSize()},
        {"larger than the area, with a minimum", QRect(area.topLeft(), area.size() + QSize(300, 200)),
         QSize(area.width() / 2, area.height() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TForm form;
        if (c.Minimum.isValid())
            form.setMinimumSize(c.Minimum);
        form.setGeometry(c.Asked);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The inside is at most the area's size; the frame begins inside the area, and a window that
        // leaves room for its frame lies wholly in it.
        const QRect frame = form.frameGeometry();
        EXPECT_EQ(form.size(), c.Asked.size().boundedTo(area.size()));
        EXPECT_GE(frame.left(), area.left());
        EXPECT_GE(frame.top(), area.top());
        if (frame.width() <= area.width() && frame.height() <= area.height()) {
            EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
        }
        if (area.contains(c.Asked)) {
            EXPECT_EQ(form.geometry(), c.Asked);
        }
        if (c.Minimum.isValid()) {
            EXPECT_GE(form.width(), c.Minimum.width());
        }
        form.Close();
    }
}

// A button's text keeps its margin to the frame: no layout squeezes it below what its text needs.
TEST(ButtonMargins, ALaidOutButtonKeepsItsTextClearOfItsFrame)
{
    TForm form;
    auto* layout = new QHBoxLayout(&form);
    std::vector<TButton*> buttons;
    for (const char* caption : {"Microsoft SQLServer Yedekleme", "Öncekini Bul", "Varsayılan Değerleri Yükle", ">>"}) {
        auto* button = new TButton(&form);
        button->setText(QString::fromUtf8(caption));
        layout->addWidget(button);
        buttons.push_back(button);
    }
    form.resize(10, 10); // narrower than the buttons: the layout gives them their minimum
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (TButton* button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
        EXPECT_GE(contents.width() - text, 2 * TButton::TextMargin);
    }
}
