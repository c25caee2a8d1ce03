#pragma once
// TsCustomDateEdit: a masked date edit with a calendar drop-down (its button, or Alt+Down). The mask
// follows the short date format ("dd.mm.yyyy" gives "!99.99.9999;1; "), so a partly typed date stays in
// the edit as typed. The edit reads its text one way wherever it reads it (Date, Enter, a data-aware
// edit's write): the day, month and year digits at the places the format gives them, a year of one or two
// digits by the two-digit-year rule of the format settings (ExpandTypedYear: «05.07.24» is 2024), a longer
// one as typed (dates before 1900 included). Enter with the calendar closed completes the text (SetTarih):
// with a day typed since the edit was entered, a missing month or year is taken from the month and year of
// the edit's creation; leaving the edit completes it alike. A date the edit cannot read is refused with
// EConvertError (on Enter and on leaving, reported to the application's handler there; a refused exit raises
// no OnExit) and the typed text stays; it is never replaced by an empty value. With DirectInput and not read-only, "T" or "t" sets today's date
// and "+" and "-" do nothing. User-interface thread.

#include "ComboEdit.h"
#include "DBControls.h"
#include "DateUtils.h"

#include <QPointer>

class QCalendarWidget;
class QFrame;

class TsCustomDateEdit : public TsComboEdit {
    Q_OBJECT
    Q_PROPERTY(double Date READ Date WRITE SetDate)
    Q_PROPERTY(bool DirectInput MEMBER DirectInput)
public:
    Q_INVOKABLE explicit TsCustomDateEdit(QWidget* AOwner = nullptr);
    ~TsCustomDateEdit() override;

    // The date (whole days); 0 while the edit holds no whole date it can read.
    TDateTime Date() const;
    // The date for a caller that stores it: 0 for a blank edit (no digit typed); raises EConvertError
    // "'<text>' is not a valid date" for any other text that holds no whole date (the base day 30.12.1899,
    // which stands for the empty edit, included).
    TDateTime CheckedDate() const;
    // True when no digit of a date is in the edit.
    bool IsBlank() const;
    // 0 empties the edit; any other value shows its date (a time part is dropped).
    void SetDate(TDateTime Value);

    bool DirectInput = true;
    // The clock's year and month when the edit was made.
    int GecerliYil = 0;
    int GecerliAy = 0;
    // A key other than Enter was typed since the edit was last left.
    bool FKeyDegisti = false;

    // Completes a partly typed date (see above). Does nothing without a typed day or after no key since the
    // edit was entered; raises EConvertError (the text kept) when the completed text is no date.
    void SetTarih();

    // The calendar drop-down (made at the first opening; nullptr before).
    QCalendarWidget* calendarWidget() const { return FCalendar; }
    bool calendarPopup() const { return true; }
    bool CalendarOpen() const;
    // Opens the calendar under the edit on the edit's date, else on today's month.
    void DropDown();
    void CloseUp();

protected:
    void ButtonClick() override;
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QChar& Key) override;
    // Leaving completes a partly typed date; raises OnExit unless the text is refused (see above).
    void DoExit() override;
    // Completes a partly typed date and checks the text, as Enter does (not in a read-only edit); a refusal
    // is reported to the application's handler. True when the edit is blank or holds a date.
    bool CompleteOnExit();
    // The user picked Value in the calendar.
    virtual void AcceptCalendarDate(TDateTime Value);

private:
    // The whole date of the text; false when a part is missing or the parts make no date the edit holds.
    bool ReadDate(TDateTime& Value) const;

    QPointer<QFrame> FPopup;
    QCalendarWidget* FCalendar = nullptr;
};

// TsDBDateEdit: the date edit bound to a date field. Typing, a paste or a cut puts the dataset into edit
// state first (a key that cannot is dropped); the field is written when the edit is left and before the
// record is posted, NULL for a blank edit; a text that holds no date is refused there (CheckedDate raises,
// the field and the text stay as they were, and a post does not go ahead); a NULL field shows the empty edit.
// Esc after typing shows the field's value again (the typed or refused text is dropped), as the text edits do.
class TsDBDateEdit : public ui::TDBControl<TsCustomDateEdit> {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    Q_INVOKABLE explicit TsDBDateEdit(QWidget* AOwner = nullptr);

    // Pastes only when the dataset can be put into edit state.
    void PasteText(const QString& Text) override;

protected:
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QChar& Key) override;
    // Completes a partly typed date and writes the field; a refused date is reported to the application's
    // handler and ends the exit there.
    void DoExit() override;
    void AcceptCalendarDate(TDateTime Value) override;
    // Shows the field (the link's data change).
    virtual void DataChange();
    // Writes the date into the field (the link's update data).
    virtual void UpdateData();

private:
    bool FShowing = false;
};
