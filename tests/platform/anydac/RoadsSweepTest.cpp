// Every road to a column stores what it is given or refuses it naming the field: column kinds (VARCHAR and
// CHAR in WIN1254, UTF8, NONE and OCTETS, text BLOBs in WIN1254 and UTF8; INTEGER, BIGINT, SMALLINT, NUMERIC,
// DOUBLE PRECISION) × connection character sets (WIN1254, UTF8, NONE) × a table of texts × the roads a program
// writes by: the Firebird query's post, its statement's parameter, the data-aware edit on the query, a post
// through a view, and the AnyDAC-style query's post and parameter. What is stored is read back on a fresh
// connection of the same character set, through a dataset's fields and through a statement's values. One
// database for the suite, one connection of each road per character set.
//
// QO_SWEEP_LONG=<count> adds count texts for the text columns, drawn (seed QO_SWEEP_SEED, default 127) from
// Turkish letters, spaces, Windows-1254's own characters, the bytes it leaves undefined and characters it lacks,
// 0 to 13 long.

#include "ADConnection.h"
#include "ADQuery.h"
#include "DBControls.h"
#include "DataSource.h"
#include "Exceptions.h"
#include "Field.h"
#include "FirebirdFixture.h"
#include "FormatSettings.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "IBSQL.h"
#include "TestSupport.h"

#include <QHash>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace roads_sweep {

enum class Set { Win1254, Utf8, None, Octets };
enum class Kind { Text, Integer, BigInt, SmallInt, Numeric, Double };

struct Column {
    const char* name;
    const char* type;
    Kind kind;
    Set set = Set::Win1254; // text columns
    bool fixed = false;     // CHAR
    bool blob = false;      // BLOB SUB_TYPE TEXT: no size
};

const Column kColumns[] = {
    {"VW", "VARCHAR(10) CHARACTER SET WIN1254", Kind::Text, Set::Win1254},
    {"VU", "VARCHAR(10) CHARACTER SET UTF8", Kind::Text, Set::Utf8},
    {"VN", "VARCHAR(10) CHARACTER SET NONE", Kind::Text, Set::None},
    {"VO", "VARCHAR(10) CHARACTER SET OCTETS", Kind::Text, Set::Octets},
    {"CW", "CHAR(10) CHARACTER SET WIN1254", Kind::Text, Set::Win1254, true},
    {"CU", "CHAR(10) CHARACTER SET UTF8", Kind::Text, Set::Utf8, true},
    {"CN", "CHAR(10) CHARACTER SET NONE", Kind::Text, Set::None, true},
    {"CO", "CHAR(10) CHARACTER SET OCTETS", Kind::Text, Set::Octets, true},
    {"TW", "BLOB SUB_TYPE TEXT CHARACTER SET WIN1254", Kind::Text, Set::Win1254, false, true},
    {"TU", "BLOB SUB_TYPE TEXT CHARACTER SET UTF8", Kind::Text, Set::Utf8, false, true},
    {"I", "INTEGER", Kind::Integer},
    {"BI", "BIGINT", Kind::BigInt},
    {"SI", "SMALLINT", Kind::SmallInt},
    {"NU", "NUMERIC(15,2)", Kind::Numeric},
    {"DP", "DOUBLE PRECISION", Kind::Double},
};

const char* setName(Set S)
{
    switch (S) {
    case Set::Win1254: return "WIN1254";
    case Set::Utf8: return "UTF8";
    case Set::None: return "NONE";
    case Set::Octets: return "OCTETS";
    }
    return "";
}

enum class Road { FieldPost, Parameter, DataAwareEdit, ViewPost, AnyDacPost, AnyDacParameter };
const Road kRoads[] = {Road::FieldPost, Road::Parameter,  Road::DataAwareEdit,
                       Road::ViewPost,  Road::AnyDacPost, Road::AnyDacParameter};

const char* roadName(Road R)
{
    switch (R) {
    case Road::FieldPost: return "field post";
    case Road::Parameter: return "query parameter";
    case Road::DataAwareEdit: return "data-aware edit";
    case Road::ViewPost: return "post through a view";
    case Road::AnyDacPost: return "AnyDAC post";
    case Road::AnyDacParameter: return "AnyDAC parameter";
    }
    return "";
}

bool parameterRoad(Road R)
{
    return R == Road::Parameter || R == Road::AnyDacParameter;
}

// --- the texts ---

const char16_t kUndefined[] = u"\u0081\u008D\u008E\u008F\u0090\u009D\u009E";

