#pragma once
// TThreadStringList: a string list whose every operation runs under one re-entrant lock.
// Each operation is atomic by itself; a compound step holds the lock through a Locked guard (Lock()),
// or through the LockList/UnlockList pair. Safe from any thread; destroy it only after every other user
// has stopped.

#include "Classes.h"

#include <mutex>

class TThreadStringList {
public:
    TThreadStringList();
    ~TThreadStringList();
    TThreadStringList(const TThreadStringList&) = delete;
    TThreadStringList& operator=(const TThreadStringList&) = delete;

    // Holds the list's lock from its creation to its end and gives the inner list meanwhile. The same
    // thread may call the list's operations meanwhile without blocking. Use it on the thread that made it.
    class Locked {
    public:
        explicit Locked(TThreadStringList& List) : FList(List), FStrings(List.LockList()) {}
        ~Locked() { FList.UnlockList(); }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;
        TStringList& operator*() const { return *FStrings; }
        TStringList* operator->() const { return FStrings; }

    private:
        TThreadStringList& FList;
        TStringList* FStrings;
    };
    // A guard over this list for a compound step: auto list = Strings.Lock(); list->Add(...); ...
    [[nodiscard]] Locked Lock() { return Locked(*this); }

    // Takes the lock and returns the inner list; the caller must call UnlockList (prefer Lock()). The
    // same thread may call the other operations meanwhile without blocking.
    TStringList* LockList();
    void UnlockList();

    int Add(const QString& S);
    void AddStrings(const TStringList& Strings);
    // Raises EStringListError outside 0..Count-1 (the lock is released first).
    void Delete(int Index);
    void Clear();
    void Exchange(int Index1, int Index2);
    bool Find(const QString& S, int& Index);
    void Insert(int Index, const QString& S);
    int IndexOf(const QString& S);
    int IndexOfName(const QString& Name);
    void Sort();
    void LoadFromFile(const QString& FileName);
    void LoadFromStream(QIODevice& Stream);
    void SaveToFile(const QString& FileName);
    void SaveToStream(QIODevice& Stream);
    QString Get(int Index);
    QString GetValue(const QString& Name);

    int Count();
    QString Text();
    void SetText(const QString& Value);
    QString CommaText();
    void SetCommaText(const QString& Value);
    QString DelimitedText();
    void SetDelimitedText(const QString& Value);
    QChar Delimiter();
    void SetDelimiter(QChar Value);
    int Capacity();
    void SetCapacity(int Value);
    TDuplicates Duplicates();
    void SetDuplicates(TDuplicates Value);

private:
    template <typename F>
    auto locked(F&& f)
    {
        std::lock_guard<std::recursive_mutex> guard(FLock);
        return f(FStringList);
    }

    TStringList FStringList;
    std::recursive_mutex FLock;
};
