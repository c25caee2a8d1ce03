#pragma once
// Unit F_LogScrU: the window "Script Log", in which scripts write log lines (a type, the time of day and a
// message) into a table held in memory; the grid lists them and the memo below shows the selected line's
// message; "Temizle" empties the table. The process keeps at most one such window (F_LogScrF): it frees
// itself when closed, and the next line opens a new, empty one. User-interface thread.

#include "Forms.h"

class TADMemTable;
class TDataSet;
class TDataSource;
class TImageList;
class TQORXDBGrid;
class TQoSplitter;
class TsBitBtnQO;
class TsDBMemo;
class TsGroupBox;

class TF_LogScrF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TF_LogScrF(QObject* AOwner = nullptr);
    ~TF_LogScrF() override;

    // Appends a line and posts it; the cursor moves to the new line when it was on the last one (or the
    // table was empty), else it stays on the line the user had selected.
    void AddLogScr(const QString& ALogType, const QString& ALogMsg);

    TQORXDBGrid* QORXDBGrid1 = nullptr;
    TQoSplitter* QoSplitter1 = nullptr;
    TsGroupBox* sGroupBox1 = nullptr;
    TsDBMemo* sDBMemo1 = nullptr;
    TsBitBtnQO* BtnCRSTFYT = nullptr;
    TADMemTable* Log_M = nullptr;
    TDataSource* Log_S = nullptr;

    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void FormDestroy(QObject* Sender);
    void Log_MAfterInsert(TDataSet* DataSet);
    void BtnCRSTFYTClick();
};

// The open window; nullptr while there is none.
extern TF_LogScrF* F_LogScrF;

// Shows the one window (created without owner, not modal, when there is none) and adds a line to it.
// Images, when given and holding picture 293, gives the window's button its picture.
void ShowAndAddLogScr(const QString& ALogType, const QString& ALogMsg, TImageList* Images = nullptr);
