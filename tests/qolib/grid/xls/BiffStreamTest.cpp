// The BIFF record stream: records in 1024-byte blocks, the RC4 encryption of BIFF8 files with its key and
// verifier routines, checked against a known answer of an independent implementation.

#include "BIFFStream.h"
#include "CFile.h"
#include "Exceptions.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray hexBytes(const char* AHex)
{
    return QByteArray::fromHex(AHex);
}

// Writes the records (number, body) through a stream, switching encryption on before record ASwitchAt
// (-1: never); returns the stream's bytes.
QByteArray writeRecords(const std::vector<std::pair<int, QByteArray>>& ARecords, int ASwitchAt, const TMD5Digest& ADigest)
{
    TCFileStream target(QByteArrayLiteral("Workbook"));
    TBIFFStream biff(&target);
    for (size_t i = 0; i < ARecords.size(); ++i) {
        if (int(i) == ASwitchAt)
            biff.SetBIFF8EncryptionForWrite(ADigest);
        biff.BIFFRecord()->RecNum = ARecords[i].first;
        biff.BIFFRecord()->Data.SetData(ARecords[i].second);
        biff.WriteBIFFRecord();
    }
    biff.WriteBIFFRecordFinal();
    return target.Data();
}

// Reads every record of the bytes, decrypting from record ASwitchAt on.
std::vector<std::pair<int, QByteArray>> readRecords(const QByteArray& ABytes, int ASwitchAt, const TMD5Digest& ADigest)
{
    TCFileStream source(QByteArrayLiteral("Workbook"));
    source.SetData(ABytes);
    TBIFFStream biff(&source);
    biff.Reset();
    std::vector<std::pair<int, QByteArray>> out;
    while (biff.ReadBIFFRecord()) {
        out.emplace_back(biff.BIFFRecord()->RecNum, biff.BIFFRecord()->Data.Data());
        if (int(out.size()) == ASwitchAt)
            biff.SetBIFF8Encryption(ADigest);
    }
    return out;
}

QByteArray numberedBytes(int ASize, char AFrom)
{
    QByteArray b(ASize, '\0');
    for (int i = 0; i < ASize; ++i)
        b[i] = char(AFrom + i);
    return b;
}

} // namespace

TEST(BiffStream, VerifierMatchesTheKnownAnswerOfAnIndependentImplementation)
{
    const QByteArray salt = hexBytes("e8772c1d91c56a37964761b280183217");
    const QByteArray verifier = hexBytes("c9e997d454973d310bb1ba701426837e");
    const QByteArray hash = hexBytes("b1de178f07e989c44dae5e4cf96ac407");
    const struct {
        const char* Password;
        bool Opens;
    } cases[] = {{"password1", true}, {"password2", false}, {"", false}, {"Password1", false}};
    for (const auto& c : cases) {
        TMD5Digest digest;
        EXPECT_EQ(VerifyFilePassword(QString::fromLatin1(c.Password), salt, verifier, hash, digest), c.Opens) << c.Password;
    }
}

TEST(BiffStream, MadeFilePassOpensWithItsPasswordOnly)
{
    const TFilePass pass = MakeFilePass(QStringLiteral("gizli şifre"));
    ASSERT_EQ(pass.Salt.size(), 16);
    EXPECT_NE(pass.Salt, pass.EncryptedVerifier) << "salt and verifier are independent";
    EXPECT_NE(MakeFilePass(QStringLiteral("gizli şifre")).Salt, pass.Salt) << "a new salt each time";
    TMD5Digest digest;
    ASSERT_TRUE(VerifyFilePassword(QStringLiteral("gizli şifre"), pass.Salt, pass.EncryptedVerifier, pass.EncryptedVerifierHash, digest));
    EXPECT_EQ(digest, pass.Digest);
    EXPECT_FALSE(VerifyFilePassword(QStringLiteral("gizli sifre"), pass.Salt, pass.EncryptedVerifier, pass.EncryptedVerifierHash, digest));
    EXPECT_FALSE(VerifyFilePassword(QStringLiteral("gizli şifre"), pass.Salt.left(15), pass.EncryptedVerifier, pass.EncryptedVerifierHash, digest));
}

TEST(BiffStream, PasswordsHoldAtMostFifteenCharacters)
{
    EXPECT_NO_THROW(MakeFilePass(QString(15, u'x')));
    EXPECT_NO_THROW(MakeFilePass(QString()));
    try {
        MakeFilePass(QString(16, u'x'));
        FAIL() << "a 16-character password was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("File protection password must have 0-15 characters."));
    }
    TMD5Digest digest;
    EXPECT_THROW(VerifyFilePassword(QString(16, u'x'), QByteArray(16, 'a'), QByteArray(16, 'b'), QByteArray(16, 'c'), digest), Exception);
}

