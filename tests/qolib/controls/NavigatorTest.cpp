// The record navigator and the dataset actions on a real table with a generator link: what they do,
// when they are enabled, and that deleting asks nothing of its own.

#include "ControlsDatabase.h"
#include "ModalFormWatch.h"

#include "ComponentOwners.h"
#include "DBActns.h"
#include "DBNavigator.h"
#include "DataSet.h"
#include "Field.h"
#include "ImageList.h"

#include <QLineEdit>
#include <QTimer>

namespace {

// Closes (and counts) every modal window that opens while it lives.
class ModalGuard {
public:
    ModalGuard()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { opened += testing_support::closeModalWidgets(); });
        timer.start();
    }
    int opened = 0;

private:
    QTimer timer;
};

class Navigator : public ControlsDatabase {
protected:
    Navigator()
    {
        conn->exec(QStringLiteral("INSERT INTO YEDEK (BLKODU, ADI) VALUES (1, 'bir')"));
        conn->exec(QStringLiteral("INSERT INTO YEDEK (BLKODU, ADI) VALUES (2, 'iki')"));
        conn->transaction->CommitRetaining();
        yedek = std::make_unique<TIBQuery>();
        yedek->SetDatabase(conn->database.get());
        yedek->SetTransaction(conn->transaction.get());
        yedek->SQL().SetText(QStringLiteral("SELECT * FROM YEDEK ORDER BY BLKODU"));
        yedek->GeneratorField().SetGenerator(QStringLiteral("YEDEK_GEN"));
        yedek->GeneratorField().SetField(QStringLiteral("BLKODU"));
        yedek->GeneratorField().SetApplyEvent(gaeOnPost);
        yedekSource.SetDataSet(yedek.get());
        yedek->Open();
    }
    ~Navigator() override { yedekSource.SetDataSet(nullptr); }

    std::unique_ptr<TIBQuery> yedek;
    TDataSource yedekSource;
};

// The kinds whose buttons or actions are enabled.
template <class Enabled>
QList<TNavigateBtn> enabledKinds(Enabled isEnabled)
{
    QList<TNavigateBtn> kinds;
    for (int i = nbFirst; i <= nbRefresh; ++i)
        if (isEnabled(TNavigateBtn(i)))
            kinds << TNavigateBtn(i);
    return kinds;
}

} // namespace

