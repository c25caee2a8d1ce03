#pragma once
// TQoBtnEdit, an edit with a side button whose text never holds line breaks, and TQoTimeEdit, a masked
// time edit of hours and minutes (optionally seconds) that holds 1.0 for "no time" and repairs a
// half-typed time when it is left. User-interface thread.

#include "ComboEdit.h"
#include "Edits.h"

class TQoBtnEdit : public TsComboEdit {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    Q_INVOKABLE explicit TQoBtnEdit(QWidget* AOwner = nullptr);

    QString About() const { return QStringLiteral("s1.04"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    // Pastes Text without its line breaks (PasteWithoutBreaks); a read-only edit takes nothing.
    void PasteText(const QString& Text) override;

protected:
    // The user's key-press event first; Enter is then swallowed.
    void KeyPress(QChar& Key) override;
};

// Puts Text in place of Edit's selection with every carriage return and line feed removed from the
// whole text, and the caret right after the inserted text. Nothing for a read-only edit.
void PasteWithoutBreaks(TCustomEdit* Edit, const QString& Text);
// Value without carriage returns and line feeds.
QString RemoveLineBreaks(QString Value);

class TQoTimeEdit : public TCustomEdit {
    Q_OBJECT
    Q_PROPERTY(QChar TimeSeperator READ TimeSeperator WRITE SetTimeSeperator)
    Q_PROPERTY(QChar MaskChar READ MaskChar WRITE SetMaskChar)
    Q_PROPERTY(TQoTimeFormat TimeFormat READ TimeFormat WRITE SetTimeFormat)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    enum TQoTimeFormat { AtfSSDD, AtfSSDDSS };
    Q_ENUM(TQoTimeFormat)

    Q_INVOKABLE explicit TQoTimeEdit(QWidget* AOwner = nullptr);

    QString About() const { return QStringLiteral("s1.03"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    QChar TimeSeperator() const { return FTimeSeperator; }
    void SetTimeSeperator(QChar Value);
    QChar MaskChar() const { return FMaskChar; }
    void SetMaskChar(QChar Value);
    TQoTimeFormat TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(TQoTimeFormat Value);

    // The time shown; 1.0 while the hour is blank. Raises EConvertError while the text holds an hour
    // above 23 or a minute or second above 59 (before the edit is left).
    double Time() const;
    // 1.0 blanks the edit.
    void SetTime(double Value);
    bool IsEmpty() const { return Time() == 1.0; }
    // 0 when empty, else Time.
    double GetDate() const { return IsEmpty() ? 0.0 : Time(); }

    // Fills half-typed parts and clears impossible ones (what leaving the edit does).
    void NormaliseTime();

protected:
    // Digits, the separator ":", ".", Backspace and Enter pass; every other key becomes no key.
    void KeyPress(QChar& Key) override;
    // Normalises the time, then raises OnExit.
    void DoExit() override;

private:
    void buildTimeMask();
    QString part(int Index) const;

    QChar FTimeSeperator = u':';
    QChar FMaskChar = u'_';
    TQoTimeFormat FTimeFormat = AtfSSDD;
};