const char16_t* const kTexts[][2] = {
    {u"Turkish", u"ğüşıöçĞÜŞİ"},
    {u"short Turkish", u"Çağrı"},
    {u"Windows-1254 beyond Latin-1", u"€ “5” …"},
    {u"emoji", u"a😀b"},
    {u"ten emoji", u"😀😀😀😀😀😀😀😀😀😀"},
    {u"Cyrillic and the lira sign", u"Жук ₺"},
    {u"the undefined seven", kUndefined},
    {u"one undefined", u"ab\u009Ecd"},
    {u"empty", u""},
    {u"too long", u"abcdefghijk"},
    {u"trailing spaces", u"ab  "},
    {u"ten and two spaces", u"ğüşıöçĞÜŞİ  "},
};

// A number text under the Turkish or the English settings, and what each number column stores: its text as the
// field shows it under the English settings, "" for NULL, nullptr where the field refuses it.
struct NumberCase {
    bool turkish;
    const char* text;
    const char* integer; // INTEGER, and BIGINT and SMALLINT unless given below
    const char* numeric;
    const char* floating;
    const char* bigint = "=";   // "=": as INTEGER
    const char* smallint = "=";
};

const NumberCase kNumbers[] = {
    {true, "12", "12", "12", "12"},
    {true, "-7", "-7", "-7", "-7"},
    {true, "12,5", nullptr, "12.5", "12.5"},
    {true, "12.5", nullptr, nullptr, nullptr},
    {true, "1.234", nullptr, "1234", nullptr},
    {true, "1,234", nullptr, "1.23", "1.234"},
    {true, ",5", nullptr, "0.5", "0.5"},
    {true, "1.234,5", nullptr, "1234.5", nullptr},
    {true, " 12 ", nullptr, "12", "12"},
    {true, "1e3", nullptr, nullptr, "1000"},
    {true, "$1F", "31", nullptr, nullptr},
    {true, "40000", "40000", "40000", "40000", "=", nullptr},
    {true, "2147483648", nullptr, "2147483648", "2147483648", "2147483648", nullptr},
    {true, "", "", "", ""},
    {true, "  ", "", "", ""},
    {true, "abc", nullptr, nullptr, nullptr},
    {false, "12.5", nullptr, "12.5", "12.5"},
    {false, "1,234", nullptr, "1234", nullptr},
    {false, "1.234", nullptr, "1.23", "1.234"},
    {false, "12,5", nullptr, nullptr, nullptr},
    {false, "-1,234.5", nullptr, "-1234.5", nullptr},
    {false, "", "", "", ""},
};

// Texts drawn from characters of every kind above.
std::vector<QString> drawnTexts(int Count, quint32 Seed)
{
    static const QString alphabet = QStringLiteral("aZ7 ğİıÇ€“…ð\u0080") + QString::fromUtf16(kUndefined) + QStringLiteral("Ж₺");
    static const QString pair = QStringLiteral("😀");
    QRandomGenerator random(Seed);
    std::vector<QString> out;
    for (int i = 0; i < Count; ++i) {
        QString text;
        for (int n = random.bounded(14); n > 0; --n) {
            const int k = random.bounded(int(alphabet.size()) + 1);
            text += k == alphabet.size() ? pair : QString(alphabet[k]);
        }
        out.push_back(text);
    }
    return out;
}

// --- what each road should do ---

// Refused, or stored and read back as Stored (or NULL).
struct Outcome {
    bool refused = false;
    QString stored;
    bool null = false;
};

// Whether Windows-1254 has a byte for the code point C (the seven it leaves undefined aside).
bool inWindows1254(uint C)
{
    static const QString upper = QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹Œ‘’“”•–—˜™š›œŸĞİŞğış");
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF))
        return !QStringLiteral("ÐÝÞðýþ").contains(QChar(char16_t(C)));
    return C <= 0xFFFF && upper.contains(QChar(char16_t(C)));
}

int codePoints(const QString& Text)
{
    return int(Text.toUcs4().size());
}

QString firstCodePoints(const QString& Text, int Count)
{
    const QList<uint> all = Text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(all.constData()), std::min<qsizetype>(Count, all.size()));
}

