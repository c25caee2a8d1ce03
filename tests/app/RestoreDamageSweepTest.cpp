// Damage swept over a backup the program made of a rich database (keys, foreign keys, checks, triggers, a procedure,
// a role, grants, blobs, a table without any key): each record type byte after the data set to the end record, cuts
// at every section and in it, flipped bytes in every section, from a fixed seed. With the run's SHA256SUMS every
// damaged backup is refused by name and the old database stays; without it, each restore is refused (the old
// database stays) or ends with a database that is compared with the sound backup's restore, and the user read that
// nothing proved the backup whole; a restore that crashes the engine is refused and the program stays. QO_SWEEP_LONG=1
// restores every case without the list (by hand; some five minutes);
// the suite's default restores three cases of each section after the data.

#include "RestoreTestSupport.h"

#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "K_BackupRestoreU.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <array>
#include <iostream>
#include <random>
#include <sys/stat.h>

using namespace testing_support;

namespace damage_sweep {

const QString kSweepRestoreDone = QStringLiteral("Geri yükleme tamamlandı");

// The backup's record types as this engine writes them (backup version 10): the end of a table's data, the end of
// the backup, a table, a table's data, a domain, a generator, a procedure, an exception, a trigger.
constexpr uchar kRelationEnd = 0x09, kEnd = 0x0a, kRelation = 0x03, kRelationData = 0x08, kDomain = 0x02,
                kGenerator = 0x1a, kProcedure = 0x1b, kException = 0x1e, kTrigger = 0x0d;

const char* const kRichDatabase = R"(
CREATE DOMAIN D_TUTAR AS NUMERIC(15,2) CHECK (VALUE >= 0);
CREATE TABLE MUSTERI (ID INTEGER NOT NULL PRIMARY KEY, AD VARCHAR(60) NOT NULL UNIQUE, NOTLAR BLOB SUB_TYPE TEXT);
CREATE TABLE SIPARIS (ID INTEGER NOT NULL PRIMARY KEY, MUSTERI INTEGER NOT NULL REFERENCES MUSTERI (ID) ON DELETE CASCADE,
                      TUTAR D_TUTAR, RESIM BLOB, CONSTRAINT SIPARIS_ID_POZITIF CHECK (ID > 0));
CREATE TABLE KAYIT (OLAY VARCHAR(100), ZAMAN TIMESTAMP);
CREATE INDEX SIPARIS_TUTAR ON SIPARIS (TUTAR);
CREATE GENERATOR GEN_SIPARIS;
SET GENERATOR GEN_SIPARIS TO 200;
CREATE EXCEPTION E_BOS 'Sipariş yok';
CREATE ROLE OKUYUCU;
SET TERM ^ ;
CREATE TRIGGER SIPARIS_EKLE FOR SIPARIS BEFORE INSERT AS
BEGIN
  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_SIPARIS, 1);
  INSERT INTO KAYIT VALUES ('ekle ' || NEW.ID, TIMESTAMP '2024-07-01 09:00:00');
END^
CREATE PROCEDURE TOPLAM (M INTEGER) RETURNS (T NUMERIC(15,2)) AS
BEGIN
  SELECT SUM(TUTAR) FROM SIPARIS WHERE MUSTERI = :M INTO :T;
  IF (T IS NULL) THEN EXCEPTION E_BOS;
  SUSPEND;
END^
EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN
  WHILE (I <= 300) DO BEGIN
    INSERT INTO MUSTERI VALUES (:I, 'Müşteri çğışöü ' || :I, 'not ' || :I);
    INSERT INTO SIPARIS (ID, MUSTERI, TUTAR, RESIM) VALUES (:I, :I, :I * 1.5, 'resim ' || :I);
    I = I + 1;
  END
END^
SET TERM ; ^
GRANT SELECT ON MUSTERI TO ROLE OKUYUCU;
GRANT OKUYUCU TO AHMET;
GRANT EXECUTE ON PROCEDURE TOPLAM TO AHMET;
GRANT INSERT, UPDATE ON SIPARIS TO MEHMET WITH GRANT OPTION;
COMMIT;
)";

