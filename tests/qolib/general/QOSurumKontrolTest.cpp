#include "QOSurumKontrol.h"
#include "SurumKontrolU7.h"

#include "GeneralTestSupport.h"
#include "HttpTestServer.h"
#include "ModalFormWatch.h"
#include "TestCa.h"
#include "TestSupport.h"

#include "Buttons.h"
#include "Classes.h"
#include "CheckBox.h"
#include "FileSearch.h"
#include "Panel.h"
#include "QoGenelU.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

using testing_support::HttpTestServer;
using testing_support::ModalFormWatch;
using testing_support::TestCa;

namespace {

const QString kServicePath = QString::fromLatin1(surumkontrol::kSurumServisiYolu);
const QString kTimeoutText = QStringLiteral("İstek zaman aşımına uğradı.\r\nLütfen internet bağlantınızı kontrol ediniz.");
const QString kUpdateText = QStringLiteral("Güncelleme Yapılmalı.");
const QString kLatestText = QStringLiteral("Şu anda programın son sürümünü kullanmaktasınız.");

// The version dialog once its request is done (its wait panel gone); null before.
QWidget* answeredDialog()
{
    auto* form = qobject_cast<TSurumKontrolF*>(QApplication::activeModalWidget());
    return form && !form->PanelBekle->isVisible() ? form : nullptr;
}

void pressKey(QWidget* form, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(form, &press);
}

// What the dialog showed when it was answered.
struct Shown {
    QString name, code, newest, running, status;
    bool updatePanel = false, okPanel = false, autoPanel = false;
};

Shown shownBy(QWidget* widget)
{
    auto* form = static_cast<TSurumKontrolF*>(widget);
    return {form->LabelProgAdi->text(), form->LabelProgKodu->text(), form->LabelSonSurum->text(),
            form->LabelKullanilanSurum->text(), form->LabelDurum->text(), form->PanelGuncelle->isVisible(),
            form->PanelTamam->isVisible(), form->PanelOtoKontrol->isVisible()};
}

// The general component with its folders in a temporary program folder, a version service on loopback and
// a component pointed at it, a recording desktop opener first on PATH and every message answered.
class VersionCheck : public ::testing::Test {
protected:
    VersionCheck()
        : server(ca), bin(program.dir.file(QStringLiteral("bin"))), opened(program.dir.file(QStringLiteral("opened.txt"))),
          path("PATH", QFile::encodeName(bin) + ":" + qgetenv("PATH"))
    {
        QDir().mkpath(bin);
        writeRecorder(bin + QStringLiteral("/xdg-open"), opened);
        kontrol.QoGenel = &g;
        kontrol.SetCaption(QStringLiteral("Yedekleme Programı"));
        kontrol.SetProgName(QStringLiteral("Yedekleme"));
        kontrol.SetProgKod(QStringLiteral("YDK9"));
        kontrol.SetProgVers(QStringLiteral("v5.6.4"));
        kontrol.SetWebServicePage(server.origin() + kServicePath);
        kontrol.SetTlsCaFile(ca.caFile());
    }

    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString(); }

    void replyWith(const QByteArray& body) { server.setReply(kServicePath, 200, body); }

    // Runs the visible check; answer gets the dialog once its request is done.
    bool runVisible(const std::function<void(QWidget*)>& answer, Shown* shown = nullptr)
    {
        ModalFormWatch watch(answeredDialog, [&](QWidget* form) {
            if (shown)
                *shown = shownBy(form);
            answer(form);
        }, 10000);
        const bool result = kontrol.Execute(false);
        EXPECT_TRUE(watch.answered());
        return result;
    }

    // Runs the visible check of a dialog that closes by itself; the watch only guards against one that stays.
    bool runVisibleClosingItself()
    {
        ModalFormWatch watch([] { return qobject_cast<TSurumKontrolF*>(QApplication::activeModalWidget()); }, {}, 10000);
        return kontrol.Execute(false);
    }

