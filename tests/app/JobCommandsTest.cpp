// The main form's job commands on the real program, database and engine: refusals on an empty list and
// during a run, the job type dialog, the run commands with their questions and the run that follows,
// deleting, the editor commands' return to their job, the title-bar close during a run, and the
// administrator gate in front of every guarded command.

#include "CommandsSupport.h"

#include "Buttons.h"
#include "ModalFormWatch.h"
#include "Panel.h"
#include "ProgramMain.h"
#include "QOFormHeader.h"
#include "QORXDBGrid.h"
#include "QoFiltreEdit.h"
#include "QoMessageBox.h"
#include "QoStorage.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const QString kJobCommandsNoRows = QStringLiteral("Listelenmiş kayıt bulunamadı");
const QString kJobCommandsRunning = QStringLiteral("Şu anda devam eden yedekleme işlemi var. Bitmesini bekleyiniz.");
const QString kJobCommandsDone = QStringLiteral("Yedekleme işlemi tamamlandı.");

// Answers every dialog of the library with Answer (changeable between commands) and records them.
class AnsweredDialogs {
public:
    AnsweredDialogs()
    {
        FOld = qo::setDialogSeam([this](const qo::DialogRequest& r) -> std::optional<int> {
            requests.append(r);
            return answer;
        });
    }
    ~AnsweredDialogs() { qo::setDialogSeam(FOld); }
    QStringList texts() const
    {
        QStringList result;
        for (const qo::DialogRequest& r : requests)
            result << r.Text;
        return result;
    }
    // The texts seen so far, forgotten afterwards.
    QStringList take()
    {
        const QStringList result = texts();
        requests.clear();
        return result;
    }

    int answer = qo::IDOK;
    QList<qo::DialogRequest> requests;

private:
    qo::DialogSeam FOld;
};

class JobCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root.path() + "/kaynak");
        QDir().mkpath(root.path() + "/hedef");
        writeBytes(root.file("kaynak/a.txt"), "birinci dosya");
        f.copyDatabase();
        f.prepareEngine = [this](TD_Genel& Module) { hold.install(Module); };
    }

    void start() { ASSERT_TRUE(f.start()); ASSERT_TRUE(f.jobListOpen()); }

    // The job type dialog once open: Answer gets it.
    void newJob(const std::function<void(QWidget*)>& Answer, QString* Title = nullptr, QStringList* Texts = nullptr)
    {
        ModalFormWatch watch([&](QWidget* dialog) {
            if (auto* header = dialog->findChild<TQOFormHeader*>(); header && Title)
                *Title = header->isVisible() ? header->Title() : QString();
            if (Texts) {
                for (QLabel* label : dialog->findChildren<QLabel*>())
                    *Texts << label->text();
                for (TButton* button : dialog->findChildren<TButton*>())
                    *Texts << button->text() + QStringLiteral("=") + button->property("Tag").toString();
            }
            Answer(dialog);
        }, 10000);
        AnaF->sButton1->click();
        EXPECT_TRUE(watch.answered());
    }

    TempDir root;
    HeldRun hold;
    ApplicationFixture f;
};

} // namespace

