#pragma once
// TIBScript: runs an SQL script (statements ended by Terminator, see SqlScript.h) on a Firebird
// connection, statement after statement, in one transaction that the caller ends.

#include "Classes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class TIBDatabase;
class TIBTransaction;
class TIBScript;

// A statement failed: Error is the server's text (EIBError's message), SQLText the statement, LineIndex
// the 0-based script line it starts on. Ignore starts false (the run stops); true goes on with the next
// statement.
using TIBScriptErrorEvent =
    std::function<void(TIBScript* Sender, const QString& Error, const QString& SQLText, int LineIndex, bool& Ignore)>;

class TIBScript : public QObject {
    Q_OBJECT

public:
    explicit TIBScript(QObject* owner = nullptr);
    ~TIBScript() override;

    // The connection: the one set, else the transaction's default database. Neither is owned.
    TIBDatabase* Database() const;
    void SetDatabase(TIBDatabase* Value) { FDatabase = Value; }
    // The transaction: the one set, else the database's default transaction.
    TIBTransaction* Transaction() const;
    void SetTransaction(TIBTransaction* Value) { FTransaction = Value; }
    TStringList& Script() { return FScript; }
    // Default ";"; a "SET TERM" statement of the script changes it for that run only.
    QString Terminator() const { return FTerminator; }
    void SetTerminator(const QString& Value) { FTerminator = Value; }

    // Runs the statements in order, holding the connection's guard for the whole run. Starts the
    // transaction when it is not active; never commits or rolls back (":NAME" in a statement is sent as
    // written: scripts carry no parameters). A failing statement goes to OnExecuteError, which decides
    // whether the run goes on; without a handler the error is raised (an Exception of the project's
    // hierarchy; other errors always pass). Returns true when every statement ran without error.
    // Raises EIBClientError when there is no connected database or no transaction.
    bool ExecuteScript();

    TIBScriptErrorEvent OnExecuteError;

private:
    QPointer<TIBDatabase> FDatabase;
    QPointer<TIBTransaction> FTransaction;
    TStringList FScript;
    QString FTerminator = QStringLiteral(";");
};
