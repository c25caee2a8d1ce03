#pragma once
// The running executable's full path, from which the helper unit derives its folders, the default log
// file and the default cache files. Safe from any thread.

#include <QString>

namespace qo {

// The injected path when one is set, else the application's file path (or /proc/self/exe without an
// application object).
QString executablePath();
// Replaces the path for everything that derives from it later (tests and embedding programs); an empty
// path restores the real one. Folder values already computed are recomputed.
void setExecutablePath(const QString& Path);
// Increases with every setExecutablePath; lets derived values notice a change.
int executablePathGeneration();

} // namespace qo
