#pragma once
// Unit QoIBQuery: TQoIBQuery, the Firebird query through which the program reads its local database.
// Before every open it removes the marked spans of its SQL text ("#001...#001" to "#004...#004", see
// StripMarkedSpans; the query's SQL then holds the result) and, while a file "sqldebug.txt" stands
// beside the executable, writes the SQL and its parameter values to "sqlquery.txt" there. Parameter
// values are never changed: a marker inside user data stays data.

#include "IBQuery.h"

#include <QString>

class TQoIBQuery : public TIBQuery {
    Q_OBJECT
public:
    // Puts the own steps into the BeforeOpen and AfterOpen slots; each calls the handler that was in its
    // slot before. A handler assigned to either slot later takes the place of the own step (then neither
    // stripping nor dump happens).
    Q_INVOKABLE explicit TQoIBQuery(QObject* AOwner = nullptr);

    // Strips the SQL text, writes the dump when "sqldebug.txt" exists (the test is made at every open;
    // failures to write are ignored), then calls the remembered BeforeOpen handler.
    void DoQueryBeforeOpen(TDataSet* DataSet);
    // Calls the remembered AfterOpen handler.
    void DoQueryAfterOpen(TDataSet* DataSet);

private:
    void WriteSqlDump();

    TDataSetNotifyEvent FOldBeforeOpen;
    TDataSetNotifyEvent FOldAfterOpen;
};

// S with marked spans removed: for each marker "#001", "#002", "#003", "#004" in turn, the first
// occurrence and the next one after it are cut out together with what lies between them, from the
// front, until no pair is left; an unpaired marker and what follows it stay, and nothing else changes
// (no blanks are added or removed). "#005" is no marker here. Pure; never loops for ever.
QString StripMarkedSpans(const QString& S);
