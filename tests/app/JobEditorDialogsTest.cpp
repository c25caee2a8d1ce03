// The job editor's dialogs on the running program: the cron plan preview of the cron help button, the zip
// password, the file masks and the exclusions, and the texts of the help buttons.

#include "Crypto.h"
#include "D_Genel.h"
#include "DateUtils.h"
#include "Edits.h"
#include "FirebirdFixture.h"
#include "JobEditorSupport.h"
#include "DBControls.h"
#include "QOFormHeader.h"
#include "QoQuickHelpBtnU.h"
#include "QoQuickHelpFormU.h"

#include <QDateTime>
#include <QPushButton>
#include <QTextCursor>
#include <QTest>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

using testing_support::ApplicationFixture;
using testing_support::ModalFormWatch;
using namespace job_editor_support;

namespace {

// Runs Action (a press or a click on a help button) and gives the page of the help window it opened, which
// is closed as soon as it shows; nothing when no window opened.
std::optional<QString> helpWindowPage(const std::function<void()>& Action)
{
    std::optional<QString> page;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TQoQuickHelpFormF* form = qo::shownQuickHelpForm();
        if (!form || !form->isVisible())
            return;
        if (!page)
            page = form->Html();
        form->Close();
    });
    poll.start(10);
    // A window that never shows is closed all the same, so that the test goes on and fails.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (TQoQuickHelpFormF* form = qo::shownQuickHelpForm())
            form->Close();
    });
    guard.start(10000);
    Action();
    return page;
}

// The dialog in which Panel shows, once it shows.
std::function<QWidget*()> dialogOf(TK_YedeklemeF& E, QWidget* Panel)
{
    return [&E, Panel]() -> QWidget* {
        QWidget* w = Panel->window();
        return w != &E && w->isVisible() ? w : nullptr;
    };
}

QString dialogTitle(QWidget* Dialog)
{
    auto* header = Dialog->findChild<TQOFormHeader*>();
    return header ? header->Title() : QString();
}

void clickNamed(QWidget* Panel, const char* Name)
{
    auto* button = Panel->findChild<QPushButton*>(QLatin1String(Name));
    ASSERT_NE(button, nullptr) << Name;
    button->click();
}

// Types Text into W key by key, letters beyond ASCII too.
void type(QWidget* W, const QString& Text)
{
    for (const QChar ch : Text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(W, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, W, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Types Text into Edit in place of what it holds.
void retype(QLineEdit* Edit, const QString& Text)
{
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Delete);
    type(Edit, Text);
}

// Types Lines into Memo in place of what it holds, Return between them.
void retype(TCustomMemo* Memo, const QStringList& Lines)
{
    Memo->setFocus();
    Memo->selectAll();
    QTest::keyClick(Memo, Qt::Key_Delete);
    for (int i = 0; i < Lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(Memo, Qt::Key_Return);
        type(Memo, Lines[i]);
    }
}

bool focusedIn(QWidget* Window, QWidget* Control)
{
    QWidget* focused = Window->focusWidget();
    return focused && (focused == Control || Control->isAncestorOf(focused));
}

// Saves the editor's record as the navigator's "Kaydet" does; gives the texts of the dialogs it showed.
QStringList dialogsSave(TK_YedeklemeF& E)
{
    ScopedDialogSeam seam;
    clickButton(*E.BiDiDBNavigator1, nbPost);
    return seam.texts();
}

// The "now" of the program's clock in these tests.
const QDateTime kNow(QDate(2026, 6, 1), QTime(8, 5, 0));

class JobEditorDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.copyDatabase();
        f.prepareEngine = [](TD_Genel& Module) {
            Module.CurrentTime = [] { return QDateTimeToDateTime(kNow); };
        };
        ASSERT_TRUE(f.start());
    }
    testing_support::TempDir root;
    ApplicationFixture f;
};

struct CronCase {
    const char* what;
    QDateTime lastRun;     // invalid: the job never ran
    QString typed;         // into the cron edit, not saved
    QDateTime first;       // the first time listed; invalid when the press is refused
    QString refusal = {};
};

} // namespace

