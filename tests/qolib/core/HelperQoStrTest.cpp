#include "DateUtils.h"
#include "HelperQoStr.h"
#include "TestSupport.h"

#include <QLocale>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

QString strU(const char* text)
{
    return QString::fromUtf8(text);
}

// The machine's locale set to C for the life of the object.
struct CLocale {
    CLocale() : FOld(QLocale()) { QLocale::setDefault(QLocale::c()); }
    ~CLocale() { QLocale::setDefault(FOld); }
    QLocale FOld;
};

} // namespace

TEST(TStr, EdgeCasesAsTheHelperUnitUsesThem)
{
    CLocale c;
    struct Case {
        const char* name;
        QString text;
        std::function<QString(TStr&)> op;
        QString expected;
    };
    const auto joined = [](const QStringList& parts) { return parts.join(u'|'); };
    const Case cases[] = {
        {"Split on a character keeps the delimiter", "a,b",
         [&](TStr& s) { QStringList parts; s.Split(parts, {u','}); return joined(parts); }, "a,|b"},
        {"Join leaves out the separator before the first non-empty value", "",
         [](TStr&) { return TStr::Join({"", "x", "y"}, "-"); }, "x-y"},
        {"BetweenStr with characters", "f(a)", [](TStr& s) { return s.BetweenStr(u'(', u')'); }, "a"},
        {"BetweenStr with nothing between", "()", [](TStr& s) { return s.BetweenStr(u'(', u')'); }, ""},
        {"After a text found without regard to case", "key=1", [](TStr& s) { return s.After("KEY").Value(); }, "=1"},
        {"Before a missing text is the whole text", "abc", [](TStr& s) { return s.Before("X").Value(); }, "abc"},
        {"FixNumber reads the Turkish number", "1.234,50 TL", [](TStr& s) { return s.FixNumber(u',', 5).Value(); }, "1234,5"},
        {"FixNumber without digits gives the default", "abc", [](TStr& s) { return s.FixNumber(u',', false, 5).Value(); }, "5"},
        {"Upper follows the Turkish rules under the C locale", "istanbul", [](TStr& s) { return s.Upper().Value(); }, strU("İSTANBUL")},
        {"Lower follows the Turkish rules", strU("IŞIK İzmir"), [](TStr& s) { return s.Lower().Value(); }, strU("ışık izmir")},
        {"EscapedToString", R"(a\tb\x41\101\q)", [](TStr& s) { return s.EscapedToString().Value(); }, "a\tbAA\\q"},
        {"EscapedToString keeps a trailing \\x", R"(a\x)", [](TStr& s) { return s.EscapedToString().Value(); }, "a\\x"},
        {"ToHex writes each unit in at least two digits", strU("Ağ"), [](TStr& s) { return s.ToHex().Value(); }, "4111F"},
        {"QoLangStrEncode", "it's", [](TStr&) { return TStr::QoLangStrEncode("it's"); }, "it^Ts"},
        {"QoLangStrEncode drops every ampersand", "a&b\r\nc", [](TStr&) { return TStr::QoLangStrEncode("a&b\r\nc"); }, "ab^Mc"},
        {"QoLangStrDecode", "it^Ts^Mx", [](TStr&) { return TStr::QoLangStrDecode("it^Ts^Mx"); }, "it's\r\nx"},
        {"ReplaceFull with a replacement that holds the search makes one pass", "a",
         [](TStr& s) { return s.ReplaceFull("a", "aa").Value(); }, "aa"},
        {"ReplaceFull repeats while the text holds the search", "aaaab",
         [](TStr& s) { return s.ReplaceFull("aa", "a").Value(); }, "ab"},
    };
    for (const Case& k : cases) {
        TStr s(k.text);
        EXPECT_EQ(k.op(s), k.expected) << k.name;
    }
    int calls = 0;
    TStr("abcdef").EofRange(5, 2, [&](int) { ++calls; });
    EXPECT_EQ(calls, 0) << "EofRange with Stop before Start";
}

