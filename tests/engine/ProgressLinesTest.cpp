// Progress lines, window messages and the progress handlers of the data module, against a recording
// application view whose receivers are real message windows on the user-interface thread.

#include "D_Genel.h"
#include "Genel.h"
#include "RecordingApplicationView.h"

#include <gtest/gtest.h>
#include <thread>

using testing_support::RecordingApplicationView;

namespace {

class ProgressLines : public ::testing::Test {
protected:
    ProgressLines() { module.SetApplicationView(&view); }

    engine::ProgressFields& fields() { return view.Progress(); }
    QList<UINT> messagesTo(const QString& window)
    {
        QList<UINT> numbers;
        for (const auto& r : view.received())
            if (r.window == window)
                numbers << r.msg;
        return numbers;
    }

    RecordingApplicationView view;
    TD_Genel module;
};

} // namespace

TEST_F(ProgressLines, EachKeySetsItsFieldWithTheTextAfterTheFirstEquals)
{
    const struct {
        const char* line;
        QString (engine::ProgressFields::*field)() const;
        const char* value;
    } texts[] = {
        {"YEDEKLEMEADI=Günlük İş", &engine::ProgressFields::Progress_YedeklemeAdi, "Günlük İş"},
        {"KAYNAK=/srv/data", &engine::ProgressFields::Progress_Kaynak, "/srv/data"},
        {"HEDEF=/backup/x", &engine::ProgressFields::Progress_Hedef, "/backup/x"},
        {"BOYUT=", &engine::ProgressFields::Progress_Boyut, ""},
        {"MESAJ=a=b=c", &engine::ProgressFields::Progress_Mesaj, "a=b=c"},
        {"CANCELTYPE=FTP", &engine::ProgressFields::Progress_CancelType, "FTP"},
    };
    for (const auto& t : texts) {
        fields().SetProgress_Boyut("önce");
        module.ProgressBildir({QString::fromUtf8(t.line)});
        EXPECT_EQ((fields().*t.field)(), QString::fromUtf8(t.value)) << t.line;
    }

    const struct {
        const char* line;
        qint64 max;
        qint64 progress;
    } numbers[] = {
        {"PROGRESSMAX=5000000000", 5000000000LL, -1},
        {"PROGRESSMAX=abc", 0, -1},
        {"PROGRESSMAX=", 0, -1},
        {"PROGRESS=42", -1, 42},
        {"PROGRESS=4,5", -1, 0},
    };
    for (const auto& n : numbers) {
        fields().SetProgress_ProgresMax(-1);
        fields().SetProgress_Progress(-1);
        module.ProgressBildir({QString::fromLatin1(n.line)});
        EXPECT_EQ(fields().Progress_ProgresMax(), n.max) << n.line;
        EXPECT_EQ(fields().Progress_Progress(), n.progress) << n.line;
    }
}

TEST_F(ProgressLines, ErrorTextSetsBothTextsAndOtherLinesChangeNothing)
{
    module.ProgressBildir({"MESAJ=çalışıyor", "HATAMESAJ=Disk dolu"});
    EXPECT_EQ(fields().Progress_HataMesaj(), "Disk dolu");
    EXPECT_EQ(fields().Progress_Mesaj(), "Disk dolu");

    module.ProgressBildir({"MESAJ", "mesaj=küçük", "BILINMEYEN=x", "", " MESAJ=boşluklu"});
    EXPECT_EQ(fields().Progress_Mesaj(), "Disk dolu");
    EXPECT_EQ(fields().Progress_HataMesaj(), "Disk dolu");
    EXPECT_TRUE(view.received().isEmpty());
}

