#pragma once
// Where the local database file comes from. The program ships its database as a file of its own beside the
// executable ("Template/KORVANIS.FDB" in the program folder) and never opens that file: the database the
// program works on lives in the data folder, and a data folder without one gets a copy of the delivered file.

#include <QString>

namespace engine {

// The delivered database: "Template/KORVANIS.FDB" in the program folder (the folder of
// qo::executablePath()). Any thread.
QString DeliveredDatabaseFile();

// Makes sure DatabaseFile exists: when it is absent, copies Delivered there, creating its folder with the
// missing parents. The copy is written under a temporary name in the same folder and renamed into place,
// so a failed copy leaves no half file; it gets mode 0600. An existing DatabaseFile is never touched.
// Returns true when DatabaseFile exists afterwards; false when it is absent and could not be copied (the
// reason goes to the debug channel; connecting then reports the missing file as usual).
// Call it before the first connection to DatabaseFile. Any thread; never throws.
bool ProvideLocalDatabase(const QString& DatabaseFile, const QString& Delivered = DeliveredDatabaseFile());

} // namespace engine