// What a restored database holds: rows, constraints, triggers, grants, indexes, procedures and the rest of its
// definitions, one text per row. Raises when it cannot be read.
QStringList contentsOf(const QString& Database)
{
    static const char* const queries[] = {
        "SELECT ID, AD, HASH(NOTLAR) FROM MUSTERI ORDER BY ID",
        "SELECT ID, MUSTERI, TUTAR, HASH(RESIM) FROM SIPARIS ORDER BY ID",
        "SELECT OLAY, ZAMAN FROM KAYIT ORDER BY 1, 2",
        "SELECT RDB$CONSTRAINT_NAME, RDB$CONSTRAINT_TYPE, RDB$RELATION_NAME, RDB$INDEX_NAME FROM RDB$RELATION_CONSTRAINTS "
        "ORDER BY 1",
        "SELECT RDB$CONSTRAINT_NAME, RDB$CONST_NAME_UQ, RDB$UPDATE_RULE, RDB$DELETE_RULE FROM RDB$REF_CONSTRAINTS ORDER BY 1",
        "SELECT RDB$CONSTRAINT_NAME, RDB$TRIGGER_NAME FROM RDB$CHECK_CONSTRAINTS ORDER BY 1, 2",
        "SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, COALESCE(RDB$TRIGGER_INACTIVE, 0), "
        "HASH(RDB$TRIGGER_SOURCE), HASH(RDB$TRIGGER_BLR) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) <> 1 ORDER BY 1",
        "SELECT RDB$USER, RDB$GRANTOR, RDB$PRIVILEGE, COALESCE(RDB$GRANT_OPTION, 0), RDB$RELATION_NAME, RDB$FIELD_NAME, RDB$USER_TYPE, "
        "RDB$OBJECT_TYPE FROM RDB$USER_PRIVILEGES ORDER BY 1, 2, 3, 4, 5, 6, 7, 8",
        "SELECT RDB$INDEX_NAME, RDB$RELATION_NAME, COALESCE(RDB$UNIQUE_FLAG, 0), COALESCE(RDB$INDEX_INACTIVE, 0), "
        "RDB$FOREIGN_KEY, COALESCE(RDB$INDEX_TYPE, 0) FROM RDB$INDICES ORDER BY 1",
        "SELECT RDB$INDEX_NAME, RDB$FIELD_NAME, RDB$FIELD_POSITION FROM RDB$INDEX_SEGMENTS ORDER BY 1, 3",
        "SELECT RDB$PROCEDURE_NAME, HASH(RDB$PROCEDURE_SOURCE), HASH(RDB$PROCEDURE_BLR) FROM RDB$PROCEDURES ORDER BY 1",
        "SELECT RDB$PROCEDURE_NAME, RDB$PARAMETER_NAME, RDB$PARAMETER_TYPE, RDB$FIELD_SOURCE FROM RDB$PROCEDURE_PARAMETERS "
        "ORDER BY 1, 2",
        "SELECT RDB$ROLE_NAME, RDB$OWNER_NAME FROM RDB$ROLES ORDER BY 1",
        "SELECT RDB$EXCEPTION_NAME, RDB$MESSAGE FROM RDB$EXCEPTIONS ORDER BY 1",
        "SELECT RDB$FIELD_NAME, HASH(RDB$VALIDATION_SOURCE), RDB$FIELD_TYPE FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'D_TUTAR'",
        "SELECT RDB$RELATION_NAME, RDB$FIELD_NAME, RDB$FIELD_SOURCE, COALESCE(RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS "
        "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1, 2",
        "SELECT GEN_ID(GEN_SIPARIS, 0) FROM RDB$DATABASE",
    };
    FirebirdConnection c(Database, QStringLiteral("UTF8"));
    TIBSQL query;
    query.SetDatabase(c.database.get());
    query.SetTransaction(c.transaction.get());
    QStringList rows;
    for (const char* sql : queries) {
        rows << QString::fromLatin1(sql).left(60);
        query.SQL().SetText(QString::fromLatin1(sql));
        for (query.ExecQuery(); !query.Eof(); query.Next()) {
            QStringList values;
            for (int i = 0; i < query.FieldCount(); ++i)
                values << (query.Fields(i).IsNull() ? QStringLiteral("<null>") : query.Fields(i).AsString().trimmed());
            rows << values.join(u'|');
        }
        query.Close();
    }
    return rows;
}

