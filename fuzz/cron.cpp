// Cron texts: TCronSchedulePlan::Parse, then a few FindNextScheduleDate steps from fixed moments (with and
// without a valid-from and valid-to limit), CronTimeGetList, and the job editor's CronTimeProblem.
//
// Input: the cron text (UTF-8).

#include "FuzzSupport.h"

#include "Classes.h"
#include "DateUtils.h"
#include "DueTest.h"
#include "Exceptions.h"
#include "maxCron.h"

namespace {

constexpr size_t kMaxInput = 512;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const QString text = fuzz::utf8(in.rest());
    // A leap day's last minute and the turn of a year: the steps cross days, months and years.
    const TDateTime bases[] = {EncodeDateTime(2024, 2, 29, 23, 59, 30, 0), EncodeDateTime(2023, 12, 31, 23, 59, 59, 0)};
    try {
        TCronSchedulePlan plan;
        plan.Parse(text);
        for (const TDateTime base : bases) {
            TDateTime next = base;
            for (int step = 0; step < 4 && plan.FindNextScheduleDate(next, next); ++step) {
            }
            TDateTime limited = 0;
            (void)plan.FindNextScheduleDate(base, limited, base + 1, base + 40);
        }
    } catch (const Exception&) {
        // a text that cannot be read
    }
    TStringList list;
    (void)CronTimeGetList(text, bases[0], 5, list);
    (void)CronTimeProblem(text, bases[1]);
    return 0;
}
