// Messages and questions: boxes through the dialog seam, balloons, the hook, the silent abort, the error
// log and the focus rule.

#include "QoGenelU.h"

#include "Application.h"
#include "QoCustomDialogsU.h"
#include "Exceptions.h"
#include "GeneralTestSupport.h"
#include "IniFiles.h"
#include "JvBalloonHint.h"
#include "K_DSA_MesajU.h"
#include "ModalFormWatch.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace {

class Messages : public ::testing::Test {
protected:
    void SetUp() override { QGuiApplication::setApplicationDisplayName(QStringLiteral("ZEPRALON Yedekleme")); }

    ScopedProgramFolder program;
    TQoGenelCmp g;
};

// A window with an edit on the second page of a tab widget.
struct TabForm {
    QDialog window;
    QTabWidget* tabs = new QTabWidget(&window);
    QLineEdit* first = new QLineEdit;
    QLineEdit* edit = new QLineEdit;

    TabForm()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(tabs);
        tabs->addTab(first, QStringLiteral("Bir"));
        tabs->addTab(edit, QStringLiteral("İki"));
    }
    void show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(Messages, InformationIsABoxUnlessABalloonCanShowAtAControl)
{
    ScopedDialogSeam seam;
    TJvBalloonHint balloon;
    QLineEdit control;
    control.show();

    struct Case {
        int type;
        bool withControl;
        bool withBalloon;
        bool expectBalloon;
    };
    const Case cases[] = {{1, true, true, false}, {0, true, true, true}, {2, true, true, true},
                          {0, true, false, false}, {0, false, true, false}};
    for (const Case& c : cases) {
        seam.requests.clear();
        balloon.CancelHint();
        g.SetBalloonHint(c.withBalloon ? &balloon : nullptr);
        g.MesajBilgi(QStringLiteral("Kayıt bulunamadı"), c.type, c.withControl ? &control : nullptr);
        const bool balloonShown = balloon.Balloon() != nullptr;
        EXPECT_EQ(balloonShown, c.expectBalloon) << "type " << c.type;
        EXPECT_EQ(seam.requests.size(), c.expectBalloon ? 0 : 1) << "type " << c.type;
        if (c.expectBalloon) {
            EXPECT_EQ(balloon.Balloon()->findChild<QLabel*>(QStringLiteral("Text"))->text(), QStringLiteral("Kayıt bulunamadı"));
            EXPECT_EQ(balloon.Balloon()->findChild<QLabel*>(QStringLiteral("Header"))->text(), QStringLiteral("Bilgi"));
        } else {
            EXPECT_EQ(seam.requests.first().Caption, QStringLiteral("ZEPRALON Yedekleme - Bilgi"));
            EXPECT_EQ(seam.requests.first().Text, QStringLiteral("Kayıt bulunamadı"));
            EXPECT_EQ(seam.requests.first().Flags, qo::MB_OK | qo::MB_ICONASTERISK);
        }
    }
    g.SetMesajTipi(1);
    seam.requests.clear();
    g.SetBalloonHint(&balloon);
    g.MesajBilgiB(QStringLiteral("x"), &control);
    EXPECT_EQ(seam.requests.size(), 1);
}

TEST_F(Messages, TheFreeFunctionsTakeTheDefaultComponentsContextOrAnEmptyOne)
{
    ScopedDialogSeam seam(qo::IDYES);
    ASSERT_EQ(QoGenelVarsayilan, &g);
    QList<TQoGenelCmp::TMesajHookType> offered;
    g.FOnMessageHook = [&](bool& accept, TQoGenelCmp::TMesajHookType type, const QString&, int& result) {
        offered.append(type);
        accept = true;
        result = qo::IDNO;
    };
    EXPECT_EQ(qo::MesajYESNO(QStringLiteral("Devam?"), 0, 32), qo::IDNO); // the component's hook answers
    EXPECT_EQ(offered, QList<TQoGenelCmp::TMesajHookType>{TQoGenelCmp::mhtMesajYesNo});
    EXPECT_TRUE(seam.requests.isEmpty());

    qo::resetQoGenelVarsayilanForTest(); // no general component: no hook, the box itself asks
    EXPECT_EQ(qo::MesajYESNO(QStringLiteral("Devam?"), 0, 32), qo::IDYES);
    ASSERT_EQ(seam.requests.size(), 1);
    EXPECT_EQ(seam.requests.first().Caption, QStringLiteral("ZEPRALON Yedekleme Soru"));
    EXPECT_EQ(seam.requests.first().Flags, 32u + qo::MB_YESNO);
    EXPECT_EQ(offered.size(), 1);
}

