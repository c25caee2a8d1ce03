#include "Classes.h"

#include "AtomicFile.h"
#include "Exceptions.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>

void RaiseListIndexError(int Index)
{
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

TStringList::TStringList(std::initializer_list<QString> items)
{
    for (const QString& s : items)
        FItems.push_back({s, nullptr});
}

TStringList::TStringList(const TStringList& other)
{
    Assign(other);
}

TStringList& TStringList::operator=(const TStringList& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

void TStringList::Changed()
{
    if (FUpdateCount == 0 && OnChange)
        OnChange(nullptr);
}

void TStringList::Changing()
{
    if (FUpdateCount == 0 && OnChanging)
        OnChanging(nullptr);
}

void TStringList::BeginUpdate()
{
    if (FUpdateCount == 0)
        Changing();
    ++FUpdateCount;
}

void TStringList::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void TStringList::checkIndex(int Index, int Max) const
{
    if (Index < 0 || Index > Max)
        RaiseListIndexError(Index);
}

void TStringList::insertItem(int Index, const QString& S, void* AObject)
{
    Changing();
    FItems.insert(FItems.begin() + Index, Item{S, AObject});
    Changed();
}

int TStringList::Add(const QString& S)
{
    return AddObject(S, nullptr);
}

int TStringList::AddObject(const QString& S, void* AObject)
{
    int index;
    if (!FSorted) {
        index = Count();
    } else if (Find(S, index)) {
        switch (FDuplicates) {
        case dupIgnore: return index;
        case dupError: throw EStringListError(QStringLiteral("String list does not allow duplicates"));
        case dupAccept: break;
        }
    }
    insertItem(index, S, AObject);
    return index;
}

void TStringList::AddStrings(const TStringList& Strings)
{
    BeginUpdate();
    for (int i = 0; i < Strings.Count(); ++i)
        AddObject(Strings.FItems[i].S, Strings.FItems[i].Object);
    EndUpdate();
}

void TStringList::AddStrings(const QStringList& Strings)
{
    BeginUpdate();
    for (const QString& s : Strings)
        Add(s);
    EndUpdate();
}

int TStringList::AddPair(const QString& Name, const QString& Value)
{
    return Add(Name + FNameValueSeparator + Value);
}

void TStringList::Assign(const TStringList& Source)
{
    if (&Source == this)
        return;
    BeginUpdate();
    FItems = Source.FItems;
    FDelimiter = Source.FDelimiter;
    FQuoteChar = Source.FQuoteChar;
    FStrictDelimiter = Source.FStrictDelimiter;
    FNameValueSeparator = Source.FNameValueSeparator;
    FLineBreak = Source.FLineBreak;
    FWriteBOM = Source.FWriteBOM;
    FCaseSensitive = Source.FCaseSensitive;
    FDuplicates = Source.FDuplicates;
    FSorted = Source.FSorted;
    EndUpdate();
}

void TStringList::Clear()
{
    if (FItems.empty())
        return;
    Changing();
    FItems.clear();
    Changed();
}

void TStringList::Delete(int Index)
{
    checkIndex(Index, Count() - 1);
    Changing();
    FItems.erase(FItems.begin() + Index);
    Changed();
}

void TStringList::Insert(int Index, const QString& S)
{
    InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(int Index, const QString& S, void* AObject)
{
    if (FSorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
    checkIndex(Index, Count());
    insertItem(Index, S, AObject);
}

void TStringList::Exchange(int Index1, int Index2)
{
    checkIndex(Index1, Count() - 1);
    checkIndex(Index2, Count() - 1);
    Changing();
    std::swap(FItems[Index1], FItems[Index2]);
    Changed();
}

void TStringList::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    checkIndex(CurIndex, Count() - 1);
    checkIndex(NewIndex, Count() - 1);
    BeginUpdate();
    Item it = FItems[CurIndex];
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, it);
    EndUpdate();
}

QString TStringList::Strings(int Index) const
{
    checkIndex(Index, Count() - 1);
    return FItems[Index].S;
}

void TStringList::Put(int Index, const QString& S)
{
    if (FSorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
    checkIndex(Index, Count() - 1);
    Changing();
    FItems[Index].S = S;
    Changed();
}

void* TStringList::Objects(int Index) const
{
    checkIndex(Index, Count() - 1);
    return FItems[Index].Object;
}

void TStringList::PutObject(int Index, void* AObject)
{
    checkIndex(Index, Count() - 1);
    Changing();
    FItems[Index].Object = AObject;
    Changed();
}

int TStringList::CompareStrings(const QString& S1, const QString& S2) const
{
    return QString::compare(S1, S2, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

int TStringList::IndexOf(const QString& S) const
{
    if (FSorted) {
        int index;
        return Find(S, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(FItems[i].S, S) == 0)
            return i;
    return -1;
}

int TStringList::IndexOfObject(void* AObject) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[i].Object == AObject)
            return i;
    return -1;
}

bool TStringList::Find(const QString& S, int& Index) const
{
    bool found = false;
    int l = 0;
    int h = Count() - 1;
    while (l <= h) {
        int i = (l + h) / 2;
        int c = CompareStrings(FItems[i].S, S);
        if (c < 0) {
            l = i + 1;
        } else {
            h = i - 1;
            if (c == 0) {
                found = true;
                if (FDuplicates != dupAccept)
                    l = i;
            }
        }
    }
    Index = l;
    return found;
}

void TStringList::Sort()
{
    CustomSort([](const TStringList& list, int a, int b) {
        return list.CompareStrings(list.FItems[a].S, list.FItems[b].S);
    });
}

void TStringList::CustomSort(const TCompareFunc& Compare)
{
    if (Count() < 2)
        return;
    Changing();
    // Sort a permutation so that the compare function sees the list's own indices.
    std::vector<int> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(FItems.size());
    for (int i : order)
        sorted.push_back(FItems[i]);
    FItems.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    if (Value)
        Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (FCaseSensitive == Value)
        return;
    FCaseSensitive = Value;
    if (FSorted)
        Sort();
}

void TStringList::SetCapacity(int Value)
{
    if (Value > Count())
        FItems.reserve(Value);
}

int TStringList::IndexOfName(const QString& Name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& s = FItems[i].S;
        int p = s.indexOf(FNameValueSeparator);
        if (p >= 0 && CompareStrings(s.left(p), Name) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Names(int Index) const
{
    QString s = Strings(Index);
    int p = s.indexOf(FNameValueSeparator);
    return p >= 0 ? s.left(p) : QString();
}

QString TStringList::ValueFromIndex(int Index) const
{
    QString s = Strings(Index);
    int p = s.indexOf(FNameValueSeparator);
    return p >= 0 ? s.mid(p + 1) : QString();
}

void TStringList::SetValueFromIndex(int Index, const QString& Value)
{
    if (Value.isEmpty()) {
        Delete(Index);
        return;
    }
    if (Index < 0)
        Index = Add(QString());
    Put(Index, Names(Index) + FNameValueSeparator + Value);
}

QString TStringList::Values(const QString& Name) const
{
    int i = IndexOfName(Name);
    return i >= 0 ? FItems[i].S.mid(FItems[i].S.indexOf(FNameValueSeparator) + 1) : QString();
}

void TStringList::SetValue(const QString& Name, const QString& Value)
{
    int i = IndexOfName(Name);
    if (!Value.isEmpty()) {
        if (i < 0)
            i = Add(QString());
        Put(i, Name + FNameValueSeparator + Value);
    } else if (i >= 0) {
        Delete(i);
    }
}

QString TStringList::Text() const
{
    QString out;
    qsizetype size = 0;
    for (const Item& it : FItems)
        size += it.S.size() + FLineBreak.size();
    out.reserve(size);
    for (const Item& it : FItems) {
        out += it.S;
        out += FLineBreak;
    }
    return out;
}

void TStringList::SetText(const QString& Value)
{
    BeginUpdate();
    Clear();
    const QChar* p = Value.constData();
    const QChar* end = p + Value.size();
    while (p < end) {
        const QChar* start = p;
        while (p < end && *p != u'\r' && *p != u'\n')
            ++p;
        Add(QString(start, p - start));
        if (p < end && *p == u'\r')
            ++p;
        if (p < end && *p == u'\n')
            ++p;
    }
    EndUpdate();
}

QString TStringList::delimitedText(QChar delimiter, QChar quote, bool strict) const
{
    if (Count() == 1 && FItems[0].S.isEmpty())
        return QString(quote) + quote;
    QString result;
    for (int i = 0; i < Count(); ++i) {
        const QString& s = FItems[i].S;
        bool needsQuote = false;
        for (QChar c : s) {
            if (c == QChar(0) || c == quote || c == delimiter || (!strict && c.unicode() >= 1 && c.unicode() <= 32)) {
                needsQuote = true;
                break;
            }
        }
        if (needsQuote) {
            QString q = s;
            q.replace(quote, QString(quote) + quote);
            result += quote + q + quote;
        } else {
            result += s;
        }
        if (i < Count() - 1)
            result += delimiter;
    }
    return result;
}

void TStringList::setDelimitedText(const QString& Value, QChar delimiter, QChar quote, bool strict)
{
    BeginUpdate();
    Clear();
    // A NUL character ends the text: the comma and delimited text of the runtime these lists follow stop
    // reading at it, inside a quoted item too, and nothing after it is read. (Text, Values and the file forms
    // keep a NUL as a character.) Every round below then takes at least one character: a quoted item its
    // opening quote; an unquoted item stops only at the delimiter, which is taken, or (without
    // StrictDelimiter) at a blank, which is skipped.
    const qsizetype nul = Value.indexOf(QChar(u'\0'));
    const qsizetype n = nul < 0 ? Value.size() : nul;
    auto blank = [&](qsizetype i) { return i < n && Value[i].unicode() >= 1 && Value[i].unicode() <= 32; };
    qsizetype p = 0;
    if (!strict)
        while (blank(p))
            ++p;
    while (p < n) {
        QString s;
        if (Value[p] == quote) {
            // A quoted item: doubled quotes stand for one; an unclosed quote takes the rest.
            ++p;
            while (p < n) {
                if (Value[p] == quote) {
                    if (p + 1 < n && Value[p + 1] == quote) {
                        s += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += Value[p++];
            }
        } else {
            qsizetype start = p;
            while (p < n && (strict || Value[p].unicode() > 32) && Value[p] != delimiter)
                ++p;
            s = Value.mid(start, p - start);
        }
        Add(s);
        if (!strict)
            while (blank(p))
                ++p;
        if (p < n && Value[p] == delimiter) {
            if (p + 1 == n)
                Add(QString());
            do {
                ++p;
            } while (!strict && blank(p));
        }
    }
    EndUpdate();
}

QString TStringList::CommaText() const
{
    return delimitedText(u',', u'"', false);
}

void TStringList::SetCommaText(const QString& Value)
{
    setDelimitedText(Value, u',', u'"', false);
}

QString TStringList::DelimitedText() const
{
    return delimitedText(FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStringList::SetDelimitedText(const QString& Value)
{
    setDelimitedText(Value, FDelimiter, FQuoteChar, FStrictDelimiter);
}

QStringList TStringList::ToStringList() const
{
    QStringList out;
    out.reserve(Count());
    for (const Item& it : FItems)
        out.append(it.S);
    return out;
}

void TStringList::LoadFromFile(const QString& FileName, TEncoding Encoding)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    LoadFromStream(f, Encoding);
}

void TStringList::LoadFromStream(QIODevice& Stream, TEncoding Encoding)
{
    QByteArray bytes = Stream.readAll();
    SetText(rtl::decodeText(bytes, Encoding, &FEncoding));
}

void TStringList::SaveToFile(const QString& FileName, TEncoding Encoding) const
{
    rtl::saveFileAtomically(FileName, [&](QIODevice& File) { SaveToStream(File, Encoding); });
}

void TStringList::SaveToStream(QIODevice& Stream, TEncoding Encoding) const
{
    QByteArray bytes = rtl::encodeText(Text(), Encoding, FWriteBOM);
    if (Stream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error. %1").arg(Stream.errorString()));
}

bool TStringList::Equals(const TStringList& Other) const
{
    if (Count() != Other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (FItems[i].S != Other.FItems[i].S)
            return false;
    return true;
}
