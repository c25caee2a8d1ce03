#pragma once
// The records in which the script class registration keeps what it learned about a class from its
// meta-object: one TClassInfo per class with its properties, fields, methods, enumerations, sets and extra
// data types; the class-list entry TQoClass with the engine's hash of the class name; look-ups by name; and
// the grouping of same-named methods into overload groups. Plain records with public fields; lists own
// their records. User-interface thread (as the registration).

#include "PSExec.h"
#include "PSMetaBridge.h"

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <utility>
#include <vector>

struct QMetaObject;

// A class reference: the meta-object of a C++ class (null stands for TObject, which has none).
using TClass = const QMetaObject*;

enum TMethodKind { mkProcedure, mkFunction, mkConstructor, mkDestructor, mkClassProcedure, mkClassFunction };
enum TMemberVisibility { mvPrivate, mvProtected, mvPublic, mvPublished };
enum TDType { dtEvent, dtVaraible };

template <class T> using TObjectList = std::vector<std::unique_ptr<T>>;

// Frees every object of the list, from the last to the first, removing each entry.
template <class T> void ClearObjectList(TObjectList<T>& AList)
{
    while (!AList.empty())
        AList.pop_back();
}

class TMethods {
public:
    bool Default = false; // declared by hand
    TMethodKind MethodKind = mkProcedure;
    QString MethodFullName; // the declaration handed to the compiler
    QString MethodName;     // the name the runtime binds (numbered for overloads)
    QString ResultName;
    bool IsConstructor = false;
    bool IsDestructor = false;
    bool IsClassMethod = false;
    // The method's code: the host routine the runtime binds (a constructor's sets the new object).
    TPSExec::THostRoutine CodeAddress;
    TClass ReturnClass = nullptr;
    QList<TClass> ParamsList; // classes of the object parameters
    int ParamsCount = 0;
};

class TQoClass {
public:
    TClass ClassItem() const { return FClass; }
    // Stores the class and the hash of its script name.
    void SetClassItem(TClass Value);
    qint32 Hash() const { return FHash; }
    bool GlobalClass = true;

private:
    TClass FClass = nullptr;
    qint32 FHash = 0;
};

class TDataType {
public:
    QString Name() const { return FName; }
    // Stores the name and its hash.
    void SetName(const QString& Value);
    qint32 Hash = 0;
    QString Params; // the declaration text ("String", "TObject", ...)
    TDType DType = dtEvent;

private:
    QString FName;
};

class TProperty {
public:
    TClass PropertyClass = nullptr;
    QString PropertyName;
    QString PropertyTypeStr; // the type text given to the compiler (may be empty for basic types)
    QString PropertyTypeOrj; // the type's own name
    TTypeKind TypeKind = tkUnknown;
    bool IsReadable = false;
    bool IsWritable = false;
    QString EnumerationStr;
    QString SetOfClassName;
    QString SetOfEnumerationStr;
    TMemberVisibility Visibility = mvPublished;
    pascal::meta::PropertyShape Shape; // how the runtime reaches it
};

class TClassField {
public:
    QString FieldName;
    TMemberVisibility Visibility = mvPublic;
    QString TypeStr;
    TTypeKind TypeKind = tkUnknown;
    TClass FieldClass = nullptr;
    pascal::meta::PropertyShape Shape;
};

class TEnumList {
public:
    QString EnumName;
    QString EnumList; // the value names from the lowest to the highest, joined by ","
    bool Recorded = false;
};

class TSetofList {
public:
    QString SetOfClassName;     // the set type's name
    QString SetOfBaseClassName; // the element type's name
    bool Recorded = false;
};

class TClassInfo {
public:
    TClass FClass = nullptr;
    QString ClassName; // the script name of the class
    TObjectList<TProperty> Propertys;
    TObjectList<TClassField> Fields;
    TObjectList<TMethods> Methods;
    TObjectList<TEnumList> Enums;
    TObjectList<TSetofList> SetOfs;
    TObjectList<TDataType> DataTypes;
    void* PSCompileTimeClass = nullptr;
    int Sira = 0;
    bool GlobalClass = true;
    bool IsComponent = false;

    // The first record whose name equals AName, upper-cased; null when none does.
    TEnumList* FindEnum(const QString& AName) const;
    TClassField* FindFields(const QString& AName) const;
    TMethods* FindMethod(const QString& AName) const;
    TProperty* FindPropertys(const QString& AName) const;
};

// A class without members, declared first when all classes are registered.
class TGenelClass : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

using TMethodSimilars = std::vector<std::vector<TMethods*>>;

// Appends one group to ASimilars for each name (upper-cased) that occurs more than once in AMethods: the
// methods ordered by their parameter counts compared as text without regard to case (10 before 2); equal
// counts keep their list order.
void GroupSimilarMethods(const TObjectList<TMethods>& AMethods, TMethodSimilars& ASimilars);

// The type-name map: the name a basic property type gets when the compiler needs one.
extern const std::array<std::pair<TTypeKind, const char*>, 10> TypeKindNames;
// The map's name for a kind; empty for a kind outside it.
QString TypeKindName(TTypeKind Kind);
