#pragma once
// What may be removed of a run's work: the one rule that a failed run (the engine's failure path) and an
// interrupted run (the start-up clean-up of the run journal) follow alike.

#include "RunJournal.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace engine {

enum class RemovalAction {
    Keep,       // not this run's, not there, not where it was recorded, or outside the job's targets
    RemoveTree, // a folder the run made, still a real folder (not a symlink put in its place): it goes whole
    RemoveFile, // a file the run made (a symlink is removed itself, never what it points to)
};

// Decides, on the file system as it stands, what may be removed for one record of a run (a Prefixed record
// is decided per file: pass a File record for each). TargetRoots are the canonical paths of the job's targets
// (empty entries are ignored). A record is followed only when its root lies in one of them (or is one), and the
// folder holding its path, read now without following a symlink at the last step, is still that root. A Folder
// that stood there before the run (created false) is never removed. Any thread; never raises.
RemovalAction RemovalOf(const RunRecord& Record, const QStringList& TargetRoots);

// Removes what Records say a run made, newest first, by RemovalOf; a Prefixed record removes the files of its
// folder whose names begin with the prefix, except the spare ones. KeepFirstTarget keeps what the records of the
// first target name (the run had completed it), except temporary files, which go in every case. Returns the paths
// removed; what could not be removed goes to the debug channel. Never raises.
QStringList RemoveRunRecords(const QList<RunRecord>& Records, const QStringList& TargetRoots, bool KeepFirstTarget);

// Whether every record's root lies in one of TargetRoots (or is one): the engine records nothing else, so a
// journal that names another place was not written by it as it stands.
bool RunRecordsInTargets(const QList<RunRecord>& Records, const QStringList& TargetRoots);

// The canonical paths of the existing target folders among Targets (the empty text for one that is empty or
// does not exist).
QStringList CanonicalTargets(const QStringList& Targets);

} // namespace engine
