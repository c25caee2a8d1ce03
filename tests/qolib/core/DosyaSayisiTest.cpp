// DosyaSayisiAl: the document count of a record on a real SQLite database, reached through the connection
// itself or through a component that publishes it as "Connection".

#include "DosyaSayisi.h"

#include "Exceptions.h"
#include "QoDatabaseFixture.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

// A document component as the forms hold one: it publishes its connection.
class DocumentHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Connection READ Connection)
public:
    explicit DocumentHolder(QObject* Connection) : FConnection(Connection) {}
    QObject* Connection() const { return FConnection; }

private:
    QPointer<QObject> FConnection;
};

class NoConnectionHolder : public QObject {
    Q_OBJECT
};

} // namespace

TEST(DosyaSayisi, CountsTheRecordsDocumentsWithTheKeyQuoted)
{
    testing_support::TestDatabase db(testing_support::TestDatabase::Sqlite,
                                     {"CREATE TABLE DOSYA (BLKODU INTEGER, BAGKODU VARCHAR(20))",
                                      "INSERT INTO DOSYA VALUES (1, '12')", "INSERT INTO DOSYA VALUES (2, '12')",
                                      "INSERT INTO DOSYA VALUES (3, '1''2')", "INSERT INTO DOSYA VALUES (4, '120')"});
    DocumentHolder holder(&db.conn());
    struct Case {
        QObject* component;
        const char* key;
        int count;
    } const cases[] = {
        {&db.conn(), "12", 2}, {&holder, "12", 2}, {&holder, "1'2", 1}, {&holder, "' OR ''='", 0}, {&holder, "99", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosyaSayisiAl(c.component, QString::fromUtf8(c.key)), c.count) << c.key;
}

TEST(DosyaSayisi, AComponentWithoutAConnectionRaisesNamingItsClass)
{
    NoConnectionHolder none;
    DocumentHolder empty(nullptr);
    for (QObject* component : {static_cast<QObject*>(&none), static_cast<QObject*>(&empty)}) {
        try {
            DosyaSayisiAl(component, "1");
            ADD_FAILURE() << "no error";
        } catch (const EInvalidArgument& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(component->metaObject()->className()))) << e.Message().toStdString();
        }
    }
    EXPECT_THROW(DosyaSayisiAl(nullptr, "1"), EInvalidArgument);
}

#include "DosyaSayisiTest.moc"
