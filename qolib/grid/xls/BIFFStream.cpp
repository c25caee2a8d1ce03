#include "BIFFStream.h"

#include "CFile.h"
#include "Exceptions.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>

namespace {

constexpr quint16 kBiffBOF = 0x0809;
constexpr quint16 kBiffFILEPASS = 0x002F;
constexpr quint16 kBiffINTERFACEHDR = 0x00E1;
constexpr quint16 kBiffBOUNDSHEET = 0x0085;
constexpr quint16 kBiffUSREXCL = 0x0194;
constexpr quint16 kBiffFILELOCK = 0x0195;
constexpr quint16 kBiffRRDINFO = 0x0196;
constexpr quint16 kBiffRRDHEAD = 0x0138;

// How many leading body bytes of a record the format keeps plain in an encrypted stream.
qint64 plainBodyBytes(int ARecNum, qint64 ASize)
{
    switch (ARecNum) {
    case kBiffBOF:
    case kBiffFILEPASS:
    case kBiffINTERFACEHDR:
    case kBiffUSREXCL:
    case kBiffFILELOCK:
    case kBiffRRDINFO:
    case kBiffRRDHEAD: return ASize;
    case kBiffBOUNDSHEET: return qMin<qint64>(4, ASize);
    default: return 0;
    }
}

} // namespace

// ---------------------------------------------------------------- digests and keys

QByteArray TMD5Digest::Bytes() const
{
    QByteArray out(16, '\0');
    qToLittleEndian(A, out.data());
    qToLittleEndian(B, out.data() + 4);
    qToLittleEndian(C, out.data() + 8);
    qToLittleEndian(D, out.data() + 12);
    return out;
}

TMD5Digest TMD5Digest::FromBytes(const QByteArray& ABytes)
{
    QByteArray b = ABytes.left(16);
    b.append(QByteArray(16 - b.size(), '\0'));
    TMD5Digest d;
    d.A = qFromLittleEndian<quint32>(b.constData());
    d.B = qFromLittleEndian<quint32>(b.constData() + 4);
    d.C = qFromLittleEndian<quint32>(b.constData() + 8);
    d.D = qFromLittleEndian<quint32>(b.constData() + 12);
    return d;
}

TMD5Digest MD5Bytes(const QByteArray& AData)
{
    return TMD5Digest::FromBytes(QCryptographicHash::hash(AData, QCryptographicHash::Md5));
}

void RC4Init(TRC4Key& AKey, const quint8* AKeyData, int AKeyLength)
{
    for (int i = 0; i < 256; ++i)
        AKey.State[size_t(i)] = quint8(i);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = quint8(j + AKey.State[size_t(i)] + AKeyData[i % AKeyLength]);
        std::swap(AKey.State[size_t(i)], AKey.State[j]);
    }
    AKey.I = 0;
    AKey.J = 0;
}

void RC4Crypt(TRC4Key& AKey, quint8* AData, qint64 ASize)
{
    quint8 i = AKey.I, j = AKey.J;
    for (qint64 n = 0; n < ASize; ++n) {
        i = quint8(i + 1);
        j = quint8(j + AKey.State[i]);
        std::swap(AKey.State[i], AKey.State[j]);
        AData[n] ^= AKey.State[quint8(AKey.State[i] + AKey.State[j])];
    }
    AKey.I = i;
    AKey.J = j;
}

TRC4Key MakeBlockKey(quint32 ABlockNum, const TMD5Digest& ADigest)
{
    QByteArray material = ADigest.Bytes().left(5);
    char block[4];
    qToLittleEndian(ABlockNum, block);
    material.append(block, 4);
    const QByteArray key = QCryptographicHash::hash(material, QCryptographicHash::Md5);
    TRC4Key rc4;
    RC4Init(rc4, reinterpret_cast<const quint8*>(key.constData()), int(key.size()));
    return rc4;
}

void CryptBlock(quint8* ABlock, qint64 ASize, quint32 ABlockNum, const TMD5Digest& ADigest)
{
    TRC4Key key = MakeBlockKey(ABlockNum, ADigest);
    RC4Crypt(key, ABlock, ASize);
}

QByteArray MakePasswordBuffer(const QString& APassword)
{
    if (APassword.size() > 15)
        throw Exception(QStringLiteral("File protection password must have 0-15 characters."));
    QByteArray out(APassword.size() * 2, '\0');
    for (int i = 0; i < APassword.size(); ++i)
        qToLittleEndian(APassword[i].unicode(), out.data() + i * 2);
    return out;
}

