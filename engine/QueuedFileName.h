#pragma once
// The names of backup files as the local database keeps them (the upload queue, the files a run still owes its
// server). The database holds Windows-1254 text only; a file may be named in any script ("Склад.fbk"). Such a
// name is kept in a form the database holds, and read back exactly. Pure functions; any thread.

#include <QString>

namespace engine {

// Name as the database keeps it: Name itself when Windows-1254 holds every character and it does not begin
// with "%"; otherwise "%" followed by Name with "%" and every character beyond Windows-1254 written as "%XX"
// per byte of its UTF-8 form ("%/yedek/%D0%A1%D0%BA%D0%BB%D0%B0%D0%B4.fbk").
QString StoredFileName(const QString& Name);

// The name StoredFileName kept as Stored; a text not beginning with "%" is the name itself (so are the rows of
// older versions).
QString RealFileName(const QString& Stored);

} // namespace engine
