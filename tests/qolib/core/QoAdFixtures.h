#pragma once
// The Firebird database of the library's query and connection tests, on the library's database fixture.

#include "QoDatabaseFixture.h"

#include <gtest/gtest.h>

namespace qo_ad_test {

// A database with T (ID key, ADI, TS) holding one row, and a library connection to it (not yet open).
class FirebirdQo : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::createFirebirdDatabase(
            path, {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(40), TS TIMESTAMP)",
                   "INSERT INTO T VALUES (1, 'bir', '2024-03-05 14:30:45')"});
        testing_support::useFirebird(conn, path);
    }

    testing_support::TempDir dir;
    QString path = dir.file("qo.fdb");
    TQoAdConnection conn;
};

} // namespace qo_ad_test