// A text column of ten. The connection carries text as Windows-1254 bytes (WIN1254 and NONE) or as UTF-8: through
// Windows-1254 every column refuses what it lacks, and a column of characters the bytes it leaves undefined; a
// WIN1254 column refuses both through UTF-8 too. A NONE or OCTETS column holds ten bytes, the others ten
// characters, their padding aside (spaces; NUL bytes for OCTETS), which the server drops beyond the column. A
// field of characters cuts a longer text to ten first. A CHAR value comes back padded to its size; a text BLOB
// has none.
Outcome expectedText(const Column& C, Set Connection, Road R, const QString& Text)
{
    const bool utf8 = Connection == Set::Utf8;
    const bool bytesColumn = C.set == Set::None || C.set == Set::Octets;
    const bool cut = !parameterRoad(R) && !C.blob && C.set != Set::Octets;
    QString stored = cut ? firstCodePoints(Text, 10) : Text;
    bool outside = false, undefined = false;
    for (const uint c : stored.toUcs4()) {
        const bool isUndefined = c <= 0xFFFF && QString::fromUtf16(kUndefined).contains(QChar(char16_t(c)));
        undefined |= isUndefined;
        outside |= !isUndefined && !inWindows1254(c);
    }
    if ((!utf8 && (outside || (undefined && !bytesColumn))) || (utf8 && C.set == Set::Win1254 && (outside || undefined)))
        return {true, {}};
    if (C.blob)
        return {false, stored};
    const QChar pad = C.set == Set::Octets ? QChar(0) : QChar(u' ');
    const auto used = [&](const QString& S) { return bytesColumn ? int(utf8 ? S.toUtf8().size() : S.size()) : codePoints(S); };
    QString kept = stored;
    while (!kept.isEmpty() && kept.back() == pad)
        kept.chop(1);
    if (used(kept) > 10)
        return {true, {}};
    while (used(stored) > 10)
        stored.chop(1);
    if (C.fixed)
        stored += QString(10 - used(stored), pad);
    return {false, stored};
}

Outcome expectedNumber(const Column& C, const NumberCase& N)
{
    const char* v = N.integer;
    switch (C.kind) {
    case Kind::BigInt: v = N.bigint && std::strcmp(N.bigint, "=") == 0 ? N.integer : N.bigint; break;
    case Kind::SmallInt: v = N.smallint && std::strcmp(N.smallint, "=") == 0 ? N.integer : N.smallint; break;
    case Kind::Numeric: v = N.numeric; break;
    case Kind::Double: v = N.floating; break;
    default: break;
    }
    if (!v)
        return {true, {}};
    return {false, QString::fromLatin1(v), !*v};
}

// --- the roads ---

// The writers of one connection character set: a connection for the Firebird roads (a query over the table, one
// over the view, a data-aware edit of each column on the first, an insert statement per column) and one for the
// AnyDAC-style roads. Each field is labelled "Sütun <column>".
struct Writers {
    Writers(const QString& File, Set Charset) : ib(File, QString::fromLatin1(setName(Charset)))
    {
        for (TIBQuery* q : {&table, &view}) {
            q->SetDatabase(ib.database.get());
            q->SetTransaction(ib.transaction.get());
            q->SQL().SetText(QStringLiteral("SELECT * FROM %1 WHERE ID = 0").arg(q == &table ? u"R" : u"RV"));
            q->Open();
        }
        source.SetDataSet(&table);
        ad.Params().SetText(QStringLiteral("DriverID=IB\nDatabase=%1\nUser_Name=SYSDBA\nPassword=masterkey\nCharacterSet=%2")
                                .arg(File, QString::fromLatin1(setName(Charset))));
        adTable.SetConnection(&ad);
        adTable.SQL().SetText(QStringLiteral("SELECT * FROM R WHERE ID = 0"));
        adTable.Open();
        for (const Column& c : kColumns) {
            const QString name = QString::fromLatin1(c.name);
            for (TDataSet* posted : {static_cast<TDataSet*>(&table), static_cast<TDataSet*>(&view), static_cast<TDataSet*>(&adTable)})
                posted->FieldByName(name)->SetDisplayLabel(QStringLiteral("Sütun ") + name);
            auto& edit = edits[name] = std::make_unique<TsDBEdit>();
            edit->SetDataSource(&source);
            edit->SetDataField(name);
            const QString insert = QStringLiteral("INSERT INTO R (ID, %1) VALUES (:ID, :%1)").arg(name);
            auto& statement = inserts[name] = std::make_unique<TIBSQL>();
            statement->SetDatabase(ib.database.get());
            statement->SetTransaction(ib.transaction.get());
            statement->SQL().SetText(insert);
            auto& adStatement = adInserts[name] = std::make_unique<TADQuery>();
            adStatement->SetConnection(&ad);
            adStatement->SQL().SetText(insert);
        }
    }

