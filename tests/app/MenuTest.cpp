// The main form's menu and its commands that leave the program: the target folder and the web pages
// through a recording desktop opener first on PATH, the help file, the about box, the version check
// against an HTTPS service with a test CA on loopback, and hiding and showing the main form.

#include "CommandsSupport.h"

#include "AboutU.h"
#include "Buttons.h"
#include "FileSearch.h"
#include "HttpTestServer.h"
#include "IniFiles.h"
#include "ModalFormWatch.h"
#include "Panel.h"
#include "QORXDBGrid.h"
#include "ProgramIdentity.h"
#include "QOSurumKontrol.h"
#include "QoGenelU.h"
#include "SurumKontrolU7.h"
#include "TestCa.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const QString kServicePath = QStringLiteral("/v/versiyonkontrol.php");

class Menu : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.copyDatabase();
        QDir().mkpath(root.path() + "/hedef");
        addJob(f, 1, QStringLiteral("Var olan hedef"), root.path());
        addJob(f, 2, QStringLiteral("Silinmiş hedef"), root.path(), {{"HEDEF", root.path() + "/yok"}});
        addJob(f, 3, QStringLiteral("Hedefsiz"), root.path(), {{"HEDEF", ""}});
        ASSERT_TRUE(f.start());
        ASSERT_TRUE(f.jobListOpen());
    }

    // What the desktop opener was given (one argument), empty when it was not started.
    QString openedTarget() { return opener.take(); }

    void writeIni(const QString& Section, const QString& Key, const QString& Value)
    {
        TMemIniFile ini(f.settingsFile());
        ini.WriteString(Section, Key, Value);
        ini.UpdateFile();
    }

    TempDir root;
    TempDir bin;
    RecordingOpener opener;
    ApplicationFixture f;
};

} // namespace

TEST_F(Menu, TheTargetFolderAndTheWebItemsReachTheDesktopOpener)
{
    for (qint64 job : {2, 3}) { // a removed target folder, none at all
        ASSERT_TRUE(D_Genel->YedekListe_Q->Locate("BLKODU", job));
        AnaF->ButtonHedefKlasor->click();
    }
    EXPECT_EQ(f.dialogs.texts(), QStringList(2, QStringLiteral("Hedef dizin bulunamadı.")));
    f.dialogs.requests.clear();
    ASSERT_TRUE(D_Genel->YedekListe_Q->Locate("BLKODU", 1));
    AnaF->ButtonHedefKlasor->click();
    EXPECT_EQ(openedTarget(), root.path() + "/hedef/");

    struct Case {
        QAction* item;
        const char* turkish;
        const char* international;
    };
    const Case cases[] = {
        {AnaF->MnuMusteriPaneli, "https://tr.example.com/musteri/giris.php", "https://www.example.com/customer/login.php"},
        {AnaF->MnuZepralonYoutube, "https://video.example.com/zepralon-tr", "https://video.example.com/zepralon"},
        {AnaF->MnuWebSitesi, "https://www.example.com", "https://www.example.com"},
        {AnaF->rtibat1, "https://tr.example.com/iletisim.html", "https://tr.example.com/iletisim.html"},
        {AnaF->Yardim1, "https://tr.example.com/program_w/mirdosa_yardim/index.html",
         "https://tr.example.com/program_w/mirdosa_yardim/index.html"},
    };
    const QString language = D_Genel->FileSearch1->Filename();
    for (bool turkish : {true, false}) {
        D_Genel->FileSearch1->SetFilename(turkish ? QStringLiteral("Türkçe.lng") : QStringLiteral("English.lng"));
        ASSERT_EQ(QoGenel->TurkceAraYuz(), turkish);
        for (const Case& c : cases) {
            c.item->trigger();
            EXPECT_EQ(openedTarget(), QString::fromLatin1(turkish ? c.turkish : c.international))
                << c.item->text().toStdString() << (turkish ? " tr" : " en");
        }
    }
    D_Genel->FileSearch1->SetFilename(language);

    // With the help file in the program folder, the help item opens it.
    writeBytes(f.programFolder() + QStringLiteral("Yardim.chm"), "yardım");
    AnaF->Yardim1->trigger();
    EXPECT_EQ(openedTarget(), f.programFolder() + QStringLiteral("Yardim.chm"));
    EXPECT_TRUE(f.dialogs.texts().isEmpty());
}

TEST_F(Menu, TheAboutBoxShowsTheCaptionProgramAndVersion)
{
    QString caption, title, version;
    ModalFormWatch watch([&](QWidget* form) {
        auto* about = qobject_cast<TAboutF*>(form);
        ASSERT_NE(about, nullptr);
        caption = about->windowTitle();
        title = about->LabelTitle->text();
        version = about->LabelVersion->text();
        about->Close();
    }, 10000);
    AnaF->Hakkinda1->trigger();
    EXPECT_TRUE(watch.answered());
    EXPECT_EQ(caption, AnaF->windowTitle());
    EXPECT_EQ(title, QStringLiteral("Yedekleme"));
    EXPECT_EQ(version, app::VersionText());
}

