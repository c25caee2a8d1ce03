#pragma once
// The in-cell editors of TQORXDBGrid: a date edit, a time edit, a check box and a combo that float over
// the grid's focused cell (on its viewport), are bound to the grid's data source and the cell's field, and
// hand the keys that leave the cell back to the grid: Up and Down move the row (the date edit first writes
// its typed date; the combo only without Alt and with its list closed), Enter moves to the next column
// (the date edit only with its calendar closed, after writing the date), Tab leaves the editor (its exit
// step writes the value) and then acts as Enter. The check box keeps Left and Right and does nothing with
// them. Made and placed by the grid (QORXDBGridEdit.cpp); user-interface thread.

#include "DBControls.h"
#include "DateEdit.h"
#include "QoDBComboBox.h"
#include "QoDBEdit.h"

#include <QPointer>

class TQORXDBGrid;

namespace qo::grid {
// Gives Grid the focus and sends it Key, as if it had been pressed there (the grid moves).
void handKeyToGrid(TQORXDBGrid* Grid, int Key);
} // namespace qo::grid

class TQoDGDateEdit : public TsDBDateEdit {
    Q_OBJECT
public:
    explicit TQoDGDateEdit(TQORXDBGrid* Grid);
    // Writes the typed date into the field: a whole date as a date-time, a blank edit as null; only while
    // the dataset is being edited or inserted and the date differs from the field's day (a date-time
    // field keeps its time of day while the day is unchanged). A text that holds no date raises
    // EConvertError and changes nothing (CheckedDate); the editor's Up, Down, Enter, Tab and exit report it
    // to the application's handler and go no further (the editor and its text stay).
    void WriteDate();

protected:
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QChar& Key) override;
    void DoExit() override;

private:
    QPointer<TQORXDBGrid> FDBGrid;
};

class TQoDGTimeEdit : public TQoDBTimeEdit {
    Q_OBJECT
public:
    explicit TQoDGTimeEdit(TQORXDBGrid* Grid);

protected:
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QChar& Key) override;

private:
    QPointer<TQORXDBGrid> FDBGrid;
};

// Caption2: two captions separated by ";" (checked;unchecked). While it holds ";", every click first
// captions the box by its new state.
class TQoDGCheckBox : public TsDBCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption2 READ Caption2 WRITE SetCaption2)
public:
    explicit TQoDGCheckBox(TQORXDBGrid* Grid);
    QString Caption2() const { return FCaption2; }
    void SetCaption2(const QString& Value) { FCaption2 = Value; }

protected:
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QChar& Key) override;
    void Click() override;

private:
    QPointer<TQORXDBGrid> FDBGrid;
    QString FCaption2;
};

class TQoDGComboBox : public TQoDBComboBox {
    Q_OBJECT
public:
    explicit TQoDGComboBox(TQORXDBGrid* Grid);

protected:
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QChar& Key) override;

private:
    QPointer<TQORXDBGrid> FDBGrid;
};
