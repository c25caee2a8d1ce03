// TStringList's text forms over any text: Text (lines), Names/Values, comma text and delimited text with any
// delimiter, quote character and StrictDelimiter, and the file form (LoadFromStream: byte-order mark, else
// Windows-1254). A comma or delimited text read, written and read again gives the same items.
//
// Input: an options byte (bit 0 StrictDelimiter), the delimiter byte, the quote byte, the name-value
// separator byte, then the text (UTF-8; the file form reads the same bytes raw).

#include "FuzzSupport.h"

#include "Classes.h"
#include "Exceptions.h"

#include <QBuffer>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kMaxInput = 4096;

// Aborts (a finding) when reading the list's own text back does not give its items.
void expectRoundTrip(const TStringList& list, const char* form)
{
    TStringList back;
    back.SetDelimiter(list.Delimiter());
    back.SetQuoteChar(list.QuoteChar());
    back.SetStrictDelimiter(list.StrictDelimiter());
    const bool comma = form[0] == 'c';
    const QString text = comma ? list.CommaText() : list.DelimitedText();
    if (comma)
        back.SetCommaText(text);
    else
        back.SetDelimitedText(text);
    if (!back.Equals(list)) {
        std::fprintf(stderr, "%s text read back differs: %d items written as \"%s\", %d read\n", form, list.Count(),
                     qPrintable(text), back.Count());
        std::abort();
    }
}

void readNamesAndValues(TStringList& list)
{
    for (int i = 0; i < list.Count(); ++i) {
        const QString name = list.Names(i);
        (void)list.ValueFromIndex(i);
        (void)list.Values(name);
        (void)list.IndexOfName(name);
    }
    if (list.Count() > 0) {
        list.SetValue(list.Names(0), QStringLiteral("x"));
        list.SetValue(list.Names(list.Count() - 1), QString());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const bool strict = in.byte() & 1;
    const QChar delimiter(in.byte());
    const QChar quote(in.byte());
    const QChar separator(in.byte());
    const QByteArray bytes = in.rest();
    const QString text = fuzz::utf8(bytes);
    try {
        TStringList lines;
        lines.SetNameValueSeparator(separator);
        lines.SetText(text);
        (void)lines.Text();
        readNamesAndValues(lines);

        TStringList comma;
        comma.SetCommaText(text);
        expectRoundTrip(comma, "comma");
        readNamesAndValues(comma);

        TStringList delimited;
        delimited.SetDelimiter(delimiter);
        delimited.SetQuoteChar(quote);
        delimited.SetStrictDelimiter(strict);
        delimited.SetDelimitedText(text);
        // The form cannot carry every list when its delimiter is its quote or (without StrictDelimiter) a
        // blank, which the reader skips: only the other settings must read back what they wrote.
        const auto blank = [](QChar c) { return c.unicode() <= 32; };
        if (delimiter != quote && !delimiter.isNull() && !quote.isNull() && (strict || (!blank(delimiter) && !blank(quote))))
            expectRoundTrip(delimited, "delimited");

        TStringList file;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        file.LoadFromStream(buffer);
        readNamesAndValues(file);
    } catch (const Exception&) {
        // an error of the list's own is a result
    }
    return 0;
}