TEST_F(JobEditorDialogs, TheCronHelpListsTheNextTwentyTimesOfTheTypedFormula)
{
    const QString missing = QStringLiteral("Cron Time formülünü giriniz");
    const QString invalid = QStringLiteral("Geçerli bir Cron Time formülünü giriniz");
    const QList<CronCase> cases = {
        {"never ran: from now", {}, "*/30 * * * *", QDateTime(QDate(2026, 6, 1), QTime(8, 30))},
        {"ran: from the last run", QDateTime(QDate(2024, 3, 15), QTime(10, 10)), "*/30 * * * *",
         QDateTime(QDate(2024, 3, 15), QTime(10, 30))},
        {"empty formula", {}, "", {}, missing},
        {"blank formula", {}, "   ", {}, missing},
        {"unreadable formula", {}, "her yarım saat", {}, invalid},
    };
    qint64 key = 900;
    for (const CronCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The saved formula runs once a day: the preview must take what the edit shows.
        QVariantMap values{{"HEDEF", root.path()}, {"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "0 0 * * *"}};
        if (c.lastRun.isValid())
            values["SONYEDEKLEMEZAMANI"] = c.lastRun;
        addJob(f, ++key, 1, values);
        withEditor(editJob(int(key), 1), [&](TK_YedeklemeF& e) {
            e.CheckAKTIFClick(nullptr);
            e.RxDBComboBoxAralikChange(nullptr);
            ASSERT_TRUE(e.BtnHelpCron->isVisible());
            const QStringList before = e.BtnHelpCron->Qo_HtmlLines();
            retype(e.EditCronTime, c.typed);

            ScopedDialogSeam seam;
            const std::optional<QString> page =
                helpWindowPage([&] { QTest::mouseClick(e.BtnHelpCron, Qt::LeftButton); });
            if (!c.refusal.isEmpty()) {
                EXPECT_EQ(seam.texts(), QStringList{c.refusal});
                EXPECT_FALSE(page.has_value());
                EXPECT_TRUE(focusedIn(&e, e.EditCronTime));
                EXPECT_EQ(e.BtnHelpCron->Qo_HtmlLines(), before);
                return;
            }
            QStringList expected{"<ul>", "<li><b>Formüle göre sonraki 20 yedekleme;</b></li>"};
            for (int i = 0; i < 20; ++i)
                expected << "<li>" + c.first.addSecs(i * 1800).toString("dd.MM.yyyy HH:mm:ss") + "</li>";
            EXPECT_TRUE(seam.texts().isEmpty()) << seam.texts().join('|').toStdString();
            EXPECT_EQ(e.BtnHelpCron->Qo_HtmlLines(), expected);
            ASSERT_TRUE(page.has_value());
            EXPECT_TRUE(page->contains(expected.join("\r\n") + "\r\n")) << page->toStdString();
            EXPECT_FALSE(page->contains("</ul>"));
            // A press of another button than the left one leaves the lines alone.
            e.BtnHelpCron->SetQo_Html({"<ul>"});
            QTest::mousePress(e.BtnHelpCron, Qt::RightButton);
            QTest::mouseRelease(e.BtnHelpCron, Qt::RightButton);
            EXPECT_EQ(e.BtnHelpCron->Qo_HtmlLines(), QStringList{"<ul>"});
        });
    }
}

TEST_F(JobEditorDialogs, TheZipPasswordIsStoredEncipheredAsTypedOnceBothEditsAgree)
{
    addJob(f, 901, 1, {{"HEDEF", root.path()}, {"ZIP", 1}, {"ZIPPAROLA", "eski"}});
    const QString typed = QStringLiteral("  gizli 1 ");
    withEditor(editJob(901, 1), [&](TK_YedeklemeF& e) {
        QString title;
        ModalFormWatch first(dialogOf(e, e.PanelzipSifre), [&](QWidget* Dialog) {
            title = dialogTitle(Dialog);
            const struct {
                QString first;
                QString second;
                QString message;
                QWidget* focus;
            } refusals[] = {
                {"", "gizli 1", "Zip şifrenizi giriniz.", e.EditZipSifre1},
                {"   ", "gizli 1", "Zip şifrenizi giriniz.", e.EditZipSifre1},
                {typed, "", "Zip şifrenizi tekrar giriniz.", e.EditZipSifre2},
                {typed, "gizli 2", "Girdiğiniz iki şifre de aynı olmalıdır.", e.EditZipSifre1},
            };
            for (const auto& r : refusals) {
                SCOPED_TRACE(r.message.toStdString());
                retype(e.EditZipSifre1, r.first);
                retype(e.EditZipSifre2, r.second);
                ScopedDialogSeam seam;
                clickNamed(e.PanelzipSifre, "ButtonZipSifreOK");
                EXPECT_EQ(seam.texts(), QStringList{r.message});
                EXPECT_TRUE(focusedIn(Dialog, r.focus));
                EXPECT_TRUE(Dialog->isVisible());
                EXPECT_EQ(e.Yedek_Ds->State(), dsBrowse);
            }
            // The same password but for the blanks around it.
            retype(e.EditZipSifre2, QStringLiteral("gizli 1"));
            clickNamed(e.PanelzipSifre, "ButtonZipSifreOK");
        });
        e.ButtonZipSifre->click();
        EXPECT_TRUE(first.answered());
        EXPECT_EQ(title, QStringLiteral("Zip şifresi"));
        EXPECT_EQ(e.Yedek_Ds->State(), dsEdit);
        EXPECT_EQ(DecryptFromBase64(e.Yedek_Ds->FieldByName("ZIPPAROLA_ENC")->AsString()), typed);
        EXPECT_TRUE(e.Yedek_Ds->FieldByName("ZIPPAROLA")->AsString().isEmpty());
        EXPECT_TRUE(dialogsSave(e).isEmpty());

        // Opened again, the dialog shows what was typed; "Vazgeç" changes nothing.
        QStringList shown;
        ModalFormWatch again(dialogOf(e, e.PanelzipSifre), [&](QWidget*) {
            shown = QStringList{e.EditZipSifre1->text(), e.EditZipSifre2->text()};
            retype(e.EditZipSifre1, QStringLiteral("başka"));
            retype(e.EditZipSifre2, QStringLiteral("başka"));
            clickNamed(e.PanelzipSifre, "ButtonZipSifreVazgec");
        });
        e.ButtonZipSifre->click();
        EXPECT_TRUE(again.answered());
        EXPECT_EQ(shown, (QStringList{typed, QStringLiteral("gizli 1")}));
        EXPECT_EQ(e.Yedek_Ds->State(), dsBrowse);
    });
    EXPECT_EQ(DecryptFromBase64(column(f, 901, "ZIPPAROLA_ENC").toString()), typed);
    EXPECT_TRUE(column(f, 901, "ZIPPAROLA").toString().isEmpty());
}

namespace {

struct MemoCase {
    const char* what;
    bool newJob;        // a new job (insert state) rather than a saved one
    const char* field;
    QString stored;     // the field's value before the dialog
    QString title;
    TButton* (*opener)(TK_YedeklemeF&);
    QWidget* (*panel)(TK_YedeklemeF&);
    TCustomMemo* (*memo)(TK_YedeklemeF&);
    const char* ok;
    const char* cancel;
};

} // namespace

TEST_F(JobEditorDialogs, TheMaskAndExclusionDialogsWriteTheirLinesJoinedByCrLf)
{
    const QList<MemoCase> cases = {
        {"file masks of a saved job", false, "DOSYALAR", "*.txt\r\n*.doc", "Dosya tipleri",
         [](TK_YedeklemeF& E) { return E.sSpeedButton8; }, [](TK_YedeklemeF& E) -> QWidget* { return E.PanelDosyaTip; },
         [](TK_YedeklemeF& E) { return E.MemoDosyaTipi; }, "ButtonDosyaTipOK", "ButtonDosyaTipVazgec"},
        {"exclusions of a new job", true, "HARIC_DOSYA", "Geçici\\*.*\r\n*.tmp", "Hariç Dosya ve Klasörler",
         [](TK_YedeklemeF& E) { return E.sButton1; }, [](TK_YedeklemeF& E) -> QWidget* { return E.PanelHaricler; },
         [](TK_YedeklemeF& E) { return E.MemoHaric; }, "sButton4", "sButton2"},
    };
    const QStringList typed{"*.pdf", "Arşiv\\*.*", "*.x y"};
    const QString joined = typed.join("\r\n");
    for (const MemoCase& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 saved = 900 + (&c - cases.data()) + 1;
        if (!c.newJob)
            addJob(f, saved, 1, {{"HEDEF", root.path()}, {c.field, c.stored}});
        qint64 key = 0;
        withEditor(c.newJob ? newJob(1) : editJob(int(saved), 1), [&](TK_YedeklemeF& e) {
            if (c.newJob) {
                setField(e, "ADI", "Maskeli");
                setField(e, "KAYNAK", "/kaynak");
                setField(e, "HEDEF", root.path());
                setField(e, c.field, c.stored);
            }
            const TDataSetState state = e.Yedek_Ds->State();
            QWidget* panel = c.panel(e);
            TCustomMemo* memo = c.memo(e);

            QString title;
            QString shown;
            ModalFormWatch cancelled(dialogOf(e, panel), [&](QWidget* Dialog) {
                title = dialogTitle(Dialog);
                shown = memo->Text();
                retype(memo, typed);
                clickNamed(panel, c.cancel);
            });
            c.opener(e)->click();
            EXPECT_TRUE(cancelled.answered());
            EXPECT_EQ(title, c.title);
            EXPECT_EQ(shown.split('\n'), c.stored.split("\r\n"));
            EXPECT_EQ(e.Yedek_Ds->State(), state);
            EXPECT_EQ(e.Yedek_Ds->FieldByName(c.field)->AsString(), c.stored);

            ModalFormWatch accepted(dialogOf(e, panel), [&](QWidget*) {
                retype(memo, typed);
                clickNamed(panel, c.ok);
            });
            c.opener(e)->click();
            EXPECT_TRUE(accepted.answered());
            EXPECT_EQ(e.Yedek_Ds->State(), c.newJob ? dsInsert : dsEdit);
            EXPECT_EQ(e.Yedek_Ds->FieldByName(c.field)->AsString(), joined);
            EXPECT_TRUE(dialogsSave(e).isEmpty());
            key = e.Yedek_Ds->FieldByName("BLKODU")->AsLargeInt();
        });
        ASSERT_GT(key, 0);
        EXPECT_EQ(column(f, key, c.field).toString(), joined);
    }
}

TEST_F(JobEditorDialogs, TheMaskAndExclusionMemosStopWhereTheirLinesFillTheColumnAndLongerLinesAreRefused)
{
    struct Case {
        const char* field;
        int size; // the column's
        QString caption;
        std::function<TButton*(TK_YedeklemeF&)> opener;
        std::function<QWidget*(TK_YedeklemeF&)> panel;
        std::function<TCustomMemo*(TK_YedeklemeF&)> memo;
        const char* ok;
    };
    const Case cases[] = {
        {"DOSYALAR", 300, "Yedeklenecek Dosyalar", [](TK_YedeklemeF& E) { return E.sSpeedButton8; },
         [](TK_YedeklemeF& E) -> QWidget* { return E.PanelDosyaTip; }, [](TK_YedeklemeF& E) { return E.MemoDosyaTipi; },
         "ButtonDosyaTipOK"},
        {"HARIC_DOSYA", 5000, "Hariç Tutulacak Klasör ve Dosyalar", [](TK_YedeklemeF& E) { return E.sButton1; },
         [](TK_YedeklemeF& E) -> QWidget* { return E.PanelHaricler; }, [](TK_YedeklemeF& E) { return E.MemoHaric; },
         "sButton4"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Lines of ten characters: eleven each where they are kept, joined by CR LF.
        QString lines;
        for (int i = 0; i < c.size; ++i)
            lines += QStringLiteral("klasör%1\n").arg(i % 1000, 3, 10, QLatin1Char('0'));
        qint64 key = 0;
        withEditor(newJob(1), [&](TK_YedeklemeF& e) {
            setField(e, "ADI", QStringLiteral("Uzun liste %1").arg(++n));
            setField(e, "KAYNAK", "/kaynak");
            setField(e, "HEDEF", root.path());
            QWidget* panel = c.panel(e);
            TCustomMemo* memo = c.memo(e);
            QString pasted;
            ModalFormWatch accepted(dialogOf(e, panel), [&](QWidget*) {
                retype(memo, {});
                memo->PasteText(lines);
                pasted = memo->Text();
                EXPECT_TRUE(lines.startsWith(pasted));
                EXPECT_EQ(pasted.size() + pasted.count(u'\n'), c.size);
                // Neither a character nor a line break goes in any more; one typed over a selected one does.
                QTest::keyClick(memo, Qt::Key_X);
                QTest::keyClick(memo, Qt::Key_Return);
                EXPECT_EQ(memo->Text(), pasted);
                memo->moveCursor(QTextCursor::End);
                memo->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
                QTest::keyClick(memo, Qt::Key_Z);
                pasted = pasted.chopped(1) + u'z';
                EXPECT_EQ(memo->Text(), pasted);

                // Lines set from code, one character too long: refused by the field's name, and kept.
                const QString tooLong = pasted + u'!';
                memo->SetText(tooLong);
                {
                    ScopedDialogSeam seam;
                    clickNamed(panel, c.ok);
                    EXPECT_EQ(seam.texts(), QStringList{QStringLiteral("\"%1\" alanı en fazla %2 karakter olabilir.")
                                                            .arg(c.caption)
                                                            .arg(c.size)});
                }
                EXPECT_TRUE(panel->window()->isVisible());
                EXPECT_EQ(memo->Text(), tooLong);
                EXPECT_TRUE(focusedIn(panel->window(), memo));
                EXPECT_NE(e.Yedek_Ds->FieldByName(c.field)->AsString().size(), c.size);

                memo->SetText(pasted);
                clickNamed(panel, c.ok);
            });
            c.opener(e)->click();
            EXPECT_TRUE(accepted.answered());
            EXPECT_EQ(e.Yedek_Ds->FieldByName(c.field)->AsString(), QString(pasted).replace("\n", "\r\n"));
            EXPECT_TRUE(dialogsSave(e).isEmpty());
            key = e.Yedek_Ds->FieldByName("BLKODU")->AsLargeInt();
        });
        ASSERT_GT(key, 0);
        EXPECT_EQ(column(f, key, c.field).toString().size(), c.size);
    }
}

TEST_F(JobEditorDialogs, AZipPasswordWhoseCipherWouldNotFitItsColumnIsRefused)
{
    // The cipher of 71 characters (UTF-16, padded to 144 bytes) takes 192 of the column's 200; of 72, 216.
    const QString longest(71, u'ş');
    withEditor(newJob(1), [&](TK_YedeklemeF& e) {
        setField(e, "ADI", "Uzun şifreli");
        setField(e, "KAYNAK", "/kaynak");
        setField(e, "HEDEF", root.path());
        setField(e, "ZIP", 1);
        e.CheckZIPClick(nullptr);
        QStringList refused;
        ModalFormWatch dialog(dialogOf(e, e.PanelzipSifre), [&](QWidget*) {
            EXPECT_EQ(e.EditZipSifre1->MaxLength(), 71);
            EXPECT_EQ(e.EditZipSifre2->MaxLength(), 71);
            // Set from code past the edits' limit.
            e.EditZipSifre1->setMaxLength(32767);
            e.EditZipSifre2->setMaxLength(32767);
            e.EditZipSifre1->setText(longest + u'x');
            e.EditZipSifre2->setText(longest + u'x');
            {
                ScopedDialogSeam seam;
                clickNamed(e.PanelzipSifre, "ButtonZipSifreOK");
                // An emoji takes two of the cipher's UTF-16 units: 35 fit.
                for (TCustomEdit* edit : {e.EditZipSifre1, e.EditZipSifre2})
                    edit->setText(QStringLiteral("😀").repeated(36));
                clickNamed(e.PanelzipSifre, "ButtonZipSifreOK");
                refused = seam.texts();
            }
            EXPECT_TRUE(e.PanelzipSifre->window()->isVisible());
            EXPECT_TRUE(e.Yedek_Ds->FieldByName("ZIPPAROLA_ENC")->AsString().isEmpty());
            e.EditZipSifre1->setText(longest);
            e.EditZipSifre2->setText(longest);
            clickNamed(e.PanelzipSifre, "ButtonZipSifreOK");
        });
        e.ButtonZipSifre->click();
        EXPECT_TRUE(dialog.answered());
        EXPECT_EQ(refused, QStringList({QStringLiteral("\"Zip Şifresi\" alanı en fazla 71 karakter olabilir."),
                                        QStringLiteral("\"Zip Şifresi\" alanı en fazla 35 karakter olabilir.")}));
        EXPECT_EQ(DecryptFromBase64(e.Yedek_Ds->FieldByName("ZIPPAROLA_ENC")->AsString()), longest);
        EXPECT_TRUE(dialogsSave(e).isEmpty());
    });
}

TEST_F(JobEditorDialogs, ASplitBackupRefusesAZipPasswordBeyondAsciiAtItsField)
{
    const QString refusal = QStringLiteral("Zip parolası yalnızca ASCII karakterlerden oluşabilir.");
    withEditor(newJob(1), [&](TK_YedeklemeF& e) {
        setField(e, "ADI", "Parçalı");
        setField(e, "KAYNAK", "/kaynak");
        setField(e, "HEDEF", root.path());
        setField(e, "ZIP", 1);
        e.CheckZIPClick(nullptr);
        // Not split yet: any password goes in.
        ModalFormWatch plain(dialogOf(e, e.PanelzipSifre), [&](QWidget*) {
            retype(e.EditZipSifre1, QStringLiteral("şifre"));
            retype(e.EditZipSifre2, QStringLiteral("şifre"));
            clickNamed(e.PanelzipSifre, "ButtonZipSifreOK");
        });
        e.ButtonZipSifre->click();
        EXPECT_TRUE(plain.answered());
        // Parts of 10 MB make it a 7-Zip job: the save names the password's field.
        setField(e, "ZIP_PARCAMB", 10);
        EXPECT_EQ(dialogsSave(e), QStringList{refusal});
        QStringList refused;
        ModalFormWatch split(dialogOf(e, e.PanelzipSifre), [&](QWidget* Dialog) {
            retype(e.EditZipSifre1, QStringLiteral("gizli ğ"));
            retype(e.EditZipSifre2, QStringLiteral("gizli ğ"));
            {
                ScopedDialogSeam seam;
                clickNamed(e.PanelzipSifre, "ButtonZipSifreOK");
                refused = seam.texts();
            }
            EXPECT_TRUE(focusedIn(Dialog, e.EditZipSifre1));
            retype(e.EditZipSifre1, QStringLiteral("Gizli-Parola_7 ~"));
            retype(e.EditZipSifre2, QStringLiteral("Gizli-Parola_7 ~"));
            clickNamed(e.PanelzipSifre, "ButtonZipSifreOK");
        });
        e.ButtonZipSifre->click();
        EXPECT_TRUE(split.answered());
        EXPECT_EQ(refused, QStringList{refusal});
        EXPECT_EQ(DecryptFromBase64(e.Yedek_Ds->FieldByName("ZIPPAROLA_ENC")->AsString()), "Gizli-Parola_7 ~");
        EXPECT_TRUE(dialogsSave(e).isEmpty());
    });
}

namespace {

QStringList listed(std::initializer_list<const char*> Lines, bool Closed = false)
{
    QStringList html{"<ul>"};
    for (const char* line : Lines)
        html << "<li>" + QString::fromUtf8(line) + "</li>";
    if (Closed)
        html << "</ul>";
    return html;
}

} // namespace

TEST_F(JobEditorDialogs, EachHelpButtonShowsItsListExactly)
{
    const struct {
        const char* button;
        QStringList lines;
    } cases[] = {
        {"BtnDBComboBoxChangeHelp",
         listed({"Yedeklenecek dosyalarda değişiklik oldu ise yedeklemenin yapılması sağlanır.",
                 "Değişiklik kontrollerinde veri kontrolü seçeneği dosya içeriğini kontrol eder, checksum yapar.",
                 "Değişiklik kontrollerinde hızlı bilgi kontrolü dosyanın değiştirilme tarihi vb. bilgilerine bakar. "
                 "Veri kontrolüne göre daha hızlı çalışır.",
                 "Manuel el ile yapılan yedeklemelerde değişiklik kontrolü yapılmaz. Otomatik yedeklemelerde kontrol "
                 "işlemi çalışacaktır."})},
        {"HelpBtnFirbirdKaynak",
         listed({"Kaynak olarak FDB dosyasını seçerseniz sadece o veritabanı dosyası yedeklenir.",
                 "Kaynak olarak bir dizin seçerseniz (elle yazmanız gerekir) o dizindeki tüm FDB dosyaları yedeklenir. ",
                 "Kaynak olarak ; (noktalı virgül) ile ayırarak birden fazla dosya belirtirseniz (elle yazmanız "
                 "gerekir) belirttiğiniz FDB dosyaları yedeklenir."})},
        {"QoQuickHelpBtn2",
         listed({"NBackup son backup gerçekleştiği andan itibaren değişen verilerin yedeğinin alınmasıdır",
                 "NBackup kullanılarak disk kullanımında tasarrufa gidilebilir", "<b>Firebird</b>",
                 "Her ay full backup alınır",
                 "Her gün ayın başlangıcındaki full backup ile o güne kadar yapılmış değişen verilerin yedeği alınır",
                 "Periyot saat değerinde günün başlangıcındaki alınan backup ile o saate kadar yapılmış değişen "
                 "verilerin yedeği alınır",
                 "Otomatik yedekle açık iken periyot aralığı saat ve periyot değeri 1..4 aralığında belirlenmelidir",
                 "Restore işlemi yapılır iken Ay,Gün ve Saat 3 adet .ndk dosyası seçilmeli ve restore işlemi "
                 "gerçekleştirilmelidir",
                 "Örn cmd komutu; \"C:\\Program Files (x86)\\Firebird\\Firebird_2_5\\bin\\nbackup.exe\" -R Çıktı.fdb "
                 "Aydosya,Gündosya,Saatdosya",
                 "<b>MSSQL Server</b>", "Her ay full backup alınır",
                 "Her saat,gün veya hafta için ayın başlangıcındaki full backup ile o zamana kadar yapılmış değişen "
                 "verilerin yedeği alınır",
                 "Otomatik yedekle açık iken periyot saat,gün veya hafta belirlenmelidir",
                 "Restore işlemi yapılır iken Ay,Gün-Saat 2 adet .mdb dosyası seçilmeli ve restore işlemi "
                 "gerçekleştirilmelidir"})},
        {"BtnCompressBackupSQLServer",
         listed({"SQL Server veritabanı yedeği alınırken sıkıştırma işleminin uygulanmasıdır",
                 "Enterprise, Standard, ve Developer sürümlerinde kullanılabilir",
                 "Sıkıştırma işlemi yapılarak alınan yedekler SQL Server 2008 ve sonrasında geri yüklenebilir",
                 "Sıkıştırılarak alınan yedeklerde veri türüne göre dosya boyutu küçülecektir",
                 "Sıkıştırılarak alınan yedeklerde yedekleme işlemi daha hızlı gerçekleşecektir"})},
        {"QoQuickHelpBtn1",
         listed({"Yedekleyeceğiniz klasördeki txt uzantılı dosyaları yedeklemek istemiyorsanız \"*.txt\" ekleyiniz.",
                 "Yedekleyeceğiniz klasörün içindeki bir klasörü yedeklemek istemiyorsanız "
                 "\"yedeklenmeyecekklasöradi\\*.*\" ekleyiniz."},
                true)},
    };
    withEditor(newJob(1), [&](TK_YedeklemeF& e) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.button);
            auto* button = e.findChild<TQoQuickHelpBtn*>(QLatin1String(c.button));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->Qo_HtmlLines(), c.lines);
            const std::optional<QString> page = helpWindowPage([&] { button->click(); });
            ASSERT_TRUE(page.has_value());
            EXPECT_TRUE(page->contains(c.lines.join("\r\n") + "\r\n")) << page->toStdString();
        }
    });
}
