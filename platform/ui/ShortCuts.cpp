#include "ShortCuts.h"

#include <array>

namespace {

struct KeyName {
    Qt::Key Key;
    const char* Name;
};

constexpr std::array<KeyName, 15> kKeyNames = {{
    {Qt::Key_Backspace, "BkSp"},
    {Qt::Key_Tab, "Tab"},
    {Qt::Key_Escape, "Esc"},
    {Qt::Key_Return, "Enter"},
    {Qt::Key_Space, "Space"},
    {Qt::Key_PageUp, "PgUp"},
    {Qt::Key_PageDown, "PgDn"},
    {Qt::Key_End, "End"},
    {Qt::Key_Home, "Home"},
    {Qt::Key_Left, "Left"},
    {Qt::Key_Up, "Up"},
    {Qt::Key_Right, "Right"},
    {Qt::Key_Down, "Down"},
    {Qt::Key_Insert, "Ins"},
    {Qt::Key_Delete, "Del"},
}};

struct ModifierName {
    Qt::KeyboardModifier Modifier;
    QLatin1String Prefix;
};

const std::array<ModifierName, 3> kModifiers = {{
    {Qt::ShiftModifier, QLatin1String("Shift+")},
    {Qt::ControlModifier, QLatin1String("Ctrl+")},
    {Qt::AltModifier, QLatin1String("Alt+")},
}};

QString keyName(int Key)
{
    if (Key == Qt::Key_Enter)
        Key = Qt::Key_Return;
    for (const KeyName& k : kKeyNames)
        if (k.Key == Key)
            return QLatin1String(k.Name);
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F12)
        return QStringLiteral("F%1").arg(Key - Qt::Key_F1 + 1);
    if ((Key >= Qt::Key_A && Key <= Qt::Key_Z) || (Key >= Qt::Key_0 && Key <= Qt::Key_9))
        return QString(QChar(Key));
    return {};
}

// The key a name stands for; 0 for none.
int keyOfName(const QString& Name)
{
    for (const KeyName& k : kKeyNames)
        if (Name.compare(QLatin1String(k.Name), Qt::CaseInsensitive) == 0)
            return k.Key;
    if (Name.size() == 1) {
        const QChar c = Name.at(0).toUpper();
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            return c.unicode();
        return 0;
    }
    if (Name.size() <= 3 && (Name.at(0) == u'F' || Name.at(0) == u'f')) {
        bool ok = false;
        const int n = Name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 12 && Name.at(1) != u'0' && Name.at(1) != u'+')
            return Qt::Key_F1 + n - 1;
    }
    return 0;
}

} // namespace

QString ShortCutToText(const QKeySequence& ShortCut)
{
    if (ShortCut.isEmpty())
        return {};
    const QKeyCombination combination = ShortCut[0];
    const QString name = keyName(combination.key());
    if (name.isEmpty())
        return {};
    QString text;
    for (const ModifierName& m : kModifiers)
        if (combination.keyboardModifiers() & m.Modifier)
            text += m.Prefix;
    return text + name;
}

QKeySequence TextToShortCut(const QString& Text)
{
    QString rest = Text;
    Qt::KeyboardModifiers modifiers;
    for (bool found = true; found;) {
        found = false;
        for (const ModifierName& m : kModifiers)
            if (rest.startsWith(m.Prefix, Qt::CaseInsensitive)) {
                modifiers |= m.Modifier;
                rest.remove(0, m.Prefix.size());
                found = true;
            }
    }
    const int key = rest.isEmpty() ? 0 : keyOfName(rest);
    if (key == 0)
        return {};
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}
