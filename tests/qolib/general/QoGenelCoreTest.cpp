#include "QoGenelU.h"

#include "ActnList.h"
#include "ComponentOwners.h"
#include "CustomContextMenu.h"
#include "DBNavigator.h"
#include "FileSearch.h"
#include "GeneralTestSupport.h"
#include "IniFiles.h"
#include "JvBalloonHint.h"
#include "QoAdQuery.h"
#include "ScreenCursors.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

TEST(QoGenelCmp, TheFirstInstanceStaysTheDefault)
{
    TQoGenelCmp first;
    TQoGenelCmp second;
    EXPECT_EQ(QoGenelVarsayilan, &first);
}

TEST(QoGenelCmp, TheDefaultGoesWithItsInstanceAndCanBeResetForTests)
{
    {
        TQoGenelCmp first;
        EXPECT_EQ(QoGenelVarsayilan, &first);
    }
    EXPECT_EQ(QoGenelVarsayilan, nullptr);
    TQoGenelCmp next;
    EXPECT_EQ(QoGenelVarsayilan, &next);
    qo::resetQoGenelVarsayilanForTest();
    TQoGenelCmp after;
    EXPECT_EQ(QoGenelVarsayilan, &after);
    qo::resetQoGenelVarsayilanForTest();
}

TEST(QoGenelCmp, StartsWithTheDocumentedValues)
{
    TQoGenelCmp g;
    EXPECT_NE(g.Handle, 0);
    EXPECT_TRUE(IsWindow(g.Handle));
    EXPECT_TRUE(g.SoruSor());
    EXPECT_TRUE(g.Yetki_SQLLikeYY);
    EXPECT_FALSE(g.TouchScreen);
    EXPECT_EQ(g.MesajTipi(), 0);
    EXPECT_EQ(g.DatabaseType(), TQoGenelCmp::dbtFirebird);
    EXPECT_EQ(g.FileSearch(), nullptr);
    EXPECT_EQ(g.property("MesajTipi").toInt(), 0);
    EXPECT_TRUE(g.setProperty("DBCharSet", QStringLiteral("WIN1254")));
    EXPECT_EQ(g.DBCharSet(), QStringLiteral("WIN1254"));
    const HWND handle = g.Handle;
    { TQoGenelCmp gone; }
    EXPECT_TRUE(IsWindow(handle));
}

