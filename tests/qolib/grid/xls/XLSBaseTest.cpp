// Errors, lists, stacks, hash tables, the library-wide settings and the protection verifier.
#include "HList.h"
#include "VirtualDataTable.h"
#include "XLSBase.h"
#include "XlsTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

#include <QStringList>

namespace {

struct KeyedItem {
    QByteArray Key;
};

THashedList<KeyedItem> makeKeyedList(quint32 size = 7)
{
    return THashedList<KeyedItem>(size, [](const KeyedItem& item, QByteArray& key) { key = item.Key; });
}

} // namespace

TEST(XLSError, EveryCodeCarriesItsMessage)
{
    const QStringList messages = {
        "",
        "Buffer size is too small.",
        "Stream not found: %s. File format is not Excel 97 or higher.",
        "Invalid cell value or type.",
        "Invalid cell property value.",
        "Invalid row or column number.",
        "Invalid or duplicated sheet name.",
        "Sheet name must have a length 1..255.",
        "Invalid formula.",
        "Invalid function in formula: %s.",
        "String constants in formula must have a length 0..255.",
        "Invalid range name: %s.",
        "There are no sheets in the workbook.",
        "Formula not recognized.",
        "Invalid data. Error in link table.",
        "Invalid data. Error in drawing stream.",
        "Invalid data. Error in hyperlink.",
    };
    ASSERT_EQ(messages.size(), EXLS_INVALIDHLINK + 1);
    for (int code = 0; code < messages.size(); ++code) {
        const EXLSError error{TXLSErrorCode(code)};
        EXPECT_EQ(error.ErrorCode(), code);
        EXPECT_EQ(error.Message(), messages[code]) << code;
    }
    EXPECT_EQ(EXLSError(EXLS_NOERROR).Message(), QString());

    const EXLSError withText = EXLSError::CreateWithText(EXLS_BADFORMULA, QStringLiteral("=A1+"));
    EXPECT_EQ(withText.Message(), QStringLiteral("Invalid formula. =A1+"));
    EXPECT_EQ(withText.ErrorCode(), EXLS_BADFORMULA);
    const EXLSError formatted = EXLSError::CreateFmt(EXLS_BADFORMULAFUNCTION, {QStringLiteral("TOPLA")});
    EXPECT_EQ(formatted.Message(), QStringLiteral("Invalid function in formula: TOPLA."));
    EXPECT_EQ(formatted.ErrorCode(), EXLS_BADFORMULAFUNCTION);
    // Caught as the runtime's exception.
    EXPECT_THROW(throw EXLSError(EXLS_NOSHEETS), Exception);
}

TEST(XLSBase, RowAndColumnBounds)
{
    EXPECT_TRUE(IsValidRow(0));
    EXPECT_TRUE(IsValidRow(65535));
    EXPECT_FALSE(IsValidRow(65536));
    EXPECT_FALSE(IsValidRow(-1));
    EXPECT_TRUE(IsValidColumn(255));
    EXPECT_FALSE(IsValidColumn(256));
    EXPECT_FALSE(IsValidColumn(-1));
}

TEST(AnsiStringList, AddDeleteAndIndex)
{
    TAnsiStringList list;
    EXPECT_EQ(list.Add("b"), 1);
    EXPECT_EQ(list.Add("a"), 2);
    list.Add("b");
    list.Delete(-1);
    list.Delete(list.Count());
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IndexOf("b"), 0);
    EXPECT_EQ(list.IndexOf("B"), -1);
    list.Delete(0);
    EXPECT_EQ(list.Strings(0), QByteArray("a"));
    EXPECT_EQ(list.IndexOf("b"), 1);
    EXPECT_THROW(list.Strings(2), EListError);
    EXPECT_THROW(list.Strings(-1), EListError);
}

TEST(AnsiStringList, SortsByTurkishCollationWhateverTheLocale)
{
    XlsCodePageScope page(1254);
    TAnsiStringList list;
    // "ç" after "c", "ı" before "i", "ş" after "s", "Z" after "z" only by case; Turkish collation.
    for (const char* s : {"zeta", "şahin", "ilk", "çam", "ırmak", "saat", "cam", "Zeta"})
        list.Add(rtl::toCp1254(QString::fromUtf8(s)));
    list.Sort();
    QStringList sorted;
    for (int i = 0; i < list.Count(); ++i)
        sorted << rtl::fromCp1254(list.Strings(i));
    EXPECT_EQ(sorted.join(u' '), QString::fromUtf8("cam çam ırmak ilk saat şahin zeta Zeta"));
}

