#pragma once
// TStr: one text value with chainable text operations and a character cursor, and the counted holder
// (IShared, TSharedAutoFree) that TStr::New hands out.
//
// Every chainable operation stores its result as the new value, puts the cursor on the first character and
// returns the same TStr; its twin ending in "Str" returns the result and leaves the value alone. Positions
// are 1-based; positions and counts out of range are clamped, never raised. A digit is a Unicode decimal
// digit; white space is the codes 9 to 13 and 32. Letter case follows the Turkish rules ("i" and "İ", "ı"
// and "I") whatever the machine's locale. A TStr is not safe for use from two threads at once.

#include "DateUtils.h"
#include "SysUtils.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdlib>
#include <functional>

class TStringList;

// The holder behind IShared: an object or a raw memory block with a reference count that is safe from
// any thread. When the count falls to 0 the holder frees itself, the object (delete) and the block
// (std::free: it must come from std::malloc).
template <class T>
class TSharedAutoFree {
public:
    explicit TSharedAutoFree(T* AObj) : FObj(AObj) {}
    explicit TSharedAutoFree(void* APointer) : FPointer(APointer) {}
    ~TSharedAutoFree()
    {
        delete FObj;
        if (FPointer)
            std::free(FPointer);
    }
    TSharedAutoFree(const TSharedAutoFree&) = delete;
    TSharedAutoFree& operator=(const TSharedAutoFree&) = delete;

    T* GetObj() const { return FObj; }
    // Replaces the held object without freeing the old one: the caller takes the old one over.
    void SetObj(T* Value) { FObj = Value; }
    void* Pointer() const { return FPointer; }