TMD5Digest MakeKeyDigest(const QString& APassword, const QByteArray& ASalt)
{
    const QByteArray h0 = MD5Bytes(MakePasswordBuffer(APassword)).Bytes().left(5);
    QByteArray buffer;
    buffer.reserve(16 * (5 + ASalt.size()));
    for (int i = 0; i < 16; ++i)
        buffer.append(h0).append(ASalt);
    return MD5Bytes(buffer);
}

QString DefaultFilePassword()
{
    return QStringLiteral("VelvetSweatshop");
}

TFilePass MakeFilePass(const QString& APassword)
{
    auto random16 = [] {
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        return QByteArray(reinterpret_cast<const char*>(words), sizeof(words));
    };
    TFilePass pass;
    pass.Salt = random16();
    pass.Digest = MakeKeyDigest(APassword, pass.Salt);
    QByteArray verifier = random16();
    QByteArray hash = MD5Bytes(verifier).Bytes();
    TRC4Key key = MakeBlockKey(0, pass.Digest);
    RC4Crypt(key, reinterpret_cast<quint8*>(verifier.data()), verifier.size());
    RC4Crypt(key, reinterpret_cast<quint8*>(hash.data()), hash.size());
    pass.EncryptedVerifier = verifier;
    pass.EncryptedVerifierHash = hash;
    return pass;
}

bool VerifyFilePassword(const QString& APassword, const QByteArray& ASalt, const QByteArray& AEncryptedVerifier,
                        const QByteArray& AEncryptedVerifierHash, TMD5Digest& ADigest)
{
    const TMD5Digest digest = MakeKeyDigest(APassword, ASalt);
    if (ASalt.size() != 16 || AEncryptedVerifier.size() != 16 || AEncryptedVerifierHash.size() != 16)
        return false;
    QByteArray verifier = AEncryptedVerifier, hash = AEncryptedVerifierHash;
    TRC4Key key = MakeBlockKey(0, digest);
    RC4Crypt(key, reinterpret_cast<quint8*>(verifier.data()), verifier.size());
    RC4Crypt(key, reinterpret_cast<quint8*>(hash.data()), hash.size());
    if (MD5Bytes(verifier).Bytes() != hash)
        return false;
    ADigest = digest;
    return true;
}

// ---------------------------------------------------------------- TBIFFStream

TBIFFStream::TBIFFStream(TCFileStream* ACFileStream) : FCFileStream(ACFileStream) {}

qint64 TBIFFStream::Size() const
{
    return FCFileStream->Size();
}

qint64 TBIFFStream::Position() const
{
    return FCFileStream->Position();
}

void TBIFFStream::Reset()
{
    FCFileStream->SetPosition(0);
    FBlockInProcess = false;
    FBlockNum = -1;
    FOffsetInBlock = 0;
    FRecordOffset = 0;
}

bool TBIFFStream::LoadBlock()
{
    FRawBlock.fill(0);
    const qint64 got = FCFileStream->Read(FRawBlock.data(), kBlockSize);
    if (got <= 0) {
        FBlockInProcess = false;
        return false;
    }
    ++FBlockNum;
    FBlockLength = int(got);
    FOffsetInBlock = 0;
    FBlockInProcess = true;
    if (FBIFF8Encryption) {
        FCryptBlock = FRawBlock;
        CryptBlock(FCryptBlock.data(), kBlockSize, quint32(FBlockNum), FBIFF8Digest);
    }
    return true;
}

bool TBIFFStream::ReadPart(quint8* ABuffer, qint64 ASize, bool APlain)
{
    FPartRead = 0;
    while (ASize > 0) {
        if (!FBlockInProcess || FOffsetInBlock >= FBlockLength) {
            // A short block is the last one: nothing follows it.
            if (FBlockInProcess && FBlockLength < kBlockSize)
                return false;
            if (!LoadBlock())
                return false;
        }
        const qint64 n = qMin<qint64>(ASize, FBlockLength - FOffsetInBlock);
        const quint8* from = (FBIFF8Encryption && !APlain ? FCryptBlock.data() : FRawBlock.data()) + FOffsetInBlock;
        std::copy_n(from, n, ABuffer);
        ABuffer += n;
        ASize -= n;
        FOffsetInBlock += int(n);
        FPartRead += n;
    }
    return true;
}

