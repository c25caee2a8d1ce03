#pragma once
// TStr: one text value with chainable text operations. This is the part the helper unit's own code
// needs (splitting on a string separator); not thread-safe.

#include <QString>
#include <QStringList>

class TStringList;

class TStr {
public:
    explicit TStr(const QString& S = {}) { SetValue(S); }

    QString Value() const { return FValue; }
    // Stores the text and puts the cursor on its first character (position 0 for an empty text).
    void SetValue(const QString& S);
    int Size() const { return int(FValue.size()); }
    int Position() const { return FPosition; }
    QChar C() const { return FChar; }

    // Clears List and fills it with the parts of the text between occurrences of Sep (each trimmed when
    // AllowTrim; empty ones only when AllowEmptyString), then the untrimmed rest when it is not empty.
    TStr& ToStrings(const QString& Sep, TStringList& List, bool AllowEmptyString, bool AllowTrim);
    // The parts ToStrings gives with Sep and the two flags, each trimmed again.
    TStr& Split(const QString& Sep, bool AllowEmpty, bool Trim, QStringList& Arr);
    static void Split(const QString& AText, const QString& Sep, bool AllowEmpty, bool Trim, QStringList& Arr);

private:
    QString FValue;
    QChar FChar;
    int FPosition = 0;
};