// The records after the last table's data, as the offsets of their type bytes (the end record last): a record is its
// type byte, its attributes and a zero byte; an attribute is its number, a length byte and that many bytes, or (a
// blob: a source, a BLR) its number, the length byte 4, a four-byte length and that many bytes. Both readings of a
// length 4 are tried; the one that reaches the end record, after which only zeros follow, is taken.
class RecordReader {
public:
    explicit RecordReader(const QByteArray& Backup) : FB(Backup)
    {
        FEnd = Backup.size() - 1;
        while (FEnd > 0 && Backup[FEnd] == 0)
            --FEnd;
    }
    // The records from Start on; empty when they do not read to the end record.
    QList<qsizetype> recordsFrom(qsizetype Start)
    {
        FStarts.clear();
        FDeadRecord.clear();
        FDeadAttribute.clear();
        return uchar(FB[FEnd]) == kEnd && record(Start) ? FStarts : QList<qsizetype>();
    }
    qsizetype end() const { return FEnd; }

private:
    bool record(qsizetype At)
    {
        if (At == FEnd) {
            FStarts << At;
            return true;
        }
        const uchar type = At < FEnd ? uchar(FB[At]) : 0;
        if (type == 0 || type == kEnd || type > 0x30 || FDeadRecord.contains(At))
            return false;
        FStarts << At;
        if (attribute(At + 1))
            return true;
        FStarts.removeLast();
        FDeadRecord.insert(At);
        return false;
    }
    bool attribute(qsizetype At)
    {
        if (At >= FEnd || FDeadAttribute.contains(At))
            return false;
        if (FB[At] == 0) {
            if (record(At + 1))
                return true;
        } else if (At + 1 < FEnd) {
            const uchar length = uchar(FB[At + 1]);
            if (attribute(At + 2 + length))
                return true;
            if (length == 4 && At + 6 <= FEnd) {
                const quint32 blob = qFromLittleEndian<quint32>(FB.constData() + At + 2);
                if (blob <= quint32(FEnd) && attribute(At + 6 + blob))
                    return true;
            }
        }
        FDeadAttribute.insert(At);
        return false;
    }
    const QByteArray& FB;
    qsizetype FEnd = 0;
    QList<qsizetype> FStarts;
    QSet<qsizetype> FDeadRecord, FDeadAttribute;
};

// A record of Type whose first attribute is Name: the offset of its type byte; -1 when there is none.
qsizetype namedRecord(const QByteArray& Backup, uchar Type, const QByteArray& Name)
{
    return Backup.indexOf(QByteArray(1, char(Type)) + '\x01' + char(Name.size()) + Name);
}

struct DamageCase {
    QString name;
    QByteArray bytes;
    bool everyRun; // restored without the list in the suite's default run too
};

class RestoreDamageSweep : public RestoreToolTest {
protected:
    void SetUp() override
    {
        RestoreToolTest::SetUp();
        const QString database = root.file("veri/ZENGIN.fdb");
        QDir().mkpath(root.file("veri"));
        createFirebirdDatabase(database, {}, QStringLiteral("UTF8"));
        int exitCode = -1;
        const QString isql = runIsql(database, QString::fromUtf8(kRichDatabase), &exitCode);
        ASSERT_EQ(exitCode, 0) << isql.toStdString();
        ASSERT_FALSE(isql.contains("Statement failed")) << isql.toStdString();
        source = contentsOf(database);
        hedef = root.file("hedef");
        QDir().mkpath(hedef);
        ASSERT_NO_FATAL_FAILURE(startProgram());
        addFirebirdJob(1, "Zengin", database, hedef);
        ASSERT_TRUE(runJob(1, EncodeDateTime(2024, 7, 1, 9, 0, 0, 0)));
        run = hedef + "/Zengin_2024_07_01_09_00";
        ASSERT_TRUE(QFileInfo(run + "/SHA256SUMS").isFile()) << "the run wrote no SHA256SUMS";
    }

