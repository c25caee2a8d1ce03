#pragma once
// TPSRuntimeClassImporter: the run side's register of host classes. A host binds the members of the classes it
// declared to the compiler here (methods, constructors, property helpers), class by class, as the executer's
// OnExecImport handler does. The bindings go to the importer's executer and stay there for later compiles.
//
// Threads: as its executer (the thread that runs the script). Class names ignore letter case.

#include "PSExec.h"

#include <QString>
#include <map>
#include <memory>

class TPSRuntimeClassImporter;

// A class bound in an importer. Owned by its importer.
class TPSRuntimeClass {
public:
    QString Name() const { return FName; }
    // A reader and writer of a property (either may be null: that access then falls back to the object's Qt
    // property of the same name). The call's Member() is the property's name as registered here.
    void RegisterPropertyHelper(TPSExec::THostRoutine Read, TPSExec::THostRoutine Write, const QString& Name);
    // A constructor: Self is null and the routine sets the new object as the result.
    void RegisterConstructor(TPSExec::THostRoutine Constructor, const QString& Name);
    // A method: Self is the object the script called it on.
    void RegisterMethod(TPSExec::THostRoutine Method, const QString& Name);

private:
    friend class TPSRuntimeClassImporter;
    TPSRuntimeClass(TPSExec* exec, QString name) : FExec(exec), FName(std::move(name)) {}
    TPSExec* FExec;
    QString FName;
};

class TPSRuntimeClassImporter {
public:
    // Binds into Exec, which must outlive the importer.
    explicit TPSRuntimeClassImporter(TPSExec* Exec);
    ~TPSRuntimeClassImporter();
    TPSRuntimeClassImporter(const TPSRuntimeClassImporter&) = delete;
    TPSRuntimeClassImporter& operator=(const TPSRuntimeClassImporter&) = delete;

    // The class of that name, added when the importer has none yet (then the same object for the same name).
    TPSRuntimeClass* Add(const QString& ClassName);
    // The bound class of that name; null when none was added.
    TPSRuntimeClass* FindClass(const QString& ClassName) const;
    int Count() const { return int(FClasses.size()); }
    TPSExec* Exec() const { return FExec; }

private:
    TPSExec* FExec;
    std::map<QString, std::unique_ptr<TPSRuntimeClass>> FClasses; // by upper-cased name
};
