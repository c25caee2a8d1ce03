#include "IBScript.h"

#include "IBDatabase.h"
#include "IBError.h"
#include "IBSQL.h"
#include "SqlScript.h"

TIBScript::TIBScript(QObject* owner) : QObject(owner)
{
}

TIBScript::~TIBScript() = default;

TIBDatabase* TIBScript::Database() const
{
    if (FDatabase)
        return FDatabase;
    return FTransaction ? FTransaction->DefaultDatabase() : nullptr;
}

TIBTransaction* TIBScript::Transaction() const
{
    if (FTransaction)
        return FTransaction;
    TIBDatabase* database = Database();
    return database ? database->DefaultTransaction() : nullptr;
}

bool TIBScript::ExecuteScript()
{
    TIBDatabase* database = Database();
    if (!database)
        throw EIBClientError(QStringLiteral("Database not assigned"));
    TIBTransaction* transaction = Transaction();
    if (!transaction)
        throw EIBClientError(QStringLiteral("Transaction not assigned"));
    db::FirebirdGuard guard(*database);
    database->CheckActive();
    if (!transaction->Active())
        transaction->StartTransaction();

    TIBSQL statement;
    statement.SetDatabase(database);
    statement.SetTransaction(transaction);
    statement.SetParamCheck(false);
    bool allRan = true;
    for (const db::SqlScriptStatement& s : db::splitSqlScript(FScript.Text(), FTerminator)) {
        try {
            statement.SQL().SetText(s.Text);
            statement.ExecQuery();
            statement.Close();
        } catch (const Exception& e) {
            statement.Close();
            allRan = false;
            if (!OnExecuteError)
                throw;
            bool ignore = false;
            OnExecuteError(this, e.Message(), s.Text, s.Line, ignore);
            if (!ignore)
                break;
        }
    }
    return allRan;
}