    QString settingsFile() const { return kontrol.AyarDosyasi(); }
    TStringList settings() const
    {
        TStringList lines;
        if (QFile::exists(settingsFile()))
            lines.LoadFromFile(settingsFile());
        return lines;
    }

    ScopedProgramFolder program;
    ScopedDialogSeam messages;
    TestCa ca;
    HttpTestServer server;
    QString bin, opened;
    ScopedEnv path;
    TQoGenelCmp g;
    TQOSurumKontrol kontrol;
};

void clickButton(QWidget* form, const char* name)
{
    auto* button = form->findChild<TButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

} // namespace

TEST(SurumKarsilastirma, VersionsAreComparedPartByPartAsNumbers)
{
    struct Case {
        const char* newest;
        const char* running;
        bool newer;
    };
    const Case cases[] = {
        {"5.2.0", "5.1.9", true},
        {"9.9.9", "10.0.0", false},
        {"10.0.0", "9.9.9", true},
        {"5.2.0", "5.1.9.7", true},
        {"5.10.0", "5.9.10", true}, // a digit string would call 5.10.0 (5100) older than 5.9.10 (5910)
        {"5.9.10", "5.10.0", false},
        {"5.6.4", "5.6.4", false},
        {"5.6.3", "5.6.4", false},
        {"5.2", "5.2.0", false},
        {"5.2.0.1", "5.2.0", true},
        {"5.02.0", "5.2.0", false},
        {"123456789012345678901.0", "123456789012345678900.9", true},
        {"", "5.6.4", false},   // a reply without SURUM
        {"5.6.x", "5.6.4", false},
        {"5..6", "1.0", false},
        {"1.0", "", true},      // a running version that is no number counts as 0
        {" 5.6.5 ", "5.6.4", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(surumkontrol::YeniSurumVar(QString::fromUtf8(c.newest), QString::fromUtf8(c.running)), c.newer)
            << c.newest << " against " << c.running;
}

TEST(SurumKontrolBilesen, PublishedPropertiesStartWithTheirDefaults)
{
    ScopedProgramFolder program;
    TQoGenelCmp g;
    TQOSurumKontrol k;
    k.QoGenel = &g;
    EXPECT_EQ(k.Caption(), QString());
    EXPECT_TRUE(k.Picture().isNull());
    EXPECT_EQ(k.Host(), QStringLiteral("ftp.example.com"));
    EXPECT_EQ(k.UserName().size(), 5);
    EXPECT_EQ(k.UserName(), k.Password());
    EXPECT_EQ(k.UserName(), k.UserName().toLower());
    EXPECT_EQ(k.Port(), 21);
    EXPECT_EQ(k.GetFileName(), QStringLiteral("version.dll"));
    EXPECT_EQ(k.SaveFileName(), QString());
    EXPECT_EQ(k.LCompany(), QStringLiteral("ZEPRALON Yazılım"));
    EXPECT_EQ(k.property("Abuout").toString(), QStringLiteral("s1.05"));
    EXPECT_FALSE(k.OtoKontrol());
    EXPECT_TRUE(k.UpdateButtonVisible());
    EXPECT_EQ(k.DwnlAdres(), QString());
    EXPECT_EQ(k.AyarDosyasi(), g.IniDizini() + QStringLiteral("guncellemeayar_") + g.GetMachine() + QStringLiteral(".ini"));

    // The service's address follows the interface language until the program overrides it.
    EXPECT_EQ(k.WebServicePage(), QStringLiteral("https://tr.example.com/musteri/sorvantainterface/versiyonkontrol.php"));
    TFileSearch english;
    testing_support::writeBytes(program.dir.file(QStringLiteral("english.lng")), "");
    english.SetFilename(program.dir.file(QStringLiteral("english.lng")));
    g.SetFileSearch(&english);
    EXPECT_EQ(k.WebServicePage(), QStringLiteral("https://www.example.com/musteri/sorvantainterface/versiyonkontrol.php"));
    k.SetWebServicePage(QStringLiteral("https://127.0.0.1:1/v.php"));
    EXPECT_EQ(k.WebServicePage(), QStringLiteral("https://127.0.0.1:1/v.php"));
    k.SetWebServicePage(QString());
    EXPECT_EQ(k.WebServicePage(), QStringLiteral("https://www.example.com/musteri/sorvantainterface/versiyonkontrol.php"));
    g.SetFileSearch(nullptr);
}

TEST_F(VersionCheck, ANewerVersionOffersTheDownloadLinkAndGuncelleOpensIt_FakeOpener)
{
    replyWith("SURUM=5.6.5<br>DOWNLOADLINK=https://indir.example.org/yedek_5.6.5.exe<br>");
    Shown shown;
    QStringList texts, hints;
    EXPECT_TRUE(runVisible([&](QWidget* form) {
        auto* f = static_cast<TSurumKontrolF*>(form);
        texts = QStringList{f->windowTitle(), f->LabelBaslik->text(), f->ButtonGuncelle->text(), f->ButtonKapat->text()};
        hints = QStringList{f->ButtonGuncelle->toolTip(), f->ButtonKapat->toolTip()};
        for (QLabel* label : f->PanelBilgi->findChildren<QLabel*>())
            texts << label->text();
        clickButton(form, "ButtonGuncelle");
    }, &shown));

    EXPECT_EQ(shown.name, QStringLiteral("Yedekleme"));
    EXPECT_EQ(shown.code, QStringLiteral("YDK")); // a code's last "9" is not shown
    EXPECT_EQ(shown.newest, QStringLiteral("5.6.5"));
    EXPECT_EQ(shown.running, QStringLiteral("5.6.4"));
    EXPECT_EQ(shown.status, kUpdateText);
    EXPECT_TRUE(shown.updatePanel);
    EXPECT_FALSE(shown.okPanel);
    EXPECT_FALSE(shown.autoPanel);
    for (const char* text : {"Yedekleme Programı", "Sürüm Kontrol", "Güncelle", "Kapat", "Programın Adı", "Programın Kodu",
                             "Programın Sürümü", "Kullanılan Sürüm", "Durum", ":"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(hints, QStringList({QStringLiteral("Güncelleme için siteye bağlan"), QStringLiteral("Pencereyi kapat")}));

    EXPECT_EQ(takeFile(opened), QByteArray("https://indir.example.org/yedek_5.6.5.exe\n"));
    EXPECT_EQ(kontrol.DwnlAdres(), QStringLiteral("https://indir.example.org/yedek_5.6.5.exe"));
    const QList<QJsonObject> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0]["path"].toString(), kServicePath + QStringLiteral("?prg=YDK9"));
    EXPECT_EQ(requests[0]["accept"].toString(), QStringLiteral("text/html, */*"));
    EXPECT_TRUE(messages.requests.isEmpty());
    // Closing stored the automatic-check choice of this computer.
    EXPECT_EQ(settings().Values(QStringLiteral("OTOKONTROL")), QStringLiteral("False"));
    EXPECT_EQ(settings().Values(QStringLiteral("ARALIK")), QStringLiteral("7"));
}

TEST_F(VersionCheck, TheSameOrAnOlderVersionOrNoVersionSaysTheProgramIsUpToDate)
{
    struct Case {
        QByteArray reply;
        QString newest;
    };
    const Case cases[] = {
        {"SURUM=5.6.4", QStringLiteral("5.6.4")},
        {"SURUM=5.6.3<br>DOWNLOADLINK=https://indir.example.org/eski.exe", QStringLiteral("5.6.3")},
        {"DOWNLOADLINK=https://indir.example.org/x.exe", QString()},
        {"SURUM=5.10.0", QStringLiteral("5.10.0")},
    };
    kontrol.SetProgVers(QStringLiteral("v5.10.0"));
    for (const Case& c : cases) {
        replyWith(c.reply);
        Shown shown;
        EXPECT_FALSE(runVisible([](QWidget* form) { clickButton(form, "ButtonTamam"); }, &shown)) << c.reply.data();
        EXPECT_EQ(shown.newest, c.newest);
        EXPECT_EQ(shown.running, QStringLiteral("5.10.0"));
        EXPECT_EQ(shown.status, kLatestText);
        EXPECT_TRUE(shown.okPanel);
        EXPECT_FALSE(shown.updatePanel);
    }
    // Esc closes the dialog too.
    replyWith("SURUM=5.6.4");
    EXPECT_FALSE(runVisible([](QWidget* form) { pressKey(form, Qt::Key_Escape); }));
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST_F(VersionCheck, WithoutTheUpdateButtonANewerVersionShowsTamamAndTheAddedText)
{
    replyWith("SURUM=5.7.0<br>DOWNLOADLINK=https://indir.example.org/y.exe");
    kontrol.SetUpdateButtonVisible(false);
    kontrol.SetUpdateMessageText(QStringLiteral("Bayinizle görüşünüz."));
    Shown shown;
    EXPECT_TRUE(runVisible([](QWidget* form) { clickButton(form, "ButtonTamam"); }, &shown));
    EXPECT_EQ(shown.status, kUpdateText + QStringLiteral(" Bayinizle görüşünüz."));
    EXPECT_TRUE(shown.okPanel);
    EXPECT_FALSE(shown.updatePanel);
    EXPECT_FALSE(QFile::exists(opened));
}

TEST_F(VersionCheck, GuncelleOpensOnlyWebAddressesElseTheNewsPage_FakeOpener)
{
    const QByteArray newsPage = "https://tr.example.com/programlar/guncelhaber.php?id=&surum=6.4\n";
    for (const QByteArray& link : {QByteArray("/usr/bin/xterm"), QByteArray("file:///etc/passwd"), QByteArray()}) {
        replyWith("SURUM=5.6.5<br>DOWNLOADLINK=" + link);
        EXPECT_TRUE(runVisible([](QWidget* form) { clickButton(form, "ButtonGuncelle"); })) << link.data();
        EXPECT_EQ(takeFile(opened), newsPage) << link.data();
    }
}

TEST_F(VersionCheck, ARedirectIsFollowed)
{
    server.setReply(kServicePath, 302, "", server.origin() + QStringLiteral("/tasindi.php?prg=YDK9"));
    server.setReply(QStringLiteral("/tasindi.php"), 200, "SURUM=5.6.5");
    // The silent check shows the dialog only because a newer version exists.
    ModalFormWatch watch(answeredDialog, [](QWidget* form) { clickButton(form, "ButtonKapat"); }, 10000);
    EXPECT_TRUE(kontrol.Execute(true));
    EXPECT_TRUE(watch.answered());
    const QList<QJsonObject> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1]["path"].toString(), QStringLiteral("/tasindi.php?prg=YDK9"));
}

TEST_F(VersionCheck, AFailedRequestSaysSoAndClosesTheDialog)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const int deadPort = testing_support::freeLoopbackPort();
    const Case cases[] = {
        {"server down", [&] { kontrol.SetWebServicePage(QStringLiteral("https://127.0.0.1:%1/v.php").arg(deadPort)); }},
        {"certificate of a CA not trusted", [&] { kontrol.SetTlsCaFile(QString()); }},
        {"HTTP error", [&] { kontrol.SetWebServicePage(server.origin() + QStringLiteral("/yok.php")); }},
    };
    for (const Case& c : cases) {
        kontrol.SetWebServicePage(server.origin() + kServicePath);
        kontrol.SetTlsCaFile(ca.caFile());
        replyWith("SURUM=9.0.0");
        c.arrange();
        messages.requests.clear();
        EXPECT_FALSE(runVisibleClosingItself()) << c.what;
        ASSERT_EQ(messages.requests.size(), 1) << c.what;
        EXPECT_EQ(messages.requests[0].Text, kTimeoutText) << c.what;

        // The silent check says nothing.
        messages.requests.clear();
        EXPECT_FALSE(kontrol.Execute(true)) << c.what;
        EXPECT_TRUE(messages.requests.isEmpty()) << c.what;
    }
}