TEST(TStr, ToDateTimeReadsRunsOfDigits)
{
    struct Case {
        const char* text;
        TDateTime expected;
    };
    const Case cases[] = {
        {"15.01.2024", EncodeDate(2024, 1, 15)},
        {"2024-01-15 10:20:30", EncodeDateTime(2024, 1, 15, 10, 20, 30, 0)},
        {"01/25/2024", EncodeDate(2024, 1, 25)},            // a month above 12 swaps with the day
        {"10:20:30 PM", EncodeTime(22, 20, 30, 0)},
        {"12:05:00 AM", EncodeTime(0, 5, 0, 0)},
        {"10:20:30.123", EncodeTime(10, 20, 30, 123)},
        {"  15.01.2024 08:09:10  ", EncodeDateTime(2024, 1, 15, 8, 9, 10, 0)},
        {"2024-01-15T10:20:30", EncodeDateTime(2024, 1, 15, 10, 20, 30, 0)}, // what AddValue writes
        {"abc", 0},
        {"31.02.2024", 0},  // no such day
        {"25:00:00", 0},    // no such hour
        {"15.01.24", 0},    // a two-digit year is no year
        {"99999999999999999999:1:1", 0},
    };
    for (const Case& c : cases) {
        TStr s(c.text);
        EXPECT_DOUBLE_EQ(s.ToDateTime(), c.expected) << c.text;
    }
    TStr both("2024-01-15 10:20:30");
    EXPECT_DOUBLE_EQ(both.ToDate(), EncodeDate(2024, 1, 15));
    EXPECT_NEAR(both.ToTime(), EncodeTime(10, 20, 30, 0), 1e-9);
    EXPECT_EQ(both.ToDateTimeStr("yyyy-mm-dd hh:nn"), QString("2024-01-15 10:20"));
}

TEST(TStr, NumbersFromText)
{
    struct Case {
        const char* text;
        QChar decimal;
        bool fix;
        QString expected;
    };
    const Case cases[] = {
        {"1.234,50 TL", u',', false, "1234,5"},
        {"-12,5", u',', false, "-12,5"},
        {"5-a", u',', false, "5"},        // a "-" left of anything but a digit, the decimal or white space
        {"- 5", u',', false, "-5"},       // white space between keeps the sign
        {"1.5", u',', true, "1,5"},       // with AFix "." counts as the decimal separator
        {"1.234.5", u'.', false, "1234,5"}, // only the last decimal character is taken
    };
    for (const Case& c : cases) {
        TStr s(c.text);
        EXPECT_EQ(s.FixNumber(c.decimal, c.fix, 7).Value(), c.expected) << c.text;
    }
    TStr plain("12,75");
    EXPECT_DOUBLE_EQ(plain.ToFloat(), 12.75);
    EXPECT_EQ(plain.Value(), QString("12,75")) << "a plain number is read without FixNumber";
    TStr messy("Tutar: 12,75 TL");
    EXPECT_EQ(messy.ToInt(0, u','), 12);
    EXPECT_EQ(messy.Value(), QString("12,75")) << "ToFloat ran FixNumber on the value";
    TStr digits("No: 0123-45");
    EXPECT_EQ(digits.ToIntMax(9), 12345);
    TStr none("abc");
    EXPECT_EQ(none.ToIntMax(9), 9);
    TStr huge("99999999999999999999999");
    EXPECT_EQ(huge.ToIntMax(9), 9) << "digits that overflow give the default";
}

