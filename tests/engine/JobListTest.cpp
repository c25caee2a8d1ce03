// The job list's calculated fields and the due tests over a job row, on memory tables that carry the
// queries' persistent fields.

#include "D_Genel.h"
#include "DateUtils.h"
#include "DataSource.h"
#include "FieldKinds.h"
#include "FileSearch.h"
#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "LocalDatabaseFixture.h"
#include "MemoryDataSet.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct JobListJob {
    JobListJob(int Tipi, int Otomatik, int Aralik = 2, int Peryot = 1, QVariant GunNo = QVariant(), double Saati = 15.0 / 24)
        : tipi(Tipi), otomatik(Otomatik), aralik(Aralik), peryot(Peryot), gunNo(GunNo), saati(Saati)
    {
    }
    int tipi, otomatik, aralik, peryot;
    QVariant gunNo; // null by default
    double saati;
};

// One row of the job list with its calculated fields, as the grid reads them.
struct Shown {
    QString tipi;
    QString otomatik;
    QString sentence;
};

Shown showJob(const JobListJob& job)
{
    TD_Genel module;
    TJvMemoryData list;
    engine::CreateJobListFields(list);
    list.OnCalcFields = [&module](TDataSet* ds) { module.YedekListe_QCalcFields(ds); };
    list.Open();
    list.Append();
    list.FieldByName("BLKODU")->SetAsLargeInt(1);
    list.FieldByName("TIPI")->SetAsInteger(job.tipi);
    list.FieldByName("OTOMATIK_YEDEK")->SetAsInteger(job.otomatik);
    list.FieldByName("YEDEKLEME_ARALIK")->SetAsInteger(job.aralik);
    list.FieldByName("PERYOT")->SetAsInteger(job.peryot);
    list.FieldByName("GUN_NO")->SetValue(job.gunNo);
    list.FieldByName("YEDEKLEME_SAATI")->SetAsDateTime(job.saati);
    list.Post();
    return {list.FieldByName("TIPI_STR")->AsString(), list.FieldByName("OTOMATIK_STR")->DisplayText(),
            list.FieldByName("YEDEKLEMEACK_STR")->AsString()};
}

} // namespace