TEST(Stacks, LastInFirstOutAndEmptyRaises)
{
    TStringStack texts;
    EXPECT_THROW(texts.Pop(), EListError);
    EXPECT_THROW(texts.Peek(), EListError);
    texts.Push(QStringLiteral("A1"));
    texts.Push(QStringLiteral("B2"));
    EXPECT_TRUE(texts.AtLeast(2));
    EXPECT_FALSE(texts.AtLeast(3));
    EXPECT_EQ(texts.Peek(), QStringLiteral("B2"));
    EXPECT_EQ(texts.Pop(), QStringLiteral("B2"));
    EXPECT_EQ(texts.Pop(), QStringLiteral("A1"));
    EXPECT_EQ(texts.Count(), 0);

    int a = 1, b = 2;
    TStack<int> items;
    EXPECT_THROW(items.Peek(), EListError);
    items.Push(&a);
    items.Push(&b);
    EXPECT_EQ(items.Peek(), &b);
    EXPECT_EQ(items.Pop(), &b);
    EXPECT_EQ(items.Pop(), &a);
    EXPECT_THROW(items.Pop(), EListError);
}

TEST(HashTables, HashIsCrcFromSevenFs)
{
    EXPECT_EQ(HashOf(QByteArray()), 0x0FFFFFFFu);
    EXPECT_EQ(HashOf("abc"), 0xCADBBECDu);
    EXPECT_EQ(HashOf("Workbook"), 0xB25D20A3u);
    // Eight bytes at a time, then the rest one by one: the same value as byte by byte.
    EXPECT_EQ(HashOf("Workbook stream of 21"), 0xB59F68E3u);
}

TEST(HashTables, SizeZeroRaises)
{
    try {
        auto list = makeKeyedList(0);
        FAIL() << "no exception";
    } catch (const EXLSError&) {
        FAIL() << "the general exception was expected";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Bad hash table size !"));
    }
    EXPECT_THROW(THashedStringList(0), Exception);
    EXPECT_THROW(TCustomHashTable(0), Exception);
}

TEST(HashTables, FirstAddedWinsAndRemovalRenumbers)
{
    // Seven buckets for a few keys: chains of several positions are exercised too.
    auto list = makeKeyedList();
    KeyedItem items[] = {{"k0"}, {"k1"}, {"k2"}, {"k3"}, {"k4"}, {"dup"}, {"dup"}};
    for (KeyedItem& item : items)
        list.Add(&item);
    EXPECT_EQ(list.ItemByKey("dup"), &items[5]);
    list.RemoveItemByKey("dup");
    EXPECT_EQ(list.ItemByKey("dup"), &items[6]);
    EXPECT_EQ(list.IndexByKey("dup"), 5);

    list.RemoveItemByKey("k2");
    EXPECT_EQ(list.IndexByKey("k3"), 2);
    EXPECT_EQ(list.IndexByKey("k4"), 3);
    EXPECT_EQ(list.Items(2), &items[3]);
    EXPECT_EQ(list.ItemByKey("k2"), nullptr);
    EXPECT_EQ(list.IndexByKey("k2"), -1);
    list.RemoveItemByKey("absent");
    EXPECT_EQ(list.Count(), 5);
    EXPECT_THROW(list.Items(5), EListError);

    // Many removed at once renumber in one pass; the rest are still found.
    list.RemoveItemsAt({0, 3, 3, 99, -1});
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IndexByKey("k1"), 0);
    EXPECT_EQ(list.IndexByKey("k3"), 1);
    EXPECT_EQ(list.IndexByKey("dup"), 2);
    EXPECT_EQ(list.ItemByKey("k0"), nullptr);
    EXPECT_EQ(list.ItemByKey("k4"), nullptr);
}

TEST(HashTables, ItemKeyChangedMovesTheItem)
{
    auto list = makeKeyedList(131071);
    KeyedItem a{"K1"}, b{"K9"};
    list.Add(&a);
    list.Add(&b);
    const QByteArray old = a.Key;
    a.Key = "K2";
    list.ItemKeyChanged(0, old);
    EXPECT_EQ(list.ItemByKey("K2"), &a);
    EXPECT_EQ(list.ItemByKey("K1"), nullptr);
    EXPECT_EQ(list.ItemByKey("K9"), &b);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ItemByKey("K2"), nullptr);
}