TEST_F(VersionCheck, ACertificateForAnotherHostIsRefused)
{
    HttpTestServer other(ca, true);
    ASSERT_TRUE(other.isRunning()) << other.errorText().toStdString();
    other.setReply(kServicePath, 200, "SURUM=9.0.0");
    kontrol.SetWebServicePage(other.origin() + kServicePath);
    EXPECT_FALSE(kontrol.Execute(true));
    EXPECT_TRUE(other.requests().isEmpty());
}

TEST_F(VersionCheck, TheDialogKeepsTheAutomaticCheckSettingsOfThisComputer)
{
    replyWith("SURUM=5.6.4");
    kontrol.SetOtoKontrol(true);
    testing_support::writeBytes(settingsFile(), "OTOKONTROL=True\r\nARALIK=12\r\nSONKONTROLGUN=3\r\n");
    bool ticked = false, groupShown = false;
    int position = 0;
    QString label, checkText, groupTitle;
    Shown shown;
    runVisible([&](QWidget* form) {
        auto* f = static_cast<TSurumKontrolF*>(form);
        ticked = f->CheckBoxOtoKontrol->isChecked();
        groupShown = f->GroupBoxAralik->isVisible();
        position = f->TrackBarAralik->value();
        label = f->LabelAralik->text();
        checkText = f->CheckBoxOtoKontrol->text();
        groupTitle = f->GroupBoxAralik->title();
        f->TrackBarAralik->setValue(20);
        f->CheckBoxOtoKontrol->setChecked(false);
        EXPECT_FALSE(f->GroupBoxAralik->isVisible());
        pressKey(form, Qt::Key_Escape);
    }, &shown);
    EXPECT_TRUE(shown.autoPanel);
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(groupShown);
    EXPECT_EQ(position, 12);
    EXPECT_EQ(label, QStringLiteral("12"));
    EXPECT_EQ(checkText, QStringLiteral("Güncel Sürümü Otomatik Kontrol Et"));
    EXPECT_EQ(groupTitle, QStringLiteral("Kontrol Aralığı (Gün)"));
    const TStringList saved = settings();
    EXPECT_EQ(saved.Values(QStringLiteral("OTOKONTROL")), QStringLiteral("False"));
    EXPECT_EQ(saved.Values(QStringLiteral("ARALIK")), QStringLiteral("20"));
    EXPECT_EQ(saved.Values(QStringLiteral("SONKONTROLGUN")), QStringLiteral("3"));
}

