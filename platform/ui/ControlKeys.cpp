#include "ControlKeys.h"

namespace ui {

QEvent::Type ControlExitEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QChar KeyPressChar(const QKeyEvent& Event)
{
    switch (Event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Backspace: return QChar(8);
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QChar(9);
    case Qt::Key_Escape: return QChar(27);
    default: break;
    }
    const Qt::KeyboardModifiers modifiers = Event.modifiers();
    if (modifiers & Qt::AltModifier)
        return QChar();
    if ((modifiers & Qt::ControlModifier) && Event.key() >= Qt::Key_A && Event.key() <= Qt::Key_Z)
        return QChar(Event.key() - Qt::Key_A + 1);
    const QString text = Event.text();
    if (text.isEmpty() || text.at(0) == QChar(127))
        return QChar();
    return text.at(0);
}

int KeyOfChar(QChar Char)
{
    switch (Char.unicode()) {
    case 13: return Qt::Key_Return;
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 27: return Qt::Key_Escape;
    default: break;
    }
    if (Char.unicode() >= 1 && Char.unicode() <= 26)
        return Qt::Key_A + Char.unicode() - 1;
    const QChar upper = Char.toUpper();
    if ((upper >= u'A' && upper <= u'Z') || (upper >= u'0' && upper <= u'9') || upper == u' ')
        return upper.unicode();
    return Qt::Key_unknown;
}

QKeyEvent KeyEventFor(int Key, QChar Char, Qt::KeyboardModifiers Modifiers, bool AutoRepeat)
{
    QString text;
    if (!Char.isNull())
        text = QString(Char);
    else if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        text = QStringLiteral("\r");
    else if (Key == Qt::Key_Tab)
        text = QStringLiteral("\t");
    else if (Key == Qt::Key_Backspace)
        text = QStringLiteral("\b");
    else if (Key == Qt::Key_Escape)
        text = QString(QChar(27));
    else if (Key >= Qt::Key_Space && Key <= Qt::Key_AsciiTilde)
        text = QString(QChar(Key)).toLower();
    return QKeyEvent(QEvent::KeyPress, Key, Modifiers, text, AutoRepeat);
}

bool IsWindowOrPopupFocusChange(Qt::FocusReason Reason)
{
    return Reason == Qt::ActiveWindowFocusReason || Reason == Qt::PopupFocusReason;
}

} // namespace ui