TEST(TStr, CursorAndPositionsAreClampedNeverRaised)
{
    TStr s("abc");
    EXPECT_EQ(s.Position(), 1);
    EXPECT_EQ(s.C(), QChar(u'a'));
    EXPECT_EQ(s.Next(), QChar(u'b'));
    EXPECT_EQ(s.Last().C(), QChar(u'c'));
    EXPECT_EQ(s.Next(), QChar(0));
    EXPECT_TRUE(s.Eof());
    EXPECT_EQ(s.MoveTo(-4), QChar(0));
    EXPECT_TRUE(s.Bof());
    EXPECT_EQ(s.CopyIndex(2, 3), QString("bc"));
    EXPECT_EQ(s.CopyIndex(-5, 1), QString("abc")) << "a start below 1 counts as 1, the count stays";
    EXPECT_EQ(s.CopyIndex(3, 1), QString());
    EXPECT_EQ(s.LeftStr(10), QString("abc"));
    EXPECT_EQ(s.RightStr(-1), QString());
    EXPECT_EQ(s.MidStr(0, 2), QString("ab"));
    EXPECT_EQ(s.MidStr(9, 2), QString());
    EXPECT_EQ(s.AfterStr(9), QString());
    EXPECT_EQ(TStr("abc").RemoveLeft(5).Value(), QString());
    EXPECT_EQ(TStr("abc").RemoveRight(-2).Value(), QString("abc"));
    EXPECT_EQ(TStr("abc").UpperChar(7).Value(), QString("abc"));
    EXPECT_EQ(TStr("abc").UpperChar(2).Value(), QString("aBc"));

    TStr empty("");
    EXPECT_EQ(empty.Position(), 0);
    EXPECT_TRUE(empty.Bof());
    EXPECT_TRUE(empty.Eof());

    // A chainable operation puts the cursor back on the first character.
    TStr walked("xyz");
    walked.Last();
    EXPECT_EQ(walked.Upper().Position(), 1);
    EXPECT_EQ(walked.C(), QChar(u'X'));
}

TEST(TStr, WalksAndPieces)
{
    QStringList seen;
    TStr("ab").Eof([&](int i, QChar c) {
        seen << QString::number(i) + c;
        return c == u'a';
    });
    EXPECT_EQ(seen, QStringList({"1a"})) << "the walk stops at the first true";

    seen.clear();
    TStr::Eof("a;b;;c", u';', [&](const QString& piece) { seen << piece; });
    EXPECT_EQ(seen, QStringList({"a;", "b;", ";", "c"}));
    seen.clear();
    TStr::Eof("a;", u';', [&](const QString& piece) { seen << piece; });
    EXPECT_EQ(seen, QStringList({"a;"})) << "no empty last piece";

    QList<int> indexes;
    TStr("abc").EofRange(-3, 9, [&](int i) { indexes << i; });
    EXPECT_EQ(indexes, QList<int>({0, 1, 2, 3})) << "Start below 1 becomes 0, Stop above the size the size";

    QStringList parts;
    TStr(" a , b ,, c").Split(parts, {u','}, true, false);
    EXPECT_EQ(parts, QStringList({"a ,", "b ,", ",", "c"}));
    parts.clear();
    TStr("a,,b").Split([&](const QString& piece) { parts << piece; }, {u','}, false, true);
    EXPECT_EQ(parts, QStringList({"a,", ",", "b"}));
}

