#pragma once
// TIBQuery: a Firebird dataset with one SQL text and its parameters (":NAME"). Open runs a SELECT (or
// an EXECUTE PROCEDURE with outputs) and buffers every row; ExecSQL runs any other statement. Edit,
// Insert and Delete write through statements made from the key fields, and GeneratorField fills a key
// from a generator; everything else is TIBCustomDataSet's (IBCustomDataSet.h).

#include "IBCustomDataSet.h"

class TIBQuery : public TIBCustomDataSet {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TIBQuery(QObject* AOwner = nullptr) : TIBCustomDataSet(AOwner) {}
    // The statement text, one line per item; Params follow it.
    TStringList& SQL() { return SelectText(); }
};