TEST(QoGenelCmp, AssignCopiesExactlyTheListedFields)
{
    TQoGenelCmp source;
    QString version = QStringLiteral("5.6");
    source.DBDateType = dtDateOrTime;
    source.SetDatabaseType(TQoGenelCmp::dbtSQLServer);
    source.SetDBUserName(QStringLiteral("sa"));
    source.SetDBPassword(QStringLiteral("gizli"));
    source.SetDBCharSet(QStringLiteral("WIN1254"));
    source.SetDBCollate(QStringLiteral("PXW_TURK"));
    source.SetDBServer(QStringLiteral("srv\\inst"));
    source.SetYetkili(true);
    source.SetYetkiliDuzeyi(true);
    source.SetMesajTipi(1);
    source.DBPath = QStringLiteral("/db");
    source.ServerDate = 45000.5;
    source.FormGosterimTipi = TQoGenelCmp::afgtSigdir;
    source.VeritabaniDilIslemi = true;
    source.SetLoginUserName(QStringLiteral("u1"));
    source.LoginUserPass = QStringLiteral("u2");
    source.PersonelAdi = QStringLiteral("u3");
    source.PersonelSoyadi = QStringLiteral("u4");
    source.PersonelDahili = QStringLiteral("u5");
    source.PersonelBlKodu = QStringLiteral("u6");
    source.Server_ExeSurum = QStringLiteral("s1");
    source.ProgramTuru = QStringLiteral("s2");
    source.ProgramSurum = &version;
    source.Server_UpdatePort = QStringLiteral("s3");
    source.IsSetupFileExists = true;
    // Not copied:
    source.FormMaximized = true;
    source.DBInstance = QStringLiteral("n1");
    source.DBOSAuthent = true;
    source.Server_IP = QStringLiteral("n2");
    source.Server_Port = QStringLiteral("n3");
    source.Server_UserList.Add(QStringLiteral("n4"));
    source.TouchScreen = true;
    source.Yetki_KaydDegs = true;
    source.Yetki_SQLLikeYY = false;
    source.SetSoruSor(false);
    source.SetCevap(6);
    source.SetAnalyzer_Unique(true);
    source.FOnMessageHook = [](bool&, TQoGenelCmp::TMesajHookType, const QString&, int&) {};

    TQoGenelCmp target;
    GenelDBIsUnicode = false;
    source.SetDBIsUnicode(true);
    GenelDBIsUnicode = false;
    target.Assign(&source);

    EXPECT_EQ(target.DBDateType, dtDateOrTime);
    EXPECT_EQ(target.DatabaseType(), TQoGenelCmp::dbtSQLServer);
    EXPECT_EQ(target.DBUserName(), QStringLiteral("sa"));
    EXPECT_EQ(target.DBPassword(), QStringLiteral("gizli"));
    EXPECT_EQ(target.DBCharSet(), QStringLiteral("WIN1254"));
    EXPECT_EQ(target.DBCollate(), QStringLiteral("PXW_TURK"));
    EXPECT_TRUE(target.DBIsUnicode());
    EXPECT_FALSE(GenelDBIsUnicode.load()); // the field only
    EXPECT_EQ(target.DBServer(), QStringLiteral("srv\\inst"));
    EXPECT_TRUE(target.Yetkili());
    EXPECT_TRUE(target.YetkiliDuzeyi());
    EXPECT_EQ(target.MesajTipi(), 1);
    EXPECT_EQ(target.DBPath, QStringLiteral("/db"));
    EXPECT_EQ(target.ServerDate, 45000.5);
    EXPECT_EQ(target.FormGosterimTipi, TQoGenelCmp::afgtSigdir);
    EXPECT_TRUE(target.VeritabaniDilIslemi);
    EXPECT_EQ(QStringList({target.LoginUserName(), target.LoginUserPass, target.PersonelAdi, target.PersonelSoyadi,
                           target.PersonelDahili, target.PersonelBlKodu}),
              QStringList({"u1", "u2", "u3", "u4", "u5", "u6"}));
    EXPECT_EQ(QStringList({target.Server_ExeSurum, target.ProgramTuru, target.Server_UpdatePort}), QStringList({"s1", "s2", "s3"}));
    EXPECT_EQ(target.ProgramSurum, &version);
    EXPECT_TRUE(target.IsSetupFileExists);

    EXPECT_FALSE(target.FormMaximized);
    EXPECT_TRUE(target.DBInstance.isEmpty());
    EXPECT_FALSE(target.DBOSAuthent);
    EXPECT_TRUE(target.Server_IP.isEmpty());
    EXPECT_TRUE(target.Server_Port.isEmpty());
    EXPECT_EQ(target.Server_UserList.Count(), 0);
    EXPECT_FALSE(target.TouchScreen);
    EXPECT_FALSE(target.Yetki_KaydDegs);
    EXPECT_TRUE(target.Yetki_SQLLikeYY);
    EXPECT_TRUE(target.SoruSor());
    EXPECT_EQ(target.Cevap(), 0);
    EXPECT_FALSE(target.Analyzer_Unique());
    EXPECT_FALSE(target.FOnMessageHook);
}

TEST(QoGenelCmp, DBIsUnicodeSetsTheQuerySwitch)
{
    TQoGenelCmp g;
    g.SetDBIsUnicode(true);
    EXPECT_TRUE(GenelDBIsUnicode.load());
    g.setProperty("DBIsUnicode", false);
    EXPECT_FALSE(GenelDBIsUnicode.load());
}

