// The data grid's files in the user's grid folder: the user's layout (".agr"), the legacy record file (".ini")
// and the tab-order file, each read by the grid they belong to (four columns over a memory table).
//
// Input: a selector byte (0: the layout file, 1: the legacy record file, 2: the tab-order file; higher values
// wrap), then the file's bytes.

#include "FuzzSupport.h"

#include "DataSource.h"
#include "Exceptions.h"
#include "ExecutablePath.h"
#include "Field.h"
#include "Forms.h"
#include "MemoryDataSet.h"
#include "QORXDBGrid.h"
#include "QoGenelU.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>

// The form class that names the grid's files.
class TGridFuzzF : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
};

namespace {

constexpr size_t kMaxGridInput = 8192;

// Freed at exit before the statics that Qt and the library made (the general component's message bus, say;
// see the end of an input).
QApplication* gGridApplication = nullptr;
TQoGenelCmp* gGridGenel = nullptr;
TJvMemoryData* gGridTable = nullptr;
TDataSource* gGridSource = nullptr;

void writeGridFile(const QString& Path, const QByteArray& Bytes)
{
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes) != Bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(Path));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::prepareWidgetProcess();
    gGridApplication = new QApplication(*argc, *argv);
    qo::setExecutablePath(fuzz::workFolder() + QStringLiteral("/prog/program"));
    gGridGenel = new TQoGenelCmp();
    gGridTable = new TJvMemoryData();
    gGridTable->FieldDefs().Add(QStringLiteral("BLKODU"), ftInteger);
    for (const char* name : {"ADI", "GRUBU", "HEDEF"})
        gGridTable->FieldDefs().Add(QString::fromLatin1(name), ftString, 40);
    gGridTable->Open();
    gGridSource = new TDataSource();
    gGridSource->SetDataSet(gGridTable);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxGridInput)
        return 0;
    fuzz::Input in(data, size);
    const int kind = in.byte() % 3;
    const QByteArray bytes = in.rest();
    try {
        TGridFuzzF form;
        auto* grid = new TQORXDBGrid(&form);
        grid->setObjectName(QStringLiteral("QORXDBGrid1"));
        for (const char* name : {"BLKODU", "ADI", "GRUBU", "HEDEF"})
            grid->Columns()->Add()->SetFieldName(QString::fromLatin1(name));
        grid->SetDataSource(gGridSource);
        grid->SetQoGenel1(gGridGenel);
        const QString user = grid->GetIniFileNameUser();
        const QString layout = user.left(user.size() - 4) + QStringLiteral(".agr");
        QFile::remove(user);
        QFile::remove(layout);
        QFile::remove(grid->GetTabOrderFileName());
        if (kind == 0) {
            writeGridFile(layout, bytes);
            grid->Load(QString());
        } else if (kind == 1) {
            writeGridFile(user, bytes);
            grid->Load(QString());
        } else {
            writeGridFile(grid->GetTabOrderFileName(), bytes);
            grid->ReadTabOrderFile();
        }
    } catch (const Exception&) {
    }
    fuzz::releaseAtExit([] {
        delete gGridSource;
        delete gGridTable;
        delete gGridGenel;
        delete gGridApplication;
        gGridApplication = nullptr;
    });
    return 0;
}

#include "gridlayout.moc"
