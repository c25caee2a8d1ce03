#pragma once
// TStringList: an ordered list of strings with optional object pointers and the text forms the
// program's files and protocols use (Text with CR LF, name=value lines, comma and delimited text).
// Not thread-safe; see TThreadStringList for a locked wrapper.

#include "Encoding.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QIODevice;
class QObject;

using TNotifyEvent = std::function<void(QObject* Sender)>;

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    using TCompareFunc = std::function<int(const TStringList& list, int index1, int index2)>;

    TStringList() = default;
    TStringList(std::initializer_list<QString> items);
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);
    virtual ~TStringList() = default;

    // --- items ---
    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    // Appends S (in a sorted list: inserts at its place, honouring Duplicates); returns its index.
    int Add(const QString& S);
    int AddObject(const QString& S, void* AObject);
    void AddStrings(const TStringList& Strings);
    void AddStrings(const QStringList& Strings);
    // Adds "Name=Value".
    int AddPair(const QString& Name, const QString& Value);
    // Copies items, objects and the text settings of Source.
    void Assign(const TStringList& Source);
    void Clear();
    // Raises EStringListError "List index out of bounds (n)" outside 0..Count-1 (Insert: 0..Count).
    void Delete(int Index);
    void Insert(int Index, const QString& S);
    void InsertObject(int Index, const QString& S, void* AObject);
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    QString Strings(int Index) const;
    QString operator[](int Index) const { return Strings(Index); }
    void Put(int Index, const QString& S);
    void* Objects(int Index) const;
    void PutObject(int Index, void* AObject);
    QString First() const { return Strings(0); }
    QString Last() const { return Strings(Count() - 1); }

    // --- searching ---
    // Position of the first string equal to S under CompareStrings (binary search when sorted), -1 if none.
    virtual int IndexOf(const QString& S) const;
    int IndexOfObject(void* AObject) const;
    // Binary search; meaningful on sorted content. Index receives the found or insertion position.
    bool Find(const QString& S, int& Index) const;
    // Compares two strings by the list's rule: case-blind (Unicode simple folding) unless CaseSensitive.
    int CompareStrings(const QString& S1, const QString& S2) const;
    void Sort();
    void CustomSort(const TCompareFunc& Compare);

    // --- name=value lines ---
    int IndexOfName(const QString& Name) const;
    QString Names(int Index) const;
    QString ValueFromIndex(int Index) const;
    void SetValueFromIndex(int Index, const QString& Value);
    QString Values(const QString& Name) const;
    // An empty Value deletes the line; otherwise replaces or appends "Name=Value".
    void SetValue(const QString& Name, const QString& Value);

    // --- text forms ---
    // Every string followed by LineBreak (CR LF), joined.
    QString Text() const;
    // Replaces the content by the lines of Value (split at CR LF, LF or CR). A NUL character is a character
    // of its line here, as in Values and the file forms.
    void SetText(const QString& Value);
    // Items joined by "," (DelimitedText: Delimiter), an item quoted when it holds the quote character, the
    // delimiter, a NUL or (without StrictDelimiter) a character up to U+0020.
    QString CommaText() const;
    // Replaces the content by the items of Value. A NUL character ends the text (nothing after it is read),
    // so an item written with a NUL reads back cut there.
    void SetCommaText(const QString& Value);
    QString DelimitedText() const;
    void SetDelimitedText(const QString& Value);
    QStringList ToStringList() const;

    // --- files and streams ---
    // Reads the file: a byte-order mark decides the encoding, otherwise Encoding (default Windows-1254).
    // Raises EFOpenError when the file cannot be read. Reads through LoadFromStream.
    virtual void LoadFromFile(const QString& FileName, TEncoding Encoding = TEncoding::Ansi);
    virtual void LoadFromStream(QIODevice& Stream, TEncoding Encoding = TEncoding::Ansi);
    // Writes Text in Encoding (UTF-8 and UTF-16 write their byte-order mark when WriteBOM is on) through
    // SaveToStream, atomically (rtl::saveFileAtomically): a failure raises and leaves the old file whole;
    // an existing file keeps its mode.
    virtual void SaveToFile(const QString& FileName, TEncoding Encoding = TEncoding::Ansi) const;
    virtual void SaveToStream(QIODevice& Stream, TEncoding Encoding = TEncoding::Ansi) const;
    // The encoding detected by the last load.
    TEncoding Encoding() const { return FEncoding; }

    // --- settings ---
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar Value) { FDelimiter = Value; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar Value) { FQuoteChar = Value; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar Value) { FNameValueSeparator = Value; }
    QString LineBreak() const { return FLineBreak; }
    void SetLineBreak(const QString& Value) { FLineBreak = Value; }
    bool WriteBOM() const { return FWriteBOM; }
    void SetWriteBOM(bool Value) { FWriteBOM = Value; }
    int Capacity() const { return int(FItems.capacity()); }
    void SetCapacity(int Value);

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    bool Equals(const TStringList& Other) const;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void Changed();
    virtual void Changing();

private:
    struct Item {
        QString S;
        void* Object = nullptr;
    };
    void checkIndex(int Index, int Max) const;
    void insertItem(int Index, const QString& S, void* AObject);
    QString delimitedText(QChar delimiter, QChar quote, bool strict) const;
    void setDelimitedText(const QString& Value, QChar delimiter, QChar quote, bool strict);

    std::vector<Item> FItems;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
    QChar FDelimiter = u',';
    QChar FQuoteChar = u'"';
    bool FStrictDelimiter = false;
    QChar FNameValueSeparator = u'=';
    QString FLineBreak = QStringLiteral("\r\n");
    bool FWriteBOM = true;
    TEncoding FEncoding = TEncoding::Ansi;
    int FUpdateCount = 0;
};

// Raises EStringListError with the runtime's index message.
[[noreturn]] void RaiseListIndexError(int Index);