TEST_F(JobCommands, AnEmptyListRefusesTheCommandsAndANewJobOffersTheTypes)
{
    start();
    AnsweredDialogs dialogs;
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"edit", [] { AnaF->ButtonDegistir->click(); }},
        {"copy", [] { AnaF->ButtonKopyala->click(); }},
        {"delete", [] { AnaF->sButton3->click(); }},
        {"run selected", [] { AnaF->ButtonYedekle->click(); }},
        {"run all", [] { AnaF->ButtonTumunuYedekle->click(); }},
        {"target folder", [] { AnaF->ButtonHedefKlasor->click(); }},
        {"grid double-click", [] { AnaF->QORXDBGrid1->OnDblClick(AnaF->QORXDBGrid1); }},
    };
    for (const auto& [name, command] : commands) {
        command();
        EXPECT_EQ(dialogs.take(), QStringList{kJobCommandsNoRows}) << name;
    }
    EXPECT_FALSE(D_Genel->ManuelYedekleme);

    // The type dialog: cancelled by "İptal" or Esc, no editor and no new list; a type reopens the list.
    addJob(f, 7, QStringLiteral("Başka bir yerden"), root.path());
    QString title;
    QStringList texts;
    newJob([](QWidget* dialog) { dialog->findChild<TButton*>(QStringLiteral("ButtonIptal"))->click(); }, &title, &texts);
    EXPECT_EQ(title, QStringLiteral("Yedekleme Tipi"));
    for (const char* text : {"Yedekleme Türünü Seçiniz", "Dizin Yedekleme=1", "Firebird Yedekleme=2",
                             "Microsoft SQLServer Yedekleme=3", "MySQL Yedekleme=4", "İptal="})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text << " in " << texts.join(u'|').toStdString();
    EXPECT_EQ(AnaF->YedekTipiSecim, 0);
    newJob([](QWidget* dialog) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &esc);
    });
    EXPECT_EQ(AnaF->YedekTipiSecim, 0);
    EXPECT_EQ(shownCount(), QStringLiteral("0"));
    EXPECT_TRUE(AnaF->PanelYedekTipi->isHidden());

    ModalCloser editor([](QWidget* modal) { return modal->findChild<TsPanel*>(QStringLiteral("PanelYedekTipi")) != nullptr; });
    newJob([](QWidget* dialog) { dialog->findChild<TButton*>(QStringLiteral("ButtonFirebird"))->click(); });
    EXPECT_EQ(AnaF->YedekTipiSecim, 2);
    EXPECT_EQ(shownCount(), QStringLiteral("1")); // the list was reopened after the editor
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(JobCommands, RunningTheSelectedJobAsksThenMarksItAndTheRunFollows)
{
    addJob(f, 1, QStringLiteral("Muhasebe"), root.path());
    addJob(f, 2, QStringLiteral("Satış"), root.path());
    start();
    hold.release();
    ASSERT_TRUE(D_Genel->YedekListe_Q->Locate("BLKODU", 2));
    AnsweredDialogs dialogs;

    dialogs.answer = qo::IDNO;
    AnaF->ButtonYedekle->click();
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].Text, QStringLiteral("Seçili kaydın (Satış) yedekleme işlemi başlatılsın mı?"));
    EXPECT_EQ(dialogs.requests[0].Flags, qo::MB_YESNO | qo::MB_ICONQUESTION | qo::MB_DEFBUTTON1);
    EXPECT_EQ(jobValue(f, 2, "MANUELYEDEKAL").toInt(), 0);
    EXPECT_FALSE(D_Genel->ManuelYedekleme);
    EXPECT_EQ(D_Genel->TimerYedekleme->Interval(), 300000);

    dialogs.take();
    dialogs.answer = qo::IDYES;
    AnaF->ButtonYedekle->click();
    EXPECT_EQ(dialogs.take().size(), 1);
    ASSERT_TRUE(processEventsUntil([&] { return testing_support::historyMessages(f, 2).contains(kJobCommandsDone); }, 30000));
    ASSERT_TRUE(idleAgain());
    const QStringList folders = QDir(root.path() + "/hedef").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(folders.first().startsWith("Satış_"));
    EXPECT_TRUE(QFile::exists(root.path() + "/hedef/" + folders.first() + "/kaynak.zip"));
    EXPECT_EQ(jobValue(f, 2, "MANUELYEDEKAL").toInt(), 0);
    EXPECT_TRUE(testing_support::historyMessages(f, 1).isEmpty());
    EXPECT_EQ(D_Genel->TimerYedekleme->Interval(), 300000);
}

TEST_F(JobCommands, RunningAllMarksExactlyTheListedJobsEvenAfterTheFilterTextChanged)
{
    addJob(f, 1, QStringLiteral("Muhasebe"), root.path());
    addJob(f, 2, QStringLiteral("Satış"), root.path(), {{"TIPI", 2}});
    addJob(f, 3, QStringLiteral("Arşiv"), root.path());
    start();
    AnaF->QoFiltreLangCombo1->SetItemIndex(1); // "Dosya"
    AnaF->FiltreleA->trigger();
    ASSERT_EQ(listedKeys(), QList<qint64>({1, 3}));
    AnaF->QoFiltreEdit1->setText(QStringLiteral("Satış")); // typed, not filtered
    AnsweredDialogs dialogs;

    dialogs.answer = qo::IDNO;
    AnaF->ButtonTumunuYedekle->click();
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].Text, QStringLiteral("Listelenen kayıtların yedekleme işlemi başlatılsın mı?"));
    EXPECT_EQ(dialogs.requests[0].Flags, qo::MB_YESNO | qo::MB_ICONQUESTION | qo::MB_DEFBUTTON2);
    EXPECT_FALSE(D_Genel->ManuelYedekleme);

    dialogs.answer = qo::IDYES;
    // The marks are read while the run is held. A run the user asked for shows its progress window modally:
    // when that window comes before the hold, the reading happens inside its loop.
    bool checked = false;
    QString marked;
    qint64 currentAtTheRun = 0;
    // The user stands on the first listed job: the walk over the list leaves the list there.
    ASSERT_TRUE(D_Genel->YedekListe_Q->Locate("BLKODU", 1));
    auto readMarksAndRelease = [&] {
        if (!processEventsUntil([&] { return checked || hold.held(); }, 20000) || checked)
            return;
        checked = true;
        currentAtTheRun = D_Genel->YedekListe_Q->FieldByName("BLKODU")->AsLargeInt();
        marked = f.connect()
                     ->scalar("SELECT LIST(BLKODU, ',') FROM (SELECT BLKODU FROM YEDEK WHERE MANUELYEDEKAL=1 ORDER BY BLKODU)")
                     .toString();
        hold.release();
    };
    ModalFormWatch progress([&](QWidget*) { readMarksAndRelease(); }, 20000);
    AnaF->ButtonTumunuYedekle->click();
    readMarksAndRelease();
    ASSERT_TRUE(checked);
    EXPECT_EQ(marked, QStringLiteral("1,3"));
    EXPECT_EQ(currentAtTheRun, 1);
    ASSERT_TRUE(processEventsUntil([&] { return testing_support::historyMessages(f, 3).contains(kJobCommandsDone); }, 30000));
    ASSERT_TRUE(idleAgain());
    EXPECT_TRUE(testing_support::historyMessages(f, 1).contains(kJobCommandsDone));
    EXPECT_TRUE(testing_support::historyMessages(f, 2).isEmpty());
}