TEST_F(ProgressLines, ExactTrueErrorPostsToTheProgressWindowOnlyWhileItExists)
{
    // No progress window: the flag is set, nothing is posted.
    module.ProgressBildir({"HATA=TRUE", "HATAMESAJ=Bağlanılamadı"});
    EXPECT_TRUE(fields().Progress_Hata());
    EXPECT_TRUE(view.received().isEmpty());

    view.openProgressForm();
    fields().SetProgress_HataMesaj("önceki hata");
    module.ProgressBildir({"HATA=TRUE", "HATAMESAJ=Bağlanılamadı"});
    EXPECT_TRUE(fields().Progress_Hata());
    EXPECT_EQ(messagesTo("ProgressFormF"), QList<UINT>({WM_PROGRESSSHOWERROR}));
    // The window may read the text as soon as the message is posted: the whole report is in place by then.
    EXPECT_EQ(view.errorTextWhenProgressAsked(), "Bağlanılamadı");

    // Any other spelling clears the flag and posts nothing.
    for (const char* value : {"HATA=true", "HATA=True", "HATA=FALSE", "HATA="}) {
        fields().SetProgress_Hata(true);
        module.ProgressBildir({QString::fromLatin1(value)});
        EXPECT_FALSE(fields().Progress_Hata()) << value;
    }
    EXPECT_EQ(view.received().size(), 1);
    EXPECT_TRUE(messagesTo("AnaF").isEmpty());

    view.closeProgressForm();
    module.ProgressBildir({"HATA=TRUE"});
    EXPECT_EQ(view.received().size(), 1);
}

TEST_F(ProgressLines, UploadHistoryRefreshIsPostedOnlyWhileThatWindowIsOpen)
{
    EXPECT_FALSE(module.PostToFtpLogForm(WM_REFRESHFTPLOG));
    EXPECT_TRUE(view.received().isEmpty());

    view.openFtpLogForm();
    EXPECT_TRUE(module.PostToFtpLogForm(WM_REFRESHFTPLOG));
    EXPECT_EQ(messagesTo("F_FtpLogF"), QList<UINT>({WM_REFRESHFTPLOG}));

    view.closeFtpLogForm();
    EXPECT_FALSE(module.PostToFtpLogForm(WM_REFRESHFTPLOG));
    EXPECT_EQ(view.received().size(), 1);
}

TEST_F(ProgressLines, MessagesPostedFromAWorkerArriveInOrderOnTheUserInterfaceThread)
{
    view.openProgressForm();
    view.openFtpLogForm();
    std::thread worker([this] {
        module.PostToMainForm(WM_SHOWPROGRESS);
        for (int job = 0; job < 20; ++job) {
            module.PostToMainForm(WM_PROGRESSRESET);
            module.ProgressBildir({QStringLiteral("YEDEKLEMEADI=İş %1").arg(job), "HATA=TRUE", "HATAMESAJ=x"});
            module.PostToMainForm(WM_DISKSTATUSREQUEST);
        }
        module.PostToMainForm(WM_CLOSEPROGRESS);
        module.PostToFtpLogForm(WM_REFRESHFTPLOG);
        module.PostToMainForm(WM_REFRESHJOBLIST);
        module.PostToMainForm(WM_BACKUPRUNDONE, 1, 2);
    });
    worker.join();
    ASSERT_TRUE(view.waitForMessages(1 + 20 * 3 + 4));

    QList<QPair<QString, UINT>> expected{{"AnaF", WM_SHOWPROGRESS}};
    for (int job = 0; job < 20; ++job)
        expected << qMakePair(QString("AnaF"), WM_PROGRESSRESET) << qMakePair(QString("ProgressFormF"), WM_PROGRESSSHOWERROR)
                 << qMakePair(QString("AnaF"), WM_DISKSTATUSREQUEST);
    expected << qMakePair(QString("AnaF"), WM_CLOSEPROGRESS) << qMakePair(QString("F_FtpLogF"), WM_REFRESHFTPLOG)
             << qMakePair(QString("AnaF"), WM_REFRESHJOBLIST) << qMakePair(QString("AnaF"), WM_BACKUPRUNDONE);
    QList<QPair<QString, UINT>> arrived;
    for (const auto& r : view.received()) {
        arrived << qMakePair(r.window, r.msg);
        EXPECT_TRUE(r.onUiThread);
    }
    EXPECT_EQ(arrived, expected);
    EXPECT_EQ(view.received().last().wParam, 1);
    EXPECT_EQ(view.received().last().lParam, 2);
    EXPECT_EQ(fields().Progress_YedeklemeAdi(), "İş 19");
}

