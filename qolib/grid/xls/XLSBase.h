#pragma once
// The base of the spreadsheet file library: its error type with the fixed codes and messages, the
// coordinate checks, the small containers the other units build on (a list of byte strings, stacks), the
// library-wide code page and list separator, and the password verifier of workbook and sheet protection.

#include "Exceptions.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QVariant>
#include <initializer_list>

// The library's error codes; each has a fixed English message (XLSErrorMessage).
enum TXLSErrorCode {
    EXLS_NOERROR,
    EXLS_NOTENOUGHBUFFER,
    EXLS_STREAMNOTFOUND,
    EXLS_BADCELLVALUE,
    EXLS_BADCELLPROPERTY,
    EXLS_BADROWCOL,
    EXLS_BADSHEETNAME,
    EXLS_BADSHEETNAMELENGTH,
    EXLS_BADFORMULA,
    EXLS_BADFORMULAFUNCTION,
    EXLS_FMLASTRINGTOOLONG,
    EXLS_INVALIDNAME,
    EXLS_NOSHEETS,
    EXLS_UNKNOWNFORMULA,
    EXLS_INVALIDLINKTABLE,
    EXLS_INVALIDDRAWING,
    EXLS_INVALIDHLINK
};

// Backs the whole pages inside a buffer with memory now, in one call, instead of one page fault per page when
// it is first written: for large buffers about to be filled. Does nothing where the system cannot.
void PrefaultXlsMemory(void* AData, size_t ABytes);

// The fixed message of a code ("" for EXLS_NOERROR); some hold "%s" for the item they name.
QString XLSErrorMessage(TXLSErrorCode ACode);

// The library's exception: a code and the code's message.
class EXLSError : public Exception {
public:
    // Message: the code's text.
    explicit EXLSError(TXLSErrorCode ACode);
    // Message: the code's text with its "%s" filled from Args (the runtime's Format).
    static EXLSError CreateFmt(TXLSErrorCode ACode, std::initializer_list<QVariant> Args);
    // Message: the code's text, one blank, then Text.
    static EXLSError CreateWithText(TXLSErrorCode ACode, const QString& Text);
    TXLSErrorCode ErrorCode() const noexcept { return FErrorCode; }
    const char* ClassName() const noexcept override { return "EXLSError"; }

private:
    EXLSError(TXLSErrorCode ACode, const QString& Message);
    TXLSErrorCode FErrorCode;
};

// Rows are numbered 0 to 65535, columns 0 to 255.
bool IsValidRow(int Value);
bool IsValidColumn(int Value);

// Raises EListError "List index out of bounds (Index)", the library lists' error for a position outside them.
[[noreturn]] void RaiseXLSListIndexError(int Index);

// A list of byte strings. Strings() outside 0..Count-1 raises EListError.
class TAnsiStringList {
public:
    // Appends S; returns the number of strings afterwards.
    int Add(const QByteArray& S);
    // Removes the string at Index; a position outside the list does nothing.
    void Delete(int Index);
    // The first position holding S byte for byte, or -1.
    int IndexOf(const QByteArray& S) const;
    void Clear() { FList.clear(); }
    int Count() const { return int(FList.size()); }
    const QByteArray& Strings(int Index) const;
    // Sorts the strings as text (decoded with the library code page) by the Turkish collation, letter case
    // counting, whatever the machine's locale: the order is the same on every machine. Equal texts keep
    // their order.
    void Sort();

private:
    QList<QByteArray> FList;
};

// A list of items the list does not own, taken from its end. Pop and Peek on an empty list raise EListError.
template <class T>
class TOrderedList {
public:
    virtual ~TOrderedList() = default;
    int Count() const { return int(FList.size()); }
    bool AtLeast(int ACount) const { return Count() >= ACount; }
    void Push(T* AItem) { PushItem(AItem); }
    // The last item, removed.
    T* Pop() { return PopItem(); }
    // The last item, kept.
    T* Peek() { return PeekItem(); }

protected:
    virtual void PushItem(T* AItem) = 0;
    virtual T* PopItem()
    {
        T* item = PeekItem();
        FList.removeLast();
        return item;
    }
    virtual T* PeekItem()
    {
        if (FList.isEmpty())
            RaiseXLSListIndexError(-1);
        return FList.last();
    }
    QList<T*> FList;
};

// Last in, first out.
template <class T>
class TStack : public TOrderedList<T> {
protected:
    void PushItem(T* AItem) override { this->FList.append(AItem); }
};

// A last-in, first-out stack of texts (the formula parsers' expression texts). Pop and Peek on an empty
// stack raise EListError.
class TStringStack {
public:
    int Count() const { return int(FList.size()); }
    bool AtLeast(int ACount) const { return Count() >= ACount; }
    void Push(const QString& AItem) { FList.append(AItem); }
    QString Pop();
    QString Peek() const;

private:
    QList<QString> FList;
};

// The library-wide code page with which byte strings and texts convert (1254, the program's ANSI code page,
// until set). One value per process, set by whichever file object set it last; safe from any thread.
int XLSCodePage();
// Raises EXLSError EXLS_BADCELLPROPERTY with the number as text for a code page this system cannot convert
// (rtl::isSupportedCodePage); the former page stays.
void SetXLSCodePage(int ACodePage);
// The library-wide character between formula arguments, areas and list items. Until set it is the process-wide
// FormatSettings' ListSeparator. One value per process, last setter wins; safe from any thread.
QChar XLSListSeparator();
// QChar() sets none: the separator follows FormatSettings' again.
void SetXLSListSeparator(QChar ASeparator);
// The separator set, or QChar() while none is (so that a caller that sets one for a while can bring back what was).
QChar XLSListSeparatorSetting();

// The 16-bit password verifier of workbook and sheet protection (binary documents, method 1) over the
// password's bytes in the library code page; the empty password gives 0xCE4B. A password of more than
// 15 characters raises Exception "Sheet protection password must have 0-15 characters.".
quint16 XLSPasswordHash(const QString& Password);