TEST(QoGenelCmp, SetComponentCaptionsTheLargeNavigatorsButtonsByIndex)
{
    ScopedProgramFolder program;
    TQoGenelCmp g;
    TsDBNavigator large;
    TsDBNavigator small;
    // Index 2 becomes a label: the buttons after it move up one place and the label is left alone.
    delete ui::components(&large).at(2);
    auto* label = new QLabel(QStringLiteral("etiket"), &large);
    label->setObjectName(QStringLiteral("Label1"));
    // An eleventh component gets nothing.
    auto* extra = new TsSpeedButton(&large);
    TJvBalloonHint balloon;
    QObject database;
    g.SetComponent(&balloon, nullptr, &small, &large, &database, nullptr, nullptr, dtDateOrTime, nullptr, nullptr);

    QStringList captions;
    for (QObject* c : ui::components(&large))
        captions << (qobject_cast<TsSpeedButton*>(c) ? static_cast<TsSpeedButton*>(c)->text() : QStringLiteral("-"));
    EXPECT_EQ(captions, QStringList({QStringLiteral("İlk Kayıt"), QStringLiteral("Önceki"), QStringLiteral("Sonraki"),
                                     QStringLiteral("Son Kayıt"), QStringLiteral("Ekle"), QStringLiteral("Sil"),
                                     QStringLiteral("Düzenle"), QStringLiteral("Kaydet"), QStringLiteral("Vazgeç"),
                                     QStringLiteral("-"), QString()}));
    EXPECT_EQ(label->text(), QStringLiteral("etiket"));
    EXPECT_TRUE(extra->text().isEmpty());
    for (QObject* c : small.children())
        EXPECT_TRUE(static_cast<TsSpeedButton*>(c)->text().isEmpty());

    EXPECT_EQ(g.BalloonHint(), &balloon);
    EXPECT_EQ(g.DBNavigator16(), &small);
    EXPECT_EQ(g.DBNavigator32(), &large);
    EXPECT_EQ(g.Master_DB, &database);
    EXPECT_EQ(g.DBDateType, dtDateOrTime);
    EXPECT_TRUE(qo::hasScreenCursor(1));
    EXPECT_EQ(qo::screenCursor(1).pixmap().size(), QSize(32, 32));
}

TEST(QoGenelCmp, SetComponentTranslatesTheCaptionsAndAddsTheFieldAction)
{
    ScopedProgramFolder program;
    testing_support::writeBytes(program.dir.file("english.lng"), "\r\nEkle=Add\r\nYenile=Refresh\r\n");
    TFileSearch search;
    search.SetFilename(program.dir.file("english.lng"));
    TQoGenelCmp g;
    TsDBNavigator large;
    TActionList actions;
    g.SetComponent(nullptr, &search, nullptr, &large, nullptr, nullptr, nullptr, dtTimeStamp, &actions, nullptr);
    EXPECT_EQ(g.FileSearch(), &search);
    EXPECT_EQ(static_cast<TsSpeedButton*>(large.children().at(4))->text(), QStringLiteral("Add"));
    EXPECT_EQ(static_cast<TsSpeedButton*>(large.children().at(9))->text(), QStringLiteral("Refresh"));
    EXPECT_EQ(static_cast<TsSpeedButton*>(large.children().at(5))->text(), QStringLiteral("Sil"));
    ASSERT_EQ(actions.ActionCount(), 1);
    EXPECT_EQ(actions.Actions(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+F9")));
    EXPECT_TRUE(actions.Actions(0)->isEnabled());
}

TEST(QoGenelCmp, TheInstanceThatInitialisedTheContextMenuFinalisesIt)
{
    ScopedProgramFolder program;
    qo::resetQoGenelVarsayilanForTest();
    EXPECT_FALSE(TCustomContextMenu::Initalize()); // no general component yet
    {
        TQoGenelCmp first;
        TMemIniFile style(first.IniDizini() + QStringLiteral("InputStyle.ini"));
        style.WriteInteger(QStringLiteral("STYLE_STATE"), QStringLiteral("ENABLED"), 0);
        style.UpdateFile();
        first.SetComponent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, dtTimeStamp, nullptr, nullptr);
        EXPECT_NE(TCustomContextMenu::SharedForm(), nullptr);
        EXPECT_FALSE(TCustomContextMenu::StylingEnabled());
        {
            TQoGenelCmp second;
            second.SetComponent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, dtTimeStamp, nullptr, nullptr);
        }
        EXPECT_NE(TCustomContextMenu::SharedForm(), nullptr); // the second did not create it
        first.SetComponent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, dtTimeStamp, nullptr, nullptr);
    }
    EXPECT_EQ(TCustomContextMenu::SharedForm(), nullptr);
    qo::resetQoGenelVarsayilanForTest();
}