TEST_F(Messages, TheBalloonGoesAfterItsTime)
{
    TJvBalloonHint balloon;
    QLineEdit control;
    control.show();
    balloon.ActivateHint(&control, QStringLiteral("x"), TJvBalloonHint::ikInformation, QStringLiteral("Bilgi"), 50);
    ASSERT_NE(balloon.Balloon(), nullptr);
    QTimer::singleShot(300, [] { QCoreApplication::exit(); });
    QCoreApplication::exec();
    EXPECT_EQ(balloon.Balloon(), nullptr);
}

TEST_F(Messages, QuestionsReturnTheAnswerAndShowTheirFlags)
{
    {
        ScopedDialogSeam seam(qo::IDNO);
        EXPECT_EQ(g.MesajYESNO(QStringLiteral("Silinsin mi?"), 256, 32), qo::IDNO);
        ASSERT_EQ(seam.requests.size(), 1);
        EXPECT_EQ(seam.requests.first().Caption, QStringLiteral("ZEPRALON Yedekleme Soru"));
        EXPECT_EQ(seam.requests.first().Flags, 256u + 32u + 4u);
    }
    {
        ScopedDialogSeam seam(qo::IDYES);
        EXPECT_EQ(g.MesajGosterONAY(TQoGenelCmp::mtKayitSil, 256), qo::IDYES);
        EXPECT_EQ(seam.requests.first().Text, QStringLiteral("Bu kaydı silmek istediğinizden emin misiniz?"));
        EXPECT_EQ(seam.requests.first().Caption, QStringLiteral("Soru"));
        EXPECT_EQ(seam.requests.first().Flags, 256u + 36u);
    }
    {
        ScopedDialogSeam seam(qo::IDCANCEL);
        EXPECT_EQ(g.MesajGosterONAY(TQoGenelCmp::mtFormClose, 0), qo::IDCANCEL);
        EXPECT_EQ(seam.requests.first().Text, QStringLiteral("Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"));
        EXPECT_EQ(seam.requests.first().Flags, qo::MB_YESNOCANCEL | qo::MB_ICONQUESTION);
    }
}

TEST_F(Messages, AHookThatAcceptsAnswersInsteadOfTheBox)
{
    ScopedDialogSeam seam;
    QList<TQoGenelCmp::TMesajHookType> seen;
    g.FOnMessageHook = [&](bool& accept, TQoGenelCmp::TMesajHookType type, const QString&, int& result) {
        seen << type;
        accept = true;
        result = type == TQoGenelCmp::mhtMesajBilgiExitF ? 1 : qo::IDYES;
    };
    TabForm form;
    form.show();
    form.first->setFocus();
    g.MesajBilgi(QStringLiteral("a"), 1, nullptr);
    g.MesajBilgiExit(true, QStringLiteral("b"), 1, form.edit); // neither focuses nor aborts
    EXPECT_EQ(form.tabs->currentIndex(), 0);
    EXPECT_TRUE(g.MesajBilgiExitF(true, QStringLiteral("c"), 1, form.edit));
    EXPECT_EQ(g.MesajYESNO(QStringLiteral("d"), 0, 32), qo::IDYES);
    EXPECT_EQ(g.MesajGosterONAY(TQoGenelCmp::mtKayitSil, 0), qo::IDYES);
    EXPECT_TRUE(seam.requests.isEmpty());
    EXPECT_EQ(seen, (QList<TQoGenelCmp::TMesajHookType>{TQoGenelCmp::mhtMesajBilgi, TQoGenelCmp::mhtMesajBilgiExit,
                                                        TQoGenelCmp::mhtMesajBilgiExitF, TQoGenelCmp::mhtMesajYesNo,
                                                        TQoGenelCmp::mhtMesajOnay}));
    // A hook that declines lets the box show.
    g.FOnMessageHook = [](bool& accept, TQoGenelCmp::TMesajHookType, const QString&, int&) { accept = false; };
    EXPECT_FALSE(g.MesajBilgiExitF(true, QStringLiteral("e"), 1, nullptr));
    EXPECT_EQ(seam.requests.size(), 1);
}

