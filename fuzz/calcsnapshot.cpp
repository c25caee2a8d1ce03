// The spreadsheet component's snapshot reader: the text export of a user's sheet as rows of cells. Any text is
// read without a fault, and rows written back in the export's form (every field quoted, quotes doubled, one line
// per row) read back the same.
//
// Input: the text (UTF-8).

#include "FuzzSupport.h"

#include "OfficeBridge.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kMaxSnapshotInput = 16384;

QString writtenBack(const QList<QStringList>& Rows)
{
    QString text;
    for (const QStringList& row : Rows) {
        QStringList fields;
        for (QString field : row)
            fields << u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
        text += fields.join(u',') + u'\n';
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxSnapshotInput)
        return 0;
    fuzz::Input in(data, size);
    const QList<QStringList> rows = qo::ParseSnapshotCsv(fuzz::utf8(in.rest()));
    if (qo::ParseSnapshotCsv(writtenBack(rows)) != rows) {
        std::fprintf(stderr, "rows written back read differently (%lld rows)\n", static_cast<long long>(rows.size()));
        std::abort();
    }
    return 0;
}