TEST(HashTables, ATableThatFillsUpKeepsItsChainsWhenItsBucketsMoveIntoOneArray)
{
    // 1021 buckets: past 63 positions the buckets move from the hash of buckets in use into one array.
    auto list = makeKeyedList(1021);
    std::vector<KeyedItem> items(300);
    for (int i = 0; i < 300; ++i) {
        items[size_t(i)].Key = i % 50 == 7 ? QByteArray("dup") : QByteArray::number(i);
        list.Add(&items[size_t(i)]);
        if (i == 40) {
            // A key changed while the table is small, looked up after the move.
            const QByteArray old = items[3].Key;
            items[3].Key = "moved";
            list.ItemKeyChanged(3, old);
        }
    }
    EXPECT_EQ(list.ItemByKey("moved"), &items[3]);
    EXPECT_EQ(list.ItemByKey("3"), nullptr);
    EXPECT_EQ(list.ItemByKey("dup"), &items[7]) << "the first added of equal keys";
    for (int i : {0, 62, 63, 64, 150, 299})
        EXPECT_EQ(list.IndexByKey(QByteArray::number(i)), i);
    const QByteArray old = items[200].Key;
    items[200].Key = "late";
    list.ItemKeyChanged(200, old);
    EXPECT_EQ(list.IndexByKey("late"), 200);
    EXPECT_EQ(list.IndexByKey("200"), -1);

    list.RemoveItemsAt({0, 7, 100});
    EXPECT_EQ(list.Count(), 297);
    EXPECT_EQ(list.ItemByKey("dup"), &items[57]);
    EXPECT_EQ(list.IndexByKey("1"), 0);
    EXPECT_EQ(list.IndexByKey("101"), 98);
    EXPECT_EQ(list.IndexByKey("late"), 197);
    EXPECT_EQ(list.ItemByKey("100"), nullptr);
    list.Clear();
    EXPECT_EQ(list.ItemByKey("1"), nullptr);
    KeyedItem again{"1"};
    list.Add(&again);
    EXPECT_EQ(list.ItemByKey("1"), &again) << "a cleared table starts small again";
}

TEST(HashTables, StringListAndDataTable)
{
    THashedStringList strings(16383);
    EXPECT_EQ(strings.Add("x"), 0);
    EXPECT_EQ(strings.Add("x"), 1);
    EXPECT_EQ(strings.IndexByKey("x"), 0);
    EXPECT_EQ(strings.ItemByKey("x"), QByteArray("x"));
    EXPECT_EQ(strings.ItemByKey("y"), QByteArray());
    EXPECT_EQ(strings.IndexByKey("y"), -1);
    strings.Clear();
    EXPECT_EQ(strings.Count(), 0);
    EXPECT_EQ(strings.IndexByKey("x"), -1);

    TVirtualDataTable table;
    EXPECT_EQ(table.AddItem("font A"), 0);
    EXPECT_EQ(table.AddItem("font A"), 0);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.AddItemWithDuplicates("font A"), 1);
    EXPECT_EQ(table.AddItem("font A"), 0);
    EXPECT_EQ(table.FindItem("font A"), 0);
    EXPECT_EQ(table.FindItem("font B"), -1);
    EXPECT_EQ(table.ChangeItem("font A", "font B"), 2);
    EXPECT_EQ(table.ChangeItem("font A", "font A"), 0);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Items(2), QByteArray("font B"));
    EXPECT_THROW(table.Items(3), EListError);
}

TEST(XLSBase, CodePageAndListSeparatorAreProcessWide)
{
    EXPECT_EQ(XLSCodePage(), 1254);
    {
        XlsCodePageScope page(1251);
        EXPECT_EQ(XLSCodePage(), 1251);
        try {
            SetXLSCodePage(437);
            FAIL() << "no exception";
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.ErrorCode(), EXLS_BADCELLPROPERTY);
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid cell property value. 437"));
        }
        EXPECT_EQ(XLSCodePage(), 1251);
    }
    EXPECT_EQ(XLSCodePage(), 1254);

    XlsFormatSettingsScope settings(TFormatSettings::Turkish());
    EXPECT_EQ(XLSListSeparator(), u';');
    EXPECT_EQ(XLSListSeparatorSetting(), QChar());
    {
        XlsListSeparatorScope comma(u',');
        EXPECT_EQ(XLSListSeparator(), u',');
        EXPECT_EQ(XLSListSeparatorSetting(), u',');
        {
            XlsListSeparatorScope semicolon(u';');
            EXPECT_EQ(XLSListSeparator(), u';');
        }
        EXPECT_EQ(XLSListSeparator(), u',');
    }
    // Nothing set any more: the separator follows the format settings again.
    EXPECT_EQ(XLSListSeparatorSetting(), QChar());
    FormatSettings.ListSeparator = u'|';
    EXPECT_EQ(XLSListSeparator(), u'|');
}

