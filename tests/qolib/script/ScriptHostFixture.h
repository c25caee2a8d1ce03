#pragma once
// The fixture of the tests that run scripts through the host TQoPascalScript: a program folder of the test's
// own, the general component and the dialog seam for every test; the shared store emptied afterwards.

#include "ExecutablePath.h"
#include "PSExec.h"
#include "PSScript.h"
#include "QoGenelU.h"
#include "QoPascalScriptU.h"
#include "TestSupport.h"
#include "general/ScopedDialogSeam.h"

#include <gtest/gtest.h>
#include <memory>

class ScriptHostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qo::setExecutablePath(dir.file(QStringLiteral("program")));
        seam = std::make_unique<ScopedDialogSeam>(qo::IDOK);
    }
    void TearDown() override
    {
        if (GlobalStoreList)
            ClearObjectList(*GlobalStoreList);
        seam.reset();
        qo::setExecutablePath(QString());
    }
    // A host that knows the general component, optionally working for a base component.
    std::unique_ptr<TQoPascalScript> makeHost(QObject* base = nullptr)
    {
        auto host = std::make_unique<TQoPascalScript>();
        host->SetComponent(&genel, base);
        return host;
    }
    QString programFolder() const { return dir.path() + QStringLiteral("/"); }
    QString scriptText(TQoPascalScript& host) const { return host.PSScript()->Script()->Text(); }
    // A global variable of the host's compiled script.
    static QVariant hostGlobal(TQoPascalScript& host, const char* name)
    {
        return host.PSScript()->Exec()->GetVariable(QString::fromLatin1(name));
    }

    testing_support::TempDir dir;
    TQoGenelCmp genel;
    std::unique_ptr<ScopedDialogSeam> seam;
};
