// The job editor's source and target lists: the list popup that a double-click opens under the source and
// target edits ("Seç" with Qt's own folder picker or open dialog, "Tamam" writing the lines back), and the
// browse buttons of those edits. The dialogs are the real ones, answered offscreen.

#include "Crypto.h"
#include "FileDialogSupport.h"
#include "FirebirdFixture.h"
#include "JobEditorSupport.h"
#include "PageControl.h"
#include "Panel.h"
#include "QoDBEdit.h"
#include "QoPopupU.h"
#include "ScopedDialogSeam.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::ApplicationFixture;
using namespace job_editor_support;

namespace {

// Answers the next file dialog from its own event loop: picks Pick (the folder shown by the folder
// picker, the name typed into the open dialog) or, for an empty Pick, cancels. Records how the dialog was
// set up. A dialog that does not come, or refuses the pick, fails the test within seconds.
class FileDialogAnswer {
public:
    explicit FileDialogAnswer(QString Pick)
        : FPick(std::move(Pick)),
          FWatch([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
                 [this](QWidget* Form) { answer(qobject_cast<QFileDialog*>(Form)); }, 10000)
    {
    }

    bool answered() const { return FWatch.answered(); }
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QString directory; // where the dialog opened
    QStringList nameFilters;
    bool native = true;
    QWidget* parent = nullptr;

private:
    void answer(QFileDialog* Dialog)
    {
        ASSERT_NE(Dialog, nullptr);
        mode = Dialog->fileMode();
        directory = Dialog->directory().absolutePath();
        nameFilters = Dialog->nameFilters();
        native = !Dialog->testOption(QFileDialog::DontUseNativeDialog);
        parent = Dialog->parentWidget();
        if (FPick.isEmpty()) {
            Dialog->reject();
            return;
        }
        if (mode == QFileDialog::Directory) {
            Dialog->setDirectory(FPick);
            static_cast<QDialog*>(Dialog)->accept();
        } else {
            testing_support::typeFileNameAndAccept(*Dialog, FPick);
        }
    }

    QString FPick;
    testing_support::ModalFormWatch FWatch;
};

enum class Pick { Folder, DatabaseFile, MissingFile, Cancel };

struct DialogAnswer {
    Pick pick;
    QString name; // what the user picks; empty when cancelled
};

class JobEditorLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root.file("secilen klasör"));
        testing_support::writeBytes(root.file("muhasebe.fdb"), "veritabanı");
        f.copyDatabase();
        ASSERT_TRUE(f.start());
    }

    // A saved job of type Tipi that every check lets through once its lists are edited.
    void addSavedJob(qint64 Id, int Tipi, const QVariantMap& Values = {})
    {
        QVariantMap row{{"HEDEF", root.path()}, {"DBUSERNAME", "SYSDBA"},
                        {"DBPASSWORD_ENC", EncryptToBase64(QStringLiteral("gizli"))}};
        for (auto it = Values.begin(); it != Values.end(); ++it)
            row[it.key()] = it.value();
        addJob(f, Id, Tipi, row);
    }

    DialogAnswer answerFor(Pick P) const
    {
        switch (P) {
        case Pick::Folder: return {P, root.file("secilen klasör")};
        case Pick::DatabaseFile: return {P, root.file("muhasebe.fdb")};
        case Pick::MissingFile: return {P, root.file("olmayan.fdb")};
        case Pick::Cancel: break;
        }
        return {P, QString()};
    }

    // Saves the editor's record, answering yes to a question for a missing folder; false when refused.
    static bool save(TK_YedeklemeF& E)
    {
        ScopedDialogSeam seam(qo::IDYES);
        try {
            E.Yedek_Ds->Post();
        } catch (const EAbort&) {
            ADD_FAILURE() << seam.texts().join('|').toStdString();
            return false;
        }
        return true;
    }

    testing_support::TempDir root;
    ApplicationFixture f;
};

TQoDBBtnEdit* editFor(TK_YedeklemeF& E, const QString& Field)
{
    for (TQoDBBtnEdit* edit : {E.QoDBBtnEditKaynak, E.QoDBBtnEditHedef, E.QoDBBtnEditHedef2})
        if (edit->DataField() == Field)
            return edit;
    return nullptr;
}

