#pragma once
// The engine's standard class imports that are not Qt classes: TStrings and TStringList over the library's
// TStringList, and TList, a list of objects. Scripts hold them as objects of two small QObject classes, so a
// script never holds an address: a list a script created dies with its Free, one borrowed from a C++ owner
// dies with its owner.
//
// DeclareStandardClasses declares them (under TPersistent, declared when missing), the streams, TBits and
// TPoint of PSStreams.h, and the class registry's routines (ClassRegistry.h) as scripts call them:
//   procedure RegisterClass(const AClassName: string);   registers the class the script knows by that name
//   function FindClass(const ClassName: string): string;  the registered class's script name
// The dialect has no class references, so a class is named by its script name or its C++ name; an unknown
// one raises EClassNotFound "Class <name> not found". BindStandardClasses binds all of them in an executer.
// User-interface thread, as the script.

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class TStringList;
class TPSExec;
class TPSPascalCompiler;

// A TStringList as scripts see it: the list it owns, or one it borrows (then it is a child of the borrowed
// list's owner and dies with it).
class TPSStringListObject : public QObject {
    Q_OBJECT
public:
    // Owns a new, empty list.
    explicit TPSStringListObject(QObject* Parent = nullptr);
    // Borrows List, which must outlive Owner; the object is Owner's child.
    TPSStringListObject(TStringList* List, QObject* Owner);
    ~TPSStringListObject() override;
    TStringList& List() const { return *FList; }
    // True for a list made by the object (a script's own), false for a borrowed one.
    bool OwnsList() const { return FOwned != nullptr; }

private:
    std::unique_ptr<TStringList> FOwned;
    TStringList* FList;
};

// TList: a list of objects (an object freed elsewhere reads as nil). Index errors raise EListError
// "List index out of bounds (%d)".
class TPSList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int Add(QObject* Item);
    void Insert(int Index, QObject* Item);
    void Delete(int Index);
    int Remove(QObject* Item);
    int IndexOf(QObject* Item) const;
    void Clear() { FItems.clear(); }
    Q_INVOKABLE int Count() const { return int(FItems.size()); }
    Q_INVOKABLE QObject* Items(int Index) const;
    void SetItems(int Index, QObject* Item);

private:
    void check(int Index, int Count) const;
    QList<QPointer<QObject>> FItems;
};

void DeclareStandardClasses(TPSPascalCompiler* ACompiler);
void BindStandardClasses(TPSExec* AExec);

// A further standard import from a higher library (which this one cannot name): Declare runs at the end of
// every DeclareStandardClasses, Bind at the end of every BindStandardClasses, in the order added; a second
// import of the same Name replaces the first. Added at start-up, on the user-interface thread.
void AddStandardImport(const QString& Name, std::function<void(TPSPascalCompiler*)> Declare,
                       std::function<void(TPSExec*)> Bind);
