// The run journal as the start-up reads it back: any bytes in the journal file (damaged, cut short, edited by
// hand) are either refused or give records the engine could have written, and none of them may be removed
// when no target is known.
//
// Input: the file's bytes.

#include "FuzzSupport.h"

#include "RunJournal.h"
#include "RunRemoval.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kMaxInput = 8192;

void require(bool Condition, const char* What)
{
    if (!Condition) {
        std::fprintf(stderr, "%s\n", What);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const QString file = fuzz::writeWorkFile(QStringLiteral("yedekleme.gunluk"), in.rest());
    const engine::RunJournalContents journal = engine::ReadRunJournal(file);
    if (journal.state == engine::RunJournalContents::State::Damaged ||
        journal.state == engine::RunJournalContents::State::Absent) {
        require(journal.records.isEmpty(), "a journal that cannot be trusted gave records");
        return 0;
    }
    require(journal.header.job > 0, "a journal without its job was accepted");
    for (const engine::RunRecord& record : journal.records) {
        require(record.path.startsWith(u'/') && QDir::cleanPath(record.path) == record.path, "an unclean path was accepted");
        require(record.target == 1 || record.target == 2, "a third target was accepted");
        require(record.kind != engine::RunRecord::Kind::Prefixed || (!record.prefix.isEmpty() && !record.prefix.contains(u'/')),
                "a prefix that names a path was accepted");
        require(engine::RemovalOf(record, {}) == engine::RemovalAction::Keep, "a record outside every target may go");
    }
    return 0;
}
