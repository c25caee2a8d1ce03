#pragma once
// The office tests' fixture: the bridge script of the source tree, the Turkish format settings, a temporary folder
// that also takes the bridge's private folders (TMPDIR while the test runs), and the pipes the office leaves in
// /tmp removed afterwards.

#include "OfficeBridge.h"
#include "OfficeTestSupport.h"
#include "QoExcel.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace office_tests {

class OfficeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::pinTurkishFormatSettings();
        qo::OfficeBridge::setScriptPathForTests(QString::fromUtf8(QO_OFFICEBRIDGE_SCRIPT));
        qo::OfficeBridge::setOfficeProgramForTests(QString());
        qo::OfficeBridge::setOfficeLocaleForTests(QString());
        // A fresh profile makes the office start twice; on a machine busy with builds that took over a minute.
        qo::OfficeBridge::setConnectSecondsForTests(300);
        FOldTmp = qgetenv("TMPDIR");
        FHadTmp = qEnvironmentVariableIsSet("TMPDIR");
        QDir().mkpath(dir.file(QStringLiteral("tmp")));
        qputenv("TMPDIR", QFile::encodeName(dir.file(QStringLiteral("tmp"))));
        FPipes = xls_readers::officePipes();
    }
    void TearDown() override
    {
        qo::OfficeBridge::setScriptPathForTests(QString());
        qo::OfficeBridge::setOfficeProgramForTests(QString());
        qo::OfficeBridge::setConnectSecondsForTests(0);
        qo::OfficeBridge::setOfficeLocaleForTests(QString());
        if (FHadTmp)
            qputenv("TMPDIR", FOldTmp);
        else
            qunsetenv("TMPDIR");
        xls_readers::removeLeftOfficePipes(FPipes);
    }

    QString file(const QString& Name) const { return dir.file(Name); }
    // A component connected to File (created when missing) on sheet Sheet.
    std::unique_ptr<TQoExcel> connected(const QString& File, int Sheet = 1)
    {
        auto excel = std::make_unique<TQoExcel>();
        excel->SetExcelTuru(OOExcel);
        excel->SetDosyaAdi(File);
        excel->SetSayfaNo(Sheet);
        excel->SetActive(true);
        return excel;
    }
    // The cell's own text as the office gives it (not through the component's snapshot).
    static QString officeText(TQoExcel& Excel, int Sutun, int Satir)
    {
        return Excel.Bridge()
            ->request({{QStringLiteral("op"), QStringLiteral("get_string")},
                       {QStringLiteral("col"), Sutun - 1},
                       {QStringLiteral("row"), Satir - 1}})
            .toString();
    }

    testing_support::TempDir dir;

private:
    QByteArray FOldTmp;
    bool FHadTmp = false;
    QStringList FPipes;
};

// The processes whose command line holds Text (as one of their arguments or inside one).
inline QList<qint64> processesMentioning(const QString& Text)
{
    QList<qint64> found;
    const QByteArray needle = QFile::encodeName(Text);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(needle))
            found << pid;
    }
    return found;
}

} // namespace office_tests