QPushButton* popupButton(TK_YedeklemeF& E, const char* Name)
{
    return E.PnlShowMemo->findChild<QPushButton*>(QLatin1String(Name));
}

// The popup is open with the memo, at Edit's bottom-left corner moved 3 pixels to the left.
void expectPopupUnder(TK_YedeklemeF& E, TQoDBBtnEdit* Edit)
{
    const TForm* host = E.QoPopup1->PopupForm();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(E.PnlShowMemo->window(), host);
    EXPECT_EQ(host->geometry().topLeft(), Edit->mapToGlobal(QPoint(0, Edit->height())) - QPoint(3, 0));
}

} // namespace

TEST_F(JobEditorLists, TheListPopupShowsOneEntryALineAndWritesEachLineBackWithASemicolon)
{
    struct Case {
        const char* field;
        QString stored;             // the field's value before the double-click
        QString shown;              // what the memo shows
        std::optional<QString> typed; // the memo's text as the user leaves it; none: unchanged
        QString written;            // the field's value after "Tamam"
    };
    const QString a = root.file("a"), b = root.file("b");
    const QList<Case> cases = {
        {"KAYNAK", a + ";" + b + ";", a + "\n" + b + "\n", std::nullopt, a + ";" + b + ";"},
        {"HEDEF", a + ";" + b, a + "\n" + b, std::nullopt, a + ";" + b + ";"},
        {"HEDEF2", a + ";", a + "\n", a + "\n\n" + b, a + ";;" + b + ";"},
        {"HEDEF2", a + ";" + b + ";", a + "\n" + b + "\n", QString(), QString()},
        {"HEDEF2", QString(), QString(), b + "\n", b + ";"},
    };
    qint64 id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.stored.toStdString());
        addSavedJob(++id, 1, {{c.field, c.stored}});
        withEditor(editJob(int(id), 1), [&](TK_YedeklemeF& e) {
            TQoDBBtnEdit* edit = editFor(e, QLatin1String(c.field));
            ASSERT_NE(edit, nullptr);
            QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
            expectPopupUnder(e, edit);
            EXPECT_EQ(e.FActiveShowEdit, edit);
            EXPECT_EQ(e.MemShowMemo->toPlainText(), c.shown);
            EXPECT_TRUE(e.MemShowMemo->textCursor().atEnd());
            EXPECT_EQ(e.Yedek_Ds->State(), dsBrowse);

            if (c.typed)
                e.MemShowMemo->setPlainText(*c.typed);
            popupButton(e, "BtnTamamMemo")->click();
            EXPECT_EQ(e.QoPopup1->PopupForm(), nullptr);
            EXPECT_EQ(e.PnlShowMemo->parentWidget(), e.TabSheet2);
            EXPECT_EQ(e.Yedek_Ds->State(), dsEdit);
            EXPECT_EQ(e.Yedek_Ds->FieldByName(QLatin1String(c.field))->AsString(), c.written);
            EXPECT_EQ(edit->text(), c.written);
            EXPECT_EQ(edit->cursorPosition(), int(c.written.size()));
            EXPECT_EQ(e.focusWidget(), edit);
            save(e);
        });
        EXPECT_EQ(column(f, id, QLatin1String(c.field)).toString(), c.written);
    }
}

