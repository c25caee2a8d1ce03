#include "EveryKindRow.h"

#include "Bcd.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace every_kind {
namespace {

const QByteArray kBlob = QByteArray("\x00\x01\xFF zip", 7).repeated(5000); // read in pieces
const QString kLongText = QString(12000, u'ş') + u'x';                  // read in pieces
const QDateTime kStamp(QDate(2024, 2, 29), QTime(23, 59, 58, 125));
const TBcd kDecimal{-1234567, 2};

} // namespace

const QString Turkish = QStringLiteral("İstanbul ğüşöç IĞÜŞÖÇ");

void bind(db::SqlStatement& st, int id)
{
    st.setParam("ID", id);
    st.setParam("I", -2147483647);
    st.setParam("L", qint64(9007199254740993LL));
    st.setParam("F", 2.5);
    st.setParam("N", QVariant::fromValue(kDecimal));
    st.setParam("S", Turkish);
    st.setParam("M", kLongText);
    st.setParam("B", kBlob);
    st.setParam("D", QDate(1999, 12, 31));
    st.setParam("TM", QTime(7, 8, 9));
    st.setParam("TS", kStamp);
    st.setParam("BO", true);
    st.setParam("X", QVariant(), db::ColumnType::String);
}

void expectRow(const QList<db::ColumnInfo>& columns, const QVariantList& row, bool exactDecimal)
{
    ASSERT_EQ(columns.size(), row.size());
    auto at = [&](const char* name) {
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (columns[i].Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return row[i];
        ADD_FAILURE() << "no column " << name;
        return QVariant();
    };
    EXPECT_EQ(at("I"), QVariant(-2147483647));
    EXPECT_EQ(at("L"), QVariant(qint64(9007199254740993LL)));
    EXPECT_EQ(at("F"), QVariant(2.5));
    if (exactDecimal) {
        ASSERT_EQ(at("N").metaType(), QMetaType::fromType<TBcd>());
        EXPECT_EQ(at("N").value<TBcd>(), kDecimal);
    } else {
        EXPECT_DOUBLE_EQ(at("N").toDouble(), kDecimal.ToDouble());
    }
    EXPECT_EQ(at("S").toString(), Turkish);
    EXPECT_EQ(at("M").toString(), kLongText);
    EXPECT_EQ(at("B").toByteArray(), kBlob);
    EXPECT_EQ(at("D"), QVariant(QDate(1999, 12, 31)));
    EXPECT_EQ(at("TM"), QVariant(QTime(7, 8, 9)));
    EXPECT_EQ(at("TS").toDateTime(), kStamp);
    EXPECT_EQ(at("BO"), QVariant(true));
    EXPECT_FALSE(at("X").isValid()) << "NULL is an invalid QVariant";
}

} // namespace every_kind
