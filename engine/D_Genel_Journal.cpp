// The start-up clean-up of a backup run that never ended: what its journal says it made goes, and the job's
// history shows the interrupted run.

#include "D_Genel.h"

#include "DataSet.h"
#include "Exceptions.h"
#include "Field.h"
#include "Genel.h"
#include "IBDatabase.h"
#include "QoGenelSql.h"
#include "QoIBQuery.h"
#include "RunJournal.h"
#include "RunRemoval.h"
#include "SysUtils.h"

#include <QFile>

namespace {

const QString kInterrupted = QStringLiteral("Yedekleme yarıda kaldı; bıraktığı dosyalar silindi.");

// Sets the journal aside and says why in the debug channel.
void setAside(const QString& File, const QString& Why)
{
    const QString name = engine::SetRunJournalAside(File);
    DebugLog(QStringLiteral("Yedekleme : yedekleme günlüğü izlenmedi (") + Why + QStringLiteral("); ") +
             (name.isEmpty() ? QStringLiteral("kenara alınamadı: ") + File : QStringLiteral("kenara alındı: ") + name));
}

} // namespace

void TD_Genel::RemoveInterruptedRun()
{
    const QString file = RunJournalFile();
    const engine::RunJournalContents journal = engine::ReadRunJournal(file);
    switch (journal.state) {
    case engine::RunJournalContents::State::Absent:
        return;
    case engine::RunJournalContents::State::Ended:
        QFile::remove(file);
        return;
    case engine::RunJournalContents::State::Damaged:
        setAside(file, journal.problem);
        return;
    case engine::RunJournalContents::State::Open:
        break;
    }
    try {
        // The job's targets as the local database holds them: a journal never widens what may be removed.
        TQoIBQuery job;
        job.SetDatabase(ThreadYedek_DB);
        job.SetTransaction(ThreadYedek_Tr);
        {
            db::FirebirdGuard guard(*ThreadYedek_DB);
            qo::SQLCalistirIB2(&job, QStringLiteral("SELECT * FROM YEDEK WHERE BLKODU=") +
                                         QString::number(journal.header.job));
            job.FetchAll();
        }
        if (job.IsEmpty()) {
            setAside(file, QStringLiteral("iş bulunamadı: ") + journal.header.name);
            return;
        }
        const QStringList targets = engine::CanonicalTargets(
            {Trim(job.FieldByName(QStringLiteral("HEDEF"))->AsString()), job.FieldByName(QStringLiteral("HEDEF2"))->AsString()});
        if (!engine::RunRecordsInTargets(journal.records, targets)) {
            setAside(file, QStringLiteral("hedeflerin dışında bir yol: ") + journal.header.name);
            return;
        }
        const QStringList removed = engine::RemoveRunRecords(journal.records, targets, journal.completed);
        for (const QString& path : removed)
            DebugLog(QStringLiteral("Yedekleme : yarıda kalan yedeklemeden silindi (") + journal.header.name +
                     QStringLiteral(") : ") + path);
        WriteHistory(job, kInterrupted, 2, journal.header.manual);
    } catch (const std::exception& e) {
        DebugLog(QStringLiteral("Yedekleme : ") + ExceptionMessage(e));
        setAside(file, ExceptionMessage(e));
        return;
    }
    // A last line cut short announced nothing that was made; the file is kept for a look all the same.
    if (!journal.problem.isEmpty())
        setAside(file, journal.problem);
    else
        QFile::remove(file);
}
