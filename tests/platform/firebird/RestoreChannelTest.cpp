// The request and the records the program and its restore helper exchange.

#include "IBRestoreChannel.h"

#include <gtest/gtest.h>

using namespace db::restore;

TEST(RestoreChannel, ARequestComesBackWholeAndABrokenOneIsRefused)
{
    Request sent;
    sent.BackupFile = QStringLiteral("/yedek/Çalışma şğü/ANA.fbk");
    sent.DatabaseName = QStringLiteral("/veri/ana:yeni.fdb");
    sent.UserName = QStringLiteral("SYSDBA");
    sent.Password = QStringLiteral("pa=ss word\nçok:gizli");
    sent.Options = 32;
    sent.PageSize = 8192;
    sent.PageBuffers = 75;
    sent.Verbose = false;
    const QByteArray bytes = EncodeRequest(sent);
    Request read;
    ASSERT_TRUE(DecodeRequest(bytes, read));
    EXPECT_EQ(read.BackupFile, sent.BackupFile);
    EXPECT_EQ(read.DatabaseName, sent.DatabaseName);
    EXPECT_EQ(read.UserName, sent.UserName);
    EXPECT_EQ(read.Password, sent.Password);
    EXPECT_EQ(read.Options, 32);
    EXPECT_EQ(read.PageSize, 8192);
    EXPECT_EQ(read.PageBuffers, 75);
    EXPECT_FALSE(read.Verbose);
    for (const QByteArray& broken : {QByteArray(), bytes.chopped(1), bytes.left(bytes.indexOf('\0') + 1),
                                     bytes + "fazla" + '\0', QByteArray(bytes).replace("8192", "8x92")})
        EXPECT_FALSE(DecodeRequest(broken, read)) << broken.toStdString();
}

TEST(RestoreChannel, RecordsCutAnywhereAreReadWhole)
{
    const QStringList lines{QStringLiteral("gbak:restoring domain D_TUTAR"), QString(),
                            QStringLiteral("gbak:restoring table SATIR\nİKİ: 12:34"), QStringLiteral("ö")};
    QByteArray stream;
    for (const QString& line : lines)
        stream += EncodeRecord('L', line);
    stream += EncodeRecord('D', QString());
    // Byte by byte, and in one piece.
    for (const int piece : {1, int(stream.size())}) {
        RecordReader reader;
        QStringList read;
        char kind = 0;
        QString text;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            reader.Feed(stream.mid(at, piece));
            while (reader.Next(kind, text))
                read << QString(QChar(kind)) + text;
        }
        QStringList expected;
        for (const QString& line : lines)
            expected << u'L' + line;
        expected << QStringLiteral("D");
        EXPECT_EQ(read, expected) << piece;
    }
    RecordReader reader;
    char kind = 0;
    QString text;
    reader.Feed("Lx2:ab");
    ASSERT_TRUE(reader.Next(kind, text));
    EXPECT_EQ(kind, '?');
    EXPECT_FALSE(reader.Next(kind, text));
    reader.Feed("Segmentation fault (core dumped)");
    ASSERT_TRUE(reader.Next(kind, text));
    EXPECT_EQ(kind, '?');
}
