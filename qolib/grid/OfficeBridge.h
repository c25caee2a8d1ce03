#pragma once
// The client of the office bridge (helpers/officebridge/officebridge.py): the one way the library reaches the
// office program, a spreadsheet application driven through its UNO interface in a process of the bridge's own.
// The bridge runs under /usr/bin/python3 and speaks one JSON object per line on standard input and output; its
// log lines (standard error) go to the debug channel. One request at a time, synchronously: the calls block the
// calling thread (the user-interface thread) for at most the request's limit, and a bridge that exceeds it, dies
// or answers garbage is killed and the call raises. Ending the bridge ends its office and removes the office's
// private folder; the office also ends when the bridge is killed.

#include "Exceptions.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// An error of the office program, carrying its message.
QO_DECLARE_EXCEPTION(EOleException, Exception)
// An office program that is not there ("Sınıf kayıtlı değil: ...").
QO_DECLARE_EXCEPTION(EOleSysError, EOleException)

namespace qo {

// The text of a missing office program, the bridge's script or its interpreter.
QString OfficeMissingText();

class OfficeBridge {
public:
    // Limits: starting the office and connecting to it, and one request.
    static constexpr int kStartMs = 60000;
    static constexpr int kRequestMs = 120000;

    OfficeBridge();
    // Ends the bridge (as stop()).
    ~OfficeBridge();
    OfficeBridge(const OfficeBridge&) = delete;
    OfficeBridge& operator=(const OfficeBridge&) = delete;

    // Starts the bridge process. Raises EOleSysError (OfficeMissingText) when the interpreter or the script is missing, Exception
    // when it cannot be started.
    void start();
    // Sends Request, waits for its answer (at most TimeoutMs) and returns its result. Raises EOleSysError (OfficeMissingText) when
    // the bridge finds no office program or no UNO module, Exception with the office's text when the request
    // failed there (EOleException; the bridge goes on), and Exception after killing the bridge when it did not answer in
    // time, ended, or answered something that is no answer.
    QJsonValue request(const QJsonObject& Request, int TimeoutMs = kRequestMs);
    // Closes the bridge's input and waits (bounded) for it to end its office and itself; kills it when it
    // does not. Never throws. Nothing when it is not running.
    void stop();
    bool running() const;
    // The bridge's process id (0 when it does not run).
    qint64 processId() const;

    // Where the bridge script is: the seam set by setScriptPathForTests, else officebridge/officebridge.py in
    // the program folder.
    static QString scriptPath();
    // Seams for tests: the script (empty: the program folder's) and the office program the bridge starts
    // (empty: the one on the PATH); values stay until changed.
    static void setScriptPathForTests(const QString& Path);
    static void setOfficeProgramForTests(const QString& Program);
    // Seam for tests on a loaded machine: how long the office may take to start and accept the connection
    // (0: kStartMs).
    static void setConnectSecondsForTests(int Seconds);
    // Seam for tests: the locale the office shows numbers and dates in (a tag such as "tr-TR"; empty: the
    // system's), as on a machine of that locale.
    static void setOfficeLocaleForTests(const QString& Locale);
    // The limit for starting the office and connecting to it.
    static int startMs();
    // The interpreter that runs the bridge.
    static QString interpreter();
    // The office program the bridge starts: the test seam, else the environment's QO_OFFICEBRIDGE_SOFFICE,
    // else "soffice", found on the PATH (a name) or as given (a path); empty when the machine has none.
    static QString officeProgram();
    // Whether this machine has what the bridge needs to reach an office: the interpreter, the script and the
    // office program (the interpreter's UNO module is checked only when the bridge starts).
    static bool officeInstalled();

private:
    void kill();
    void passLog();

    std::unique_ptr<QProcess> FProcess;
    QByteArray FOutput;
    QByteArray FErrorLine;
};

// The text export of a sheet as the bridge's snapshot gives it (comma separated, double quotes around fields
// that hold a separator, a quote or a line break, quotes inside doubled, one record per line, CR LF or LF) as
// rows of cells. Any text is accepted: an unterminated quote ends at the end of the text. Never throws.
QList<QStringList> ParseSnapshotCsv(const QString& Text);

} // namespace qo
