#pragma once
// Copies of the local database that the build delivers, for tests.

#include "FirebirdFixture.h" // insertRow, copyWithoutForcedWrites

#include <QString>
#include <QStringList>

class TD_Genel;
class TJvMultiStringHolder;

namespace engine {
class IApplicationView;
}

namespace testing_support {

class TempDir;

// A copy of the delivered KORVANIS.FDB in Dir (mode 0600, no forced writes); returns its path.
QString deliveredCopy(const TempDir& Dir);
// Connects a data module's user-interface connection to File, as the main form does on WM_CONNECTDB,
// runs UpdateDatabase with Holder and closes the connection again.
void connectAndUpdate(const QString& File, const TJvMultiStringHolder& Holder);
// A copy of the delivered file brought to the current schema by all update scripts.
QString updatedCopy(const TempDir& Dir);
// Connects the module's three local-database connections to File, as the main form does on WM_CONNECTDB.
void connectModule(TD_Genel& Module, const QString& File);
// Sets a data module up as a child process of a test runs it: reporting to View, the clock standing at Now (a
// TDateTime), pauses that return at once, connected to File.
void startChildModule(TD_Genel& Module, engine::IApplicationView& View, double Now, const QString& File);
// Runs job Id of the module's (connected) job list through Yedekle, as the worker does, then stops the module;
// false when there is no such job.
bool runJobAndStop(TD_Genel& Module, qint64 Id);
// The same for the jobs Ids (their keys as text), one after another, the job list read afresh for each.
bool runJobsAndStop(TD_Genel& Module, const QStringList& Ids);

} // namespace testing_support