TEST(BiffStream, PlainRecordsCrossBlocksAndEndAtWholeBlocks)
{
    // Records of 1500 bytes in all: the second and third cross the first block's end, one with its header.
    const std::vector<std::pair<int, QByteArray>> records = {
        {0x0809, numberedBytes(16, 1)}, {0x00FC, numberedBytes(996, 3)}, {0x003C, numberedBytes(400, 7)}, {0x000A, numberedBytes(72, 9)}};
    const QByteArray bytes = writeRecords(records, -1, {});
    EXPECT_EQ(bytes.size(), 2048);
    EXPECT_EQ(bytes.mid(1500), QByteArray(548, '\0')) << "zero padding after the last record";
    EXPECT_EQ(readRecords(bytes, -1, {}), records) << "the zero padding ends reading";
}

TEST(BiffStream, EncryptedRecordsKeepHeadersAndTheFormatsPlainPartsReadable)
{
    const TMD5Digest digest = MakeFilePass(QStringLiteral("pw")).Digest;
    // Encryption comes on in the middle of the first block, before MMS: what was placed before stays plain.
    const std::vector<std::pair<int, QByteArray>> records = {
        {0x0809, numberedBytes(16, 1)},   {0x002F, numberedBytes(54, 2)},  {0x00E1, numberedBytes(2, 3)},   {0x00C1, numberedBytes(2, 4)},
        {0x0085, numberedBytes(14, 5)},   {0x00FC, numberedBytes(1200, 6)}, {0x0809, numberedBytes(16, 7)}, {0x0203, numberedBytes(14, 8)},
        {0x000A, QByteArray()}};
    const QByteArray bytes = writeRecords(records, 3, digest);
    EXPECT_EQ(bytes.size() % 1024, 0);
    // Walk the stored records by their plain headers.
    qint64 at = 0;
    for (const auto& [number, body] : records) {
        SCOPED_TRACE(number);
        ASSERT_EQ(qFromLittleEndian<quint16>(bytes.constData() + at), number);
        ASSERT_EQ(qFromLittleEndian<quint16>(bytes.constData() + at + 2), body.size());
        const QByteArray stored = bytes.mid(at + 4, body.size());
        if (number == 0x0809 || number == 0x002F || number == 0x00E1) {
            EXPECT_EQ(stored, body) << "kept plain";
        } else if (number == 0x0085) {
            EXPECT_TRUE(stored.startsWith(body.left(4)) && stored.mid(4) != body.mid(4)) << "only the position is plain";
        } else if (!body.isEmpty()) {
            EXPECT_NE(stored, body) << "encrypted";
        }
        at += 4 + body.size();
    }
    EXPECT_EQ(bytes.mid(at), QByteArray(bytes.size() - at, '\0')) << "the padding stays zero";
    EXPECT_EQ(readRecords(bytes, 2, digest), records);
}

TEST(BiffStream, StreamEndingInsideARecordIsReportedAsTruncated)
{
    // After the first record (20 bytes): part of the second, or the zero padding of a stream, which may leave a
    // single byte before the stream's end.
    const QByteArray records = writeRecords({{0x0809, numberedBytes(16, 1)}, {0x0203, numberedBytes(14, 2)}}, -1, {});
    const struct {
        const char* Tail;
        QByteArray Bytes;
        bool Truncated;
    } cases[] = {
        {"part of a record", records.left(20 + 4 + 10), true},
        {"a lone byte of a record number", records.left(20 + 1), true},
        {"a record header", records.left(20 + 4), true},
        {"one zero byte", records.left(20) + QByteArray(1, '\0'), false},
        {"two zero bytes", records.left(20) + QByteArray(2, '\0'), false},
        {"three zero bytes", records.left(20) + QByteArray(3, '\0'), false},
        {"nothing", records.left(20), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Tail);
        TCFileStream source(QByteArrayLiteral("Workbook"));
        source.SetData(c.Bytes);
        TBIFFStream biff(&source);
        ASSERT_TRUE(biff.ReadBIFFRecord());
        EXPECT_FALSE(biff.Truncated());
        EXPECT_FALSE(biff.ReadBIFFRecord());
        EXPECT_EQ(biff.Truncated(), c.Truncated);
    }
}
