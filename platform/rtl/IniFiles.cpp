#include "IniFiles.h"

#include "AtomicFile.h"
#include "Exceptions.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TMemIniFile::TMemIniFile(const QString& FileName, TEncoding Encoding) : FFileName(FileName), FEncoding(Encoding)
{
    Reload();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Rename(const QString& FileName, bool Reload)
{
    FFileName = FileName;
    if (Reload)
        this->Reload();
}

void TMemIniFile::Reload()
{
    Clear();
    if (FFileName.isEmpty() || !QFileInfo::exists(FFileName))
        return;
    TStringList list;
    list.LoadFromFile(FFileName, FEncoding);
    SetStrings(list);
}

const TMemIniFile::Section* TMemIniFile::findSection(const QString& Name) const
{
    for (const auto& s : FSections)
        if (QString::compare(s->Name, Name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

TMemIniFile::Section* TMemIniFile::findSection(const QString& Name)
{
    return const_cast<Section*>(std::as_const(*this).findSection(Name));
}

TMemIniFile::Section& TMemIniFile::addSection(const QString& Name)
{
    FSections.push_back(std::make_unique<Section>());
    FSections.back()->Name = Name;
    return *FSections.back();
}

QString TMemIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    const auto* s = findSection(Section);
    if (!s)
        return Default;
    int i = s->Lines.IndexOfName(Ident);
    return i >= 0 ? s->Lines.ValueFromIndex(i) : Default;
}

void TMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    auto* s = findSection(Section);
    if (!s)
        s = &addSection(Section);
    QString line = Ident + u'=' + Value;
    int i = s->Lines.IndexOfName(Ident);
    if (i >= 0)
        s->Lines.Put(i, line);
    else
        s->Lines.Add(line);
}

int TMemIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    QString s = ReadString(Section, Ident, QString());
    return StrToIntDef(s, Default);
}

void TMemIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

bool TMemIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TMemIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default) const
{
    QString s = ReadString(Section, Ident, QString());
    return StrToFloatDef(s, Default);
}

void TMemIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value)
{
    WriteString(Section, Ident, FloatToStr(Value));
}

bool TMemIniFile::SectionExists(const QString& Section) const
{
    return findSection(Section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    const auto* s = findSection(Section);
    return s && s->Lines.IndexOfName(Ident) >= 0;
}

void TMemIniFile::ReadSection(const QString& Section, TStringList& Strings) const
{
    Strings.BeginUpdate();
    Strings.Clear();
    if (const auto* s = findSection(Section))
        for (int i = 0; i < s->Lines.Count(); ++i)
            Strings.Add(s->Lines.Names(i));
    Strings.EndUpdate();
}

void TMemIniFile::ReadSections(TStringList& Strings) const
{
    Strings.BeginUpdate();
    Strings.Clear();
    for (const auto& s : FSections)
        Strings.Add(s->Name);
    Strings.EndUpdate();
}

void TMemIniFile::ReadSectionValues(const QString& Section, TStringList& Strings) const
{
    Strings.BeginUpdate();
    Strings.Clear();
    if (const auto* s = findSection(Section))
        Strings.AddStrings(s->Lines);
    Strings.EndUpdate();
}

void TMemIniFile::EraseSection(const QString& Section)
{
    for (auto it = FSections.begin(); it != FSections.end(); ++it) {
        if (QString::compare((*it)->Name, Section, Qt::CaseInsensitive) == 0) {
            FSections.erase(it);
            return;
        }
    }
}

void TMemIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    if (auto* s = findSection(Section)) {
        int i = s->Lines.IndexOfName(Ident);
        if (i >= 0)
            s->Lines.Delete(i);
    }
}

void TMemIniFile::Clear()
{
    FSections.clear();
}

void TMemIniFile::GetStrings(TStringList& List) const
{
    List.BeginUpdate();
    List.Clear();
    for (const auto& s : FSections) {
        List.Add(u'[' + s->Name + u']');
        List.AddStrings(s->Lines);
        List.Add(QString());
    }
    List.EndUpdate();
}

void TMemIniFile::SetStrings(const TStringList& List)
{
    Clear();
    Section* current = nullptr;
    for (int i = 0; i < List.Count(); ++i) {
        QString s = Trim(List[i]);
        if (s.isEmpty() || s.startsWith(u';'))
            continue;
        if (s.startsWith(u'[') && s.endsWith(u']') && s.size() >= 2) {
            current = &addSection(Trim(s.mid(1, s.size() - 2)));
        } else if (current) {
            int j = s.indexOf(u'=');
            if (j >= 0)
                current->Lines.Add(Trim(s.left(j)) + u'=' + Trim(s.mid(j + 1)));
            else
                current->Lines.Add(s);
        }
    }
}

void TMemIniFile::UpdateFile()
{
    TStringList list;
    GetStrings(list);
    rtl::saveFileAtomically(FFileName, rtl::encodeText(list.Text(), FEncoding, true), true);
}
