#pragma once
// Shared helpers of the spreadsheet file library's tests: guards for the library-wide settings and a runner for
// the small Python programs that give reference values.

#include "Encoding.h"
#include "FormatSettings.h"
#include "XLSBase.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// Sets the library code page for one test and brings back the former one.
class XlsCodePageScope {
public:
    explicit XlsCodePageScope(int ACodePage) : FSaved(XLSCodePage()) { SetXLSCodePage(ACodePage); }
    ~XlsCodePageScope() { SetXLSCodePage(FSaved); }
    XlsCodePageScope(const XlsCodePageScope&) = delete;
    XlsCodePageScope& operator=(const XlsCodePageScope&) = delete;

private:
    int FSaved;
};

// Sets the library's list separator for one test and brings back the former setting: the separator set before,
// or none, so that the separator follows the format settings again.
class XlsListSeparatorScope {
public:
    explicit XlsListSeparatorScope(QChar ASeparator) : FSaved(XLSListSeparatorSetting()) { SetXLSListSeparator(ASeparator); }
    ~XlsListSeparatorScope() { SetXLSListSeparator(FSaved); }
    XlsListSeparatorScope(const XlsListSeparatorScope&) = delete;
    XlsListSeparatorScope& operator=(const XlsListSeparatorScope&) = delete;

private:
    QChar FSaved;
};

// Sets the process-wide format settings for one test and brings back the former ones.
class XlsFormatSettingsScope {
public:
    explicit XlsFormatSettingsScope(const TFormatSettings& ASettings) : FSaved(FormatSettings)
    {
        FormatSettings = ASettings;
    }
    ~XlsFormatSettingsScope() { FormatSettings = FSaved; }
    XlsFormatSettingsScope(const XlsFormatSettingsScope&) = delete;
    XlsFormatSettingsScope& operator=(const XlsFormatSettingsScope&) = delete;

private:
    TFormatSettings FSaved;
};

// Runs a Python program with arguments and returns its standard output lines; empty (and Ok false) when it
// fails or takes longer than ten seconds.
inline QList<QByteArray> runXlsReferencePython(const QString& Program, const QStringList& Args, bool& Ok)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), Program} + Args);
    Ok = python.waitForFinished(10000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    if (!Ok) {
        python.kill();
        python.waitForFinished(1000);
        return {};
    }
    return python.readAllStandardOutput().trimmed().split('\n');
}