    // Writes Text into the column Name of a new row Id by the road; the refusal's text (on one line), or nothing
    // when it was written.
    std::optional<QString> write(Road R, const QString& Name, int Id, const QString& Text)
    {
        TDataSet* posted = R == Road::AnyDacPost ? static_cast<TDataSet*>(&adTable)
                           : R == Road::ViewPost ? static_cast<TDataSet*>(&view)
                                                 : &table;
        try {
            switch (R) {
            case Road::FieldPost:
            case Road::ViewPost:
            case Road::AnyDacPost:
                posted->Append();
                posted->FieldByName(QStringLiteral("ID"))->SetAsInteger(Id);
                posted->FieldByName(Name)->SetAsString(Text);
                posted->Post();
                break;
            case Road::DataAwareEdit: {
                // Typed and then replaced by a paste, as a user changes a field.
                TsDBEdit& edit = *edits[Name];
                table.Append();
                table.FieldByName(QStringLiteral("ID"))->SetAsInteger(Id);
                edit.PasteText(QStringLiteral("x"));
                edit.selectAll();
                edit.PasteText(Text);
                table.Post();
                break;
            }
            case Road::Parameter: {
                TIBSQL& insert = *inserts[Name];
                insert.ParamByName(QStringLiteral("ID")).SetAsInteger(Id);
                insert.ParamByName(Name).SetAsString(Text);
                insert.ExecQuery();
                break;
            }
            case Road::AnyDacParameter: {
                TADQuery& insert = *adInserts[Name];
                insert.ParamByName(QStringLiteral("ID")).SetAsInteger(Id);
                insert.ParamByName(Name).SetAsString(Text);
                insert.ExecSQL();
                break;
            }
            }
        } catch (const Exception& e) {
            if (posted->State() != dsBrowse)
                posted->Cancel();
            return QString(e.Message()).replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
        }
        return std::nullopt;
    }

    void commit()
    {
        ib.transaction->Commit();
        if (ad.InTransaction())
            ad.Commit();
    }

    testing_support::FirebirdConnection ib;
    TIBQuery table;
    TIBQuery view;
    TDataSource source;
    std::map<QString, std::unique_ptr<TsDBEdit>> edits;
    TADConnection ad;
    TADQuery adTable;
    std::map<QString, std::unique_ptr<TIBSQL>> inserts;
    std::map<QString, std::unique_ptr<TADQuery>> adInserts;
};

// One write of the sweep and what it should give.
struct Write {
    int id;
    Road road;
    const Column* column;
    QString label;
    QString text;
    Outcome expected;
    std::optional<QString> refusal;
};

// A text with its control characters written out.
QString shown(const QString& Text)
{
    QString out;
    for (QChar c : Text) {
        const bool control = c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0);
        out += control ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0')) : QString(c);
    }
    return u'"' + out + u'"';
}