TEST_F(VersionCheck, OtoKontrolYapChecksOnlyWhenTheIntervalHasPassed)
{
    replyWith("SURUM=5.6.4");
    const QDate today = QDate::currentDate();
    auto dateLines = [](const QDate& d) {
        return QStringLiteral("SONKONTROLGUN=%1\r\nSONKONTROLAY=%2\r\nSONKONTROLYIL=%3\r\n")
            .arg(d.day()).arg(d.month()).arg(d.year()).toUtf8();
    };
    struct Case {
        const char* what;
        QByteArray file; // null: no settings file
        bool checks;
    };
    const Case cases[] = {
        {"no file: made, first check after ARALIK days", QByteArray(), false},
        {"eight days with ARALIK 7", "OTOKONTROL=True\r\nARALIK=7\r\n" + dateLines(today.addDays(-8)), true},
        {"exactly ARALIK days", "OTOKONTROL=True\r\nARALIK=10\r\n" + dateLines(today.addDays(-10)), true},
        {"three days with ARALIK 7", "OTOKONTROL=True\r\nARALIK=7\r\n" + dateLines(today.addDays(-3)), false},
        {"switched off", "OTOKONTROL=False\r\nARALIK=7\r\n" + dateLines(today.addDays(-30)), false},
        {"ARALIK no number counts 7", "OTOKONTROL=True\r\nARALIK=x\r\n" + dateLines(today.addDays(-7)), true},
        {"no date: 1 January 1980", "OTOKONTROL=True\r\nARALIK=30\r\n", true},
    };
    for (const Case& c : cases) {
        QFile::remove(settingsFile());
        if (!c.file.isNull())
            testing_support::writeBytes(settingsFile(), c.file);
        const qsizetype before = server.requests().size();
        kontrol.OtoKontrolYap();
        EXPECT_EQ(server.requests().size() - before, c.checks ? 1 : 0) << c.what;
        const TStringList saved = settings();
        if (c.file.isNull()) {
            EXPECT_EQ(saved.Text(), QStringLiteral("OTOKONTROL=True\r\nARALIK=7\r\n") + QString::fromUtf8(dateLines(today)));
        } else if (c.checks) {
            EXPECT_EQ(saved.Values(QStringLiteral("SONKONTROLGUN")), QString::number(today.day())) << c.what;
            EXPECT_EQ(saved.Values(QStringLiteral("SONKONTROLAY")), QString::number(today.month())) << c.what;
            EXPECT_EQ(saved.Values(QStringLiteral("SONKONTROLYIL")), QString::number(today.year())) << c.what;
        } else {
            EXPECT_EQ(testing_support::readBytes(settingsFile()), c.file) << c.what;
        }
    }
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST_F(VersionCheck, WebdeSurumKontrolChecksSilentlyForTheGivenProgram)
{
    replyWith("SURUM=3.2.1");
    EXPECT_FALSE(WebdeSurumKontrol(g, QStringLiteral("ABC"), QStringLiteral("Başka Program"), QStringLiteral("v3.2.1"),
                                   server.origin() + kServicePath, ca.caFile()));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0]["path"].toString(), kServicePath + QStringLiteral("?prg=ABC"));

    Shown shown;
    ModalFormWatch watch(answeredDialog, [&](QWidget* form) {
        shown = shownBy(form);
        clickButton(form, "ButtonKapat");
    }, 10000);
    EXPECT_TRUE(WebdeSurumKontrol(g, QStringLiteral("ABC"), QStringLiteral("Başka Program"), QStringLiteral("v3.2.0"),
                                  server.origin() + kServicePath, ca.caFile()));
    EXPECT_TRUE(watch.answered());
    EXPECT_EQ(shown.name, QStringLiteral("Başka Program"));
    EXPECT_EQ(shown.running, QStringLiteral("3.2.0"));
    EXPECT_EQ(shown.status, kUpdateText);
}

