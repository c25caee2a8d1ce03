#pragma once
// TJvMultiStringHolder: named string lists kept in their order, as a form holds its scripts (the main
// form's update scripts, see UpdateDatabase in Genel.h). Not thread-safe.

#include "Classes.h"

#include <QString>
#include <vector>

class TJvMultiStringHolder {
public:
    int Count() const { return int(FItems.size()); }
    // Appends a list under Name (names are looked up without regard to case; the first one wins).
    TStringList& Add(const QString& Name, const QStringList& Lines = {});
    // Raise EListError outside 0..Count-1.
    QString Names(int Index) const;
    const TStringList& Strings(int Index) const;
    TStringList& Strings(int Index);
    // The list of that name; raises EStringListError "Item 'X' not found" when there is none.
    TStringList& StringsByName(const QString& Name);
    int IndexOfName(const QString& Name) const;
    void Clear() { FItems.clear(); }

private:
    struct Item {
        QString Name;
        TStringList Lines;
    };
    const Item& item(int Index) const;
    std::vector<Item> FItems;
};
