#pragma once
// Where the local database file comes from. The program ships its database as a file of its own beside the
// executable ("Template/KORVANIS.FDB" in the program folder) and never opens that file: the database the
// program works on lives in the data folder, where the install puts a copy of the delivered file.

#include <QString>

namespace engine {

// The delivered database: "Template/KORVANIS.FDB" in the program folder (the folder of
// qo::executablePath()). Any thread.
QString DeliveredDatabaseFile();

} // namespace engine
