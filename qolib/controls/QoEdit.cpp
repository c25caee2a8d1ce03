#include "QoEdit.h"

#include "DateUtils.h"

#include <cmath>

// ---------------------------------------------------------------- pasting without breaks

QString RemoveLineBreaks(QString Value)
{
    Value.remove(u'\r');
    Value.remove(u'\n');
    return Value;
}

void PasteWithoutBreaks(TCustomEdit* Edit, const QString& Text)
{
    if (Edit->isReadOnly())
        return;
    const QString text = Edit->text();
    int start = Edit->cursorPosition();
    int end = start;
    if (Edit->hasSelectedText()) {
        start = Edit->selectionStart();
        end = Edit->selectionEnd();
    }
    const QString head = RemoveLineBreaks(text.left(start) + Text);
    Edit->SetText(head + RemoveLineBreaks(text.mid(end))); // cut to MaxLength, never inside a pair
    Edit->setCursorPosition(std::min<int>(head.size(), Edit->text().size()));
}

// ---------------------------------------------------------------- TQoBtnEdit

TQoBtnEdit::TQoBtnEdit(QWidget* AOwner) : TsComboEdit(AOwner)
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString& Value) {
        if (Value.contains(u'\r') || Value.contains(u'\n'))
            setText(RemoveLineBreaks(Value));
    });
}

QString TQoBtnEdit::GetTanim() const
{
    return QStringLiteral("Düğmeli, satır sonu almayan metin kutusu");
}

void TQoBtnEdit::PasteText(const QString& Text)
{
    PasteWithoutBreaks(this, Text);
}

void TQoBtnEdit::KeyPress(QChar& Key)
{
    TsComboEdit::KeyPress(Key);
    if (Key == QChar(13))
        Key = QChar();
}

// ---------------------------------------------------------------- TQoTimeEdit

TQoTimeEdit::TQoTimeEdit(QWidget* AOwner) : TCustomEdit(AOwner)
{
    buildTimeMask();
}

QString TQoTimeEdit::GetTanim() const
{
    return QStringLiteral("Saat ve dakika giriş kutusu");
}

void TQoTimeEdit::SetTimeSeperator(QChar Value)
{
    if (Value == FTimeSeperator)
        return;
    FTimeSeperator = Value;
    buildTimeMask();
}

void TQoTimeEdit::SetMaskChar(QChar Value)
{
    if (Value == FMaskChar)
        return;
    FMaskChar = Value;
    buildTimeMask();
}

void TQoTimeEdit::SetTimeFormat(TQoTimeFormat Value)
{
    if (Value == FTimeFormat)
        return;
    FTimeFormat = Value;
    buildTimeMask();
}

void TQoTimeEdit::buildTimeMask()
{
    QString mask = QStringLiteral("!99") + FTimeSeperator + QStringLiteral("99");
    if (FTimeFormat == AtfSSDDSS)
        mask += FTimeSeperator + QStringLiteral("99");
    const QString previous = Text();
    SetEditMask(mask + QStringLiteral(";1;") + FMaskChar);
    SetText(previous);
    NormaliseTime();
}

// Characters Index*3+1 .. Index*3+2 of the text (1-based), unfilled positions as blanks.
QString TQoTimeEdit::part(int Index) const
{
    return Text().mid(Index * 3, 2).leftJustified(2, u' ');
}

double TQoTimeEdit::Time() const
{
    const QString hour = part(0);
    if (hour == QStringLiteral("  "))
        return 1.0;
    auto number = [](const QString& Text) {
        bool ok = false;
        const int value = Text.trimmed().toInt(&ok);
        return ok ? value : 0;
    };
    const int second = FTimeFormat == AtfSSDDSS ? number(part(2)) : 0;
    return EncodeTime(number(hour), number(part(1)), second, 0);
}

void TQoTimeEdit::SetTime(double Value)
{
    QString hour = QStringLiteral("  "), minute = hour, second = hour;
    if (Value != 1.0) {
        int h = 0, m = 0, s = 0, ms = 0;
        DecodeTime(Value, h, m, s, ms);
        hour = QStringLiteral("%1").arg(h, 2, 10, QChar(u'0'));
        minute = QStringLiteral("%1").arg(m, 2, 10, QChar(u'0'));
        second = QStringLiteral("%1").arg(s, 2, 10, QChar(u'0'));
    }
    QString text = hour + FTimeSeperator + minute;
    if (FTimeFormat == AtfSSDDSS)
        text += FTimeSeperator + second;
    if (Text() != text)
        SetText(text); // the same time again would lose the caret
}

void TQoTimeEdit::NormaliseTime()
{
    auto fill = [](QString Part) {
        if (Part[0] != u' ' && Part[1] == u' ')
            Part[1] = u'0';
        else if (Part[1] != u' ' && Part[0] == u' ')
            Part[0] = u'0';
        return Part;
    };
    auto minutePart = [&](QString Part) {
        Part = Part == QStringLiteral("  ") ? QStringLiteral("00") : fill(Part);
        return Part > QStringLiteral("59") ? QStringLiteral("00") : Part;
    };
    QString hour = fill(part(0));
    if (hour > QStringLiteral("23"))
        hour = QStringLiteral("00");
    QString minute = QStringLiteral("  "), second = minute;
    if (hour != QStringLiteral("  ")) {
        minute = minutePart(part(1));
        second = minutePart(part(2));
    }
    QString text = hour + FTimeSeperator + minute;
    if (FTimeFormat == AtfSSDDSS)
        text += FTimeSeperator + second;
    SetText(text);
}

void TQoTimeEdit::KeyPress(QChar& Key)
{
    const bool passes = Key == QChar(8) || Key == QChar(13) || Key == u'.' || Key == u':' || (Key >= u'0' && Key <= u'9');
    if (!passes)
        Key = QChar();
    TCustomEdit::KeyPress(Key);
}

void TQoTimeEdit::DoExit()
{
    NormaliseTime();
    TCustomEdit::DoExit();
}