TEST_F(JobCommands, DuringARunTheCommandsThatMustWaitRefuseAndChangeNothing)
{
    addJob(f, 1, QStringLiteral("Muhasebe"), root.path(), {{"OTOMATIK_YEDEK", 1}});
    start();
    D_Genel->TimerYedekleme->SetInterval(100);
    ASSERT_TRUE(processEventsUntil([&] { return hold.held(); }, 20000));
    ASSERT_TRUE(TAnaF::RunInProgress());
    AnsweredDialogs dialogs;
    dialogs.answer = qo::IDYES;

    const std::pair<const char*, std::function<void()>> commands[] = {
        {"run selected", [] { AnaF->ButtonYedekle->click(); }},
        {"run all", [] { AnaF->ButtonTumunuYedekle->click(); }},
        {"copy", [] { AnaF->ButtonKopyala->click(); }},
        {"delete", [] { AnaF->sButton3->click(); }},
        {"Kapat", [] { AnaF->sButton4->click(); }},
        {"title-bar close", [] { AnaF->close(); }},
    };
    for (const auto& [name, command] : commands) {
        command();
        EXPECT_EQ(dialogs.take(), QStringList{kJobCommandsRunning}) << name;
    }
    EXPECT_EQ(jobCount(f), 1);
    EXPECT_EQ(jobValue(f, 1, "MANUELYEDEKAL").toInt(), 0);
    EXPECT_FALSE(D_Genel->ManuelYedekleme);
    EXPECT_TRUE(AnaF->isVisible());
    EXPECT_EQ(f.exitCode(), -1);

    hold.release();
    ASSERT_TRUE(processEventsUntil([&] { return testing_support::historyMessages(f, 1).contains(kJobCommandsDone); }, 30000));
    ASSERT_TRUE(idleAgain());
}

TEST_F(JobCommands, DeletingAsksWithNoAsDefaultAndTheListStandsOnItsFirstRow)
{
    for (qint64 id : {1, 2, 3})
        addJob(f, id, QStringLiteral("İş %1").arg(id), root.path());
    start();
    ASSERT_TRUE(D_Genel->YedekListe_Q->Locate("BLKODU", 2));
    AnsweredDialogs dialogs;

    dialogs.answer = qo::IDNO;
    AnaF->sButton3->click();
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].Text, QStringLiteral("Kaydı silmek istiyor musunuz ?"));
    EXPECT_EQ(dialogs.requests[0].Flags, qo::MB_YESNO | qo::MB_ICONQUESTION | qo::MB_DEFBUTTON2);
    EXPECT_EQ(jobCount(f), 3);

    dialogs.answer = qo::IDYES;
    AnaF->sButton3->click();
    EXPECT_EQ(jobCount(f), 2);
    ASSERT_TRUE(processEventsUntil([] { return shownCount() == QStringLiteral("2"); }, 10000));
    EXPECT_EQ(listedKeys(), QList<qint64>({1, 3}));
    EXPECT_EQ(D_Genel->YedekListe_Q->FieldByName("BLKODU")->AsLargeInt(), 1);
}