TEST(XLSPasswordHash, EqualsTheReferenceWritersVerifier)
{
    const QStringList passwords = {"abc", "gizli", "password1", "A", "Sifre-2024!", "123456789012345"};
    bool ok = false;
    const QList<QByteArray> lines = runXlsReferencePython(
        "import sys\nfrom xlwt.BIFFRecords import PasswordRecord\n"
        "for p in sys.argv[1:]:\n"
        "    d = PasswordRecord(p)._rec_data\n"
        "    print(d[0] | d[1] << 8)\n",
        passwords, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(lines.size(), passwords.size());
    for (int i = 0; i < passwords.size(); ++i)
        EXPECT_EQ(XLSPasswordHash(passwords[i]), lines[i].toUInt()) << passwords[i].toStdString();
    EXPECT_EQ(XLSPasswordHash(QStringLiteral("abc")), 0xCC1A);
    EXPECT_EQ(XLSPasswordHash(QString()), 0xCE4B);
    try {
        XLSPasswordHash(QStringLiteral("1234567890123456"));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Sheet protection password must have 0-15 characters."));
    }
}

TEST(HashTables, NumberKeyedListAgreesWithAPlainListThroughGrowthKeyChangesAndRemovals)
{
    // Keys as small numbers (rows, columns) and as cells' keys (row in the high half, column in the low one, rows
    // far apart); the second run also makes room for many items in the middle of a round.
    const struct {
        const char* Name;
        quint32 (*Key)(quint32);
        bool Reserve;
    } keyKinds[] = {
        {"numbers", [](quint32 I) { return I; }, false},
        {"cells", [](quint32 I) { return (I / 7 * 977u) << 16 | (I % 7 * 40u); }, true},
    };
    for (const auto& kind : keyKinds) {
        SCOPED_TRACE(kind.Name);
        // A plain model of the list: each position's key and when it joined its key's chain; the first position
        // of a key is the one that joined first. Few keys, so chains are long and equal keys many; enough items
        // that the buckets grow several times.
        struct Entry {
            int* Item;
            quint32 Key;
            int Joined;
        };
        std::vector<Entry> model;
        std::vector<int> items(5000);
        TIntHashedList<int> list;
        quint32 seed = 12345;
        const auto next = [&seed](quint32 ARange) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % ARange;
        };
        int clock = 0;
        const auto expectAgreement = [&](const char* AWhen) {
            SCOPED_TRACE(AWhen);
            ASSERT_EQ(list.Count(), int(model.size()));
            for (size_t p = 0; p < model.size(); ++p)
                ASSERT_EQ(list.Items(int(p)), model[p].Item) << p;
            for (quint32 i = 0; i < 700; ++i) {
                const quint32 key = kind.Key(i);
                int expected = -1;
                for (size_t p = 0; p < model.size(); ++p)
                    if (model[p].Key == key && (expected < 0 || model[p].Joined < model[size_t(expected)].Joined))
                        expected = int(p);
                ASSERT_EQ(list.IndexByKey(key), expected) << "key " << key;
            }
        };
        for (int round = 0; round < 5; ++round) {
            for (int i = 0; i < 900; ++i) {
                int* item = &items[next(5000)];
                const quint32 key = kind.Key(next(600));
                list.Add(item, key);
                model.push_back({item, key, clock++});
                if (kind.Reserve && round == 1 && i == 450)
                    list.Reserve(list.Count() + 20000);
            }
            for (int i = 0; i < 60; ++i) {
                const int p = int(next(quint32(model.size())));
                const quint32 key = kind.Key(next(650));
                list.ItemKeyChanged(p, key);
                model[size_t(p)].Key = key;
                model[size_t(p)].Joined = clock++;
            }
            expectAgreement("after adds and key changes");
            QList<int> doomed;
            for (int i = 0; i < 300; ++i)
                doomed.append(int(next(quint32(model.size()) + 5)) - 2);
            list.RemoveItemsAt(doomed);
            NormalizeListPositions(doomed, int(model.size()));
            for (qsizetype i = doomed.size() - 1; i >= 0; --i)
                model.erase(model.begin() + doomed[i]);
            expectAgreement("after removals");
        }
        list.ItemKeyChanged(-1, 5);
        list.ItemKeyChanged(list.Count(), 5);
        EXPECT_THROW(list.Items(list.Count()), EListError);
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.IndexByKey(model.front().Key), -1);
        list.Add(&items[0], 7);
        EXPECT_EQ(list.ItemByKey(7), &items[0]);
        EXPECT_EQ(list.ItemByKey(8), nullptr);
        EXPECT_EQ(list.ItemByKey(6), nullptr);
    }
}
