// StringToDataSet cutting one long word into the records of a memory table, against a plain split of the same
// word into pieces of the field's size appended to the same kind of table. Two words: ASCII letters into a
// field of 10 characters, and a word of emoji, emoji sequences, letters with combining marks and Devanagari
// into a field of 100. Each size (millions of UTF-16 units, default 1 2 5 10; fractions allowed) runs once; the
// per-million figures show whether the time grows with the length alone.
//
//   bench_string_to_dataset [millions...]

#include "FieldKinds.h"
#include "QoGenelConvert.h"
#include "QoMemoryData.h"

#include <QCoreApplication>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Word {
    const char* name;
    QString unit; // repeated to the size asked
    int fieldSize;
};

QString wordOf(const QString& Unit, qsizetype Units)
{
    QString word;
    word.reserve(Units + Unit.size());
    while (word.size() < Units)
        word += Unit;
    return word;
}

// A memory table with one text field of Size characters, open.
struct Table {
    explicit Table(int Size)
    {
        auto* field = new TStringField(&table);
        field->SetFieldName(QStringLiteral("SATIR"));
        field->SetSize(Size);
        field->SetDataSet(&table);
        table.Open();
    }
    TQoMemoryData table;
};

template <class Work>
double seconds(Work&& Run)
{
    const auto start = std::chrono::steady_clock::now();
    Run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<double> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atof(argv[i]));
    if (sizes.empty())
        sizes = {1, 2, 5, 10};
    const Word words[] = {
        {"ASCII letters, field of 10", QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 10},
        {"emoji, sequences, marks and Devanagari, field of 100",
         QString::fromUtf16(u"a😀e\u0301👨\u200D👩\u200D👧🇹🇷क्षü👍🏽"), 100},
    };
    std::printf("%-52s %5s %10s %12s %10s %8s %12s\n", "word", "units", "records", "StringToDS s", "split s", "ratio",
                "s per 1M");
    for (const Word& w : words)
        for (const double millions : sizes) {
            const QString word = wordOf(w.unit, qsizetype(millions * 1000000));
            Table cut(w.fieldSize), split(w.fieldSize);
            const double cutSeconds = seconds(
                [&] { qo::StringToDataSet(&cut.table, QStringLiteral("SATIR"), word, QStringLiteral(" "), 0); });
            // The reference: the same word in pieces of fieldSize units, appended to the same kind of table.
            const double splitSeconds = seconds([&] {
                TField* field = split.table.FieldByName(QStringLiteral("SATIR"));
                for (qsizetype at = 0; at < word.size(); at += w.fieldSize) {
                    split.table.Append();
                    field->SetAsString(word.mid(at, w.fieldSize));
                    split.table.Post();
                }
            });
            std::printf("%-52s %4gM %10d %12.2f %10.2f %8.2f %12.3f\n", w.name, millions, cut.table.RecordCount(),
                        cutSeconds, splitSeconds, cutSeconds / splitSeconds, cutSeconds / millions);
            std::fflush(stdout);
        }
    return 0;
}
