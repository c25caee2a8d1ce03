#include "DateEdit.h"

#include "Application.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "Field.h"
#include "FormatSettings.h"
#include "SysUtils.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The edit mask of the short date format: a digit place for each of "d", "m" and "y", its other
// characters as literals, blanks shown as " ".
QString dateEditMask(const QString& Format)
{
    QString Mask = QStringLiteral("!");
    for (const QChar C : Format) {
        const QChar L = C.toLower();
        if (L == u'd' || L == u'm' || L == u'y')
            Mask += u'9';
        else if (C == u'/' || C == u':' || C == u'\\' || C == u'_' || C == u';' || C.isLetterOrNumber() ||
                 C == u'!' || C == u'<' || C == u'>')
            Mask += QString(u'\\') + C;
        else
            Mask += C;
    }
    return Mask + QStringLiteral(";1; ");
}

// The number the digits of Text at the places where Format holds Letter make, and how many digits there
// were; blanks are no digits.
int dateEditPart(const QString& Text, const QString& Format, QChar Letter, int* Digits = nullptr)
{
    int Value = 0, Count = 0;
    for (qsizetype I = 0; I < Format.size() && I < Text.size(); ++I)
        if (Format.at(I).toLower() == Letter && Text.at(I).isDigit()) {
            Value = Value * 10 + Text.at(I).digitValue();
            ++Count;
        }
    if (Digits)
        *Digits = Count;
    return Value;
}

// The date of Day, Month and a Year written with YearDigits digits (the two-digit-year rule of the format
// settings), when there is one and the edit can hold it (the base day, 0, stands for the empty edit).
bool dateOfParts(int Day, int Month, int Year, int YearDigits, TDateTime& Value)
{
    return TryEncodeDate(ExpandTypedYear(Year, YearDigits), Month, Day, Value) && Value != 0;
}

[[noreturn]] void refuseDate(const QString& Shown)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(Shown.trimmed()));
}

} // namespace

TsCustomDateEdit::TsCustomDateEdit(QWidget* AOwner) : TsComboEdit(AOwner)
{
    Button()->setText(QStringLiteral("▾"));
    SetEditMask(dateEditMask(FormatSettings.ShortDateFormat));
    int Day = 0;
    DecodeDate(Now(), GecerliYil, GecerliAy, Day);
}

TsCustomDateEdit::~TsCustomDateEdit()
{
    delete FPopup.data();
}

bool TsCustomDateEdit::IsBlank() const
{
    const QString Shown = displayText();
    return std::none_of(Shown.begin(), Shown.end(), [](QChar C) { return C.isDigit(); });
}

bool TsCustomDateEdit::ReadDate(TDateTime& Value) const
{
    const QString Format = FormatSettings.ShortDateFormat;
    const QString Shown = displayText();
    int DayDigits = 0, MonthDigits = 0, YearDigits = 0;
    const int Day = dateEditPart(Shown, Format, u'd', &DayDigits);
    const int Month = dateEditPart(Shown, Format, u'm', &MonthDigits);
    const int Year = dateEditPart(Shown, Format, u'y', &YearDigits);
    return DayDigits > 0 && MonthDigits > 0 && YearDigits > 0 && dateOfParts(Day, Month, Year, YearDigits, Value);
}

TDateTime TsCustomDateEdit::Date() const
{
    TDateTime Value = 0;
    return ReadDate(Value) ? Value : 0;
}

TDateTime TsCustomDateEdit::CheckedDate() const
{
    if (IsBlank())
        return 0;
    TDateTime Value = 0;
    if (!ReadDate(Value))
        refuseDate(displayText());
    return Value;
}

void TsCustomDateEdit::SetDate(TDateTime Value)
{
    if (Value == 0)
        setText(QString());
    else
        setText(FormatDateTime(FormatSettings.ShortDateFormat, DateOf(Value)));
}

void TsCustomDateEdit::SetTarih()
{
    const QString Format = FormatSettings.ShortDateFormat;
    const QString Shown = displayText();
    const int Day = dateEditPart(Shown, Format, u'd');
    int Month = dateEditPart(Shown, Format, u'm');
    int YearDigits = 0;
    int Year = dateEditPart(Shown, Format, u'y', &YearDigits);
    if (Day <= 0 || !FKeyDegisti)
        return;
    if (Month == 0)
        Month = GecerliAy;
    if (YearDigits == 0) { // a typed "00" is a year of the two-digit rule, as leaving the edit reads it
        Year = GecerliYil;
        YearDigits = 4;
    }
    TDateTime Value = 0;
    if (!dateOfParts(Day, Month, Year, YearDigits, Value))
        refuseDate(Shown);
    if (Shown != FormatDateTime(FormatSettings.ShortDateFormat, Value))
        SetDate(Value);
}

bool TsCustomDateEdit::CompleteOnExit()
{
    if (ReadOnly())
        return true;
    return ui::RunSlot([this] {
        SetTarih();
        CheckedDate();
    });
}

bool TsCustomDateEdit::CalendarOpen() const
{
    return FPopup && FPopup->isVisible();
}

void TsCustomDateEdit::ButtonClick()
{
    TsComboEdit::ButtonClick();
    if (CalendarOpen())
        CloseUp();
    else
        DropDown();
}

