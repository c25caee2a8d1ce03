#pragma once
// The database of the general component's data tests, on the library's database fixture.

#include "QoDatabaseFixture.h"

namespace general_db_test {

// A database of either kind holding T (ID key, A text, B nullable integer) with rows (1, 'a'), (2, 'b'),
// (3, 'c'); conn() is a connection to it (open, no transaction) and open() gives others.
class AnyDatabase : public testing_support::TestDatabase {
public:
    explicit AnyDatabase(bool firebird)
        : TestDatabase(firebird ? Firebird : Sqlite,
                       {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(20), B INTEGER)",
                        "INSERT INTO T (ID, A) VALUES (1, 'a')", "INSERT INTO T (ID, A) VALUES (2, 'b')",
                        "INSERT INTO T (ID, A) VALUES (3, 'c')"})
    {
    }
};

} // namespace general_db_test
