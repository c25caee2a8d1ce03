#include "DateEdit.h"

#include "Application.h"
#include "DataSet.h"
#include "Field.h"
#include "FormatSettings.h"
#include "SysUtils.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QVBoxLayout>

#include <cmath>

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

// The number the digits of Text at the places where Format holds Letter make; blanks are no digits.
int dateEditPart(const QString& Text, const QString& Format, QChar Letter)
{
    int Value = 0;
    for (qsizetype I = 0; I < Format.size() && I < Text.size(); ++I)
        if (Format.at(I).toLower() == Letter && Text.at(I).isDigit())
            Value = Value * 10 + Text.at(I).digitValue();
    return Value;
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

TDateTime TsCustomDateEdit::Date() const
{
    const QString Shown = Text();
    if (Shown.trimmed().isEmpty())
        return 0;
    TDateTime Value = 0;
    return TryStrToDate(Shown.trimmed(), Value) ? std::floor(Value) : 0;
}

void TsCustomDateEdit::SetDate(TDateTime Value)
{
    if (Value <= 0)
        setText(QString());
    else
        setText(FormatDateTime(FormatSettings.ShortDateFormat, std::floor(Value)));
}

void TsCustomDateEdit::SetTarih()
{
    const QString Format = FormatSettings.ShortDateFormat;
    const QString Shown = displayText();
    const int Day = dateEditPart(Shown, Format, u'd');
    int Month = dateEditPart(Shown, Format, u'm');
    int Year = dateEditPart(Shown, Format, u'y');
    if (Day <= 0 || !FKeyDegisti)
        return;
    if (Month == 0)
        Month = GecerliAy;
    if (Year == 0)
        Year = GecerliYil;
    TDateTime Value = 0;
    if (TryEncodeDate(Year, Month, Day, Value))
        SetDate(Value);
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
        if (!CalendarOpen())
            SetTarih();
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
    if (ui::KeyChangesText(Key) && !FDataLink.Edit()) {
        Key = QChar();
        return;
    }
    TsCustomDateEdit::KeyPress(Key);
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
    FShowing = true;
    SetDate(!Field || Field->IsNull() ? 0 : Field->AsDateTime());
    FShowing = false;
}

void TsDBDateEdit::UpdateData()
{
    TField* Field = FDataLink.Field();
    if (!Field)
        return;
    const TDateTime Value = Date();
    if (Value <= 0)
        Field->Clear();
    else
        Field->SetAsDateTime(Value);
}