TEST_F(JobEditorLists, TheListPopupStopsWhereTheWrittenBackListFillsTheColumnAndRefusesALongerList)
{
    const struct {
        const char* field;
        int size; // the column's
        QString caption;
    } cases[] = {{"KAYNAK", 1000, "Kaynak"}, {"HEDEF", 200, "Hedef Dizin"}, {"HEDEF2", 200, "Hedef Dizin 2"}};
    qint64 id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        addSavedJob(++id, 1);
        withEditor(editJob(int(id), 1), [&](TK_YedeklemeF& e) {
            TQoDBBtnEdit* edit = editFor(e, QLatin1String(c.field));
            QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
            e.MemShowMemo->selectAll();
            // Lines of ten characters: eleven each once written back with their ";".
            QString lines;
            for (int i = 0; i < c.size; ++i)
                lines += QStringLiteral("/yedek/%1\n").arg(i % 1000, 3, 10, QLatin1Char('0'));
            e.MemShowMemo->PasteText(lines);
            const QString pasted = e.MemShowMemo->toPlainText();
            EXPECT_TRUE(lines.startsWith(pasted));
            QTest::keyClick(e.MemShowMemo, Qt::Key_X);
            EXPECT_EQ(e.MemShowMemo->toPlainText(), pasted);

            // Lines set from code, one character too long: refused by the field's name, and kept.
            const QString stored = e.Yedek_Ds->FieldByName(QLatin1String(c.field))->AsString();
            e.MemShowMemo->setPlainText(pasted + u'x');
            {
                ScopedDialogSeam seam;
                popupButton(e, "BtnTamamMemo")->click();
                EXPECT_EQ(seam.texts(), QStringList{QStringLiteral("\"%1\" alanı en fazla %2 karakter olabilir.")
                                                        .arg(c.caption)
                                                        .arg(c.size)});
            }
            expectPopupUnder(e, edit);
            EXPECT_EQ(e.MemShowMemo->toPlainText(), pasted + u'x');
            EXPECT_EQ(e.Yedek_Ds->FieldByName(QLatin1String(c.field))->AsString(), stored);

            e.MemShowMemo->setPlainText(pasted);
            popupButton(e, "BtnTamamMemo")->click();
            EXPECT_EQ(e.Yedek_Ds->FieldByName(QLatin1String(c.field))->AsString().size(), c.size);
            EXPECT_TRUE(save(e));
        });
        EXPECT_EQ(column(f, id, QLatin1String(c.field)).toString().size(), c.size);
    }
}

TEST_F(JobEditorLists, AFolderPickedByTheBrowseButtonThatIsLongerThanItsFieldIsRefused)
{
    // A folder whose path passes the targets' 200 characters.
    const QString deep = root.file(QString(120, u'a') + "/" + QString(90, u'b'));
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_GT(deep.size(), 200);
    addSavedJob(1, 1);
    withEditor(editJob(1, 1), [&](TK_YedeklemeF& e) {
        QStringList refused;
        {
            FileDialogAnswer dialog(deep);
            ScopedDialogSeam seam;
            e.QoDBBtnEditHedef->QoWinButton()->click();
            ASSERT_TRUE(dialog.answered());
            refused = seam.texts();
        }
        EXPECT_EQ(refused, QStringList{QStringLiteral("\"Hedef Dizin\" alanı en fazla 200 karakter olabilir.")});
        EXPECT_EQ(e.Yedek_Ds->FieldByName("HEDEF")->AsString(), root.path());
        EXPECT_EQ(e.Yedek_Ds->State(), dsBrowse);

        // The source takes it: its field holds 1000 characters.
        {
            FileDialogAnswer dialog(deep);
            e.QoDBBtnEditKaynak->QoWinButton()->click();
            ASSERT_TRUE(dialog.answered());
        }
        EXPECT_EQ(e.Yedek_Ds->FieldByName("KAYNAK")->AsString(), deep);
        e.Yedek_Ds->Cancel();
    });
}

