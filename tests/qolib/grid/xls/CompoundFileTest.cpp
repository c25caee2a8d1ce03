// Compound files: the tree written and read back, the files checked by independent readers (olefile strict,
// libgsf), and damaged files and files that are no compound file refused with the right error.

#include "CFile.h"
#include "TestSupport.h"
#include "XLSWorkbook.h"
#include "xls/XlsReaders.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray patternBytes(int Size, int Seed)
{
    QByteArray b(Size, Qt::Uninitialized);
    for (int i = 0; i < Size; ++i)
        b[i] = char((i * 31 + Seed * 7 + i / 251) & 0xFF);
    return b;
}

// Streams on both sides of the mini stream's limit and a storage with a stream of its own.
struct CfbSample {
    const char* name;
    int size;
};
const CfbSample kCfbSamples[] = {{"Empty", 0}, {"Small", 10}, {"JustBelow", 4095}, {"AtLimit", 4096},
                                 {"Large", 100000}};

void fillSample(TCFile& file)
{
    int seed = 0;
    for (const CfbSample& s : kCfbSamples)
        file.Root()->AddNewStream(s.name)->SetData(patternBytes(s.size, ++seed));
    TCFileStorage* storage = file.Root()->AddNewStorage("Inner");
    storage->AddNewStream("Nested")->SetData(patternBytes(777, 99));
}

quint32 cfbHeaderDWord(const QByteArray& B, int At)
{
    return qFromLittleEndian<quint32>(B.constData() + At);
}

} // namespace

TEST(CompoundFile, TreeComesBackWhole)
{
    TCFile sample(cfCreateNewInMemory, QString());
    fillSample(sample);
    const QByteArray bytes = sample.Bytes();
    const auto back = TCFile::CreateFromBytes(bytes);
    int seed = 0;
    for (const CfbSample& s : kCfbSamples) {
        auto* stream = dynamic_cast<TCFileStream*>(back->Root()->FindItem(s.name));
        ASSERT_NE(stream, nullptr) << s.name;
        EXPECT_EQ(stream->Data(), patternBytes(s.size, ++seed)) << s.name;
    }
    auto* storage = dynamic_cast<TCFileStorage*>(back->Root()->FindItem("inner"));
    ASSERT_NE(storage, nullptr);
    auto* nested = dynamic_cast<TCFileStream*>(storage->FindItem("NESTED"));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->Data(), patternBytes(777, 99));

    // SaveLockBytesToStream and CreateFromStream meet in the same bytes.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    sample.SaveLockBytesToStream(buffer);
    EXPECT_EQ(buffer.data(), bytes);
    EXPECT_NE(TCFile::CreateFromStream(buffer)->Root()->FindItem("large"), nullptr);
}

TEST(CompoundFile, IndependentReadersAcceptSmallAndHugeFiles)
{
    const testing_support::TempDir dir;
    struct Case {
        const char* what;
        int streamSize;
        bool difat;
    };
    // 7.2 MB need more than 109 FAT sectors: the FAT is then indexed by DIFAT sectors too.
    const Case cases[] = {{"mini stream", 3000, false}, {"regular sectors", 300000, false}, {"DIFAT", 7300000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCFile file(cfCreateNewInMemory, QString());
        file.Root()->AddNewStream("Workbook")->SetData(patternBytes(c.streamSize, 5));
        const QByteArray bytes = file.Bytes();
        EXPECT_EQ(cfbHeaderDWord(bytes, 72) > 0, c.difat);
        const QString path = dir.file(QStringLiteral("cf.bin"));
        testing_support::writeBytes(path, bytes);

        bool ok = false;
        const QByteArray listing = xls_readers::runReader(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import olefile, sys, hashlib\n"
                            "o = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)\n"
                            "for s in o.listdir():\n"
                            "    d = o.openstream(s).read()\n"
                            "    print('/'.join(s), len(d), hashlib.md5(d).hexdigest())\n"),
             path},
            60000, ok);
        ASSERT_TRUE(ok);
        const QByteArray md5 = QCryptographicHash::hash(patternBytes(c.streamSize, 5), QCryptographicHash::Md5).toHex();
        EXPECT_EQ(listing.trimmed(), QByteArray("Workbook ") + QByteArray::number(c.streamSize) + ' ' + md5);
        const QStringList gsf = xls_readers::gsfList(path, ok);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(gsf.filter(QStringLiteral("Workbook")).size() == 1) << gsf.join(u'\n').toStdString();

        const auto back = TCFile::CreateFromBytes(bytes);
        auto* stream = dynamic_cast<TCFileStream*>(back->Root()->FindItem("workbook"));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->Size(), c.streamSize);
    }
}

