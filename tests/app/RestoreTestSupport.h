#pragma once
// What the restore tools' tests share: the program started in the test's process with an engine clock
// the test moves, Firebird jobs backed up by the engine's own manual runs, a dialog seam that answers by
// text, a desktop opener that records what it was given, and small readers of the tools' lists.

#include "ApplicationFixture.h"
#include "DateUtils.h"
#include "Forms.h"
#include "QoMessageBox.h"
#include "RestoreToolSupport.h"

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

class TQoFiltreLangCombo;
class TQoIBQuery;

namespace testing_support {

// Answers the library's dialogs by their text (IDOK when no answer is set) and records every text.
class AnswerBook {
public:
    AnswerBook();
    ~AnswerBook();
    AnswerBook(const AnswerBook&) = delete;
    AnswerBook& operator=(const AnswerBook&) = delete;

    QMap<QString, int> answers;
    QStringList texts;

private:
    qo::DialogSeam FOld;
};

// The items of a list, in order; Sorted gives them sorted (the tools keep the file system's order).
QStringList itemsOf(TQoFiltreLangCombo* Combo);
QStringList sortedItemsOf(TQoFiltreLangCombo* Combo);
// Chooses the item Text as the user does (the choice, then the list's change handler); false without it.
bool choose(TQoFiltreLangCombo* Combo, const QString& Text);
// The rows of table CARI of a database as "ID:AD", by ID.
QStringList cariRows(const QString& Database);
// A database with the table CARI holding rows 1..Rows ("Şirket çğışöü <n>").
void makeCariDatabase(const QString& Path, int Rows);
void addCariRows(const QString& Path, int First, int Last);

// A restore tool as its opener makes it for job 1 (source "Muhasebe"), of type Type on Root, shown.
template <class TTool>
std::unique_ptr<TTool> showTool(const QString& Root, const QString& Type)
{
    std::unique_ptr<TTool> form(ui::CreateForm<TTool>());
    form->GRoot = Root;
    form->GIP = QStringLiteral("127.0.0.1");
    form->GYedekBLKodu = QStringLiteral("1");
    form->GType = Type;
    form->GKaynak = QStringLiteral("Muhasebe");
    form->Show();
    return form;
}
// The row of a Firebird job (BLKODU Id, login SYSDBA) of name Adi from Kaynak into Hedef, Values over it.
QVariantMap firebirdJobRow(qint64 Id, const QString& Adi, const QString& Kaynak, const QString& Hedef,
                           const QVariantMap& Values = {});
// The messages a child shows, as it writes them for the test (each ended by the record separator U+001E) and back.
QByteArray shownMessages(const QStringList& Texts);
QStringList shownMessages(const QByteArray& Written);
// What a restore tool tells before its question when nothing proves the files whole (no SHA256SUMS beside them).
QString unprovenNotice(const QStringList& Files);
// The refusals of a backup file File that does not match its line in the SHA256SUMS beside it, or that the list
// there does not name.
QString mismatchRefusal(const QString& File);
QString unlistedRefusal(const QString& File);
// Writes the lines of the files Paths (below Folder) into Folder's SHA256SUMS as a run does.
void writeDigestList(const QString& Folder, const QStringList& Paths);

// Fills the target folder and name and clicks "Geri Yükle".
void restoreInto(TRestoreToolForm& Form, const QString& Folder, const QString& Name);
// restoreInto with both questions ("Geri yükleme yapılsın mı?", "Hedef dosya mevcut silinsin mi?") answered
// yes; the messages shown.
QStringList restoreAnsweringYes(TRestoreToolForm& Form, const QString& Folder, const QString& Name);

// Restores with Form into Folder under the names of targets nothing can replace, every question answered yes: a
// link to nothing ("kayip", made by the caller, pointing at Real + "/yok.fdb"), a link to the folder Real +
// "/klasor.fdb" ("klasorbag") and a folder ("dizin"), both made here. Each is refused, naming it, before any question.
void expectUnreplaceableTargetsRefused(TRestoreToolForm& Form, const QString& Folder, const QString& Real);

// isql-fb attached to a database, as another program holds it, until the object goes. With Account it runs as
// that account (started through setpriv; the test runs as root) with its engine's lock files in LockFolder.
class HeldByIsql {
public:
    explicit HeldByIsql(const QString& Database, const QString& Account = QString(), const QString& LockFolder = QString());
    ~HeldByIsql();
    HeldByIsql(const HeldByIsql&) = delete;
    HeldByIsql& operator=(const HeldByIsql&) = delete;
    // It answered a query on the database (within 20 s of the start).
    bool attached() const { return FAttached; }
    qint64 pid() const { return FIsql.processId(); }

private:
    QProcess FIsql;
    bool FAttached = false;
};

class RestoreToolTest : public ::testing::Test {
protected:
    RestoreToolTest();
    void SetUp() override;

    // A Firebird job row (BLKODU Id) of name Adi from Kaynak into Hedef, Values over it (after the start,
    // which brings the database's tables up to date).
    void addFirebirdJob(qint64 Id, const QString& Adi, const QString& Kaynak, const QString& Hedef,
                        const QVariantMap& Values = {});
    // Starts the program (its job list open) and asserts it did.
    void startProgram();
    // Runs job Id by the engine's manual run at the moment At; true when it ended with its completion.
    bool runJob(qint64 Id, TDateTime At);
    // The job list as the editor holds it, positioned on job Id.
    std::unique_ptr<TQoIBQuery> jobDataset(qint64 Id);

    TempDir root;
    ApplicationFixture f;
    // The engine's clock (read by the worker, moved by the test while no run is on).
    std::shared_ptr<std::atomic<double>> clock = std::make_shared<std::atomic<double>>(0.0);
};

} // namespace testing_support
