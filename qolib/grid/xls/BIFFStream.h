#pragma once
// BIFF records (number, size, body) read from and written to a stream of a compound file in blocks of 1024
// bytes, with the RC4 encryption of BIFF8 files: a 40-bit key made from the password and a 16-byte salt,
// and a fresh RC4 key per block. The format fixes this method; it keeps out casual readers only and is no
// protection against anyone who wants the data. Not thread-safe: one stream serves one pass.

#include "EasyStream.h"

#include <QByteArray>
#include <QString>
#include <array>

class TCFileStream;

// An MD5 state or result: four 32-bit words, the least significant byte of A first.
struct TMD5Digest {
    quint32 A = 0;
    quint32 B = 0;
    quint32 C = 0;
    quint32 D = 0;
    // The 16 bytes of the result.
    QByteArray Bytes() const;
    // The digest of 16 bytes (zeros past a shorter array).
    static TMD5Digest FromBytes(const QByteArray& ABytes);
    bool operator==(const TMD5Digest&) const = default;
};

// The MD5 of the bytes.
TMD5Digest MD5Bytes(const QByteArray& AData);

// The RC4 state: the permutation and the two indexes.
struct TRC4Key {
    std::array<quint8, 256> State{};
    quint8 I = 0;
    quint8 J = 0;
};

void RC4Init(TRC4Key& AKey, const quint8* AKeyData, int AKeyLength);
// Encrypts (decrypts) the bytes in place, continuing the key's keystream.
void RC4Crypt(TRC4Key& AKey, quint8* AData, qint64 ASize);
// The RC4 key of a block: MD5 over the first 5 bytes of the digest and the block number (4 bytes, LE).
TRC4Key MakeBlockKey(quint32 ABlockNum, const TMD5Digest& ADigest);
// RC4 over the block with the key of its number, one keystream from the block's first byte. Encrypting and
// decrypting are the same operation.
void CryptBlock(quint8* ABlock, qint64 ASize, quint32 ABlockNum, const TMD5Digest& ADigest);
// The UTF-16LE bytes of a file protection password. A password of more than 15 characters raises Exception
// "File protection password must have 0-15 characters.".
QByteArray MakePasswordBuffer(const QString& APassword);
// The key digest of a password and a salt; raises as MakePasswordBuffer.
TMD5Digest MakeKeyDigest(const QString& APassword, const QByteArray& ASalt);

// What a FILEPASS record of the RC4 kind holds, and the key digest that goes with it.
struct TFilePass {
    QByteArray Salt;
    QByteArray EncryptedVerifier;
    QByteArray EncryptedVerifierHash;
    TMD5Digest Digest;
};

// A new salt and verifier (independent random values of the system's generator) for the password; raises as
// MakePasswordBuffer.
TFilePass MakeFilePass(const QString& APassword);
// True when the password opens the FILEPASS values; ADigest then holds the key digest. Raises as
// MakePasswordBuffer; values of another size than 16 bytes never match.
bool VerifyFilePassword(const QString& APassword, const QByteArray& ASalt, const QByteArray& AEncryptedVerifier,
                        const QByteArray& AEncryptedVerifierHash, TMD5Digest& ADigest);

// The password that readers try when the user gave none or a wrong one: the format's own constant, which
// opens a workbook that is encrypted only because its structure is protected. Not a secret.
QString DefaultFilePassword();

// The record of the current read or write.
class TBIFFRecord {
public:
    int RecNum = 0;
    int Size = 0;
    TEasyStream Data;
};

class TBIFFStream {
public:
    // The stream is not owned and must outlive this object. Block number -1, encryption off.
    explicit TBIFFStream(TCFileStream* ACFileStream);
    TBIFFStream(const TBIFFStream&) = delete;
    TBIFFStream& operator=(const TBIFFStream&) = delete;

    TBIFFRecord* BIFFRecord() { return &FBIFFRecord; }
    // Reads the next record into BIFFRecord: false at the end of the stream, at a record number 0 (the zero
    // padding after the last record) and when the stream ends inside the record. With encryption on, the body
    // is decrypted, except where the format keeps it plain (BOF, FILEPASS, INTERFACEHDR and the first four
    // body bytes of BOUNDSHEET). Never throws.
    bool ReadBIFFRecord();
    // Reading: every byte after the current position is decrypted with this key digest from now on.
    void SetBIFF8Encryption(const TMD5Digest& ADigest);
    // Writing: every record body written from now on is encrypted (but the plain parts above); bytes already
    // placed stay plain.
    void SetBIFF8EncryptionForWrite(const TMD5Digest& ADigest);
    // Appends BIFFRecord: its number, its Data's size and bytes.
    void WriteBIFFRecord();
    // Writes the last block when it holds any byte; its bytes past the last record stay zero.
    void WriteBIFFRecordFinal();
    // Positions the underlying stream at 0.
    void Reset();
    qint64 Size() const;
    qint64 Position() const;
    // Where the record last read begins (reading).
    qint64 RecordOffset() const { return FRecordOffset; }
    // True when the last ReadBIFFRecord failed because the stream ended inside a record (a single zero byte
    // after the last record is padding, not a record cut short).
    bool Truncated() const { return FTruncated; }

private:
    static constexpr int kBlockSize = 1024;
    bool LoadBlock();
    // Copies ASize bytes of the stream (raw or decrypted) into ABuffer; false when the stream ends first.
    bool ReadPart(quint8* ABuffer, qint64 ASize, bool APlain);
    void WritePart(const quint8* AData, qint64 ASize, bool APlain);
    void FlushBlock();

    TCFileStream* FCFileStream;
    TBIFFRecord FBIFFRecord;
    // The body buffer of the record before the current one, taken again for the next record when no reader
    // kept a copy of it, so that reading records does not allocate one body each.
    QByteArray FSpareBody;
    bool FBIFF8Encryption = false;
    TMD5Digest FBIFF8Digest;
    bool FBlockInProcess = false;
    int FBlockLength = 0;
    std::array<quint8, kBlockSize> FRawBlock{};
    std::array<quint8, kBlockSize> FCryptBlock{};
    std::array<quint8, kBlockSize> FMaskBlock{};
    qint64 FBlockNum = -1;
    int FOffsetInBlock = 0;
    qint64 FRecordOffset = 0;
    qint64 FPartRead = 0;
    bool FTruncated = false;
};