TEST_F(Messages, MesajBilgiExitInAPostedEventShowsItsBoxAndAbortsSilently)
{
    ScopedDialogSeam seam;
    TabForm form;
    form.show();
    int reported = 0;
    auto* app = TApplication::Instance();
    ASSERT_NE(app, nullptr);
    const auto oldHandler = app->OnException;
    app->OnException = [&](const std::exception&) { ++reported; };
    bool pastTheAbort = false;
    bool notTaken = false;
    QTimer::singleShot(0, [&] {
        g.MesajBilgiExit(false, QStringLiteral("yok"), 1, form.edit);
        notTaken = true;
        g.MesajBilgiExit(true, QStringLiteral("Kaynak klasör boş olamaz"), 1, form.edit);
        pastTheAbort = true;
    });
    QTimer::singleShot(100, [] { QCoreApplication::exit(); });
    QCoreApplication::exec();
    app->OnException = oldHandler;

    EXPECT_TRUE(notTaken);
    EXPECT_FALSE(pastTheAbort);
    EXPECT_EQ(reported, 0);
    ASSERT_EQ(seam.requests.size(), 1);
    EXPECT_EQ(seam.requests.first().Text, QStringLiteral("Kaynak klasör boş olamaz"));
    EXPECT_EQ(form.tabs->currentWidget(), form.edit);
    EXPECT_TRUE(form.edit->hasFocus());
}

TEST_F(Messages, MesajBilgiExitFReportsWhetherTheCallerMayGoOn)
{
    ScopedDialogSeam seam;
    EXPECT_TRUE(g.MesajBilgiExitF(false, QStringLiteral("x"), 1, nullptr));
    EXPECT_TRUE(seam.requests.isEmpty());
    EXPECT_FALSE(g.MesajBilgiExitF(true, QStringLiteral("x"), 1, nullptr));
    EXPECT_EQ(seam.requests.size(), 1);
}

TEST_F(Messages, MesajBilgiExitDsEnablesTheControlsAndShowsOnlyAText)
{
    struct DataSet {
        bool disabled = true;
        int enabled = 0;
        bool ControlsDisabled() const { return disabled; }
        void EnableControls()
        {
            ++enabled;
            disabled = false;
        }
    } ds;
    ScopedDialogSeam seam;
    EXPECT_THROW(g.MesajBilgiExitDs(&ds, true, QString(), 1, nullptr), EAbort);
    EXPECT_EQ(ds.enabled, 1);
    EXPECT_TRUE(seam.requests.isEmpty());
    EXPECT_THROW(g.MesajBilgiExitDs(&ds, true, QStringLiteral("dolu"), 1, nullptr), EAbort);
    EXPECT_EQ(ds.enabled, 1);
    EXPECT_EQ(seam.requests.size(), 1);
    EXPECT_NO_THROW(g.MesajBilgiExitDs<DataSet>(nullptr, false, QStringLiteral("x"), 1, nullptr));
}

TEST_F(Messages, AMessageBoxIsAnnouncedToTheTouchScreenHandler)
{
    ScopedDialogSeam seam;
    QList<UINT> posted;
    const int hook = AddApplicationMessageHook([&](HWND window, TMessage& m) {
        if (window == g.Handle)
            posted << m.Msg;
        return false;
    });
    g.MesajYESNO(QStringLiteral("x"), 0, 32);
    g.MesajBilgi(QStringLiteral("y"), 1, nullptr);
    QCoreApplication::sendPostedEvents();
    RemoveApplicationMessageHook(hook);
    EXPECT_EQ(posted, (QList<UINT>{0x141B, 0x141B}));
}

