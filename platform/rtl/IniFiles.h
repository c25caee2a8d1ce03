#pragma once
// TMemIniFile: an ini file held in memory. Sections and keys keep their file order; names compare
// without regard to case (Unicode folding, never Turkish rules); values are raw text. Reading strips
// characters up to U+0020 around lines, keys and values and drops ";" comments and lines before the
// first section. UpdateFile writes the whole file atomically (QSaveFile) with mode 0600.

#include "Classes.h"

#include <QString>
#include <memory>
#include <vector>

class TMemIniFile {
public:
    // Reads FileName when it exists (a missing file gives an empty object). A byte-order mark decides
    // the encoding; otherwise Encoding (default UTF-8). Raises EFOpenError for an unreadable file.
    explicit TMemIniFile(const QString& FileName, TEncoding Encoding = TEncoding::UTF8);
    virtual ~TMemIniFile();
    TMemIniFile(const TMemIniFile&) = delete;
    TMemIniFile& operator=(const TMemIniFile&) = delete;

    QString FileName() const { return FFileName; }
    // Takes FileName as the file's name; with Reload the content is read from it (as the constructor does),
    // otherwise the content stays and the next UpdateFile writes it there.
    void Rename(const QString& FileName, bool Reload);
    TEncoding Encoding() const { return FEncoding; }
    void SetEncoding(TEncoding Value) { FEncoding = Value; }

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    // The value as an integer ("$1F" and "0x1F" are hexadecimal); Default when missing or not a number.
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    // Read as an integer: non-zero is true. Written as "1" / "0".
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    void WriteBool(const QString& Section, const QString& Ident, bool Value);
    double ReadFloat(const QString& Section, const QString& Ident, double Default) const;
    void WriteFloat(const QString& Section, const QString& Ident, double Value);

    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;
    // The key names of Section, in file order.
    void ReadSection(const QString& Section, TStringList& Strings) const;
    void ReadSections(TStringList& Strings) const;
    // The lines (name=value) of Section.
    void ReadSectionValues(const QString& Section, TStringList& Strings) const;
    void EraseSection(const QString& Section);
    void DeleteKey(const QString& Section, const QString& Ident);
    void Clear();

    // The whole content as ini text (each section followed by an empty line).
    void GetStrings(TStringList& List) const;
    // Replaces the whole content by parsing List.
    void SetStrings(const TStringList& List);
    // Re-reads the file from disk (a missing file empties the object).
    void Reload();
    // Writes the whole file atomically with mode 0600 (and the BOM for UTF-8), through
    // rtl::saveFileAtomically (its errors).
    void UpdateFile();

private:
    struct Section {
        QString Name;
        TStringList Lines;
    };
    const Section* findSection(const QString& Name) const;
    Section* findSection(const QString& Name);
    Section& addSection(const QString& Name);

    QString FFileName;
    TEncoding FEncoding;
    std::vector<std::unique_ptr<Section>> FSections;
};
