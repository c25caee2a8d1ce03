#pragma once
// TADScript: runs an SQL script (statements ended by the command separator, see SqlScript.h) on an
// AnyDAC-style connection, statement after statement.

#include "Classes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class TADConnection;
class TADScript;

// A statement failed: Message is the driver's text, SQLText the statement, LineIndex the 0-based script
// line it starts on.
using TADScriptErrorEvent =
    std::function<void(TADScript* Sender, const QString& Message, const QString& SQLText, int LineIndex)>;

struct TADScriptOptions {
    // Default ";"; a "SET TERM" statement of the script changes it for that run only.
    QString CommandSeparator = QStringLiteral(";");
    // Stop at the first failing statement (after OnError); otherwise the next statement runs.
    bool BreakOnError = false;
};

class TADScript : public QObject {
    Q_OBJECT

public:
    explicit TADScript(QObject* owner = nullptr);
    ~TADScript() override;

    // Not owned; forgotten when destroyed.
    TADConnection* Connection() const { return FConnection; }
    void SetConnection(TADConnection* Value) { FConnection = Value; }
    TStringList& SQLScript() { return FScript; }
    TADScriptOptions& ScriptOptions() { return FOptions; }

    // Runs the statements in order as written (no rewriting), in the connection's transaction when one
    // is active (else each commits by itself), holding the connection's lock for the whole run; connects
    // when needed. A failing statement goes to OnError, then BreakOnError decides; without a handler
    // the error is raised (an Exception of the project's hierarchy; other errors always pass). Returns
    // true when every statement ran without error. Raises EDatabaseError without a connection.
    bool ExecuteAll();

    TADScriptErrorEvent OnError;

private:
    QPointer<TADConnection> FConnection;
    TStringList FScript;
    TADScriptOptions FOptions;
};
