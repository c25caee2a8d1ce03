#include "UThreadStringList.h"

TThreadStringList::TThreadStringList()
{
    FStringList.SetDuplicates(dupIgnore);
}

TThreadStringList::~TThreadStringList()
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    FStringList.Clear();
}

TStringList* TThreadStringList::LockList()
{
    FLock.lock();
    return &FStringList;
}

void TThreadStringList::UnlockList()
{
    FLock.unlock();
}

int TThreadStringList::Add(const QString& S) { return locked([&](TStringList& l) { return l.Add(S); }); }
void TThreadStringList::AddStrings(const TStringList& Strings) { locked([&](TStringList& l) { l.AddStrings(Strings); }); }
void TThreadStringList::Delete(int Index) { locked([&](TStringList& l) { l.Delete(Index); }); }
void TThreadStringList::Clear() { locked([](TStringList& l) { l.Clear(); }); }
void TThreadStringList::Exchange(int Index1, int Index2) { locked([&](TStringList& l) { l.Exchange(Index1, Index2); }); }
bool TThreadStringList::Find(const QString& S, int& Index) { return locked([&](TStringList& l) { return l.Find(S, Index); }); }
void TThreadStringList::Insert(int Index, const QString& S) { locked([&](TStringList& l) { l.Insert(Index, S); }); }
int TThreadStringList::IndexOf(const QString& S) { return locked([&](TStringList& l) { return l.IndexOf(S); }); }
int TThreadStringList::IndexOfName(const QString& Name) { return locked([&](TStringList& l) { return l.IndexOfName(Name); }); }
void TThreadStringList::Sort() { locked([](TStringList& l) { l.Sort(); }); }
void TThreadStringList::LoadFromFile(const QString& FileName) { locked([&](TStringList& l) { l.LoadFromFile(FileName); }); }
void TThreadStringList::LoadFromStream(QIODevice& Stream) { locked([&](TStringList& l) { l.LoadFromStream(Stream); }); }
void TThreadStringList::SaveToFile(const QString& FileName) { locked([&](TStringList& l) { l.SaveToFile(FileName); }); }
void TThreadStringList::SaveToStream(QIODevice& Stream) { locked([&](TStringList& l) { l.SaveToStream(Stream); }); }
QString TThreadStringList::Get(int Index) { return locked([&](TStringList& l) { return l.Strings(Index); }); }
QString TThreadStringList::GetValue(const QString& Name) { return locked([&](TStringList& l) { return l.Values(Name); }); }
int TThreadStringList::Count() { return locked([](TStringList& l) { return l.Count(); }); }
QString TThreadStringList::Text() { return locked([](TStringList& l) { return l.Text(); }); }
void TThreadStringList::SetText(const QString& Value) { locked([&](TStringList& l) { l.SetText(Value); }); }
QString TThreadStringList::CommaText() { return locked([](TStringList& l) { return l.CommaText(); }); }
void TThreadStringList::SetCommaText(const QString& Value) { locked([&](TStringList& l) { l.SetCommaText(Value); }); }
QString TThreadStringList::DelimitedText() { return locked([](TStringList& l) { return l.DelimitedText(); }); }
void TThreadStringList::SetDelimitedText(const QString& Value) { locked([&](TStringList& l) { l.SetDelimitedText(Value); }); }
QChar TThreadStringList::Delimiter() { return locked([](TStringList& l) { return l.Delimiter(); }); }
void TThreadStringList::SetDelimiter(QChar Value) { locked([&](TStringList& l) { l.SetDelimiter(Value); }); }
int TThreadStringList::Capacity() { return locked([](TStringList& l) { return l.Capacity(); }); }
void TThreadStringList::SetCapacity(int Value) { locked([&](TStringList& l) { l.SetCapacity(Value); }); }
TDuplicates TThreadStringList::Duplicates() { return locked([](TStringList& l) { return l.Duplicates(); }); }
void TThreadStringList::SetDuplicates(TDuplicates Value) { locked([&](TStringList& l) { l.SetDuplicates(Value); }); }
