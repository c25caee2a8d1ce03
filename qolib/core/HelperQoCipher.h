#pragma once
// TStringsCipher: a string list whose files and streams pass through the byte-wise Vigenère cipher with
// key 3; the unit's cipher keys (GetKey) and the run identifier under which they are kept.

#include "Classes.h"

#include <QByteArray>
#include <QString>

class TStringsCipher : public TStringList {
public:
    // An empty list with the cipher on.
    TStringsCipher() = default;
    // Cipher := ACipher, then loads AFile as UTF-8 (a missing or unreadable file leaves the list empty).
    TStringsCipher(const QString& AFile, bool ACipher);

    bool Cipher() const { return FCipher; }
    void SetCipher(bool Value) { FCipher = Value; }
    QString LastLoadFile() const { return FLastLoadFile; }

    // When the file exists: loads it (UTF-8 unless its byte-order mark says otherwise) and remembers it.
    // Never raises: a failed load leaves the list as far as it got.
    void LoadFromFile(const QString& AFileName);
    void LoadFromFile(const QString& AFileName, TEncoding Encoding) override;
    // False when the file is missing or cannot be read; true after loading it.
    bool LoadFile(const QString& AFileName);
    // With Cipher the stream's whole content, from position 0, is deciphered before it is read.
    void LoadFromStream(QIODevice& Stream, TEncoding Encoding) override;
    // Writes the text (with the encoding's byte-order mark); with Cipher the stream's whole content, from
    // position 0, is then enciphered in place (a write-only stream: what this call wrote).
    void SaveToStream(QIODevice& Stream, TEncoding Encoding) const override;
    // Writes the file atomically as every list does; with Cipher it is private to its owner (mode 0600).
    void SaveToFile(const QString& FileName, TEncoding Encoding = TEncoding::Ansi) const override;
    // Saves to LastLoadFile as UTF-8: with ACreate whenever it is set; without only when that file exists
    // and the text is not blank. True when it saved; false also when saving raised (the old file whole).
    bool Save(bool ACreate);

protected:
    // Hook for descendants: after each load (true) and before each save (false).
    virtual void DOEvent(bool AIsLoad) const {}

private:
    bool FCipher = true;
    QString FLastLoadFile;
};

namespace qo {
// Vigenère over bytes: byte i + Key[(Offset + i) mod n] to encipher, minus to decipher; an empty key
// changes nothing.
void vigenere(QByteArray& Data, const QByteArray& Key, bool Encode, qint64 Offset = 0);
// Key 3 as Windows-1254 bytes.
QByteArray stringsCipherKey();
// The process's run identifier: a GUID in its 38-character text form, made once per process.
QString runIdentifier();
// Fills the system cache with the enciphered keys (done by the unit's start; repeated when the cache is new).
void fillKeyStore();
} // namespace qo

// The plain key AIndex (0, 1 or 3; -1 stands for 1) from the key store; empty for other indexes.
QString GetKey(int AIndex);