TEST(TStr, CaseFormAndReplacements)
{
    struct Case {
        const char* name;
        QString text;
        std::function<TStr&(TStr&)> op;
        QString expected;
    };
    const Case cases[] = {
        {"Proper", strU("iSTANBUL iLİ"), [](TStr& s) -> TStr& { return s.Proper(); }, strU("İstanbul ili")},
        {"Proper with delimiters", "ali-veli ak", [](TStr& s) -> TStr& { return s.Proper({u'-', u' '}); }, "Ali-Veli Ak"},
        {"PadLeft", "7", [](TStr& s) -> TStr& { return s.PadLeft(3, u'0'); }, "007"},
        {"PadRight leaves a long text", "abcd", [](TStr& s) -> TStr& { return s.PadRight(2, u'.'); }, "abcd"},
        {"StrCenter", "ab", [](TStr& s) -> TStr& { return s.StrCenter(7, u'*'); }, "**ab***"},
        {"RepeatLength", "abc", [](TStr& s) -> TStr& { return s.RepeatLength(7); }, "abcabca"},
        {"Quote", "'a", [](TStr& s) -> TStr& { return s.Quote(u'\''); }, "'a'"},
        {"TrimQuotes", "\"x\"", [](TStr& s) -> TStr& { return s.TrimQuotes(); }, "x"},
        {"Trim removes 9 to 13 and blanks only", QString("\t x \x0B") + QChar(0x1F),
         [](TStr& s) -> TStr& { return s.Trim(); }, QString("x \x0B") + QChar(0x1F)},
        {"Remove ignores letter case by the Turkish rules", strU("Kİlit kilit"), [](TStr& s) -> TStr& { return s.Remove("i"); },
         strU("Klt klt")},
        {"Replace the first, case counts", "aXaX", [](TStr& s) -> TStr& { return s.Replace("x", "-", 0); }, "aXaX"},
        {"Replace all, letter case ignored", "aXax", [](TStr& s) -> TStr& { return s.Replace("x", "-", rfReplaceAll | rfIgnoreCase); },
         "a-a-"},
        {"Replace characters by texts", "a-b_c", [](TStr& s) -> TStr& { return s.Replace({u'-', u'_'}, {"+", ""}); }, "a+bc"},
        {"ReplaceButChars", "a1b2", [](TStr& s) -> TStr& { return s.ReplaceButChars({u'1', u'2'}, u'.'); }, ".1.2"},
        {"KeepChars", "a1b2", [](TStr& s) -> TStr& { return s.KeepChars({u'a', u'b'}); }, "ab"},
        {"RemoveNonNumbersMath", "x-1,5+y", [](TStr& s) -> TStr& { return s.RemoveNonNumbersMath(); }, "-1,5+"},
        {"RemoveNumbers takes every decimal digit", strU("a1٣b"), [](TStr& s) -> TStr& { return s.RemoveNumbers(); }, "ab"},
        {"Reverse keeps a surrogate pair whole", strU("a😀b"), [](TStr& s) -> TStr& { return s.Reverse(); }, strU("b😀a")},
        {"SuffixRemove", "file.txt", [](TStr& s) -> TStr& { return s.SuffixRemove(".txt"); }, "file"},
    };
    for (const Case& k : cases) {
        TStr s(k.text);
        EXPECT_EQ(k.op(s).Value(), k.expected) << k.name;
    }
    EXPECT_TRUE(TStr::ContainsStr(strU("Büyük İSTANBUL"), {"x", strU("istanbul")}));
    EXPECT_FALSE(TStr("abc").ContainsStrs({"d"}));
}

namespace {

struct Probe {
    explicit Probe(std::atomic<int>& Freed) : FFreed(Freed) {}
    ~Probe() { ++FFreed; }
    std::atomic<int>& FFreed;
};

} // namespace

TEST(TStr, NewHandsOutACountedHolder)
{
    EXPECT_EQ(TStr::New("a,b")->Upper().Reverse().Value(), QString("B,A"));

    std::atomic<int> freed{0};
    {
        IShared<Probe> first(new TSharedAutoFree<Probe>(new Probe(freed)));
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([first] {
                for (int i = 0; i < 1000; ++i) {
                    IShared<Probe> copy = first;
                    (void)copy.GetObj();
                }
            });
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(freed.load(), 0);
    }
    EXPECT_EQ(freed.load(), 1) << "the last reference frees the object once";

    std::atomic<int> kept{0};
    Probe* old = new Probe(kept);
    {
        IShared<Probe> holder(new TSharedAutoFree<Probe>(old));
        Probe* replacement = new Probe(kept);
        holder.SetObj(replacement);
        EXPECT_EQ(kept.load(), 0) << "SetObj does not free the old object";
    }
    EXPECT_EQ(kept.load(), 1) << "the holder freed the replacement";
    delete old;
}
