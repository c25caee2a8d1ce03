// The run-time layout files of a form: any "_org.rfd" records and any "_cust.rfd" ini text applied to a small
// form (panels, an edit, a page control with a sheet).
//
// Input: a length byte (the "_org.rfd" file takes the next 4 x that many bytes), then the "_cust.rfd" text.

#include "FuzzSupport.h"

#include "Edits.h"
#include "Exceptions.h"
#include "Forms.h"
#include "PageControl.h"
#include "Panel.h"
#include "QORTDesigner.h"

#include <QApplication>
#include <QDir>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr size_t kMaxInput = 4096;

// Freed at exit before the statics that Qt and the library made (see the end of an input).
QApplication* gRfdApplication = nullptr;

// The form the files describe (class TForm: files "TForm_cust.rfd" and "TForm_org.rfd").
std::unique_ptr<TForm> rfdFuzzForm()
{
    auto form = std::make_unique<TForm>();
    auto* layout = new QVBoxLayout(form.get());
    const auto add = [&](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        layout->addWidget(w);
        return w;
    };
    auto* panel = add(new TsPanel(form.get()), "Panel1");
    (new TCustomEdit(panel))->setObjectName(QStringLiteral("Edit1"));
    add(new TsPanel(form.get()), "Panel2");
    auto* pages = static_cast<TsPageControl*>(add(new TsPageControl(form.get()), "PageControl1"));
    auto* sheet = new TsTabSheet(pages);
    sheet->setObjectName(QStringLiteral("TabSheet1"));
    sheet->SetPageControl(pages);
    (new TCustomEdit(sheet))->setObjectName(QStringLiteral("Edit2"));
    return form;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::prepareWidgetProcess();
    gRfdApplication = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const int orgSize = in.byte() * 4;
    const QByteArray org = in.take(orgSize);
    const QByteArray cust = in.rest();
    const QString folder = fuzz::workFolder() + QStringLiteral("/rfd/");
    QDir().mkpath(folder + QStringLiteral("FormDesign"));
    try {
        auto form = rfdFuzzForm();
        TQoRTDesigner designer;
        designer.SetIniDizini(folder);
        designer.SaveOrgLayout(form.get()); // gives the form's objects their identities
        fuzz::writeWorkFile(QStringLiteral("rfd/FormDesign/TForm_org.rfd"), org);
        fuzz::writeWorkFile(QStringLiteral("rfd/FormDesign/TForm_cust.rfd"), cust);
        (void)TQoRTDesigner::ParseOrgRecords(org);
        designer.LoadCustLayout(form.get());
        designer.SetDesignMode(true);
        designer.LoadCustLayout(form.get());
    } catch (const Exception&) {
    }
    fuzz::releaseAtExit([] {
        delete gRfdApplication;
        gRfdApplication = nullptr;
    });
    return 0;
}
