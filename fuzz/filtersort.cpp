// The sort record file "FilterSort.Ini" of list forms: any bytes read into a form's sort page (five field
// combos over a small table), turned into the ORDER BY text, then written back.
//
// Input: the whole file. The form's key is "TForm".

#include "FuzzSupport.h"

#include "ExecutablePath.h"
#include "Exceptions.h"
#include "Forms.h"
#include "MemoryDataSet.h"
#include "PageControl.h"
#include "QoControlsClasses.h"
#include "QoGenelU.h"

#include <QApplication>
#include <QFile>

namespace {

constexpr size_t kMaxSortFile = 8 * 541;

// Freed at exit before the statics that the library's first use leaves behind (see the end of an input).
QApplication* gSortApplication = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::prepareWidgetProcess();
    gSortApplication = new QApplication(*argc, *argv);
    RegisterQoControlsClasses();
    qo::setExecutablePath(fuzz::workFolder() + QStringLiteral("/prog"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxSortFile)
        return 0;
    TQoGenelCmp g; // one per input: it must go before the process's statics
    const QString file = g.IniDizini() + QStringLiteral("FilterSort.Ini");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    out.write(reinterpret_cast<const char*>(data), qint64(size));
    out.close();
    try {
        TForm form;
        auto* pages = new TsPageControl(&form);
        g.CreateFilterSortPage(pages, -1, {});
        TJvMemoryData table;
        table.FieldDefs().Add(QStringLiteral("A"), ftString, 20);
        table.FieldDefs().Add(QStringLiteral("B"), ftInteger);
        table.Open();
        table.FieldByName(QStringLiteral("A"))->SetOrigin(QStringLiteral("T.A"));
        table.FieldByName(QStringLiteral("B"))->SetOrigin(QStringLiteral("T.B"));
        g.FFormAyarYukle(&form, {}, {}, &table, {}, QString());
        (void)g.FFormSiralamaSQLAktar(&form, nullptr, QString());
        g.FFormAyarKaydet(&form, QString());
    } catch (const Exception&) {
    }
    fuzz::releaseAtExit([] {
        delete gSortApplication;
        gSortApplication = nullptr;
    });
    return 0;
}
