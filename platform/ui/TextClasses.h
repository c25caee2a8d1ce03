#pragma once
// The texts of a component that a language file translates, by class. Each class with texts of its own
// registers how the form translation finds, reads and writes them, so the translation (TFileSearch)
// walks a form through this registry and names no control class. Qt's own widgets are registered here;
// a control of the library registers itself from its source file:
//
//     const bool registered = ui::RegisterTextClass(TMyButtonBar::staticMetaObject,
//         {.Texts = [](QObject* c, ui::TTextVisitor& v) { v.List(c, "Hints"); }});
//
// A component's class and every base class of it count; a class registered again replaces its entry.
// Registering and looking up are safe from any thread; the functions that read or write a component's
// texts run on its thread (the user-interface thread).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAbstractItemModel;
class QObject;
struct QMetaObject;

namespace ui {

// What the translation does with the texts a class names (TTextClass::Texts calls it).
class TTextVisitor {
public:
    virtual ~TTextVisitor() = default;
    // One text (a hint, a tab's or a column's title): Name and Index as ReadText and WriteText take them.
    // Looked up in the language file's key form, replaced and recorded for the way back.
    virtual void Text(QObject* Obj, const QByteArray& Name, int Index = -1) = 0;
    // A list whose items are looked up one by one (combo items, button hints), as ReadList and WriteItem
    // take it; the selected item stays selected.
    virtual void List(QObject* Obj, const QByteArray& Name) = 0;
    // Every item of a model (tree nodes, all columns), looked up as it is (no key form) and recorded.
    virtual void Nodes(QObject* Obj, QAbstractItemModel* Model) = 0;
    // A text looked up as it is and not recorded: its translation, else Text itself.
    virtual QString Lookup(const QString& Text) = 0;
};

// How one class's texts are found, read and written. Every member may stay empty.
struct TTextClass {
    // The property that holds the component's caption ("text", "title", "windowTitle"); empty when this
    // class does not decide it. Asked from the component's own class down to QObject.
    std::function<QByteArray(const QObject* Obj)> Caption = {};
    // Visits the class's texts besides the caption and the properties every component may have
    // (placeholderText or TextHint, Title). Every registered class of a component is visited, base first.
    std::function<void(QObject* Obj, TTextVisitor& Visitor)> Texts = {};
    // A text that is not a plain property (a tab's title): its value, or nullopt when Name is not one of
    // this class's; and writing it (false when not this class's).
    std::function<std::optional<QString>(const QObject* Obj, const QByteArray& Name, int Index)> ReadText = {};
    std::function<bool(QObject* Obj, const QByteArray& Name, int Index, const QString& Value)> WriteText = {};
    // A list that is not a string-list property (a combo's items), and writing one of its items.
    std::function<std::optional<QStringList>(const QObject* Obj, const QByteArray& Name)> ReadList = {};
    std::function<bool(QObject* Obj, const QByteArray& Name, int Index, const QString& Value)> WriteItem = {};
    // The selected item of a class that shows a list (nullopt: none of this class's), and selecting one.
    std::function<std::optional<int>(const QObject* Obj)> ItemIndex = {};
    std::function<bool(QObject* Obj, int Index)> SetItemIndex = {};
    // The caption is cut to the language file's maximum caption length (tool buttons).
    bool ShortCaption = false;
};

// Registers (or replaces) the texts of Class. Returns true, so that a source file can register at start-up.
bool RegisterTextClass(const QMetaObject& Class, TTextClass Texts);

// --- for the translation ---

// True when Obj publishes the property Name (TypInfo.h: letter case ignored) or has a dynamic property
// of exactly that name. The reads and writes below take the same properties.
bool HasProperty(const QObject* Obj, const char* Name);
// The property holding Obj's caption: the first class's answer, else "Caption" when Obj has that
// property; empty when it has none.
QByteArray CaptionProperty(const QObject* Obj);
// True when Obj's caption is cut to the maximum caption length.
bool HasShortCaption(const QObject* Obj);
// Visits the texts of every registered class of Obj, base class first.
void VisitTexts(QObject* Obj, TTextVisitor& Visitor);
// One text by name and index: the first class that knows it, else the property Name.
QString ReadText(const QObject* Obj, const QByteArray& Name, int Index = -1);
void WriteText(QObject* Obj, const QByteArray& Name, int Index, const QString& Value);
// A list by name: the first class that knows it, else the string-list property Name; writing one item
// (an index outside the list is ignored).
QStringList ReadList(const QObject* Obj, const QByteArray& Name);
void WriteItem(QObject* Obj, const QByteArray& Name, int Index, const QString& Value);
// The selected item: the first class that knows it, else the property ItemIndex; nullopt when Obj has
// none. SetItemIndex selects Index the same way.
std::optional<int> ItemIndex(const QObject* Obj);
void SetItemIndex(QObject* Obj, int Index);

} // namespace ui
