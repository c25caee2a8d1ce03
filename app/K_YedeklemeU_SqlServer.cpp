// Unit K_YedeklemeU: the job editor's SQL Server lists, the instances of this machine and the databases of
// the record's server, each filled on the first drop-down of its combo.
#include "K_YedeklemeU.h"

#include "AnaFormU.h"
#include "BackgroundWork.h"
#include "Classes.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "DBControls.h"
#include "Field.h"
#include "IBCustomDataSet.h"
#include "QoGenelU.h"
#include "SqlServerGateway.h"

#include <QScopeGuard>
#include <mutex>

namespace {

const char* const kTag = "Tag"; // 1 once the combo's list is filled

// Replaces the combo's items by Items; no item is chosen and the edit keeps the text it shows (the field's
// value), as a list that only offers choices must.
void fillKeepingText(TsDBComboBox& Combo, const QStringList& Items)
{
    const QString text = Combo.Text();
    Combo.Items().Assign(Items);
    Combo.SetItemIndex(-1);
    Combo.SetText(text);
}

} // namespace

void TK_YedeklemeF::connectSqlServer()
{
    // A failure goes to the application's handler (the combo runs its drop-down handler so); the list opens
    // with what it has and the next drop-down tries again.
    ComboBoxInstance->OnDropDown = [this](QObject* Sender) { ComboBoxInstanceDropDown(Sender); };
    ComboVT->OnDropDown = [this](QObject* Sender) { ComboVTDropDown(Sender); };
}

void TK_YedeklemeF::ComboBoxInstanceDropDown(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (ComboBoxInstance->property(kTag).toInt() != 0)
        return;
    TStringList found;
    ui::RunInBackground(this, [&] { QoGenel->FindSQLServers(&found, true); });
    fillKeepingText(*ComboBoxInstance, found.ToStringList());
    ComboBoxInstance->setProperty(kTag, 1);
}

void TK_YedeklemeF::ComboVTDropDown(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (ComboVT->property(kTag).toInt() != 0)
        return;
    const QString typed = Yedek_Ds->FieldByName(QStringLiteral("DBPASSWORD"))->AsString();
    const QString stored = Yedek_Ds->FieldByName(QStringLiteral("DBPASSWORD_ENC"))->AsString();
    const QString password = !typed.isEmpty() ? typed : DecryptFromBase64(stored);
    const QStringList params = engine::SqlServerConnectParams(*Yedek_Ds, password);

    QStringList names;
    {
        // The general component speaks SQL Server only while the list is read: everything else it builds is
        // for the local Firebird database (the main list's filters above all). Meanwhile the editor takes no
        // input, and the main form none either (the editor is modal).
        const TQoGenelCmp::TDatabaseType previous = QoGenel->DatabaseType();
        QoGenel->SetDatabaseType(TQoGenelCmp::dbtSQLServer);
        const auto restore = qScopeGuard([previous] { QoGenel->SetDatabaseType(previous); });
        engine::SqlServerGateway& server = D_Genel->SqlServerGateway();
        ui::RunInBackground(this, [&] {
            std::lock_guard lock(server.Lock()); // the worker's SQL Server backups wait, and so does this list for them
            server.Connect(params);
            for (const QVariantList& row :
                 server.Query(QStringLiteral("SELECT NAME FROM SYS.SYSDATABASES WHERE DBID>=5 ORDER BY 1")))
                names << row.value(0).toString();
        });
    }
    fillKeepingText(*ComboVT, names);
    ComboVT->setProperty(kTag, 1);
}