class RoadsSweep : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new testing_support::TempDir;
        QStringList columns;
        for (const Column& c : kColumns)
            columns << QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.type));
        testing_support::createFirebirdDatabase(
            path(), {QStringLiteral("CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, %1)").arg(columns.join(QStringLiteral(", "))),
                     QStringLiteral("CREATE VIEW RV AS SELECT * FROM R")});
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    static QString path() { return dir->file(QStringLiteral("roads.fdb")); }

    // Every text of the table (and the drawn ones) into every column, every number text into every number
    // column, by every road.
    static std::vector<Write> writeAll(Set Charset, int& Id)
    {
        std::vector<Write> writes;
        Writers writers(path(), Charset);
        const TFormatSettings saved = FormatSettings;
        auto writeEach = [&](const Column& c, const QString& label, const QString& text, auto expect) {
            for (const Road road : kRoads) {
                Write w{++Id, road, &c, label, text, expect(road), std::nullopt};
                w.refusal = writers.write(road, QString::fromLatin1(c.name), w.id, text);
                writes.push_back(std::move(w));
            }
        };
        std::vector<std::pair<QString, QString>> texts;
        for (const auto& t : kTexts)
            texts.emplace_back(QString::fromUtf16(t[0]), QString::fromUtf16(t[1]));
        const int drawn = qEnvironmentVariableIntValue("QO_SWEEP_LONG");
        const quint32 seed = qEnvironmentVariableIsSet("QO_SWEEP_SEED") ? quint32(qEnvironmentVariableIntValue("QO_SWEEP_SEED")) : 127;
        for (const QString& text : drawnTexts(drawn, seed))
            texts.emplace_back(QStringLiteral("drawn"), text);
        FormatSettings = TFormatSettings::Turkish();
        for (const Column& c : kColumns)
            for (const auto& labelled : texts) {
                const QString& label = labelled.first;
                const QString& text = labelled.second;
                if (c.kind != Kind::Text && label == u"drawn")
                    continue; // drawn texts may be numbers
                writeEach(c, label, text, [&](Road road) {
                    if (c.kind == Kind::Text)
                        return expectedText(c, Charset, road, text);
                    return text.trimmed().isEmpty() ? Outcome{false, {}, true} : Outcome{true, {}};
                });
            }
        for (const Column& c : kColumns) {
            if (c.kind == Kind::Text)
                continue;
            for (const NumberCase& n : kNumbers) {
                FormatSettings = n.turkish ? TFormatSettings::Turkish() : TFormatSettings::Invariant();
                writeEach(c, QLatin1String(n.turkish ? "Turkish" : "English"), QString::fromLatin1(n.text),
                          [&](Road) { return expectedNumber(c, n); });
            }
        }
        FormatSettings = saved;
        writers.commit();
        return writes;
    }

    // Reads the rows of Writes back on a fresh connection and adds a line to Faults for every write whose outcome
    // differs from what it should give: a refusal that does not name the field (its label, or the parameter in
    // the program's words) or left a row, a value refused or stored otherwise.
    static void readBack(Set Charset, const std::vector<Write>& Writes, QStringList& Faults)
    {
        if (Writes.empty())
            return;
        const TFormatSettings saved = FormatSettings;
        FormatSettings = TFormatSettings::Invariant();
        testing_support::FirebirdConnection fresh(path(), QString::fromLatin1(setName(Charset)));
        TIBQuery read;
        read.SetDatabase(fresh.database.get());
        read.SQL().SetText(QStringLiteral("SELECT * FROM R WHERE ID BETWEEN %1 AND %2 ORDER BY ID")
                               .arg(Writes.front().id)
                               .arg(Writes.back().id));
        read.Open();
        QHash<int, int> recordOf;
        for (; !read.Eof(); read.Next())
            recordOf.insert(read.FieldByName(QStringLiteral("ID"))->AsInteger(), read.RecNo());
        TIBSQL values;
        values.SetDatabase(fresh.database.get());
        values.SetTransaction(fresh.transaction.get());
        values.SQL().Assign(read.SQL());
        QHash<int, QVariantList> statementRows;
        for (values.ExecQuery(); !values.Eof(); values.Next()) {
            QVariantList row;
            values.ReadRow(row);
            statementRows.insert(row[0].toInt(), row);
        }
        values.Close();

        for (const Write& w : Writes) {
            const QString name = QString::fromLatin1(w.column->name);
            const QString cell = QStringLiteral("%1 on %2, %3 %4 by %5: ")
                                     .arg(name, QLatin1String(setName(Charset)), w.label, shown(w.text), QLatin1String(roadName(w.road)));
            const bool stored = recordOf.contains(w.id);
            if (w.expected.refused) {
                const QString named = parameterRoad(w.road) ? QStringLiteral("\"%1\" parametresi").arg(name)
                                                             : QStringLiteral("Sütun ") + name;
                if (!w.refusal)
                    Faults << cell + QStringLiteral("stored, should be refused");
                else if (!w.refusal->contains(named))
                    Faults << cell + QStringLiteral("refused without naming it: ") + *w.refusal;
                if (stored && w.refusal)
                    Faults << cell + QStringLiteral("refused, but a row was written");
                continue;
            }
            if (w.refusal) {
                Faults << cell + QStringLiteral("refused: ") + *w.refusal;
                continue;
            }
            if (!stored) {
                Faults << cell + QStringLiteral("no row");
                continue;
            }
            read.SetRecNo(recordOf[w.id]);
            TField* field = read.FieldByName(name);
            const QString got = field->IsNull() ? QStringLiteral("NULL") : shown(field->AsString());
            const QString want = w.expected.null ? QStringLiteral("NULL") : shown(w.expected.stored);
            if (got != want)
                Faults << cell + QStringLiteral("read back %1, should be %2").arg(got, want);
            const QVariant value = statementRows.value(w.id).value(field->Index());
            if (w.column->kind == Kind::Text && value.typeId() == QMetaType::QString && shown(value.toString()) != want)
                Faults << cell + QStringLiteral("a statement reads %1, should be %2").arg(shown(value.toString()), want);
        }
        FormatSettings = saved;
    }

    static testing_support::TempDir* dir;
};

testing_support::TempDir* RoadsSweep::dir = nullptr;

TEST_F(RoadsSweep, EveryRoadStoresTheSameValueOrEveryRoadRefusesItNamingTheField)
{
    QStringList faults;
    int id = 0;
    for (const Set charset : {Set::Win1254, Set::Utf8, Set::None})
        readBack(charset, writeAll(charset, id), faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " of " << id << " writes went wrong:\n"
                                  << faults.mid(0, 200).join(u'\n').toStdString();
}

} // namespace roads_sweep