TEST(QoGenelCmp, TheFileSearchPropertyForgetsADestroyedComponent)
{
    TQoGenelCmp g;
    auto search = std::make_unique<TFileSearch>();
    g.setProperty("FileSearch", QVariant::fromValue(search.get()));
    EXPECT_EQ(g.FileSearch(), search.get());
    search.reset();
    EXPECT_EQ(g.FileSearch(), nullptr);
    EXPECT_EQ(g._(QStringLiteral("&Dosya")), QStringLiteral("&Dosya"));
}

TEST(QoGenelCmp, DeferredNotificationsCallTheirCallables)
{
    TQoGenelCmp g;
    QObject sender;
    QList<QObject*> calls;
    const WPARAM event = TQoGenelCmp::RegisterNotifyEvent([&](QObject* s) { calls << s; });
    const WPARAM record = TQoGenelCmp::NewNotifyRecord([&](QObject* s) { calls << s; }, &sender);
    const WPARAM ownRecord = TQoGenelCmp::NewNotifyRecord([&](QObject* s) { calls << s; });
    const WPARAM emptyRecord = TQoGenelCmp::NewNotifyRecord({});
    EXPECT_GT(event, 0xFFFF);

    // Posted from a worker, as the senders do.
    std::thread worker([&] {
        PostMessage(g.Handle, 0x1417, event);
        PostMessage(g.Handle, 0x1417, event);
        PostMessage(g.Handle, 0x1417, 0x1234); // an unknown handle calls nothing
        PostMessage(g.Handle, 0x1420, record);
        PostMessage(g.Handle, 0x1420, ownRecord);
        PostMessage(g.Handle, 0x1420, emptyRecord);
        PostMessage(g.Handle, 0x1420, record); // already freed
    });
    worker.join();
    EXPECT_TRUE(TQoGenelCmp::NotifyRecordExists(emptyRecord));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(calls, (QList<QObject*>{&g, &g, &sender, &g}));
    EXPECT_FALSE(TQoGenelCmp::NotifyRecordExists(record));
    EXPECT_FALSE(TQoGenelCmp::NotifyRecordExists(ownRecord));
    EXPECT_FALSE(TQoGenelCmp::NotifyRecordExists(emptyRecord)); // freed although nothing was called
    TQoGenelCmp::UnregisterNotifyEvent(event);
    PostMessage(g.Handle, 0x1417, event);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(calls.size(), 4);
}

TEST(QoGenelCmp, TouchScreenEnlargesTheOpenMessageBox)
{
    TQoGenelCmp g;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Soru"), QStringLiteral("Devam?"), QMessageBox::Yes | QMessageBox::No);
    box.show();
    box.activateWindow();
    QApplication::setActiveWindow(&box);
    QCoreApplication::processEvents();
    ASSERT_TRUE(box.isVisible());
    const QRect before = box.geometry();
    const int yesHeight = box.button(QMessageBox::Yes)->height();
    const int noHeight = box.button(QMessageBox::No)->height();

    SendMessage(g.Handle, 0x141B); // TouchScreen off: nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(box.geometry(), before);

    g.TouchScreen = true;
    SendMessage(g.Handle, 0x141B);
    QCoreApplication::processEvents();
    const QRect after = box.geometry();
    EXPECT_EQ(after.top(), before.top() - 25);
    EXPECT_EQ(after.left(), before.left());
    EXPECT_EQ(after.width(), before.width());
    EXPECT_EQ(after.height(), before.height() + 50);
    EXPECT_EQ(box.button(QMessageBox::Yes)->height(), yesHeight + 50);
    EXPECT_EQ(box.button(QMessageBox::No)->height(), noHeight + 50);
}