TEST_F(Messages, ARealBoxAnswersWithItsButtonsAndEscOnlyThroughCancel)
{
    // Let the box run: press keys on it once it is open.
    ScopedDialogSeam seam(std::nullopt);
    bool anyAutoDefault = false;
    auto pressWhenOpen = [&](QList<int> keys) {
        auto findBox = [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); };
        return std::make_unique<testing_support::ModalFormWatch>(findBox, [keys, &anyAutoDefault](QWidget* form) {
            auto* box = static_cast<QMessageBox*>(form);
            for (QPushButton* b : box->findChildren<QPushButton*>())
                anyAutoDefault = anyAutoDefault || b->autoDefault();
            for (int key : keys) {
                if (!box->isVisible())
                    break;
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &press);
            }
            if (box->isVisible())
                box->button(QMessageBox::No)->click(); // the keys did not answer: fail at once
        });
    };
    {
        auto watch = pressWhenOpen({Qt::Key_Escape, Qt::Key_Return}); // Esc does nothing; Enter presses the default (Yes)
        EXPECT_EQ(g.MesajYESNO(QStringLiteral("Devam?"), 0, 32), qo::IDYES);
    }
    {
        auto watch = pressWhenOpen({Qt::Key_Return});
        EXPECT_EQ(g.MesajYESNO(QStringLiteral("Devam?"), 256, 32), qo::IDNO);
    }
    {
        auto watch = pressWhenOpen({Qt::Key_Escape});
        EXPECT_EQ(g.MesajGosterONAY(TQoGenelCmp::mtFormClose, 0), qo::IDCANCEL);
    }
    EXPECT_EQ(seam.requests.size(), 3);
    EXPECT_FALSE(anyAutoDefault);
}

TEST_F(Messages, OzelDiyalogShowsTheGivenButtons)
{
    ScopedDialogSeam seam(7);
    QStringList seen; // what the form held while it was open
    seam.onRequest = [&](const qo::DialogRequest& r) {
        auto* form = qobject_cast<TMessageForm*>(r.Dialog);
        ASSERT_NE(form, nullptr);
        seen << form->ButtonOf(7)->text() << QString::number(form->ButtonOf(7)->Default() && !form->ButtonOf(1)->Default())
             << QString::number(form->ButtonOf(1)->autoDefault()) << QString::number(form->ButtonOf(2)->Cancel() && !form->ButtonOf(7)->Cancel())
             << QString::number(form->findChild<QLabel*>(QStringLiteral("Image")) != nullptr) << form->objectName();
    };
    EXPECT_EQ(g.OzelDiyalog(mtConfirmation, QStringLiteral("   "), QStringLiteral("Ne yapılsın?"),
                            {QStringLiteral("Kaydet"), QStringLiteral("Sil"), QStringLiteral("Vazgeç")}, {1, 7, 2}, 7),
              7);
    ASSERT_EQ(seam.requests.size(), 1);
    EXPECT_EQ(seam.requests.first().Caption, QStringLiteral("ZEPRALON Yedekleme Soru"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("Sil"), "1", "0", "1", "1", QStringLiteral("MessageForm")}));

    // Pressing a button of the real form gives its result.
    ScopedDialogSeam real(std::nullopt);
    testing_support::ModalFormWatch watch([] { return qobject_cast<TMessageForm*>(QApplication::activeModalWidget()); },
                                          [](QWidget* form) { static_cast<TMessageForm*>(form)->ButtonOf(5)->click(); });
    EXPECT_EQ(g.OzelDiyalog(mtCustom, QStringLiteral("Başlık"), QStringLiteral("m"), {QStringLiteral("A"), QStringLiteral("B")},
                            {4, 5}, 4),
              5);
}