TEST_F(JobCommands, EditAndCopyReopenTheListOnTheirJob)
{
    for (qint64 id : {1, 2, 3})
        addJob(f, id, QStringLiteral("İş %1").arg(id), root.path());
    start();
    AnsweredDialogs dialogs;
    ModalCloser editor;
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"edit", [] { AnaF->ButtonDegistir->click(); }},
        {"Enter in the grid", [] {
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
             QApplication::sendEvent(AnaF->QORXDBGrid1, &enter);
         }},
        {"copy", [] { AnaF->ButtonKopyala->click(); }},
    };
    qint64 next = 10;
    for (const auto& [name, command] : commands) {
        ASSERT_TRUE(D_Genel->YedekListe_Q->Locate("BLKODU", 2));
        addJob(f, next, QStringLiteral("Yeni %1").arg(next), root.path()); // written elsewhere meanwhile
        command();
        EXPECT_EQ(D_Genel->YedekListe_Q->RecordCount(), 4 + (next - 10)) << name;
        EXPECT_EQ(shownCount(), QString::number(4 + (next - 10))) << name;
        EXPECT_EQ(D_Genel->YedekListe_Q->FieldByName("BLKODU")->AsLargeInt(), 2) << name;
        ++next;
    }
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(JobCommands, TheGateGuardsEveryCommandThatChangesJobsOrSettings)
{
    addJob(f, 1, QStringLiteral("Muhasebe"), root.path());
    f.writeSetting(QStringLiteral("LOGININFO"), QStringLiteral(R"({"PWDHAT":true,"PWDHAT2":false,"ADMINPASS":"gizli"})"),
                   true);
    start();
    hold.release();
    int logins = 0;
    AnaF->SetAdminLoginDialog(std::make_unique<RecordingLoginDialog>(logins, false)); // "Vazgeç"
    AnsweredDialogs dialogs;
    dialogs.answer = qo::IDYES;

    const std::pair<const char*, QAction*> menuItems[] = {
        {"Program Ayarları", AnaF->ProgramArayuzDili1}, {"Yedekleme Geçmişi", AnaF->YedeklemeGemii1},
        {"Bulut Gönderim Geçmişi", AnaF->BulutGnderimGemii1}, {"Bulut Yedek Sunucuları", AnaF->Y1},
        {"Upgrade", AnaF->Upgrade1}, {"Program Sürümünü Kontrol Et", AnaF->ProgramSrmnKontrolEt1}};
    const std::pair<const char*, TButton*> buttons[] = {
        {"Yeni Ekle", AnaF->sButton1}, {"Değiştir", AnaF->ButtonDegistir}, {"Kopyala", AnaF->ButtonKopyala},
        {"Sil", AnaF->sButton3}, {"Yedekle", AnaF->ButtonYedekle}, {"Tümünü Yedekle", AnaF->ButtonTumunuYedekle}};
    int expected = 0;
    for (const auto& [name, button] : buttons) {
        button->click();
        EXPECT_EQ(logins, ++expected) << name;
    }
    for (const auto& [name, item] : menuItems) {
        item->trigger();
        EXPECT_EQ(logins, ++expected) << name;
    }
    // Refused at the gate: no question, no type dialog, no mark, no deletion.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(jobCount(f), 1);
    EXPECT_EQ(jobValue(f, 1, "MANUELYEDEKAL").toInt(), 0);
    EXPECT_FALSE(D_Genel->ManuelYedekleme);

    // Remembered while the program runs: nobody asks, and the commands go on past the gate.
    f.writeSetting(QStringLiteral("LOGININFO"), QStringLiteral(R"({"PWDHAT":true,"PWDHAT2":true,"ADMINPASS":"gizli"})"),
                   true);
    D_Genel->FsAyar->RestoreValues();
    dialogs.answer = qo::IDNO;
    {
        ModalCloser forms; // the forms the commands open past the gate
        for (const auto& [name, button] : buttons)
            button->click();
        for (const auto& [name, item] : menuItems) {
            if (item != AnaF->ProgramSrmnKontrolEt1) // it would ask the real service (see MenuTest)
                item->trigger();
        }
    }
    EXPECT_EQ(logins, expected);
    EXPECT_EQ(dialogs.take(), QStringList({"Kaydı silmek istiyor musunuz ?",
                                           "Seçili kaydın (Muhasebe) yedekleme işlemi başlatılsın mı?",
                                           "Listelenen kayıtların yedekleme işlemi başlatılsın mı?"}));

    // The target folder, the about box, the help and the web items never ask.
    RecordingOpener opener;
    AnaF->ButtonHedefKlasor->click();
    for (QAction* item : {AnaF->Yardim1, AnaF->rtibat1, AnaF->MnuMusteriPaneli, AnaF->MnuZepralonYoutube, AnaF->MnuWebSitesi})
        item->trigger();
    ModalFormWatch about([](QWidget* form) { static_cast<TForm*>(form)->Close(); }, 10000);
    AnaF->Hakkinda1->trigger();
    EXPECT_TRUE(about.answered());
    EXPECT_EQ(logins, expected);
}