    // The damaged copies of Backup: record type bytes after the data, cuts and flipped bytes in each section.
    static QList<DamageCase> damageCases(const QByteArray& Backup)
    {
        QList<DamageCase> cases;
        RecordReader reader(Backup);
        // The records after the data begin with the first trigger, right after the end of the last table's data.
        QList<qsizetype> records;
        const char dataEnd[] = {char(kRelationEnd), char(kTrigger)};
        const QByteArrayView afterData(dataEnd, 2);
        for (qsizetype at = Backup.indexOf(afterData); at >= 0 && records.isEmpty(); at = Backup.indexOf(afterData, at + 1))
            records = reader.recordsFrom(at + 1);
        EXPECT_GT(records.size(), 40) << "the records after the data were not found";
        // Sections: the header, the definitions before the data, each table's data, each run of one record type after
        // it, the end record.
        QList<qsizetype> sections{0};
        const QList<QPair<uchar, QByteArray>> landmarks{
            {kDomain, "D_TUTAR"},         {kRelation, "MUSTERI"},       {kRelation, "SIPARIS"},
            {kRelation, "KAYIT"},         {kGenerator, "GEN_SIPARIS"}, {kException, "E_BOS"},
            {kProcedure, "TOPLAM"},       {kRelationData, "MUSTERI"},  {kRelationData, "SIPARIS"},
            {kRelationData, "KAYIT"}};
        for (const auto& [type, name] : landmarks) {
            const qsizetype at = namedRecord(Backup, type, name);
            EXPECT_GT(at, 0) << name.constData();
            if (at > 0)
                sections << at;
        }
        for (qsizetype i = 0; i < records.size(); ++i)
            if (i == 0 || Backup[records[i]] != Backup[records[i - 1]])
                sections << records[i];
        std::sort(sections.begin(), sections.end());
        sections.erase(std::unique(sections.begin(), sections.end()), sections.end());

        // The suite's default run restores, for each section after the data, its first record's type set to the end
        // record, a cut at its start and its first byte flipped.
        const auto pastData = [&](qsizetype At) { return !records.isEmpty() && At >= records.first(); };
        for (qsizetype i = 0; i + 1 < records.size(); ++i) {
            QByteArray damaged = Backup;
            damaged[records[i]] = char(kEnd);
            cases << DamageCase{QStringLiteral("record type 0x%1 at %2 set to the end")
                                    .arg(uchar(Backup[records[i]]), 2, 16, QChar(u'0'))
                                    .arg(records[i]),
                                damaged, sections.contains(records[i])};
        }
        std::mt19937 random(124);
        for (qsizetype s = 0; s < sections.size(); ++s) {
            const qsizetype start = sections[s], stop = s + 1 < sections.size() ? sections[s + 1] : reader.end() + 1;
            std::uniform_int_distribution<qsizetype> inside(start, stop - 1);
            std::uniform_int_distribution<int> bits(1, 255);
            for (int n = 0; n < 4; ++n) {
                const qsizetype at = n == 0 ? start : inside(random);
                cases << DamageCase{QStringLiteral("cut at %1").arg(at), Backup.left(at), n == 0 && pastData(start)};
            }
            for (int n = 0; n < 8; ++n) {
                const qsizetype at = n == 0 ? start : inside(random);
                QByteArray damaged = Backup;
                damaged[at] = char(damaged[at] ^ bits(random));
                cases << DamageCase{QStringLiteral("byte at %1 flipped").arg(at), damaged, n == 0 && pastData(start)};
            }
        }
        return cases;
    }

    QStringList source;
    QString hedef, run;
};

// The device, inode, size and change time of a file.
std::array<qint64, 4> identity(const QString& Path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(Path).constData(), &st) != 0)
        return {};
    return {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size), qint64(st.st_ctim.tv_nsec) + st.st_ctim.tv_sec};
}

} // namespace damage_sweep

using namespace damage_sweep;