// A program that ends itself: an exit handler writes args[0] if it ever runs.
QO_TEST_CHILD(terminateProgram)
{
    static QString marker = args.value(0);
    std::atexit([] { testing_support::writeBytes(marker, "finalised"); });
    TQoGenelCmp g;
    g.ApplicationTerminate(args.value(1).toInt());
}

TEST(QoGenelCmp, ApplicationTerminateEndsAtOnceWithTheCode)
{
    testing_support::TempDir dir;
    for (int code : {0, 3}) {
        QProcess child;
        child.start(testing_support::childProgram(),
                    testing_support::childArguments("terminateProgram", {dir.file("marker"), QString::number(code)}));
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), code);
        EXPECT_FALSE(QFile::exists(dir.file("marker")));
    }
}

// A running program that restarts itself; its executable is the script args[0].
QO_TEST_CHILD(restartProgram)
{
    static QString marker = args.value(1);
    std::atexit([] { testing_support::writeBytes(marker, "finalised"); });
    os::SingleInstanceLock lock(args.value(2));
    if (!lock.tryLock())
        return 2;
    qo::setExecutablePath(args.value(0));
    TQoGenelCmp g;
    g.ApplicationRestart();
}

// The restarted program: reports its arguments, the hint and whether it got the lock.
QO_TEST_CHILD(restartedProgram)
{
    const bool restarted = os::restartedInstance();
    os::SingleInstanceLock lock(args.value(0));
    const bool acquired = os::acquireSingleInstance(lock, 10000);
    testing_support::writeBytes(args.value(1) + ".tmp", QByteArray::number(restarted) + ' ' + QByteArray::number(acquired));
    QFile::rename(args.value(1) + ".tmp", args.value(1));
    return 0;
}

TEST(QoGenelCmp, ApplicationRestartStartsTheProgramAnewAndEnds)
{
    testing_support::TempDir dir;
    const QString lockName = QStringLiteral("qogenel_%1").arg(QCoreApplication::applicationPid());
    const QString script = testing_support::writeChildScript(dir.file("program.sh"), "restartedProgram",
                                                             {lockName, dir.file("result")}, dir.file("argc"));

    QProcess old;
    old.start(testing_support::childProgram(),
              testing_support::childArguments("restartProgram", {script, dir.file("marker"), lockName}));
    ASSERT_TRUE(old.waitForFinished(60000));
    EXPECT_EQ(old.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(dir.file("marker")));

    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(dir.file("result")) && clock.elapsed() < 15000)
        QThread::msleep(20);
    EXPECT_EQ(testing_support::readBytes(dir.file("result")), QByteArray("1 1"));
    EXPECT_EQ(testing_support::readBytes(dir.file("argc")).trimmed(), QByteArray("0"));
}

TEST(QoGenelCmp, FindComponentLooksAmongTheComponentsOwnChildren)
{
    TQoGenelCmp g;
    auto* owned = new QObject(&g);
    owned->setObjectName(QStringLiteral("Zamanlayici"));
    EXPECT_EQ(g._FindComponent(QStringLiteral("zamanlayici")), owned);
    EXPECT_EQ(g._FindComponent(QStringLiteral("Yok")), nullptr);
    EXPECT_FALSE(g.YetkilimiFunc());
    g.SetYetkiliDuzeyi(true);
    EXPECT_TRUE(g.YetkilimiFunc());
}
