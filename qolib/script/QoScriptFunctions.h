#pragma once
// The script host's function library: the routines every script of TQoPascalScript sees besides the language,
// the standard imports and the registered classes. One table holds each routine's name, its declaration text
// and its binding: routines of the engine's library and of platform/rtl bound directly, forwarders to the
// general component, and the host's own routines. (The host declares and binds its event, timer, store and
// message routines itself.)
//
// No address ever reaches or leaves a script: objects as integers are handle numbers (PSObjectHandles.h),
// string cells are objects of the same registry, and a number that names nothing gives nil or raises
// "Invalid string cell". User-interface thread, as the script.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class TQoGenelCmp;
class TPSPascalCompiler;
class TPSExec;

// What the library needs of the host that runs the script.
struct TScriptFunctionHost {
    std::function<TQoGenelCmp*()> QoGenel; // the host's general component (may give null)
    std::function<void(QObject* AObject, const QString& AEventName, const QString& AMethod)> SetEventMethod;
};

// Declares the library's routines to the compiler (all names of the function library except the 21 of the
// "Events and timers" and "Store and messages" families); false when a declaration fails (the compile then
// fails with the engine's "Unable to register function %s"). The classes and the type the declarations name
// (TCustomForm, TForm, TDBGrid, TColumn, TClipboard, THelper, TAdCustomConnection, TList, TTypeKind, and the
// bases and data classes below them) are first declared, without members, where the compiler does not know
// them yet; TClipboard gets its members AsText and Clear.
bool DeclareScriptFunctions(TPSPascalCompiler* x);
// Binds the same names on the executer. AHost is copied. A routine that forwards to the general component
// raises EAccessViolation "Access violation: nil object" while AHost.QoGenel gives null (YetkiKontrol answers
// True then).
void BindScriptFunctions(TPSExec* se, const TScriptFunctionHost& AHost);

// The names the library declares, in table order (tests).
QStringList ScriptFunctionNames();

// The application's clipboard as scripts see it (Clipboard): one object for the process, made on first use
// as a child of the application object.
class TClipboard : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString AsText READ AsText WRITE SetAsText)
public:
    static TClipboard* Instance();
    QString AsText() const;
    void SetAsText(const QString& Value);
    Q_INVOKABLE void Clear();

private:
    using QObject::QObject;
};

// A string cell: the text a script stores under a handle number (StrToPString and the routines after it).
class TScriptStringCell : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString Value;
};
