// The packed form of loaded rows: every value comes back as the QVariant it was made of, type and all.

#include "Bcd.h"
#include "PackedRow.h"

#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The value read back from a one-value row, and from the same value placed after other values.
QVariant roundTrip(const QVariant& value)
{
    db::PackedRowWriter w;
    w.addValue(QStringLiteral("önce"));
    w.addNull();
    EXPECT_TRUE(w.addValue(value)) << value.typeName();
    w.addLargeInt(7);
    QList<QVariant> all;
    db::unpackRow(w.data(), 4, all);
    EXPECT_EQ(all[3], QVariant(qlonglong(7)));
    const QVariant single = db::unpackValue(w.data(), 2);
    EXPECT_EQ(single.typeId(), all[2].typeId());
    return single;
}

} // namespace

TEST(PackedRow, ValuesComeBackWithTheirTypes)
{
    const QDate date(2024, 2, 29);
    const QTime time(23, 59, 58, 987);
    const QVariant cases[] = {
        QVariant(0),
        QVariant(-128),
        QVariant(32767),
        QVariant(std::numeric_limits<int>::min()),
        QVariant(qlonglong(1)),
        QVariant(qlonglong(-40000)),
        QVariant(std::numeric_limits<qlonglong>::max()),
        QVariant(std::numeric_limits<qlonglong>::min()),
        QVariant(3.25),
        QVariant(-0.0),
        QVariant(true),
        QVariant(false),
        QVariant::fromValue(TBcd{-123456789012345678LL, 4}),
        QVariant::fromValue(TBcd{5, 0}),
        QVariant(date),
        QVariant(time),
        QVariant(QDateTime(date, time)),
        QVariant(QStringLiteral("düz ASCII değil: ŞĞİışğ €")),
        QVariant(QStringLiteral("中文 and emoji 😀")), // outside Windows-1254
        QVariant(QString(u'\u0081')),                 // an undefined byte of the code page
        QVariant(QStringLiteral("")),
        QVariant(QByteArray("\x00\x01\xff", 3)),
        QVariant(QString(5000, u'x')),
    };
    for (const QVariant& v : cases) {
        const QVariant back = roundTrip(v);
        EXPECT_EQ(back.typeId(), v.typeId()) << v.typeName();
        EXPECT_EQ(back, v) << v.typeName() << " " << qPrintable(v.toString());
    }
    const QVariant nullText = roundTrip(QVariant(QString()));
    EXPECT_EQ(nullText.typeId(), QMetaType::QString);
    EXPECT_TRUE(nullText.toString().isNull());
    EXPECT_FALSE(roundTrip(QVariant(QStringLiteral(""))).toString().isNull());
    EXPECT_FALSE(roundTrip(QVariant()).isValid());
}

TEST(PackedRow, ValuesWithoutAPackedFormAreRefused)
{
    db::PackedRowWriter w;
    EXPECT_FALSE(w.addValue(QVariant(QDateTime(QDate(2024, 1, 1), QTime(1, 2), Qt::UTC))));
    EXPECT_FALSE(w.addValue(QVariant(QStringList{"a"})));
    EXPECT_FALSE(w.addValue(QVariant(QDate())));
    EXPECT_EQ(w.size(), 0u);
}

TEST(PackedRow, TextInTheConnectionsBytesDecodesLikeTheConnection)
{
    db::PackedRowWriter w;
    w.addCp1254Text(QByteArray("\xdd\x73\x74\x61\x6e\x62\x75\x6c")); // "İstanbul" in Windows-1254
    w.addUtf8Text(QStringLiteral("İzmir").toUtf8());
    EXPECT_EQ(db::unpackValue(w.data(), 0), QVariant(QStringLiteral("İstanbul")));
    EXPECT_EQ(db::unpackValue(w.data(), 1), QVariant(QStringLiteral("İzmir")));
}

TEST(PackedRow, ArenaKeepsEveryRowInPlace)
{
    db::PackedRowArena arena;
    std::vector<const char*> rows;
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        db::PackedRowWriter w;
        texts.push_back(std::string(std::size_t(i % 7 == 0 ? 20000 : i % 50), char('a' + i % 26)));
        w.addUtf8Text(QByteArray::fromStdString(texts.back()));
        w.addInt(i);
        rows.push_back(arena.store(w.data(), w.size()));
    }
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(db::unpackValue(rows[std::size_t(i)], 0).toString().toStdString(), texts[std::size_t(i)]) << i;
        ASSERT_EQ(db::unpackValue(rows[std::size_t(i)], 1).toInt(), i);
    }
}