TEST(JobList, ScheduleSentencesDescribeEachIntervalKind)
{
    const struct {
        JobListJob job;
        const char* sentence;
    } cases[] = {
        {{1, 1, 2, 1}, "Her gün saat 15:00 da yedekle"},
        {{1, 1, 2, 3}, "Her 3 günde bir saat 15:00 da yedekle"},
        {{1, 1, 3, 9, 1}, "Her hafta Pazartesi  saat 15:00 da yedekle"},
        {{1, 1, 3, 9, 7}, "Her hafta Pazar  saat 15:00 da yedekle"},
        {{1, 1, 3, 1, 0}, "Her hafta saat 15:00 da yedekle"},
        {{1, 1, 3, 1, 8}, "Her hafta saat 15:00 da yedekle"},
        {{1, 1, 4, 2, 100}, "Her ay ayın son günü  saat 15:00 da yedekle"},
        {{1, 1, 4, 1, 5}, "Her ay 5. gün  saat 15:00 da yedekle"},
        {{1, 1, 1, 6}, "Her 6 saatte bir yedekle"},
        {{1, 1, 5, 10}, "Her 10 dakikada bir yedekle"},
        {{1, 1, 6, 0}, "Cron Time"},
        {{1, 1, 0, 2}, "Her 2  bir saat 15:00 da yedekle"},
        {{1, 1, 2, 1, 3, 9.5 / 24}, "Her gün saat 09:30 da yedekle"},
        {{1, 0, 2, 1}, ""},
        {{1, 0, 6, 0}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(showJob(c.job).sentence, QString::fromUtf8(c.sentence))
            << c.job.aralik << " " << c.job.peryot << " " << c.job.gunNo.toInt();
}

TEST(JobList, ScheduleWordsComeFromTheLanguageFileAndTheFixedPartsStay)
{
    testing_support::TempDir dir;
    testing_support::writeBytes(dir.file("english.lng"),
                                "\r\nhafta=week\r\nPazartesi=Monday\r\ngünde=days\r\nayın son günü=last day\r\n");
    TFileSearch language;
    language.SetFilename(dir.file("english.lng"));
    qo::resetQoGenelVarsayilanForTest();
    TQoGenelCmp general;
    general.SetFileSearch(&language);

    EXPECT_EQ(showJob({1, 1, 3, 1, 1}).sentence, "Her week Monday  saat 15:00 da yedekle");
    EXPECT_EQ(showJob({1, 1, 2, 4}).sentence, "Her 4 days bir saat 15:00 da yedekle");
    EXPECT_EQ(showJob({1, 1, 4, 1, 100}).sentence, "Her ay last day  saat 15:00 da yedekle");
    EXPECT_EQ(showJob({1, 1, 1, 4}).sentence, "Her 4 saatte bir yedekle");
}

TEST(JobList, TypeNameAndAutomaticColumn)
{
    const Shown automatic = showJob({2, 1});
    EXPECT_EQ(automatic.tipi, "Firebird");
    EXPECT_EQ(automatic.otomatik, "Evet");

    const Shown manual = showJob({4, 0});
    EXPECT_EQ(manual.tipi, "MySql");
    EXPECT_EQ(manual.otomatik, "");
    EXPECT_EQ(showJob({9, 2}).tipi, "");
    EXPECT_EQ(showJob({3, 2}).otomatik, ""); // only 1 counts as automatic
}

TEST(JobList, DueTestsReadTheCurrentRowOfTheWorkersJobQuery)
{
    TD_Genel module;
    TJvMemoryData jobs;
    engine::CreateJobCheckFields(jobs);
    jobs.Open();
    const auto add = [&jobs](int otomatik, int aralik, int peryot, QVariant last, int manuel) {
        jobs.Append();
        jobs.FieldByName("OTOMATIK_YEDEK")->SetAsInteger(otomatik);
        jobs.FieldByName("YEDEKLEME_ARALIK")->SetAsInteger(aralik);
        jobs.FieldByName("PERYOT")->SetAsInteger(peryot);
        jobs.FieldByName("SONYEDEKLEMEZAMANI")->SetValue(last);
        jobs.FieldByName("MANUELYEDEKAL")->SetAsInteger(manuel);
        jobs.Post();
    };
    add(1, 5, 10, QVariant(), 0);    // never ran: due
    add(1, 5, 600, Now() - 1.0 / 24, 1); // every 10 hours, ran an hour ago: not due, but flagged for a manual run
    add(0, 5, 10, QVariant(), 0);    // not automatic

    jobs.First();
    EXPECT_TRUE(module.YedekZamaniKontrol(jobs));
    EXPECT_FALSE(module.ManuelYedekKontrol(jobs));
    jobs.Next();
    EXPECT_FALSE(module.YedekZamaniKontrol(jobs));
    EXPECT_TRUE(module.ManuelYedekKontrol(jobs));
    jobs.Next();
    EXPECT_FALSE(module.YedekZamaniKontrol(jobs));
}

TEST(JobList, ListOpensOnTheLocalDatabaseWithTheServerNameAndItsComputedColumns)
{
    testing_support::TempDir dir;
    const QString file = testing_support::updatedCopy(dir);
    {
        testing_support::FirebirdConnection c(file);
        c.exec("INSERT INTO YEDEKSUNUCU (BLKODU, SUNUCUTANIMI, TIP) VALUES (4, 'Yedek Sunucusu', 'FTP')");
        c.exec("INSERT INTO YEDEK (BLKODU, ADI, TIPI, OTOMATIK_YEDEK, YEDEKLEME_ARALIK, PERYOT, GUN_NO, "
               "YEDEKLEME_SAATI, YEDEKSUNUCUBLKODU) VALUES (1, 'Şirket', 2, 1, 3, 1, 5, '21:15', 4)");
        c.exec("INSERT INTO YEDEK (BLKODU, ADI, TIPI, OTOMATIK_YEDEK, YEDEKLEME_ARALIK, PERYOT, "
               "YEDEKSUNUCUBLKODU) VALUES (2, 'Arşiv', 1, 0, 1, 6, 0)");
    }
    TD_Genel module;
    testing_support::connectModule(module, file);
    module.YedekListe_Q->Open();
    ASSERT_EQ(module.YedekListe_S->DataSet(), module.YedekListe_Q);

    QStringList rows;
    for (module.YedekListe_Q->First(); !module.YedekListe_Q->Eof(); module.YedekListe_Q->Next()) {
        QStringList row;
        for (const char* name : {"BLKODU", "ADI", "TIPI_STR", "OTOMATIK_STR", "YEDEKLEMEACK_STR", "SUNUCUTANIMI"})
            row << module.YedekListe_Q->FieldByName(name)->DisplayText();
        rows << row.join(u'|');
    }
    EXPECT_EQ(rows, QStringList({"2|Arşiv|Dizin|||", "1|Şirket|Firebird|Evet|Her hafta Cuma  saat 21:15 da yedekle|Yedek Sunucusu"}));
}

TEST(JobList, WorkerQueriesOpenOnTheWorkersConnectionAndFeedTheDueTests)
{
    testing_support::TempDir dir;
    const QString file = testing_support::updatedCopy(dir);
    {
        testing_support::FirebirdConnection c(file);
        c.exec("INSERT INTO YEDEK (BLKODU, ADI, OTOMATIK_YEDEK, YEDEKLEME_ARALIK, PERYOT, MANUELYEDEKAL, CRONTIME) "
               "VALUES (1, 'Dakikalık', 1, 5, 10, 0, NULL)");
        c.exec("INSERT INTO YEDEK (BLKODU, ADI, OTOMATIK_YEDEK, YEDEKLEME_ARALIK, MANUELYEDEKAL, CRONTIME, "
               "SONYEDEKLEMEZAMANI) VALUES (2, 'Cron', 1, 6, 1, '0 3 1 1 *', CURRENT_TIMESTAMP)");
    }
    testing_support::insertRow(file, "FTPQUEUE", {{"BLKODU", 9}, {"BLYEDEKKODU", 1}, {"BACKUPFILENAME", "/y/a.zip"},
                                                   {"IPTAL", 0}, {"FTPERROR", QVariant()}});
    TD_Genel module;
    testing_support::connectModule(module, file);
    TQoIBQuery& jobs = *module.YedekKontrol_Q;
    jobs.Open();
    ASSERT_TRUE(jobs.Locate("BLKODU", 1));
    EXPECT_TRUE(module.YedekZamaniKontrol(jobs)); // never ran
    EXPECT_FALSE(module.ManuelYedekKontrol(jobs));
    ASSERT_TRUE(jobs.Locate("BLKODU", 2));
    EXPECT_EQ(jobs.FieldByName("CRONTIME")->AsString(), "0 3 1 1 *");
    EXPECT_TRUE(module.ManuelYedekKontrol(jobs));

    module.FtpKontrol_Q->Open();
    EXPECT_EQ(module.FtpKontrol_Q->FieldByName("BACKUPFILENAME")->AsString(), "/y/a.zip");
}
