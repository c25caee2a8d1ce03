// Formulas both ways: any token bytes through the decoder, as a cell's own formula and as a shared one (a
// shared-formula body made of the same bytes is stored first), and the same bytes as formula text through
// the compiler. The link table knows three sheets, one of another workbook. An error of the library ends a
// case normally.
//
// Input: a row byte, a column byte, then the bytes.

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "XLSFormulaParser.h"
#include "XLSFormulaTokens.h"
#include "XLSLinkTable.h"

#include <QtEndian>

namespace {

constexpr size_t kMaxInput = 262144;
constexpr int kMallocLimitMb = 512;

void formulaLinkTable(TXLSLinkTable& ATable)
{
    TXLSLinkDocument* local = ATable.LocalDocument();
    local->AddSheetName(QStringLiteral("Sayfa1"));
    local->AddSheetName(QStringLiteral("İkinci sayfa"));
    ATable.AddLocalSheetIndexes();
    TXLSLinkParameters link;
    link.LinkText = QStringLiteral("[dış.xls]Veri!A1");
    ATable.ParseLinkText(link);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    (void)kMallocLimitMb;
    fuzz::Input in(data, size);
    const quint8 row = in.byte(), column = in.byte();
    const QByteArray bytes = in.rest();
    try {
        TXLSLinkTable table;
        formulaLinkTable(table);
        TPtgParser parser(&table);
        parser.Parse(0, row, column, 0, bytes);
        QByteArray shared(10, '\0');
        qToLittleEndian<quint16>(0, shared.data());
        qToLittleEndian<quint16>(0xFFFF, shared.data() + 2);
        shared[5] = char(0xFF);
        qToLittleEndian<quint16>(quint16(qMin<qsizetype>(bytes.size(), 0xFFFF)), shared.data() + 8);
        parser.SharedFormulas()->AddSharedFormula(0, shared + bytes);
        parser.Parse(0, row, column, 0x0008, bytes);
    } catch (const Exception&) {
    }
    try {
        TXLSLinkTable table;
        formulaLinkTable(table);
        TXLSFormulaParser compiler(&table);
        compiler.Parse(fuzz::utf8(bytes));
        compiler.ParseForSharedFormula(fuzz::utf8(bytes), row, column);
    } catch (const Exception&) {
    }
    return 0;
}