TEST(CompoundFile, OperationsFailWithTheirCodes)
{
    const testing_support::TempDir dir;
    struct Case {
        const char* what;
        std::function<void()> act;
        TCFileErrorCode code;
        const char* message;
    };
    const Case cases[] = {
        {"missing file", [&] { TCFile(cfCreateFromFile, dir.file(QStringLiteral("none.xls"))); }, ECFILE_OPEN_DOCFILE,
         "Can not open a file (probably it is already opened or does not exist)"},
        {"new file in a missing folder", [&] { TCFile(cfCreateNew, dir.file(QStringLiteral("no/such.xls"))); },
         ECFILE_CREATE_DOCFILE, "Can not create a file"},
        {"second stream of a name",
         [] {
             TCFile f(cfCreateNewInMemory, QString());
             f.Root()->AddNewStream("Workbook");
             f.Root()->AddNewStream("WORKBOOK");
         },
         ECFILE_CREATE_STREAM, "Can not create a stream"},
        {"storage name of 32 characters",
         [] { TCFile(cfCreateNewInMemory, QString()).Root()->AddNewStorage(QByteArray(32, 'a')); },
         ECFILE_CREATE_STORAGE, "Can not create a storage"},
        {"negative position",
         [] { TCFile(cfCreateNewInMemory, QString()).Root()->AddNewStream("s")->SetPosition(-1); },
         ECFILE_STREAM_SETPOSITION, "Can not set stream position"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.act();
            ADD_FAILURE() << "no error";
        } catch (const ECFileError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code);
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
}

// A file that is no compound file is no spreadsheet of this format, and the message says so; a compound file
// that does not hold together says it is damaged; a missing file keeps the fixed message.
TEST(CompoundFile, FilesThatAreNoSpreadsheetSaySo)
{
    const testing_support::TempDir dir;
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
    }
    TCFile good(cfCreateNewInMemory, QString());
    good.Root()->AddNewStream("Workbook")->SetData(QByteArray(100, 'x'));
    const struct {
        const char* What;
        QByteArray Bytes;
        const char* Message;
    } cases[] = {
        {"empty", QByteArray(), "Can not open a file (it is empty: not a spreadsheet)"},
        {"text", QByteArray("Ad;Tutar\nYedek;12\n"), "Can not open a file (it is not a spreadsheet in the Excel 97-2003 format)"},
        {"picture", png, "Can not open a file (it is not a spreadsheet in the Excel 97-2003 format)"},
        {"three bytes of the signature", good.Bytes().left(3), "Can not open a file (it is not a spreadsheet in the Excel 97-2003 format)"},
        {"a compound file cut inside its header", good.Bytes().left(300), "Can not open a file (it is damaged)"},
        {"a compound file without its sectors", good.Bytes().left(512), "Can not open a file (it is damaged)"},
    };
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QString path = dir.file(QStringLiteral("file.xls"));
        testing_support::writeBytes(path, c.Bytes);
        for (const bool fromFile : {true, false}) {
            try {
                if (fromFile)
                    TCFile(cfCreateFromFile, path);
                else
                    TCFile::CreateFromBytes(c.Bytes);
                ADD_FAILURE() << "opened";
            } catch (const ECFileError& e) {
                EXPECT_EQ(e.ErrorCode(), ECFILE_OPEN_DOCFILE);
                EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
            }
        }
        TXLSFile xls;
        try {
            xls.OpenFile(path);
            ADD_FAILURE() << "opened as a workbook";
        } catch (const ECFileError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
        }
    }
}

TEST(CompoundFile, ReadsNearTheEndOfAStream)
{
    TCFile file(cfCreateNewInMemory, QString());
    TCFileStream* s = file.Root()->AddNewStream("s");
    s->SetData(QByteArray(20, 'x'));
    s->Seek(-3, 2);
    char buffer[10];
    EXPECT_TRUE(s->ReadBytes(buffer, 10));
    EXPECT_EQ(s->Position(), 20);
    s->Seek(17, 0);
    quint32 d = 0;
    EXPECT_FALSE(s->ReadDWord(d));
    EXPECT_EQ(s->Position(), 17);
    EXPECT_FALSE(s->ReadBytes(nullptr, 1));
}

TEST(CompoundFile, CommitWritesTheFileAtomically)
{
    const testing_support::TempDir dir;
    const QString path = dir.file(QStringLiteral("out.cfb"));
    TCFile file(cfCreateNew, path);
    file.Root()->AddNewStream("Workbook")->SetData("abc");
    EXPECT_FALSE(QFile::exists(path));
    file.Commit();
    const auto back = TCFile(cfCreateFromFile, path).Root()->FindItem("Workbook");
    EXPECT_NE(back, nullptr);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.cfb")});
}