TEST_F(Messages, TheDontShowAgainMessageRemembersTheAnswer)
{
    ScopedDialogSeam seam;
    seam.onRequest = [](const qo::DialogRequest& r) { r.Dialog->findChild<QCheckBox*>()->setChecked(true); };
    g.DSAMesajGoster(QStringLiteral("Yeni sürüm var"), QStringLiteral("SURUM"), false, 0);
    ASSERT_EQ(seam.requests.size(), 1);
    EXPECT_EQ(seam.requests.first().Kind, qo::DialogKind::DontShowAgain);
    EXPECT_FALSE(TMemIniFile(g.IniDizini() + QStringLiteral("DSA.ini")).ReadBool(QStringLiteral("DSA"), QStringLiteral("SURUM"), true));
    g.DSAMesajGoster(QStringLiteral("Yeni sürüm var"), QStringLiteral("SURUM"), false, 0);
    EXPECT_EQ(seam.requests.size(), 1);

    // Closing by itself, counting down: nothing shows before the first tick, which closes it.
    ScopedDialogSeam real(std::nullopt);
    TK_DSA_MesajF form;
    form.FQoGenel = &g;
    QString countdown = QStringLiteral("unread");
    QTimer::singleShot(100, &form, [&] { countdown = form.LabelOTOKAPAT->text(); });
    testing_support::ModalFormWatch closesByItself([&] { return &form; }, {});
    form.MesajAyarla(QStringLiteral("Kapanacak"), QStringLiteral("OTO"), true, 1);
    EXPECT_EQ(countdown, QString());
    EXPECT_EQ(form.LabelOTOKAPAT->text(), QStringLiteral("0 saniye sonra pencere kapanacaktır."));
    EXPECT_TRUE(TMemIniFile(g.IniDizini() + QStringLiteral("DSA.ini")).ReadBool(QStringLiteral("DSA"), QStringLiteral("OTO"), false));
}

TEST_F(Messages, AddErrorAppendsDatedLinesAndNeverRaises)
{
    const QString log = program.path() + QStringLiteral("Settings/Ini/Error.Log");
    EXPECT_FALSE(QFile::exists(program.path() + QStringLiteral("Settings")));
    g.AddError(QStringLiteral("Birinci hata"));
    g.AddError(QStringLiteral("İkinci"));
    const QStringList lines = rtl::fromCp1254(testing_support::readBytes(log)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(2).isEmpty());
    const QRegularExpression stamp(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d : "));
    EXPECT_TRUE(stamp.match(lines.at(0)).hasMatch()) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral(" : Birinci hata")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(" : İkinci")));

    QFile::setPermissions(log, QFile::ReadOwner);
    EXPECT_NO_THROW(g.AddError(QStringLiteral("yazılamaz")));
    QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(rtl::fromCp1254(testing_support::readBytes(log)).count(QStringLiteral("\r\n")), ::getuid() == 0 ? 3 : 2);
}

TEST_F(Messages, SetFocusShowsTheTabPageAndFocusesOnlyOnAVisibleForm)
{
    TabForm form;
    g.SetFocus(form.edit); // the form is not visible: only the page changes
    EXPECT_EQ(form.tabs->currentWidget(), form.edit);
    EXPECT_FALSE(form.edit->hasFocus());
    form.tabs->setCurrentIndex(0);
    form.show();
    g.SetFocus(form.edit);
    EXPECT_EQ(form.tabs->currentWidget(), form.edit);
    EXPECT_TRUE(form.edit->hasFocus());
    form.first->setEnabled(false);
    g.SetFocus(form.first);
    EXPECT_EQ(form.tabs->currentWidget(), form.first);
    EXPECT_FALSE(form.first->hasFocus());
    g.SetFocus(nullptr);
}

TEST_F(Messages, TabMesajMovesToTheNextControl)
{
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* a = new QLineEdit;
    auto* b = new QLineEdit;
    layout->addWidget(a);
    layout->addWidget(b);
    window.show();
    QApplication::setActiveWindow(&window);
    a->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(a->hasFocus());
    QChar key = u'\r';
    g.TabMesaj(&window, key);
    EXPECT_TRUE(key.isNull());
    QCoreApplication::processEvents();
    EXPECT_TRUE(b->hasFocus());
}
