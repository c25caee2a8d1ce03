#include "ADScript.h"

#include "ADConnection.h"
#include "SqlScript.h"

TADScript::TADScript(QObject* owner) : QObject(owner)
{
}

TADScript::~TADScript() = default;

bool TADScript::ExecuteAll()
{
    if (!FConnection)
        DatabaseError(QStringLiteral("Connection not assigned"), this);
    TADConnection& connection = *FConnection;
    db::ADConnectionGuard guard(connection);
    if (!connection.Connected())
        connection.Open();

    bool allRan = true;
    for (const db::SqlScriptStatement& s : db::splitSqlScript(FScript.Text(), FOptions.CommandSeparator)) {
        try {
            connection.ExecSQL(s.Text);
        } catch (const Exception& e) {
            allRan = false;
            if (!OnError)
                throw;
            OnError(this, e.Message(), s.Text, s.Line);
            if (FOptions.BreakOnError)
                break;
        }
    }
    return allRan;
}
