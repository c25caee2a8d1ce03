// The data module itself: its settings, its connections' parameters, its lists and the password gate
// through the application's login form.

#include "AdminPassword.h"
#include "D_Genel.h"
#include "ExtCtrls.h"
#include "IBDatabase.h"
#include "IniFiles.h"
#include "QoStorage.h"
#include "RecordingApplicationView.h"
#include "TestSupport.h"
#include "UThreadStringList.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using testing_support::RecordingApplicationView;
using testing_support::TempDir;

TEST(DataModule, StartsWithItsListsNoConnectionAndTimersOffAndBecomesTheGlobal)
{
    {
        TD_Genel module;
        EXPECT_EQ(D_Genel, &module);
        ASSERT_TRUE(module.DiskStatusStr && module.RequestsDiskStatus && module.ProgressStringList);
        module.RequestsDiskStatus->Add("CLEAR");
        EXPECT_FALSE(module.Yedek_DB->Connected());
        for (TTimer* timer : {module.TimerYedekleme, module.TimerCloudProgress, module.TimerDiskStatus})
            EXPECT_FALSE(timer->Enabled()) << timer->objectName().toStdString();
        EXPECT_EQ(module.TimerYedekleme->Interval(), 300000);
        EXPECT_EQ(module.TimerCloudProgress->Interval(), 300);
        EXPECT_EQ(module.TimerDiskStatus->Interval(), 250);
    }
    EXPECT_EQ(D_Genel, nullptr); // freed with its lists, though it never connected
}

TEST(DataModule, SettingsFileStartsWithTheStoredValuesAndKeepsLoginDataScrambled)
{
    TempDir dir;
    TD_Genel module;
    module.FsAyar->SetFileName(dir.file("ayar.ini"));
    EXPECT_EQ(module.FsAyar->StoredValues().Count(), 27);
    EXPECT_EQ(module.FsAyar->StoredValue("FTPPORT").toString(), "21");
    EXPECT_EQ(module.FsAyar->StoredValue("MINIMUM_DISK_KONTROL_TIPI").toString(), "GB");
    EXPECT_EQ(module.FsAyar->StoredValue("BILDIRIM_SON_HATA_TARIHI").toString(), "0");

    module.FsAyar->SetStoredValue("LOGININFO", R"({"ADMINPASS":""})");
    module.FsAyar->SetStoredValue("MAIL_SUNUCUSU", "smtp.example.com");
    module.FsAyar->SaveValues();
    const QByteArray file = testing_support::readBytes(dir.file("ayar.ini"));
    EXPECT_FALSE(file.contains("ADMINPASS"));
    EXPECT_TRUE(file.contains("smtp.example.com"));
    EXPECT_EQ(testing_support::fileMode(dir.file("ayar.ini")), 0600);
}

TEST(DataModule, SysdbaPasswordIsASettingOfItsOwnSectionWithTheFormerDefault)
{
    TempDir dir;
    TD_Genel module;
    EXPECT_EQ(module.SysdbaPassword(), "kelmar"); // no settings file yet
    module.FsAyar->SetFileName(dir.file("ayar.ini"));
    module.FsAyar->SaveValues();
    EXPECT_EQ(module.SysdbaPassword(), "kelmar");
    EXPECT_EQ(module.LocalDatabaseParams(), "user_name=SYSDBA\r\npassword=kelmar\r\nlc_ctype=WIN1254");

    {
        TMemIniFile ini(dir.file("ayar.ini"));
        ini.WriteString("LocalDatabase", "SYSDBAPASSWORD", "baska1");
        ini.UpdateFile();
    }
    EXPECT_EQ(module.SysdbaPassword(), "baska1");
    // The settings store keeps the section when it saves, and holds no item for it.
    module.FsAyar->SaveValues();
    EXPECT_EQ(module.SysdbaPassword(), "baska1");
    EXPECT_EQ(module.FsAyar->StoredValues().IndexOf("SYSDBAPASSWORD"), -1);
}

TEST(DataModule, ConnectionsUseTheLocalDatabaseSettings)
{
    TD_Genel module;
    for (TIBDatabase* db : {module.Yedek_DB, module.ThreadYedek_DB, module.ThreadDiskStatus_DB}) {
        EXPECT_EQ(db->Params().Values("user_name"), "SYSDBA");
        EXPECT_EQ(db->Params().Values("lc_ctype"), "WIN1254");
        ASSERT_TRUE(db->DefaultTransaction());
        EXPECT_EQ(db->DefaultTransaction()->Params().Text(), "read_committed\r\nrec_version\r\nnowait\r\n");
    }
}

TEST(DataModule, PasswordGateAsksThroughTheApplicationsLoginForm)
{
    TempDir dir;
    TD_Genel module;
    module.FsAyar->SetFileName(dir.file("ayar.ini"));

    // No password yet: nobody is asked, with or without an application.
    EXPECT_TRUE(module.YetkiliPassKontrol(true));

    module.FsAyar->SetStoredValue("LOGININFO",
        QStringLiteral(R"({"PWDHAT":false,"PWDHAT2":false,"ADMINPASS":"%1"})").arg(engine::HashAdminPassword("gizli", 1000)));
    // A set password with no login form to ask it: the way is closed.
    EXPECT_FALSE(module.YetkiliPassKontrol(false));

    RecordingApplicationView view;
    module.SetApplicationView(&view);
    view.login.answer = true;
    EXPECT_TRUE(module.YetkiliPassKontrol(false));
    EXPECT_EQ(view.login.shown, 1);
    EXPECT_FALSE(view.login.firstLogin);
    EXPECT_TRUE(engine::VerifyAdminPassword("gizli", view.login.adminPass));

    view.login.answer = false;
    EXPECT_FALSE(module.YetkiliPassKontrol(true));
    EXPECT_EQ(view.login.shown, 2);
    EXPECT_TRUE(view.login.firstLogin);
    module.SetApplicationView(nullptr); // the view goes first; the module's stop must not reach it
}

TEST(DataModule, RunSeamsReadTheManualFlagAndTheProgressWindowsCancel)
{
    TD_Genel module;
    EXPECT_FALSE(module.Cancelled()) << "no application view: nobody can cancel";
    RecordingApplicationView view;
    module.SetApplicationView(&view);
    EXPECT_FALSE(module.Cancelled());
    view.Progress().SetProgress_Cancel(true);
    EXPECT_TRUE(module.Cancelled());

    EXPECT_FALSE(module.ManualRun());
    module.ManuelYedekleme = true;
    EXPECT_TRUE(module.ManualRun());

    ASSERT_TRUE(module.CurrentTime && module.Pause && module.FreeBytes);
    EXPECT_GT(module.FreeBytes(QDir::tempPath() + "/not/yet/made"), 0) << "measured on the nearest existing folder";
    module.SetApplicationView(nullptr); // the view goes first; the module's stop must not reach it
}