TEST_F(Navigator, InsertAndPostFillTheKeyAndTheButtonsFollowTheState)
{
    auto* navigator = add(new TsDBNavigator(&form));
    navigator->SetDataSource(&yedekSource);
    show();
    auto enabled = [&] { return enabledKinds([&](TNavigateBtn b) { return navigator->Buttons(b)->isEnabled(); }); };
    EXPECT_EQ(enabled(), QList<TNavigateBtn>({nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbRefresh}));

    navigator->Buttons(nbLast)->click();
    EXPECT_EQ(yedek->FieldByName(QStringLiteral("BLKODU"))->AsInteger(), 2);
    EXPECT_EQ(enabled(), QList<TNavigateBtn>({nbFirst, nbPrior, nbInsert, nbDelete, nbEdit, nbRefresh}));

    navigator->Buttons(nbInsert)->click();
    EXPECT_EQ(yedek->State(), dsInsert);
    EXPECT_EQ(enabled(), QList<TNavigateBtn>({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbPost, nbCancel}));
    yedek->FieldByName(QStringLiteral("ADI"))->SetAsString(QStringLiteral("yeni"));
    navigator->Buttons(nbPost)->click();
    EXPECT_EQ(yedek->State(), dsBrowse);
    EXPECT_EQ(yedek->FieldByName(QStringLiteral("BLKODU"))->AsInteger(), 101);
    EXPECT_EQ(stored(QStringLiteral("SELECT ADI FROM YEDEK WHERE BLKODU = 101")).toString(), QStringLiteral("yeni"));

    ModalGuard guard;
    navigator->Buttons(nbFirst)->click();
    navigator->Buttons(nbDelete)->click();
    EXPECT_EQ(guard.opened, 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM YEDEK WHERE BLKODU = 1")).toInt(), 0);

    yedek->Close();
    EXPECT_TRUE(enabled().isEmpty());
}

TEST_F(Navigator, OwnsItsTenButtonsInOrderTakesTheFocusAndShowsImagesAndHints)
{
    auto* navigator = add(new TsDBNavigator(&form));
    auto* other = add(new QLineEdit(&form));
    show();
    other->setFocus();
    navigator->setFocus(); // a refusal of the job editor focuses it
    EXPECT_TRUE(navigator->hasFocus());

    const QList<QObject*> owned = ui::components(navigator);
    ASSERT_EQ(owned.size(), 10);
    for (int i = nbFirst; i <= nbRefresh; ++i)
        EXPECT_EQ(owned.at(i), navigator->Buttons(TNavigateBtn(i)));
    EXPECT_FALSE(ui::components(&form).contains(navigator->Buttons(nbFirst))); // the form owns the navigator only

    TImageList images;
    images.SetWidth(16);
    images.SetHeight(16);
    navigator->SetImages(&images);
    navigator->SetFirstImageIndex(4);
    EXPECT_EQ(navigator->Buttons(nbRefresh)->ImageIndex(), 13);
    navigator->SetHints({QStringLiteral("İlk Kayıt"), QStringLiteral("Önceki")});
    EXPECT_EQ(navigator->Buttons(nbPrior)->toolTip(), QStringLiteral("Önceki"));
    EXPECT_TRUE(navigator->Buttons(nbNext)->toolTip().isEmpty());

    int resized = 0;
    navigator->OnResize = [&](QObject* Sender) {
        EXPECT_EQ(Sender, navigator);
        ++resized;
    };
    navigator->resize(300, 30);
    QTest::qWait(0);
    EXPECT_GE(resized, 1);
    EXPECT_EQ(navigator->Buttons(nbRefresh)->geometry().right(), 299);
}

TEST_F(Navigator, TheActionsFollowTheStateThePostShortcutPostsAndDeleteAsksNothing)
{
    auto* edit = add(new QLineEdit(&form));
    auto* post = new TDataSetPost(&form);
    post->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F2));
    form.addAction(post);
    auto* remove = new TDataSetDelete(&form);
    auto* first = new TDataSetFirst(&form);
    auto* refresh = new TDataSetRefresh(&form);
    EXPECT_FALSE(post->isEnabled()); // no data source
    for (TDataSetAction* action : std::initializer_list<TDataSetAction*>{post, remove, first, refresh})
        action->SetDataSource(&yedekSource);
    show();
    edit->setFocus();
    EXPECT_FALSE(post->isEnabled());
    EXPECT_FALSE(first->isEnabled()); // on the first row
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(refresh->isEnabled());

    yedek->Next();
    EXPECT_TRUE(first->isEnabled());
    yedek->Edit();
    yedek->FieldByName(QStringLiteral("ADI"))->SetAsString(QStringLiteral("değişti"));
    EXPECT_TRUE(post->isEnabled());
    EXPECT_FALSE(refresh->isEnabled());
    QTest::keyClick(edit, Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(yedek->State(), dsBrowse);
    EXPECT_EQ(stored(QStringLiteral("SELECT ADI FROM YEDEK WHERE BLKODU = 2")).toString(), QStringLiteral("değişti"));
    EXPECT_FALSE(post->isEnabled());

    first->trigger();
    EXPECT_EQ(yedek->FieldByName(QStringLiteral("BLKODU"))->AsInteger(), 1);
    ModalGuard guard;
    remove->trigger();
    EXPECT_EQ(guard.opened, 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM YEDEK")).toInt(), 1);
    yedek->Close();
    EXPECT_FALSE(remove->isEnabled());
}