TEST(CompoundFile, DamagedFilesAreRefused)
{
    // Header fields: 44 FAT sector count, 48 first directory sector, 76 first FAT sector. One big stream
    // (sectors 0..), then the directory.
    TCFile file(cfCreateNewInMemory, QString());
    file.Root()->AddNewStream("Big")->SetData(patternBytes(5000, 1));
    file.Root()->AddNewStream("Small")->SetData(patternBytes(100, 2));
    const QByteArray good = file.Bytes();
    const quint32 fatSector = cfbHeaderDWord(good, 76);
    const quint32 dirSector = cfbHeaderDWord(good, 48);
    const int fatAt = int(fatSector + 1) * 512;
    const int dirAt = int(dirSector + 1) * 512;
    auto patched = [&](int At, quint32 Value) {
        QByteArray b = good;
        qToLittleEndian<quint32>(Value, b.data() + At);
        return b;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        TCFileErrorCode code;
    };
    const Case cases[] = {
        {"not a compound file", QByteArray(1024, 'x'), ECFILE_OPEN_DOCFILE},
        {"cut inside the header", good.left(300), ECFILE_OPEN_DOCFILE},
        {"directory chain loops on itself", patched(fatAt + int(dirSector) * 4, dirSector), ECFILE_OPEN_DOCFILE},
        {"directory sector out of range", patched(48, 100000), ECFILE_OPEN_DOCFILE},
        {"FAT sector out of range", patched(76, 100000), ECFILE_OPEN_DOCFILE},
        {"child link out of range", patched(dirAt + 76, 500), ECFILE_OPEN_DOCFILE},
        {"sibling points back at its parent", patched(dirAt + 128 + 68, 0), ECFILE_OPEN_DOCFILE},
        {"sibling points at itself", patched(dirAt + 128 + 72, 1), ECFILE_OPEN_DOCFILE},
        {"stream chain loops", patched(fatAt + 4, 0), ECFILE_OPEN_STREAM},
        {"stream chain leaves the file", patched(fatAt + 4, 9999), ECFILE_OPEN_STREAM},
        {"stream longer than its chain", patched(dirAt + 128 + 120, 6000), ECFILE_OPEN_STREAM},
    };
    ASSERT_NO_THROW(TCFile::CreateFromBytes(good));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            TCFile::CreateFromBytes(c.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const ECFileError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code);
        }
    }
}

