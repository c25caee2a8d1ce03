#pragma once
// The number of documents attached to a record, for the document icons of the general component.

#include <QString>

class QObject;

// Runs "SELECT COUNT(*) FROM DOSYA WHERE BAGKODU=<BagKodu as a literal>" on the document component's AnyDAC
// connection and returns the count (0 when the query gives no row). Component is a TADConnection itself or
// an object publishing a property "Connection" that holds one; anything else (nullptr included) raises
// EInvalidArgument naming the class. Database errors pass on. The connection's thread rules apply.
int DosyaSayisiAl(QObject* Component, const QString& BagKodu);
