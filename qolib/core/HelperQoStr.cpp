#include "HelperQoStr.h"

#include "Classes.h"
#include "SysUtils.h"

void TStr::SetValue(const QString& S)
{
    FValue = S;
    FPosition = FValue.isEmpty() ? 0 : 1;
    FChar = FValue.isEmpty() ? QChar() : FValue[0];
}

TStr& TStr::ToStrings(const QString& Sep, TStringList& List, bool AllowEmptyString, bool AllowTrim)
{
    List.BeginUpdate();
    List.Clear();
    QString rest = FValue;
    qsizetype p;
    while (!Sep.isEmpty() && (p = rest.indexOf(Sep)) >= 0) {
        QString part = rest.left(p);
        if (AllowTrim)
            part = Trim(part);
        if (!part.isEmpty() || AllowEmptyString)
            List.Add(part);
        rest.remove(0, p + Sep.size());
    }
    if (!rest.isEmpty())
        List.Add(rest);
    List.EndUpdate();
    return *this;
}

TStr& TStr::Split(const QString& Sep, bool AllowEmpty, bool Trim, QStringList& Arr)
{
    TStringList list;
    ToStrings(Sep, list, AllowEmpty, Trim);
    Arr.clear();
    for (int i = 0; i < list.Count(); ++i)
        Arr.append(::Trim(list[i]));
    return *this;
}

void TStr::Split(const QString& AText, const QString& Sep, bool AllowEmpty, bool Trim, QStringList& Arr)
{
    TStr(AText).Split(Sep, AllowEmpty, Trim, Arr);
}