TEST_F(JobEditorLists, SecAddsThePickedFolderOrExistingDatabaseFileByTheJobsType)
{
    struct Case {
        int tipi;
        const char* field;
        Pick pick;
        bool added;
    };
    const QList<Case> cases = {
        {1, "KAYNAK", Pick::Folder, true},
        {1, "HEDEF2", Pick::Folder, true}, // a target of a directory job takes a folder as well
        {1, "KAYNAK", Pick::Cancel, false},
        {2, "KAYNAK", Pick::DatabaseFile, true},
        {2, "HEDEF", Pick::DatabaseFile, true}, // by the job's type, not by the edit
        {2, "KAYNAK", Pick::MissingFile, false},
        {2, "KAYNAK", Pick::Cancel, false},
    };
    const QString first = root.file("ilk");
    qint64 id = 0;
    for (const Case& c : cases) {
        const DialogAnswer answer = answerFor(c.pick);
        SCOPED_TRACE(testing::Message() << c.tipi << " " << c.field << " " << answer.name.toStdString());
        addSavedJob(++id, c.tipi, {{c.field, first + ";"}});
        withEditor(editJob(int(id), c.tipi), [&](TK_YedeklemeF& e) {
            TQoDBBtnEdit* edit = editFor(e, QLatin1String(c.field));
            QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
            {
                FileDialogAnswer dialog(answer.name);
                popupButton(e, "BtnSecMemo")->click();
                ASSERT_TRUE(dialog.answered());
                EXPECT_FALSE(dialog.native);
                EXPECT_EQ(dialog.parent, &e);
                if (c.tipi == 1) {
                    EXPECT_EQ(dialog.mode, QFileDialog::Directory);
                } else {
                    EXPECT_EQ(dialog.mode, QFileDialog::AnyFile);
                    EXPECT_EQ(dialog.nameFilters, QStringList{"Firebird Veritabanı Dosyaları (*.fdb)"});
                }
            }
            // The popup is open again after the dialog.
            expectPopupUnder(e, edit);
            const QString lines = c.added ? first + "\n" + answer.name + "\n" : first + "\n";
            EXPECT_EQ(e.MemShowMemo->toPlainText(), lines);
            EXPECT_EQ(e.Yedek_Ds->State(), dsBrowse);

            popupButton(e, "BtnTamamMemo")->click();
            save(e);
        });
        const QString expected = c.added ? first + ";" + answer.name + ";" : first + ";";
        EXPECT_EQ(column(f, id, QLatin1String(c.field)).toString(), expected);
    }
}

