#pragma once
// A MySQL dump that loads into a database of any name. mysqldump writes the source database's name where a dump
// loaded under another name, or on a server without the source, must not have it: in the "ALTER DATABASE `<db>`
// CHARACTER SET ..." statements it puts around routines, triggers and events made under another default, and as
// the qualifier "`<db>`." of what the database's own objects name (a sequence a view reads; what a trigger, routine
// or event body names; every table and column of a view on servers that store views qualified). Any thread.

#include <QString>

namespace engine {

// Overwrites with blanks, in place, each mention of Database in Dump's own statements that ties the dump to it:
//  - the name in the top-level statements "ALTER DATABASE <name> ..." (they then act on the loading database);
//  - "<name>." (quoted or bare, with the blanks around the dot) in CREATE statements where it qualifies a name:
//    always when that name is qualified in turn or called ("`db`.`t`.`c`", "`db`.`f`("), and before a plain
//    name ("`db`.`t`") when the statement uses Database's name for nothing else (a table, alias, column or
//    account of that name: "`db`.`c`" could then be the column c of that table, and stays).
// Text in string literals and comments stays, and so does every statement that is no CREATE or ALTER DATABASE
// (the rows: a value holding "`db`.`t`" keeps every byte). Statements are split as the mysql client splits them
// (DELIMITER lines, quotes, comments), strings read by the sql_mode the dump sets before each object
// (NO_BACKSLASH_ESCAPES, ANSI_QUOTES). The file keeps its length; it is read once, front to back, through the
// page cache, and only the blanks are written. Returns 0, or the system's error number.
int UnnameDumpDatabase(const QString& Dump, const QString& Database);

} // namespace engine
