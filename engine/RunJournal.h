#pragma once
// The run journal: what a backup run is about to create in its targets, made durable on disk before each thing
// is created, so that a run that never ends (the process killed, the power lost) can be undone at the next
// start. One file in the program's data folder holds the journal of the job being run; a run that ends clears
// it. The same records drive what a failed run removes (RunRemoval.h).
//
// The file is a series of lines, each "<check> <JSON object>\n", where check is the first 16 hex digits of the
// SHA-256 of the JSON text: the first line names the run, every further line one record. A line is appended
// and flushed to the disk (fdatasync) before the caller creates what it announces, so a line that a crash cut
// short announced nothing that exists.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace engine {

// One thing a run creates in a target, or a place where it makes temporary files.
struct RunRecord {
    enum class Kind {
        Folder,      // a folder: made by the run (Created; removed whole), or one that stood there (not removed)
        File,        // a file made by the run where nothing stood
        Prefixed,    // the files in Path whose names begin with Prefix: temporary files (the zip writer's, a
                     // copy's), or the parts of an archive that a helper program writes
    };
    Kind kind = Kind::Folder;
    QString path;         // absolute and clean; Prefixed: the folder the files lie in
    QString root;         // the canonical path of the folder that held path when it was recorded (Prefixed: the
                          // canonical path of the folder itself)
    int target = 1;       // 1: the first target; 2: the second
    bool created = false; // Folder: the run makes it
    QString prefix;       // Prefixed: the names begin with this
    QStringList spare;    // Prefixed: names of that form that stood there before: never the run's
    bool temporary = true; // Prefixed: the files are never a result (they go even when the run had completed)

    bool operator==(const RunRecord&) const = default;
};

// Which run a journal belongs to.
struct RunJournalHeader {
    qint64 job = 0;      // YEDEK.BLKODU
    QString name;        // ADI, for the debug channel
    bool manual = false; // the user asked for the run: an interrupted one sends no notification
};

// A journal as read back from its file.
struct RunJournalContents {
    enum class State {
        Absent,  // no file
        Ended,   // the run ended (its file outlived the end only by a lost unlink): nothing to do
        Open,    // an interrupted run: header and records are trustworthy
        Damaged, // the file cannot be trusted (Problem says why): nothing in it may be followed
    };
    State state = State::Absent;
    RunJournalHeader header;
    QList<RunRecord> records;
    bool completed = false; // the run had made its first target's result complete
    // Open: a last line cut short (a crash while it was written; it announced nothing); Damaged: the reason.
    QString problem;
};

// Reads the journal file. Never raises; a file that cannot be read counts as Damaged.
RunJournalContents ReadRunJournal(const QString& File);
// Renames the journal file aside ("<file>.bozuk-<yyyyMMdd-hhmmss>", a counter added when that is taken) so that
// it is neither followed nor lost; the new name, or the empty text when the rename failed.
QString SetRunJournalAside(const QString& File);

// Writes the journal of one run. Not thread-safe: the worker that runs the job uses it alone.
class RunJournalWriter {
public:
    // Nothing is written before the first record.
    RunJournalWriter(QString File, RunJournalHeader Header);
    ~RunJournalWriter(); // closes the file as it stands (a run that did not end() stays interrupted)
    RunJournalWriter(const RunJournalWriter&) = delete;
    RunJournalWriter& operator=(const RunJournalWriter&) = delete;

    // Appends Record and waits until it is on the disk (the first call creates the file, mode 0600, with the
    // header, and makes its name durable too). Raises EInOutError when it cannot: then the caller must not
    // create what the record announces.
    void add(const RunRecord& Record);
    // Records that the first target's result is complete: from now on an interrupted run keeps it. Nothing
    // when no record was written yet. Raises EInOutError as add does.
    void complete();
    // The run has ended: an end line is made durable, then the file is removed. Never raises (failures go to
    // the debug channel). Nothing when no record was written.
    void end();

    const QString& file() const { return FFile; }
    bool started() const { return FFd >= 0; }

private:
    void append(const QByteArray& Json);
    QString FFile;
    RunJournalHeader FHeader;
    int FFd = -1;
};

// The text of a journal line for Json (a compact JSON object), with its check and the line break. For tests
// that write journals of their own.
QByteArray RunJournalLine(const QByteArray& Json);

} // namespace engine