TEST_F(JobEditorLists, SecOpensNoDialogForServerJobs)
{
    for (const int tipi : {3, 4}) {
        SCOPED_TRACE(tipi);
        addSavedJob(tipi, tipi, {{"HEDEF", root.path() + ";"}});
        withEditor(editJob(tipi, tipi), [&](TK_YedeklemeF& e) {
            QTest::mouseDClick(e.QoDBBtnEditHedef, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            e.MemShowMemo->setPlainText("elle\n");
            // A dialog would hold this click until the watch's time-out closes it.
            testing_support::ModalFormWatch anyDialog(
                [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }, {}, 10000);
            popupButton(e, "BtnSecMemo")->click();
            EXPECT_FALSE(anyDialog.answered());
            expectPopupUnder(e, e.QoDBBtnEditHedef);
            EXPECT_EQ(e.MemShowMemo->toPlainText(), "elle\n");
            e.QoPopup1->FormPopupClose();
        });
    }
}

TEST_F(JobEditorLists, ADoubleClickOnAnEditWithoutAListOpensNoPopup)
{
    addSavedJob(1, 1);
    withEditor(editJob(1, 1), [&](TK_YedeklemeF& e) {
        auto* unbound = new TQoDBBtnEdit(e.TabSheet1);
        unbound->OnDblClick = e.QoDBBtnEditKaynak->OnDblClick;
        unbound->show();
        QTest::mouseDClick(unbound, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(e.QoPopup1->PopupForm(), nullptr);
        EXPECT_EQ(e.FActiveShowEdit, nullptr);
        // Only the left button's double-click opens it.
        QTest::mouseDClick(e.QoDBBtnEditHedef, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(e.QoPopup1->PopupForm(), nullptr);
    });
}

TEST_F(JobEditorLists, BrowseButtonsPutThePickIntoTheirField)
{
    struct Case {
        int tipi;
        const char* field;
        Pick pick;
        bool taken;
    };
    const QList<Case> cases = {
        {1, "KAYNAK", Pick::Folder, true},
        {1, "KAYNAK", Pick::Cancel, false},
        {2, "KAYNAK", Pick::DatabaseFile, true},
        {2, "KAYNAK", Pick::MissingFile, false},
        {2, "KAYNAK", Pick::Cancel, false},
        {1, "HEDEF", Pick::Folder, true},
        {2, "HEDEF2", Pick::Folder, true},
        {4, "HEDEF2", Pick::Folder, true},
        {3, "HEDEF", Pick::Cancel, false},
    };
    const QString before = root.file("önceki");
    qint64 id = 0;
    for (const Case& c : cases) {
        const DialogAnswer answer = answerFor(c.pick);
        SCOPED_TRACE(testing::Message() << c.tipi << " " << c.field << " " << answer.name.toStdString());
        // HEDEF must stay a folder for the save.
        const QString stored = QLatin1String(c.field) == "HEDEF" ? root.path() : before;
        addSavedJob(++id, c.tipi, {{c.field, stored}});
        withEditor(editJob(int(id), c.tipi), [&](TK_YedeklemeF& e) {
            TQoDBBtnEdit* edit = editFor(e, QLatin1String(c.field));
            ASSERT_TRUE(edit->QoWinButton()->isVisibleTo(&e));
            {
                FileDialogAnswer dialog(answer.name);
                edit->QoWinButton()->click();
                ASSERT_TRUE(dialog.answered());
                EXPECT_FALSE(dialog.native);
                EXPECT_EQ(dialog.mode, c.tipi == 2 && QLatin1String(c.field) == "KAYNAK" ? QFileDialog::AnyFile
                                                                                       : QFileDialog::Directory);
            }
            EXPECT_EQ(e.Yedek_Ds->State(), c.taken ? dsEdit : dsBrowse);
            if (c.taken) {
                EXPECT_EQ(edit->text(), answer.name);
                save(e);
            }
        });
        EXPECT_EQ(column(f, id, QLatin1String(c.field)).toString(), c.taken ? answer.name : stored);
    }
}

// The browse buttons' dialogs open where the edit's path is (a list's last entry), or at the nearest folder
// above it that exists; the list popup's "Seç" where its last line is.
TEST_F(JobEditorLists, TheFileDialogsOpenWhereTheirEditsPathIs)
{
    const QString picked = root.file("secilen klasör");
    const struct {
        int Tipi;
        const char* Field;
        QString Stored;
        QString Opens;
    } cases[] = {
        {1, "KAYNAK", picked, picked},
        {1, "HEDEF2", picked + QStringLiteral("/henüz/yok/"), picked},
        {2, "KAYNAK", root.file("muhasebe.fdb"), root.path()},
        {2, "KAYNAK", root.file("muhasebe.fdb") + u';' + picked + QStringLiteral("/yeni.fdb;"), picked},
        {2, "HEDEF", root.path(), root.path()},
    };
    qint64 id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Tipi << " " << c.Field << " " << c.Stored.toStdString());
        addSavedJob(++id, c.Tipi, {{c.Field, c.Stored}});
        withEditor(editJob(int(id), c.Tipi), [&](TK_YedeklemeF& e) {
            TQoDBBtnEdit* edit = editFor(e, QLatin1String(c.Field));
            FileDialogAnswer dialog{QString()};
            edit->QoWinButton()->click();
            ASSERT_TRUE(dialog.answered());
            EXPECT_EQ(QDir(dialog.directory), QDir(c.Opens)) << dialog.directory.toStdString();
        });
    }
    // The list popup's "Seç": at the last line of the list.
    addSavedJob(++id, 1, {{"KAYNAK", root.path() + u';' + picked + u';'}});
    withEditor(editJob(int(id), 1), [&](TK_YedeklemeF& e) {
        TQoDBBtnEdit* edit = e.QoDBBtnEditKaynak;
        QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
        {
            FileDialogAnswer dialog{QString()};
            popupButton(e, "BtnSecMemo")->click();
            ASSERT_TRUE(dialog.answered());
            EXPECT_EQ(QDir(dialog.directory), QDir(picked)) << dialog.directory.toStdString();
        }
        popupButton(e, "BtnTamamMemo")->click();
    });
}

TEST_F(JobEditorLists, TheSourceBrowseButtonOfAServerJobOpensNoDialog)
{
    for (const int tipi : {3, 4}) {
        SCOPED_TRACE(tipi);
        addSavedJob(tipi, tipi);
        withEditor(editJob(tipi, tipi), [&](TK_YedeklemeF& e) {
            // A MySQL job's source has no button and a SQL Server job's source is the database list.
            EXPECT_FALSE(e.QoDBBtnEditKaynak->QoWinButton()->isVisibleTo(&e));
            testing_support::ModalFormWatch anyDialog(
                [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }, {}, 10000);
            e.QoDBBtnEditKaynakBtnClick(e.QoDBBtnEditKaynak);
            EXPECT_FALSE(anyDialog.answered());
            EXPECT_EQ(e.Yedek_Ds->State(), dsBrowse);
        });
    }
}