bool TBIFFStream::ReadBIFFRecord()
{
    FRecordOffset = (FBlockNum < 0 ? 0 : FBlockNum * kBlockSize) + (FBlockInProcess ? FOffsetInBlock : 0);
    FTruncated = false;
    quint8 header[4] = {};
    if (!ReadPart(header, 2, true)) {
        // The zero padding after the last record may leave a single byte before the stream's end.
        FTruncated = FPartRead > 0 && header[0] != 0;
        return false;
    }
    const quint16 number = qFromLittleEndian<quint16>(header);
    if (number == 0)
        return false;
    FTruncated = true;
    if (!ReadPart(header + 2, 2, true))
        return false;
    const quint16 size = qFromLittleEndian<quint16>(header + 2);
    FBIFFRecord.RecNum = number;
    FBIFFRecord.Size = size;
    // Every byte of the body is read before it is used.
    QByteArray body = std::move(FSpareBody);
    body.resize(size);
    auto* bytes = reinterpret_cast<quint8*>(body.data());
    const qint64 plain = plainBodyBytes(number, size);
    if (!ReadPart(bytes, plain, true) || !ReadPart(bytes + plain, size - plain, false)) {
        FSpareBody = std::move(body);
        return false;
    }
    FTruncated = false;
    QByteArray former = FBIFFRecord.Data.Data();
    FBIFFRecord.Data.SetData(body);
    FSpareBody = std::move(former);
    return true;
}

void TBIFFStream::SetBIFF8Encryption(const TMD5Digest& ADigest)
{
    FBIFF8Digest = ADigest;
    FBIFF8Encryption = true;
    if (FBlockInProcess) {
        FCryptBlock = FRawBlock;
        CryptBlock(FCryptBlock.data(), kBlockSize, quint32(FBlockNum), FBIFF8Digest);
    }
}

void TBIFFStream::SetBIFF8EncryptionForWrite(const TMD5Digest& ADigest)
{
    FBIFF8Digest = ADigest;
    FBIFF8Encryption = true;
}

void TBIFFStream::WritePart(const quint8* AData, qint64 ASize, bool APlain)
{
    while (ASize > 0) {
        const qint64 n = qMin<qint64>(ASize, kBlockSize - FOffsetInBlock);
        std::copy_n(AData, n, FRawBlock.data() + FOffsetInBlock);
        if (APlain)
            std::fill_n(FMaskBlock.data() + FOffsetInBlock, n, quint8(1));
        FOffsetInBlock += int(n);
        AData += n;
        ASize -= n;
        if (FOffsetInBlock == kBlockSize)
            FlushBlock();
    }
}

void TBIFFStream::FlushBlock()
{
    ++FBlockNum;
    const quint8* out = FRawBlock.data();
    if (FBIFF8Encryption) {
        FCryptBlock = FRawBlock;
        CryptBlock(FCryptBlock.data(), kBlockSize, quint32(FBlockNum), FBIFF8Digest);
        for (int i = 0; i < kBlockSize; ++i)
            if (FMaskBlock[size_t(i)])
                FCryptBlock[size_t(i)] = FRawBlock[size_t(i)];
        out = FCryptBlock.data();
    }
    if (FCFileStream->Write(out, kBlockSize) != kBlockSize)
        throw ECFileError(ECFILE_CREATE_STREAM);
    FRawBlock.fill(0);
    FCryptBlock.fill(0);
    FMaskBlock.fill(0);
    FOffsetInBlock = 0;
}

void TBIFFStream::WriteBIFFRecord()
{
    const QByteArray& body = FBIFFRecord.Data.Data();
    quint8 header[4] = {};
    qToLittleEndian(quint16(FBIFFRecord.RecNum), header);
    qToLittleEndian(quint16(body.size()), header + 2);
    WritePart(header, 4, true);
    const auto* bytes = reinterpret_cast<const quint8*>(body.constData());
    const qint64 plain = FBIFF8Encryption ? plainBodyBytes(FBIFFRecord.RecNum, body.size()) : body.size();
    WritePart(bytes, plain, true);
    WritePart(bytes + plain, body.size() - plain, false);
}

void TBIFFStream::WriteBIFFRecordFinal()
{
    if (FOffsetInBlock == 0)
        return;
    // Past the last record the block is zero padding, kept plain so that readers stop there.
    std::fill(FMaskBlock.begin() + FOffsetInBlock, FMaskBlock.end(), quint8(1));
    FlushBlock();
}
