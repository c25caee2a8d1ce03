// The message form with caller-given buttons and the message that offers not to show itself again, shown
// for real (offscreen) and answered from their own modal loops.

#include "QoCustomDialogsU.h"

#include "Buttons.h"
#include "GeneralTestSupport.h"
#include "IniFiles.h"
#include "K_DSA_MesajU.h"
#include "ModalFormWatch.h"
#include "QoGenelU.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QStringList kYesNoCancel{QStringLiteral("&Evet"), QStringLiteral("&Hayır"), QStringLiteral("İptal")};
const QList<int> kYesNoCancelResults{6, 7, 2};

void sendKey(QWidget* Form, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
    QApplication::sendEvent(Form->focusWidget() ? Form->focusWidget() : Form, &press);
}

TMessageForm* activeMessageForm()
{
    return qobject_cast<TMessageForm*>(QApplication::activeModalWidget());
}

// A general component in a fresh program folder; the dialogs really show.
class ShownDialogs : public ::testing::Test {
protected:
    ScopedProgramFolder program;
    TQoGenelCmp g;
    ScopedDialogSeam real{std::nullopt};
};

using CustomDialog = ShownDialogs;

TEST_F(CustomDialog, KeysButtonsAndTheCloseBoxGiveTheirResults)
{
    struct Case {
        const char* what;
        std::function<void(TMessageForm*)> answer;
        int expected;
    };
    const Case cases[] = {
        {"Enter", [](TMessageForm* f) { sendKey(f, Qt::Key_Return); }, 7},
        {"Esc", [](TMessageForm* f) { sendKey(f, Qt::Key_Escape); }, 2},
        {"a click", [](TMessageForm* f) { f->ButtonOf(6)->click(); }, 6},
        {"the close box", [](TMessageForm* f) { f->close(); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString focused;
        bool defaultAlone = false;
        testing_support::ModalFormWatch watch(activeMessageForm, [&](QWidget* w) {
            auto* f = static_cast<TMessageForm*>(w);
            focused = f->focusWidget() ? f->focusWidget()->property("text").toString() : QString();
            defaultAlone = f->ButtonOf(7)->Default() && !f->ButtonOf(6)->Default() && !f->ButtonOf(2)->Default();
            c.answer(f);
        });
        EXPECT_EQ(g.OzelDiyalog(mtConfirmation, QStringLiteral("Soru"), QStringLiteral("Kaydedilsin mi?"), kYesNoCancel,
                                kYesNoCancelResults, 7),
                  c.expected);
        EXPECT_TRUE(watch.answered());
        EXPECT_EQ(focused, QStringLiteral("&Hayır"));
        EXPECT_TRUE(defaultAlone);
    }

    // Without a cancel result Esc does nothing; a button without a result (0) leaves the form open.
    const auto form = CreateCustomMessageDialog(mtWarning, QStringLiteral("Uyarı"), QStringLiteral("m"), 1,
                                                {1}, {QStringLiteral("Tamam"), QStringLiteral("Sonra")});
    int stillOpen = 0;
    testing_support::ModalFormWatch watch([&] { return form.get(); }, [&](QWidget* w) {
        auto* f = static_cast<TMessageForm*>(w);
        sendKey(f, Qt::Key_Escape);
        f->ButtonOf(0)->click();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        stillOpen = f->isVisible() ? f->RememberedResult() + 10 : -10;
        f->ButtonOf(1)->click();
    });
    EXPECT_EQ(form->ShowModal(), 1);
    EXPECT_EQ(stillOpen, 10);
}

TEST_F(CustomDialog, LayoutFollowsTheMessageFontsDialogUnits)
{
    const QString message = QStringLiteral("Yedekleme tamamlanamadı. Hedef klasöre yazılamadı; ayrıntılar için "
                                           "günlük dosyasına bakınız ve işlemi yeniden deneyiniz.");
    const QStringList captions{QStringLiteral("Tamam"), QStringLiteral("Günlüğü &Göster ve Kapat"), QStringLiteral("X")};
    const auto warning = CreateCustomMessageDialog(mtWarning, QStringLiteral("Uyarı"), message, 99, {1, 3}, captions);
    const auto custom = CreateCustomMessageDialog(mtCustom, QStringLiteral("Uyarı"), message, 99, {1, 3}, captions);
    // The same with one narrow button, where the text decides the width.
    const auto narrowWarning = CreateCustomMessageDialog(mtWarning, QString(), message, 1, {1}, {QStringLiteral("Tamam")});
    const auto narrowCustom = CreateCustomMessageDialog(mtCustom, QString(), message, 1, {1}, {QStringLiteral("Tamam")});

    const QFontMetrics metrics(warning->font());
    const int unitWidth =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int widest = std::max((50 * unitWidth + 2) / 4, metrics.horizontalAdvance(QStringLiteral("Günlüğü Göster ve Kapat")) + 20);
    const QList<TButton*> buttons = warning->findChildren<TButton*>();
    ASSERT_EQ(buttons.size(), 3);
    for (const TButton* b : buttons) {
        EXPECT_EQ(b->width(), widest) << b->text().toStdString();
        EXPECT_FALSE(b->Default()); // 99 matches no button
        EXPECT_EQ(b->y(), buttons.first()->y());
        EXPECT_GE(b->y(), warning->Message->geometry().bottom());
    }
    // The row is centred and the message wraps within half the screen.
    const int rowLeft = buttons.first()->x();
    const int rowRight = buttons.last()->geometry().right();
    EXPECT_LE(std::abs(rowLeft - (warning->width() - 1 - rowRight)), 1);
    EXPECT_LE(warning->Message->width(), warning->screen()->geometry().width() / 2);
    EXPECT_EQ(warning->ButtonOf(3), buttons.at(1));
    EXPECT_EQ(warning->ButtonOf(0), buttons.at(2)); // a caption without a result gets 0

    ASSERT_NE(warning->findChild<QLabel*>(QStringLiteral("Image")), nullptr);
    EXPECT_EQ(warning->findChild<QLabel*>(QStringLiteral("Image"))->size(), QSize(32, 32));
    EXPECT_EQ(custom->findChild<QLabel*>(QStringLiteral("Image")), nullptr);
    EXPECT_LT(narrowCustom->width(), narrowWarning->width());
    EXPECT_LT(custom->Message->x(), warning->Message->x());
    EXPECT_EQ(warning->windowTitle(), QStringLiteral("Uyarı"));
}

TEST_F(CustomDialog, CtrlCCopiesTheDividedTextWithoutAmpersands)
{
    const auto form = CreateCustomMessageDialog(mtInformation, QStringLiteral("Bilgi"), QStringLiteral("İki satır\nmesaj"),
                                                6, kYesNoCancelResults, kYesNoCancel);
    QApplication::clipboard()->setText(QStringLiteral("önce"));
    QString copied;
    QString afterShiftCtrlC;
    testing_support::ModalFormWatch watch([&] { return form.get(); }, [&](QWidget* w) {
        sendKey(w, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); // another modifier: no copy
        afterShiftCtrlC = QApplication::clipboard()->text();
        sendKey(w, Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text();
        static_cast<TMessageForm*>(w)->ButtonOf(2)->click();
    });
    EXPECT_EQ(form->ShowModal(), 2);
    EXPECT_EQ(afterShiftCtrlC, QStringLiteral("önce"));
    const QString divider = QString(27, u'-') + QStringLiteral("\r\n");
    EXPECT_EQ(copied, divider + QStringLiteral("Bilgi\r\n") + divider + QStringLiteral("İki satır\nmesaj\r\n") + divider +
                          QStringLiteral("Evet   Hayır   İptal   \r\n") + divider);
}

// ---------------------------------------------------------------- the message with "do not show again"

class DontShowAgain : public ShownDialogs {
protected:
    QString iniText() const
    {
        QFile file(g.IniDizini() + QStringLiteral("DSA.ini"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(DontShowAgain, EveryCloseWritesTheAnswerAndAHiddenNameShowsNothing)
{
    struct Case {
        const char* what;
        bool tick;
        const char* line;
    };
    const Case cases[] = {{"not ticked", false, "SURUM=1"}, {"ticked", true, "SURUM=0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int height = 0;
        bool countdownShown = true;
        bool focusOnOk = false;
        testing_support::ModalFormWatch watch([] { return qobject_cast<TK_DSA_MesajF*>(QApplication::activeModalWidget()); },
                                              [&](QWidget* w) {
                                                  auto* f = static_cast<TK_DSA_MesajF*>(w);
                                                  height = f->frameGeometry().height();
                                                  countdownShown = f->LabelOTOKAPAT->isVisible();
                                                  focusOnOk = f->focusWidget() == f->QoWinButton1;
                                                  f->CheckDSA->setChecked(c.tick);
                                                  f->QoWinButton1->click();
                                              });
        g.DSAMesajGoster(QStringLiteral("Yeni sürüm var"), QStringLiteral("SURUM"), false, 0);
        EXPECT_TRUE(watch.answered());
        EXPECT_EQ(height, 180);
        EXPECT_FALSE(countdownShown);
        EXPECT_TRUE(focusOnOk);
        EXPECT_TRUE(iniText().contains(QString::fromLatin1(c.line))) << iniText().toStdString();
    }

    // The name is now switched off: nothing shows and the file stays as it is.
    const QString hidden = iniText();
    const qsizetype requestsBefore = real.requests.size();
    g.DSAMesajGoster(QStringLiteral("Yeni sürüm var"), QStringLiteral("SURUM"), false, 0);
    EXPECT_EQ(real.requests.size(), requestsBefore);
    EXPECT_EQ(iniText(), hidden);
}

TEST_F(DontShowAgain, TheCountdownShowsTheSecondsLeftAndClosesAtZero)
{
    TK_DSA_MesajF form;
    form.FQoGenel = &g;
    QStringList shown;
    bool openAfterFour = false;
    bool focusOnOk = false;
    testing_support::ModalFormWatch watch([&] { return &form; }, [&](QWidget*) {
        form.JvTimer1->stop(); // the test ticks
        focusOnOk = form.focusWidget() == form.QoWinButton1;
        shown << form.LabelOTOKAPAT->text();
        for (int tick = 0; tick < 5; ++tick) {
            form.JvTimer1Timer();
            shown << form.LabelOTOKAPAT->text();
            QCoreApplication::processEvents();
            if (tick == 3)
                openAfterFour = form.isVisible() && form.LabelOTOKAPAT->isVisible();
        }
    });
    form.MesajAyarla(QStringLiteral("Yedekleme bitti."), QStringLiteral("BITTI"), true, 5);
    EXPECT_TRUE(watch.answered());
    EXPECT_TRUE(focusOnOk);
    EXPECT_TRUE(openAfterFour);
    EXPECT_FALSE(form.isVisible());
    const QString rest = QStringLiteral(" saniye sonra pencere kapanacaktır.");
    EXPECT_EQ(shown, QStringList({QString(), QStringLiteral("4") + rest, QStringLiteral("3") + rest,
                                  QStringLiteral("2") + rest, QStringLiteral("1") + rest, QStringLiteral("0") + rest}));
    EXPECT_EQ(form.size(), QSize(344, 167));
    EXPECT_FALSE(form.JvTimer1->isActive());
    EXPECT_TRUE(iniText().contains(QStringLiteral("BITTI=1")));
}

} // namespace