TEST(CompoundFile, ReadsVersion4Files)
{
    // A version 4 file (4096-byte sectors) made by hand: FAT, directory, mini FAT, mini stream, then a big
    // stream of two sectors.
    constexpr int sector = 4096;
    QByteArray b(sector * 7, '\0');
    auto put32 = [&b](qint64 At, quint32 V) { qToLittleEndian<quint32>(V, b.data() + At); };
    auto put16 = [&b](qint64 At, quint16 V) { qToLittleEndian<quint16>(V, b.data() + At); };
    auto at = [](int Sector) { return qint64(Sector + 1) * sector; };
    const QByteArray signature = QByteArray::fromHex("D0CF11E0A1B11AE1");
    std::copy(signature.begin(), signature.end(), b.begin());
    put16(24, 0x3E);
    put16(26, 4);
    put16(28, 0xFFFE);
    put16(30, 12);
    put16(32, 6);
    put32(40, 1);
    put32(44, 1);
    put32(48, 1);
    put32(56, 4096);
    put32(60, 2);
    put32(64, 1);
    put32(68, 0xFFFFFFFE);
    for (int i = 0; i < 109; ++i)
        put32(76 + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
    const quint32 fat[] = {0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFE, 5, 0xFFFFFFFE};
    for (int i = 0; i < sector / 4; ++i)
        put32(at(0) + 4 * i, i < 6 ? fat[i] : 0xFFFFFFFF);
    struct Entry {
        QString name;
        quint8 type;
        quint32 left, child, start, size;
    };
    const QByteArray small = patternBytes(100, 3), big = patternBytes(5000, 4);
    const Entry entries[] = {{QStringLiteral("Root Entry"), 5, 0xFFFFFFFF, 1, 3, 128},
                             {QStringLiteral("Workbook"), 2, 2, 0xFFFFFFFF, 0, 100},
                             {QStringLiteral("Big"), 2, 0xFFFFFFFF, 0xFFFFFFFF, 4, 5000}};
    for (int e = 0; e < sector / 128; ++e) {
        const qint64 d = at(1) + e * 128;
        put32(d + 68, 0xFFFFFFFF);
        put32(d + 72, 0xFFFFFFFF);
        put32(d + 76, 0xFFFFFFFF);
        if (e >= 3)
            continue;
        for (int c = 0; c < entries[e].name.size(); ++c)
            put16(d + 2 * c, entries[e].name[c].unicode());
        put16(d + 64, quint16((entries[e].name.size() + 1) * 2));
        b[d + 66] = char(entries[e].type);
        b[d + 67] = 1;
        put32(d + 68, entries[e].left);
        put32(d + 76, entries[e].child);
        put32(d + 116, entries[e].start);
        put32(d + 120, entries[e].size);
    }
    for (int i = 0; i < sector / 4; ++i)
        put32(at(2) + 4 * i, i == 0 ? 1 : i == 1 ? 0xFFFFFFFE : 0xFFFFFFFF);
    std::copy(small.begin(), small.end(), b.begin() + at(3));
    std::copy(big.begin(), big.end(), b.begin() + at(4));

    const testing_support::TempDir dir;
    const QString path = dir.file(QStringLiteral("v4.cfb"));
    testing_support::writeBytes(path, b);
    bool ok = false;
    const QByteArray listing = xls_readers::runReader(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QStringLiteral("import olefile, sys\n"
                                              "o = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)\n"
                                              "print(sorted((s[0], o.get_size(s[0])) for s in o.listdir()))\n"),
         path},
        60000, ok);
    ASSERT_TRUE(ok) << "the hand-made file is not sound";
    EXPECT_EQ(listing.trimmed(), QByteArray("[('Big', 5000), ('Workbook', 100)]"));

    TCFile file(cfCreateFromFile, path);
    auto* workbook = dynamic_cast<TCFileStream*>(file.Root()->FindItem("WORKBOOK"));
    auto* bigStream = dynamic_cast<TCFileStream*>(file.Root()->FindItem("big"));
    ASSERT_NE(workbook, nullptr);
    ASSERT_NE(bigStream, nullptr);
    EXPECT_EQ(workbook->Data(), small);
    EXPECT_EQ(bigStream->Data(), big);
}

TEST(CompoundFile, StreamsReadWhetherTheirSectorsFollowOneAnotherOrNot)
{
    // Two big streams written one after the other (A in sectors 0 to 9, B from 10 on), then a copy of the file
    // in which sectors 2 and 3 of A trade places, in the file and in A's chain.
    TCFile file(cfCreateNewInMemory, QString());
    file.Root()->AddNewStream("A")->SetData(patternBytes(5000, 1));
    file.Root()->AddNewStream("B")->SetData(patternBytes(6000, 2));
    const QByteArray good = file.Bytes();
    const QByteArray goodCopy(good.constData(), good.size());
    const int fatAt = int(cfbHeaderDWord(good, 76) + 1) * 512;
    ASSERT_EQ(cfbHeaderDWord(good, fatAt + 4), 2u) << "A's sectors follow one another";
    QByteArray swapped = good;
    swapped.replace(3 * 512, 512, good.mid(4 * 512, 512));
    swapped.replace(4 * 512, 512, good.mid(3 * 512, 512));
    qToLittleEndian<quint32>(3, swapped.data() + fatAt + 1 * 4);
    qToLittleEndian<quint32>(4, swapped.data() + fatAt + 2 * 4);
    qToLittleEndian<quint32>(2, swapped.data() + fatAt + 3 * 4);
    ASSERT_NE(swapped, good);
    for (const QByteArray& bytes : {good, swapped}) {
        const auto back = TCFile::CreateFromBytes(bytes);
        auto* a = dynamic_cast<TCFileStream*>(back->Root()->FindItem("A"));
        auto* b = dynamic_cast<TCFileStream*>(back->Root()->FindItem("B"));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->Data(), patternBytes(5000, 1));
        EXPECT_EQ(b->Data(), patternBytes(6000, 2));
        // A stream changed after reading changes neither the other stream nor the bytes it was read from.
        a->Seek(0, 0);
        const QByteArray z(600, 'z');
        a->WriteBytes(z.constData(), z.size());
        EXPECT_EQ(a->Data().left(600), QByteArray(600, 'z'));
        EXPECT_EQ(a->Data().mid(600), patternBytes(5000, 1).mid(600));
        EXPECT_EQ(b->Data(), patternBytes(6000, 2));
    }
    EXPECT_EQ(good, goodCopy);
}
