#pragma once
// Unit F_YedekLogU: the backup history TF_YedekLogF. It lists the rows of the history table YEDEKLOG whose
// job still exists, newest first, and can empty the table. Opened modally from the main menu
// (app::OpenBackupHistory); the global F_YedekLogF holds it while it is open. User-interface thread.

#include "Forms.h"
#include "Genel.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QAction;
class TActionList;
class TDataSet;
class TDataSource;
class TField;
class TQOFormHeader;
class TQORXDBGrid;
class TQoIBQuery;
class TsPanel;
class TButton;

namespace app {

// What the two history forms share: a header, a display-only grid over a query of the user interface's
// connection, a button panel at the bottom and the action Kapat (Esc) that closes the form.
struct HistoryListParts {
    TQOFormHeader* Header;
    TQORXDBGrid* Grid;
    TQoIBQuery* Query;
    TDataSource* Source;
    TsPanel* ButtonPanel;
    TActionList* Actions;
    QAction* Kapat;
};
// Lays the parts out on Form (maximised): the header titled Title, the grid with the columns (field,
// title) over a query named QueryName with the SQL lines, row and title height 17.
struct HistoryColumn {
    const char* Field;
    const char16_t* Title;
};
HistoryListParts BuildHistoryList(TForm* Form, const QString& Title, const QString& QueryName,
                                  const QStringList& Sql, std::initializer_list<HistoryColumn> Columns);
// A button with Caption on the parts' panel, clicking it runs Click.
TButton* AddHistoryButton(const HistoryListParts& Parts, const QString& Name, const QString& Caption,
                          std::function<void()> Click);
// Adds Field (made by the caller, owned by DataSet) named Name to DataSet: a data field of Table, or a
// calculated one when Table is empty; Size for texts (0: none).
TField* AddHistoryField(TDataSet& DataSet, TField* Field, const char* Name, const char* Table, int Size);
// Closes and reopens Query (its first rows; the grid fetches the rest as it scrolls).
void ReopenQuery(TQoIBQuery* Query);

// Opens the form of TFormClass into Global unless it is open already (then it gets WM_STARTUP), shows it
// modally, frees it and returns.
template <class TFormClass>
void OpenListForm(QPointer<TForm>& Global)
{
    if (Global) {
        PostMessage(Global->Handle(), WM_STARTUP);
        return;
    }
    QPointer<TFormClass> form;
    ShowFormModal(form, false);
    Global = form.data();
    engine::ShowModalAndFree(form.data());
}

} // namespace app

class TF_YedekLogF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TF_YedekLogF(QObject* AOwner = nullptr);

    // --- components
    TQOFormHeader* QOFormHeader1;
    TQORXDBGrid* QORXDBGrid1;
    TQoIBQuery* YedekLog_Q;   // YEDEKLOG joined with its job (YEDEK); calculated TIPI_STR and LOGTIPI_STR
    TDataSource* YedekLog_S;
    TButton* sButton1;        // "Listeyi Temizle"
    TActionList* ActionList1;
    QAction* Kapat;           // Esc

    // --- events
    void FormShow(QObject* Sender);
    void YedekLog_QCalcFields(TDataSet* DataSet);
    // "Listeyi Temizle": refuses an empty list, asks, empties YEDEKLOG and reopens the list.
    void sButton1Click(QObject* Sender);
    void KapatExecute(QObject* Sender);

    // The history type's text: "Yedekleme" for 1, "Hata" for 2, empty otherwise.
    static QString LogTipiText(int LogTipi);
};