TEST_F(Menu, TheVersionCheckAsksTheConfiguredServiceAndOffersTheDownload)
{
    TestCa ca;
    ASSERT_TRUE(ca.isValid());
    HttpTestServer server(ca);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();

    D_Genel->FileSearch1->SetFilename(QStringLiteral("Türkçe.lng"));
    // Only an https address replaces the built-in one.
    writeIni(QStringLiteral("SurumKontrol"), QStringLiteral("SERVISADRESI"), QStringLiteral("http://127.0.0.1:1/v.php"));
    EXPECT_EQ(AnaF->VersionServiceAddress(),
              QStringLiteral("https://tr.example.com/musteri/sorvantainterface/versiyonkontrol.php"));
    writeIni(QStringLiteral("SurumKontrol"), QStringLiteral("SERVISADRESI"), server.origin() + kServicePath);
    EXPECT_EQ(AnaF->VersionServiceAddress(), server.origin() + kServicePath);

    struct Case {
        const char* name;
        QByteArray reply;
        bool caBundle;
        QString status;         // empty: the dialog closes itself with the failure message
        QString opened;
    };
    const Case cases[] = {
        {"newer", "SURUM=5.6.5<br>DOWNLOADLINK=https://indir.example.org/yedekleme.exe", true,
         QStringLiteral("Güncelleme Yapılmalı."), QStringLiteral("https://indir.example.org/yedekleme.exe")},
        {"newer, link of another scheme", "SURUM=5.6.5<br>DOWNLOADLINK=file:///bin/sh", true,
         QStringLiteral("Güncelleme Yapılmalı."), QStringLiteral("https://tr.example.com/programlar/guncelhaber.php?id=&surum=06.04")},
        {"the same", "SURUM=5.6.4", true, QStringLiteral("Şu anda programın son sürümünü kullanmaktasınız."), QString()},
        {"certificate of a CA not trusted", "SURUM=5.6.5", false, QString(), QString()},
    };
    for (const Case& c : cases) {
        server.setReply(kServicePath, 200, c.reply);
        writeIni(QStringLiteral("TLS"), QStringLiteral("CABUNDLE"), c.caBundle ? ca.caFile() : QString());
        f.dialogs.requests.clear();
        QString status;
        ModalFormWatch watch(
            [] {
                auto* form = qobject_cast<TSurumKontrolF*>(QApplication::activeModalWidget());
                return form && !form->PanelBekle->isVisible() ? form : nullptr;
            },
            [&](QWidget* form) {
                auto* dialog = static_cast<TSurumKontrolF*>(form);
                status = dialog->LabelDurum->text();
                if (dialog->PanelGuncelle->isVisible())
                    dialog->ButtonGuncelle->click();
                else
                    dialog->Close();
            },
            10000);
        AnaF->ProgramSrmnKontrolEt1->trigger();
        if (c.status.isEmpty()) {
            EXPECT_FALSE(watch.answered()) << c.name;
            EXPECT_EQ(f.dialogs.texts(),
                      QStringList{QStringLiteral("İstek zaman aşımına uğradı.\r\nLütfen internet bağlantınızı kontrol ediniz.")})
                << c.name;
            closeModalWidgets();
            continue;
        }
        EXPECT_TRUE(watch.answered()) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        if (!c.opened.isEmpty()) { // "Tamam" opens nothing
            EXPECT_EQ(openedTarget(), c.opened) << c.name;
        }
    }
    const QList<QJsonObject> requests = server.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests[0]["path"].toString(), kServicePath + QStringLiteral("?prg=QOYDK5"));
    EXPECT_EQ(requests[0]["accept"].toString(), QStringLiteral("text/html, */*"));
    EXPECT_EQ(requests.size(), 3); // the untrusted certificate ended the handshake
}

TEST_F(Menu, TheVersionCheckWaitsForAServiceThatNeverAnswersWithoutFreezingTheWindow)
{
    // A service that takes the connection and never says a word.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    writeIni(QStringLiteral("SurumKontrol"), QStringLiteral("SERVISADRESI"),
             QStringLiteral("https://127.0.0.1:%1%2").arg(silent.serverPort()).arg(kServicePath));
    surumkontrol::IstekZamanAsimiMs = 2000;
    const auto restore = qScopeGuard([] { surumkontrol::IstekZamanAsimiMs = 30000; });

    // A timer of the main form's, counted while the check waits for the service (the connection taken).
    int ticksWhileAsked = 0;
    QTimer timer(AnaF);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (SurumKontrolF && silent.hasPendingConnections())
            ++ticksWhileAsked;
    });
    timer.start(100);
    f.dialogs.requests.clear();
    AnaF->ProgramSrmnKontrolEt1->trigger();
    timer.stop();
    EXPECT_GE(ticksWhileAsked, 3);
    EXPECT_EQ(f.dialogs.texts(),
              QStringList{QStringLiteral("İstek zaman aşımına uğradı.\r\nLütfen internet bağlantınızı kontrol ediniz.")});
    EXPECT_TRUE(SurumKontrolF.isNull());
    closeModalWidgets();
}

TEST_F(Menu, HidingMinimisesWithoutATrayAndTheIconBringsTheFormBack)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    ASSERT_TRUE(AnaF->isVisible());
    // A visible form: the icon's double-click changes nothing.
    const Qt::WindowStates before = AnaF->windowState();
    AnaF->JvTrayIcon1DblClick();
    EXPECT_EQ(AnaF->windowState(), before);
    EXPECT_TRUE(AnaF->isVisible());

    const std::pair<const char*, std::function<void()>> hides[] = {
        {"Gizle", [] { AnaF->ButtonGizle->click(); }},
        {"Esc", [] {
             AnaF->activateWindow();
             processEventsUntil([] { return QApplication::activeWindow() == AnaF; }, 5000);
             QTest::keyClick(AnaF->QORXDBGrid1, Qt::Key_Escape);
         }},
    };
    for (const auto& [name, hide] : hides) {
        hide();
        processEventsUntil([] { return bool(AnaF->windowState() & Qt::WindowMinimized); }, 5000);
        EXPECT_TRUE(AnaF->windowState() & Qt::WindowMinimized) << name;
        AnaF->JvTrayIcon1DblClick();
        EXPECT_FALSE(AnaF->windowState() & Qt::WindowMinimized) << name;
        EXPECT_TRUE(AnaF->isVisible()) << name;
    }
    EXPECT_TRUE(f.dialogs.texts().isEmpty());
}