    void AddRef() { FRefCount.fetch_add(1, std::memory_order_relaxed); }
    // Frees the holder when this was the last reference.
    void Release()
    {
        if (FRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    std::atomic<int> FRefCount{0};
    T* FObj = nullptr;
    void* FPointer = nullptr;
};

// A counted reference to a TSharedAutoFree<T>: copies share the holder, the last one to go frees it.
// Copying and destroying references is safe from any thread; the held object itself is not made safe.
template <class T>
class IShared {
public:
    IShared() = default;
    // Takes a new holder (made with new) over.
    explicit IShared(TSharedAutoFree<T>* AHolder) : FHolder(AHolder)
    {
        if (FHolder)
            FHolder->AddRef();
    }
    IShared(const IShared& Other) : IShared(Other.FHolder) {}
    IShared(IShared&& Other) noexcept : FHolder(Other.FHolder) { Other.FHolder = nullptr; }
    IShared& operator=(IShared Other) noexcept
    {
        std::swap(FHolder, Other.FHolder);
        return *this;
    }
    ~IShared()
    {
        if (FHolder)
            FHolder->Release();
    }

    T* GetObj() const { return FHolder ? FHolder->GetObj() : nullptr; }
    // Replaces the held object without freeing the old one: the caller takes the old one over.
    void SetObj(T* Value) { FHolder->SetObj(Value); }
    T* operator->() const { return GetObj(); }
    T& operator*() const { return *GetObj(); }
    explicit operator bool() const { return GetObj() != nullptr; }

private:
    TSharedAutoFree<T>* FHolder = nullptr;
};

using TCharArray = QList<QChar>;

class TStr {
public:
    explicit TStr(const QString& S = {}) { SetValue(S); }
    // A new TStr on S in a new holder; it is freed when the last copy of the result goes.
    static IShared<TStr> New(const QString& S);

    QString Value() const { return FValue; }
    // Stores the text, clears the error and puts the cursor on the first character (position 0 and
    // character 0 for an empty text).
    void SetValue(const QString& S);
    int Size() const { return FSize; }
    int Position() const { return FPosition; }
    // The character under the cursor; 0 outside 1..Size.
    QChar C() const { return FChar; }
    QString Error() const { return FError; }

    // --- cursor ---
    // Puts the cursor on Index (any number) and returns the character there, 0 outside 1..Size.
    QChar MoveTo(int Index);
    TStr& First();
    TStr& Last();
    QChar Next();
    QChar Prior();
    bool Bof() const;
    bool Eof() const;
    // The characters from AStart to AStop inclusive.
    QString CopyIndex(int AStart, int AStop) const;

    // --- iteration ---
    // Moves the cursor from 1 to Size and calls AFunc(position, character) at each, stopping at the first
    // call that returns true.
    TStr& Eof(const std::function<bool(int, QChar)>& AFunc);
    // Start and Stop clamped to 0..Size; AProc(index) for every index from Start to Stop (none when Stop
    // lies before Start).
    TStr& EofRange(int Start, int Stop, const std::function<void(int)>& AProc);
    // AProc with each piece that ends with Sep (the separator kept), then with the rest after the last Sep
    // when there is one.
    TStr& Eof(QChar Sep, const std::function<void(const QString&)>& AProc);
    // The same walk over AText; always true.
    static bool Eof(const QString& AText, QChar Sep, const std::function<void(const QString&)>& AProc);

    // --- extraction ---
    TStr& After(int N);
    QString AfterStr(int N) const;
    // The text after the first occurrence of S (letter case ignored); empty when S does not occur.
    TStr& After(const QString& S);
    QString AfterStr(const QString& S) const;
    // The text before the first occurrence of S (letter case ignored); the whole text when S does not occur.
    TStr& Before(const QString& S);
    QString BeforeStr(const QString& S) const;
    // The text between the first Start and the next Stop that does not begin right after Start (case
    // counts); empty when either is missing.
    TStr& Between(QChar Start, QChar Stop);
    QString BetweenStr(QChar Start, QChar Stop) const;
    TStr& Between(const QString& Start, const QString& Stop);
    QString BetweenStr(const QString& Start, const QString& Stop) const;
    TStr& Left(int Count);
    QString LeftStr(int Count) const;
    TStr& Right(int Count);
    QString RightStr(int Count) const;
    TStr& Mid(int Start, int Count);
    QString MidStr(int Start, int Count) const;
    TStr& RemoveLeft(int N);
    TStr& RemoveRight(int N);

    // --- case and form ---
    TStr& Proper();
    QString ProperStr() const;
    // The first character and each one that follows a delimiter (and is none itself) in upper case.
    TStr& Proper(const TCharArray& Delimiters);
    QString ProperStr(const TCharArray& Delimiters) const;
    TStr& CaseSmart(const TCharArray& Delimiters);
    TStr& LowerChar(int CharPos);
    TStr& UpperChar(int CharPos);
    TStr& PadLeft(int Len, QChar C);
    TStr& PadRight(int Len, QChar C);
    TStr& StrCenter(int ALength, QChar C);
    TStr& StrRepeat(int Count);
    TStr& RepeatLength(int L);
    TStr& Quote(QChar C);
    TStr& PrefixAdd(const QString& Prefix);
    TStr& PrefixRemove(const QString& Prefix);
    TStr& SuffixAdd(const QString& Suffix);
    TStr& SuffixRemove(const QString& Suffix);
    TStr& TrimCharLeft(QChar C);
    TStr& TrimCharRight(QChar C);
    TStr& TrimCharsLeft(const TCharArray& Chars);
    TStr& TrimCharsRight(const TCharArray& Chars);
    TStr& RemoveLeadingChars(const TCharArray& Chars);
    TStr& RemoveEndChars(const TCharArray& Chars);
    TStr& RemoveChars(const TCharArray& Chars);
    TStr& KeepChars(const TCharArray& Chars);
    // Every occurrence removed, letter case ignored.
    TStr& Remove(const QString& ARemoveStr);
    TStr& Remove(const QStringList& Values);
    // The first occurrence, or every one with rfReplaceAll; rfIgnoreCase ignores letter case.
    TStr& Replace(const QString& Search, const QString& Replace, TReplaceFlags Flags);
    TStr& Replace(const TCharArray& Chars, const QString& Replace);
    // A character at index k of Chars becomes Replacements[k], or goes when that is empty or missing.
    TStr& Replace(const TCharArray& Chars, const QStringList& Replacements);
    TStr& ReplaceChar(QChar Source, QChar Replace);
    TStr& ReplaceChars(const TCharArray& Chars, QChar Replace);
    TStr& ReplaceButChars(const TCharArray& Chars, QChar Replace);
    // Replaces every Search (case counts) and repeats while the text still holds it; when Replace itself
    // holds Search, one pass only (repeating would never end).
    TStr& ReplaceFull(const QString& Search, const QString& Replace);

    // --- conversions that store their result (the class library's indexed properties) ---
    TStr& DoubleQuote() { return Convert(0); }
    TStr& Lower() { return Convert(1); }
    // C escapes: \" \' \? \\ \a \b \f \n \r \t \v, \x with up to 4 hexadecimal digits, up to 3 octal
    // digits; a backslash before anything else stays.
    TStr& EscapedToString() { return Convert(2); }
    TStr& Reverse() { return Convert(4); }
    TStr& SingleQuote() { return Convert(5); }
    // Each UTF-16 unit as upper-case hexadecimal, at least two digits ("Ağ" gives "4111F").
    TStr& ToHex() { return Convert(6); }
    TStr& TrimQuotes() { return Convert(7); }
    TStr& Upper() { return Convert(8); }
    TStr& TrimLeft() { return Convert(9); }
    TStr& TrimRight() { return Convert(10); }
    TStr& Trim() { return Convert(11); }
    TStr& RemoveNumbers() { return Convert(12); }
    TStr& RemoveNonNumbers() { return Convert(13); }
    // Digits, "+", "-" and the decimal separator of the process's format settings kept.
    TStr& RemoveNonNumbersMath() { return Convert(14); }

    // --- class functions on plain texts ---
    // Values[Start..Stop] (a Stop below 0 or past the end: the last) joined, Sep only between non-empty
    // text and the next value.
    static QString Join(const QStringList& Values, const QString& Sep, int Start = 0, int Stop = -1);
    // True when S holds any of Values, letter case ignored.
    static bool ContainsStr(const QString& S, const QStringList& Values);
    bool ContainsStrs(const QStringList& Values) const;
    static QString QoDecodeLineBreak(const QString& V, const QString& Separator);
    // CR LF, lone CR and lone LF become Separator; then every "&" goes.
    static QString QoEncodeLineBreak(const QString& V, const QString& Separator);
    static QString QoLangStrDecode(const QString& V);
    static QString QoLangStrEncode(const QString& V);
    static QString ToHexStr(const QString& V);

    // --- conversions of the own text ---
    // Date and time from runs of digits (see the implementation); 0 when nothing valid is found.
    TDateTime ToDateTime() const;
    TDateTime ToDate() const;
    TDateTime ToTime() const;
    QString ToDateTimeStr(const QString& AFormat) const;
    // The text becomes the number read from its digits and ADecimal (with AFix "." and "," count as the
    // decimal separator), or ADefault when that is 0; written in the general float format.
    TStr& FixNumber(QChar ADecimal, bool AFix, double ADefault);
    TStr& FixNumber(QChar ADecimal, double ADefault);
    // The text as a number; when it is none, FixNumber (which changes the value) and its result.
    double ToFloat(QChar ADecimal = QChar(0), bool AFix = false, double ADefault = 0);
    qint64 ToInt(int ADefault = 0, QChar ADecimal = QChar(0), bool AFix = false);
    // RemoveNonNumbers (which changes the value), then the digits as a number; ADefault when there are
    // none or they overflow.
    qint64 ToIntMax(int ADefault = 0);

    // Clears List and fills it with the parts of the text between occurrences of Sep (each trimmed when
    // AllowTrim; empty ones only when AllowEmptyString), then the untrimmed rest when it is not empty.
    TStr& ToStrings(const QString& Sep, TStringList& List, bool AllowEmptyString, bool AllowTrim);
    // AProc with each piece up to and including a delimiter (the last piece without one), trimmed with
    // ATrim; empty pieces only with AllowEmpty.
    TStr& Split(const std::function<void(const QString&)>& AProc, const TCharArray& Delimiters, bool ATrim = false,
                bool AllowEmpty = false);
    // The same pieces appended to Arr.
    TStr& Split(QStringList& Arr, const TCharArray& Delimiters, bool ATrim = false, bool AllowEmpty = false);
    // The parts ToStrings gives with Sep and the two flags, each trimmed again.
    TStr& Split(const QString& Sep, bool AllowEmpty, bool Trim, QStringList& Arr);
    static void Split(const QString& AText, const QString& Sep, bool AllowEmpty, bool Trim, QStringList& Arr);

private:
    TStr& Convert(int Index);
    QString Converted(int Index) const;
    TStr& Set(const QString& S)
    {
        SetValue(S);
        return *this;
    }

    QString FValue;
    int FSize = 0;
    QChar FChar;
    int FPosition = 0;
    QString FError;
};
