// The main form's job count and the job editor's steps with more jobs than a dataset fetches at once: both
// stay totals.

#include "AnaFormU.h"
#include "ApplicationFixture.h"
#include "CommandsSupport.h"
#include "D_Genel.h"
#include "DBNavigator.h"
#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "JobEditorSupport.h"
#include "K_YedeklemeU.h"
#include "QoIBQuery.h"

#include <gtest/gtest.h>

using testing_support::ApplicationFixture;
using namespace job_editor_support;

namespace {

constexpr int kJobs = 2 * TDataSet::DefaultFetchPacketSize + 44;

class ManyJobs : public ::testing::Test {
protected:
    // Manual directory jobs "İş 001" ... with keys 1 ..., put in before the program starts.
    void SetUp() override
    {
        f.copyDatabase();
        auto c = f.connect();
        TIBSQL q;
        q.SetDatabase(c->database.get());
        q.SetTransaction(c->transaction.get());
        q.SetParamCheck(false); // :I is the block's own variable
        q.SQL().SetText(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO YEDEK (BLKODU, ADI, TIPI, OTOMATIK_YEDEK, KAYNAK, HEDEF, HEDEFUZERINEYAZ, ALTDIZIN, ZIP, "
            "DOSYALAR, MANUELYEDEKAL, YEDEKLEME_ARALIK, PERYOT, YEDEKLEME_SAATI) VALUES (:I, 'İş ' || LPAD(:I, 3, '0'), "
            "1, 0, '/kaynak', '/hedef', 0, 1, 1, '*.*', 0, 2, 1, '00:00:00'); I = I + 1; END END")
                            .arg(kJobs));
        q.ExecQuery();
        c->transaction->Commit();
    }
    static qint64 key(TDataSet& Ds) { return Ds.FieldByName(QStringLiteral("BLKODU"))->AsLargeInt(); }

    ApplicationFixture f;
};

} // namespace

TEST_F(ManyJobs, TheStatusBarCountsEveryJob)
{
    ASSERT_TRUE(f.start());
    EXPECT_EQ(testing_support::shownCount(), QString::number(kJobs));
    EXPECT_EQ(D_Genel->YedekListe_Q->RecordCount(), kJobs);
    AnaF->FiltreleA->trigger(); // the list made anew counts again
    EXPECT_EQ(testing_support::shownCount(), QString::number(kJobs));
}

TEST_F(ManyJobs, TheJobEditorStepsThroughEveryJob)
{
    ASSERT_TRUE(f.start());
    withEditor(editJob(kJobs - 10, 1), [](TK_YedeklemeF& e) {
        EXPECT_EQ(e.Yedek_Ds->RecordCount(), kJobs);
        EXPECT_EQ(key(*e.Yedek_Ds), kJobs - 10) << "a job beyond the first packet is found";
        e.BiDiDBNavigator1->Buttons(nbLast)->click();
        EXPECT_EQ(key(*e.Yedek_Ds), kJobs);
        EXPECT_FALSE(e.BiDiDBNavigator1->Buttons(nbNext)->isEnabled());
        e.BiDiDBNavigator1->Buttons(nbFirst)->click();
        EXPECT_EQ(key(*e.Yedek_Ds), 1);
        for (int i = 1; i < kJobs; ++i)
            e.BiDiDBNavigator1->Buttons(nbNext)->click();
        EXPECT_EQ(key(*e.Yedek_Ds), kJobs);
        EXPECT_EQ(e.Yedek_Ds->FieldByName(QStringLiteral("ADI"))->AsString(), QStringLiteral("İş %1").arg(kJobs));
    });
}