void TsCustomDateEdit::DropDown()
{
    if (!FPopup) {
        FPopup = new QFrame(this, Qt::Popup);
        FPopup->setFrameShape(QFrame::Box);
        auto* Layout = new QVBoxLayout(FPopup);
        Layout->setContentsMargins(1, 1, 1, 1);
        FCalendar = new QCalendarWidget(FPopup);
        Layout->addWidget(FCalendar);
        ui::Connect(FCalendar, &QCalendarWidget::activated, this,
                    [this](QDate Picked) { AcceptCalendarDate(QDateToDateTime(Picked)); });
        ui::Connect(FCalendar, &QCalendarWidget::clicked, this,
                    [this](QDate Picked) { AcceptCalendarDate(QDateToDateTime(Picked)); });
    }
    const TDateTime Current = Date();
    const QDate Shown = Current > 0 ? DateTimeToQDate(Current) : DateTimeToQDate(Now());
    FCalendar->setSelectedDate(Shown);
    FCalendar->setCurrentPage(Shown.year(), Shown.month());
    FPopup->adjustSize();
    FPopup->move(mapToGlobal(QPoint(0, height())));
    FPopup->show();
    FCalendar->setFocus();
}

void TsCustomDateEdit::CloseUp()
{
    if (FPopup)
        FPopup->hide();
}

void TsCustomDateEdit::AcceptCalendarDate(TDateTime Value)
{
    CloseUp();
    if (!ReadOnly())
        SetDate(Value);
    setFocus();
}

void TsCustomDateEdit::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Down && (Shift & Qt::AltModifier)) {
        DropDown();
        Key = 0;
        return;
    }
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        // A refused date is reported here and the key goes no further: the error never unwinds through Qt's
        // key handling.
        if (!CalendarOpen() && !ui::RunSlot([this] { SetTarih(); })) {
            Key = 0;
            return;
        }
    } else {
        FKeyDegisti = true;
    }
    TsComboEdit::KeyDown(Key, Shift);
}

void TsCustomDateEdit::KeyPress(QChar& Key)
{
    if (DirectInput && !ReadOnly()) {
        if (Key == u'T' || Key == u't') {
            SetDate(Now());
            Key = QChar();
            return;
        }
        if (Key == u'+' || Key == u'-') {
            Key = QChar();
            return;
        }
    }
    TsComboEdit::KeyPress(Key);
}

void TsCustomDateEdit::DoExit()
{
    if (!CompleteOnExit())
        return;
    FKeyDegisti = false;
    TsComboEdit::DoExit();
}

TsDBDateEdit::TsDBDateEdit(QWidget* AOwner) : TDBControl<TsCustomDateEdit>(AOwner)
{
    FDataLink.OnDataChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnActiveChange = [this](TFieldDataLink*) { DataChange(); };
    FDataLink.OnEditingChange = [this](TFieldDataLink*) { setReadOnly(!FDataLink.Editing()); };
    FDataLink.OnUpdateData = [this](TFieldDataLink*) { UpdateData(); };
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!FShowing)
            FDataLink.Modified();
    });
    setReadOnly(!FDataLink.Editing());
}

void TsDBDateEdit::PasteText(const QString& Text)
{
    if (FDataLink.Edit())
        TsCustomDateEdit::PasteText(Text);
}

void TsDBDateEdit::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    const bool changing = Key == Qt::Key_Delete || (Key == Qt::Key_Insert && Shift == Qt::ShiftModifier);
    if (changing && !FDataLink.Edit()) {
        Key = 0;
        return;
    }
    TsCustomDateEdit::KeyDown(Key, Shift);
}

void TsDBDateEdit::KeyPress(QChar& Key)
{
    if (Key == QChar(27)) { // Esc: back to the field's value, a refused date included
        if (FDataLink.IsModified()) {
            FDataLink.Reset();
            FKeyDegisti = false;
            selectAll();
            Key = QChar();
        }
        return;
    }
    if (ui::KeyChangesText(Key) && !FDataLink.Edit()) {
        Key = QChar();
        return;
    }
    TsCustomDateEdit::KeyPress(Key);
}

void TsDBDateEdit::DoExit()
{
    // A partly typed date is completed before the field is written; a refused date is reported where the edit
    // is left (the field and the text stay); the error never unwinds through Qt's focus handling.
    if (CompleteOnExit())
        ui::RunSlot([this] { TDBControl<TsCustomDateEdit>::DoExit(); });
}

void TsDBDateEdit::AcceptCalendarDate(TDateTime Value)
{
    if (FDataLink.Edit())
        TsCustomDateEdit::AcceptCalendarDate(Value);
    else
        CloseUp();
}

void TsDBDateEdit::DataChange()
{
    TField* Field = FDataLink.Field();
    const TDateTime Value = !Field || Field->IsNull() ? 0 : DateOf(Field->AsDateTime());
    // The same date again would lose the caret and the selection (going into edit state shows the record,
    // and the key that asked for it comes after).
    if (Value == 0 ? IsBlank() : Date() == Value)
        return;
    FShowing = true;
    SetDate(Value);
    FShowing = false;
}

void TsDBDateEdit::UpdateData()
{
    TField* Field = FDataLink.Field();
    if (!Field)
        return;
    const TDateTime Value = CheckedDate();
    if (Value == 0)
        Field->Clear();
    else
        Field->SetAsDateTime(Value);
}