TEST_F(VersionCheck, TheDialogsTextsGoThroughTheLanguageFile)
{
    const QString file = program.dir.file(QStringLiteral("english.lng"));
    testing_support::writeBytes(file, "; language\r\nSürüm Kontrol=Version check\r\nGüncelle=Update\r\n"
                                      "Güncelleme Yapılmalı.=Please update.\r\n"
                                      "İstek zaman aşımına uğradı.^MLütfen internet bağlantınızı kontrol ediniz.=No answer.^MCheck.\r\n");
    TFileSearch english;
    english.SetFilename(file);
    g.SetFileSearch(&english);
    replyWith("SURUM=5.6.5");
    QString title, button;
    Shown shown;
    EXPECT_TRUE(runVisible([&](QWidget* form) {
        auto* f = static_cast<TSurumKontrolF*>(form);
        title = f->LabelBaslik->text();
        button = f->ButtonGuncelle->text();
        clickButton(form, "ButtonKapat");
    }, &shown));
    EXPECT_EQ(title, QStringLiteral("Version check"));
    EXPECT_EQ(button, QStringLiteral("Update"));
    EXPECT_EQ(shown.status, QStringLiteral("Please update."));

    kontrol.SetWebServicePage(server.origin() + QStringLiteral("/yok.php"));
    EXPECT_FALSE(runVisibleClosingItself());
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].Text, QStringLiteral("No answer.\r\nCheck."));
    g.SetFileSearch(nullptr);
}
