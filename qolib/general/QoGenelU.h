#pragma once
// TQoGenelCmp: the library's general-purpose component. One instance per program carries the settings
// the library needs (database kind, character set, how messages are shown, translation) and the
// library's helper methods. The methods are grouped by subject; each group is implemented in its own
// source file QoGenelU_<Group>.cpp. Unless a method says otherwise it runs on the user-interface thread.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class TQoGenelCmp : public QObject {
    Q_OBJECT
public:
    enum TDatabaseType { dbtFirebird, dbtSQLServer };
    Q_ENUM(TDatabaseType)
    enum TSayiYuvarlaDrmA { sydOtomatik, sydAsagi, sydYukari };
    Q_ENUM(TSayiYuvarlaDrmA)
    enum TWindowsVersion {
        wvOlder, wvNT40, wvWin95, wvWin98, wvWinME, wvServer2000, wvWinXP, wvServer2003, wvWinXP64,
        wvServer2008, wvVista, wvServer2008R2, wvWindows7, wvServer2012, wvWindows8, wvServer2012R2,
        wvWindows81, wvServer2019, wvWindows10, wvNewer
    };
    Q_ENUM(TWindowsVersion)

    explicit TQoGenelCmp(QObject* AOwner = nullptr);
    ~TQoGenelCmp() override;

    // ---------------------------------------------------------------- core (QoGenelU.cpp)

    // ---------------------------------------------------------------- translation (QoGenelU_Translate.cpp)
    // The text in the current user-interface language. Safe from any thread.
    Q_INVOKABLE QString _(const QString& Text) const;

    // ---------------------------------------------------------------- messages and questions (QoGenelU_Messages.cpp)

    // ---------------------------------------------------------------- program folders (QoGenelU_Folders.cpp)

    // ---------------------------------------------------------------- text helpers (QoGenelU_Text.cpp)

    // ---------------------------------------------------------------- rounding, tax and number formatting (QoGenelU_Numbers.cpp)

    // ---------------------------------------------------------------- system information (QoGenelU_System.cpp)

    // ---------------------------------------------------------------- shell, processes and waiting (QoGenelU_Shell.cpp)

    // ---------------------------------------------------------------- wait state (QoGenelU_Wait.cpp)

    // ---------------------------------------------------------------- menus, actions and control helpers (QoGenelU_Controls.cpp)
    // Enables or disables every visible action of ActLst (hidden actions keep their state); null: nothing.
    void ActionListEnabled(class TActionList* ActLst, bool Enabled) const;
    // MenuCaption without its accelerator marks ("&").
    Q_INVOKABLE QString AccellTemizle(const QString& MenuCaption) const;
    // Repaints every control on Control; a failure on one is ignored.
    void ThemeControlRefresh(QWidget* Control) const;
    // Makes each control paint its own background again (parent background switched on and off).
    void PanelBackground(const QList<QWidget*>& Panels) const;

    // ---------------------------------------------------------------- SQL execution, scripts and transactions (QoGenelU_Sql.cpp)

    // ---------------------------------------------------------------- dataset helpers (QoGenelU_Dataset.cpp)

    // ---------------------------------------------------------------- record-per-section text (QoGenelU_RecordText.cpp)

private:
};

// The first instance ever constructed (never cleared).
extern TQoGenelCmp* QoGenelVarsayilan;
