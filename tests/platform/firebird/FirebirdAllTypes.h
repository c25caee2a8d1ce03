#pragma once
// A table with a column of every Firebird type and one value of each, written and read back by the
// statement and the dataset tests.

#include "IBSQL.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QVariant>

namespace firebird_all_types {

inline const QStringList kAllTypesDdl = {QStringLiteral(
    "CREATE TABLE ALLTYPES (ID INTEGER NOT NULL PRIMARY KEY, SI SMALLINT, I INTEGER, BI BIGINT, "
    "N152 NUMERIC(15,2), N41 NUMERIC(4,1), D184 DECIMAL(18,4), F FLOAT, DP DOUBLE PRECISION, C CHAR(5), "
    "VC VARCHAR(20), OC CHAR(4) CHARACTER SET OCTETS, TB BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE BINARY, "
    "DT DATE, TM TIME, TS TIMESTAMP, BO BOOLEAN)")};

inline QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b.repeated(300); // several blob segments
}

struct TypeCase {
    const char* column;
    QVariant written;
    QVariant read;
    db::FbType type;
};

inline QList<TypeCase> typeCases()
{
    const QString longText = QStringLiteral("Çalışma günü ĞÜŞİÖÇ ığüşöç; ").repeated(4000);
    return {
        {"SI", -32768, -32768, db::FbType::SmallInt},
        {"I", 2147483647, 2147483647, db::FbType::Integer},
        {"BI", qint64(9007199254740993), qint64(9007199254740993), db::FbType::BigInt},
        {"N152", QVariant::fromValue(TBcd{123456, 2}), QVariant::fromValue(TBcd{123456, 2}), db::FbType::Numeric},
        {"N41", QVariant::fromValue(TBcd{-123, 1}), QVariant::fromValue(TBcd{-123, 1}), db::FbType::Numeric},
        {"D184", QVariant::fromValue(TBcd{-922337203685477, 4}), QVariant::fromValue(TBcd{-922337203685477, 4}),
         db::FbType::Numeric},
        {"F", 1.5, 1.5, db::FbType::Float},
        {"DP", 1.0 / 3.0, 1.0 / 3.0, db::FbType::Double},
        {"C", QStringLiteral("ab"), QStringLiteral("ab   "), db::FbType::Char},
        {"VC", QStringLiteral("Ağaç İĞDIR"), QStringLiteral("Ağaç İĞDIR"), db::FbType::VarChar},
        {"OC", QByteArray("\x00\xff\x10\x80", 4), QByteArray("\x00\xff\x10\x80", 4), db::FbType::Char},
        {"TB", longText, longText, db::FbType::TextBlob},
        {"BB", allBytes(), allBytes(), db::FbType::BinaryBlob},
        {"DT", QDate(2024, 2, 29), QDate(2024, 2, 29), db::FbType::Date},
        {"TM", QTime(23, 59, 58, 999), QTime(23, 59, 58, 999), db::FbType::Time},
        {"TS", QDateTime(QDate(1899, 12, 30), QTime(0, 0, 1, 5)), QDateTime(QDate(1899, 12, 30), QTime(0, 0, 1, 5)),
         db::FbType::Timestamp},
        {"BO", true, true, db::FbType::Boolean},
    };
}

} // namespace firebird_all_types