TEST_F(ProgressLines, FieldsAreNeverSeenHalfWritten)
{
    const QString a(4000, u'a'), b(4000, u'b');
    const qint64 x = 0x1111111111111111LL, y = 0x2222222222222222LL;
    fields().SetProgress_Mesaj(a);
    fields().SetProgress_ProgresMax(x);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop.load(); ++i)
            module.ProgressBildir({i % 2 ? "MESAJ=" + a : "MESAJ=" + b,
                                   QStringLiteral("PROGRESSMAX=%1").arg(i % 2 ? x : y)});
    });
    for (int i = 0; i < 20000; ++i) {
        const QString mesaj = fields().Progress_Mesaj();
        const qint64 max = fields().Progress_ProgresMax();
        ASSERT_TRUE(mesaj == a || mesaj == b);
        ASSERT_TRUE(max == x || max == y);
    }
    stop.store(true);
    writer.join();
}

TEST_F(ProgressLines, ZipEngineReportsOnlyItsProgressUpdates)
{
    engine::ZipProgressDetails details;
    details.TotalPerCent = 37;
    details.TotalPosition = 3 * 1048576;
    details.ItemName = "/data/rapor.xlsx";
    for (auto type : {engine::ZipProgressType::NewFile, engine::ZipProgressType::EndOfItem,
                      engine::ZipProgressType::EndOfBatch}) {
        details.ProgType = type;
        module.ZipMaster1Progress(nullptr, details);
    }
    EXPECT_EQ(fields().Progress_Mesaj(), "");
    EXPECT_EQ(fields().Progress_ProgresMax(), 0);

    details.ProgType = engine::ZipProgressType::ProgressUpdate;
    module.ZipMaster1Progress(nullptr, details);
    EXPECT_EQ(fields().Progress_ProgresMax(), 100);
    EXPECT_EQ(fields().Progress_Progress(), 37);
    EXPECT_EQ(fields().Progress_Mesaj(), "Sıkıştırılıyor : 3,00 MB\r\n/data/rapor.xlsx");
}

TEST_F(ProgressLines, WebDavWorkEventsSendPercentagesOfTheirTotal)
{
    module.CstWork(nullptr, wmWrite, 500); // before its begin: no total, no division
    EXPECT_EQ(fields().Progress_Progress(), 0);
    EXPECT_EQ(fields().Progress_Mesaj(), "WebDAV gönderiliyor : (500 Bytes)");

    module.CstWorkBegin(nullptr, wmWrite, 3 * 1024);
    EXPECT_EQ(module.WebDavMax.load(), 3 * 1024);
    EXPECT_EQ(fields().Progress_ProgresMax(), 100);
    EXPECT_EQ(fields().Progress_Progress(), 0);
    EXPECT_EQ(fields().Progress_Mesaj(), "WebDAV gönderiliyor....");

    module.CstWork(nullptr, wmWrite, 1024);
    EXPECT_EQ(fields().Progress_Progress(), 33);
    EXPECT_EQ(fields().Progress_Mesaj(), "WebDAV gönderiliyor : 1,00 KB");
    module.CstWork(nullptr, wmWrite, 2048);
    EXPECT_EQ(fields().Progress_Progress(), 67);

    fields().SetProgress_ProgresMax(0);
    module.CstWorkEnd(nullptr, wmWrite);
    EXPECT_EQ(fields().Progress_ProgresMax(), 100);
    EXPECT_EQ(fields().Progress_Progress(), 100);
}

TEST(ProgressLinesWithoutApplication, LinesAndMessagesGoNowhere)
{
    TD_Genel module;
    module.ProgressBildir({"HATA=TRUE", "MESAJ=x"});
    EXPECT_FALSE(module.PostToMainForm(WM_SHOWPROGRESS));
    EXPECT_FALSE(module.PostToProgressForm(WM_PROGRESSSHOWERROR));
}