TEST_F(RestoreDamageSweep, EveryDamagedBackupIsRefusedByItsDigestAndWithoutOneNeverRestoresUnannounced)
{
    const QByteArray backup = readBytes(run + "/ZENGIN.fbk");
    ASSERT_GT(backup.size(), 10000);
    const QList<DamageCase> cases = damageCases(backup);
    ASSERT_GT(cases.size(), 200);

    const QString geri = root.file("geri");
    const QString target = geri + "/eski.fdb";
    makeCariDatabase(target, 5);
    const QString oldCopy = root.file("eski.kopya");
    ASSERT_TRUE(QFile::copy(target, oldCopy));
    RecordingOpener opener;
    auto form = showTool<TK_BackupRestore>(hedef, QStringLiteral("2"));
    form->RgpType->SetItemIndex(1);

    // The sound backup restores as the source is.
    form->FileEditKaynak->SetText(run + "/ZENGIN.fbk");
    ASSERT_EQ(restoreAnsweringYes(*form, geri, "saglam").value(1), kSweepRestoreDone);
    const QStringList sound = contentsOf(geri + "/saglam.fdb");
    ASSERT_EQ(sound, source);

    // Beside the run's list every damaged copy is refused by name, and the old database stays.
    const QString listed = root.file("listeli/Zengin_2024_07_01_09_00");
    QDir().mkpath(listed);
    ASSERT_TRUE(QFile::copy(run + "/SHA256SUMS", listed + "/SHA256SUMS"));
    const QString listedBackup = listed + "/ZENGIN.fbk";
    form->FileEditKaynak->SetText(listedBackup);
    const auto before = identity(target);
    for (const DamageCase& c : cases) {
        writeBytes(listedBackup, c.bytes);
        EXPECT_EQ(restoreAnsweringYes(*form, geri, "eski"), QStringList{mismatchRefusal(listedBackup)})
            << c.name.toStdString();
        ASSERT_EQ(identity(target), before) << c.name.toStdString();
    }

    // Without a list: refused with the old database kept, or restored and told unproven; those that differ from the
    // sound restore only a digest can catch. The engine's restore crashes on some damaged backups (gbak itself does):
    // the restore helper then ends, the program stays and refuses the backup.
    const bool everyCase = qEnvironmentVariableIntValue("QO_SWEEP_LONG") != 0;
    const QString unlisted = root.file("listesiz/ZENGIN.fbk");
    QDir().mkpath(root.file("listesiz"));
    form->FileEditKaynak->SetText(unlisted);
    int restoredCases = 0, refusedCases = 0;
    QStringList differing, crashing;
    const QString crashRefusal = QStringLiteral("Geri yükleme hizmeti yedeği okurken beklenmedik biçimde sonlandı");
    for (const DamageCase& c : cases) {
        if (!c.everyRun && !everyCase)
            continue;
        writeBytes(unlisted, c.bytes);
        const auto old = identity(target);
        const QStringList texts = restoreAnsweringYes(*form, geri, "eski");
        ASSERT_GE(texts.size(), 2) << c.name.toStdString();
        EXPECT_EQ(texts.first(), unprovenNotice({unlisted})) << c.name.toStdString();
        if (texts.last() != kSweepRestoreDone) {
            ++refusedCases;
            if (texts.last().contains(crashRefusal))
                crashing << c.name;
            ASSERT_EQ(identity(target), old) << c.name.toStdString() << ": " << texts.last().toStdString();
            continue;
        }
        ++restoredCases;
        QStringList contents;
        try {
            contents = contentsOf(target);
        } catch (const std::exception& e) {
            contents = {QString::fromUtf8(e.what())};
        }
        if (contents != sound)
            differing << c.name;
        ASSERT_TRUE(QFile::remove(target));
        ASSERT_TRUE(QFile::copy(oldCopy, target));
    }
    std::cout << "[ sweep    ] " << cases.size() << " damaged copies, each refused beside its list; without it "
              << refusedCases + restoredCases << " restored: " << refusedCases << " refused ("
              << crashing.size() << " of them after the restore service crashed), " << restoredCases << " restored, "
              << differing.size() << " of them with a difference (told unproven):\n  "
              << differing.join(QStringLiteral("\n  ")).toStdString() << "\n  crashed: "
              << crashing.join(QStringLiteral(", ")).toStdString() << std::endl;
    EXPECT_EQ(cariRows(target).size(), 5);
}
