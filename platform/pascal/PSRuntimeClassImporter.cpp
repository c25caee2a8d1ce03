#include "PSRuntimeClassImporter.h"

void TPSRuntimeClass::RegisterPropertyHelper(TPSExec::THostRoutine Read, TPSExec::THostRoutine Write,
                                             const QString& Name)
{
    FExec->RegisterProperty(FName, Name, std::move(Read), std::move(Write));
}

void TPSRuntimeClass::RegisterConstructor(TPSExec::THostRoutine Constructor, const QString& Name)
{
    FExec->RegisterMethod(FName, Name, std::move(Constructor));
}

void TPSRuntimeClass::RegisterMethod(TPSExec::THostRoutine Method, const QString& Name)
{
    FExec->RegisterMethod(FName, Name, std::move(Method));
}

TPSRuntimeClassImporter::TPSRuntimeClassImporter(TPSExec* Exec) : FExec(Exec) {}

TPSRuntimeClassImporter::~TPSRuntimeClassImporter() = default;

TPSRuntimeClass* TPSRuntimeClassImporter::Add(const QString& ClassName)
{
    auto& slot = FClasses[ClassName.toUpper()];
    if (!slot)
        slot.reset(new TPSRuntimeClass(FExec, ClassName));
    return slot.get();
}

TPSRuntimeClass* TPSRuntimeClassImporter::FindClass(const QString& ClassName) const
{
    auto it = FClasses.find(ClassName.toUpper());
    return it == FClasses.end() ? nullptr : it->second.get();
}
