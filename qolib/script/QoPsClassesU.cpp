#include "QoPsClassesU.h"

#include "PSNameHash.h"

#include <QSet>
#include <algorithm>

namespace {

// Upper-casing of names: the invariant rules (names are ASCII identifiers).
QString upperName(const QString& s)
{
    return s.toUpper();
}

template <class T, class Name> T* findByName(const TObjectList<T>& list, const QString& name, Name nameOf)
{
    const QString wanted = upperName(name);
    for (const auto& item : list)
        if (upperName(nameOf(*item)) == wanted)
            return item.get();
    return nullptr;
}

} // namespace

void TQoClass::SetClassItem(TClass Value)
{
    FClass = Value;
    FHash = PSNameHash(Value ? pascal::meta::ScriptClassName(Value) : QStringLiteral("TObject"));
}

void TDataType::SetName(const QString& Value)
{
    FName = Value;
    Hash = PSNameHash(Value);
}

TEnumList* TClassInfo::FindEnum(const QString& AName) const
{
    return findByName(Enums, AName, [](const TEnumList& e) { return e.EnumName; });
}

TClassField* TClassInfo::FindFields(const QString& AName) const
{
    return findByName(Fields, AName, [](const TClassField& f) { return f.FieldName; });
}

TMethods* TClassInfo::FindMethod(const QString& AName) const
{
    return findByName(Methods, AName, [](const TMethods& m) { return m.MethodName; });
}

TProperty* TClassInfo::FindPropertys(const QString& AName) const
{
    return findByName(Propertys, AName, [](const TProperty& p) { return p.PropertyName; });
}

void GroupSimilarMethods(const TObjectList<TMethods>& AMethods, TMethodSimilars& ASimilars)
{
    QSet<QString> handled;
    for (size_t i = 0; i < AMethods.size(); ++i) {
        const QString name = upperName(AMethods[i]->MethodName);
        if (handled.contains(name))
            continue;
        std::vector<std::pair<QString, TMethods*>> group;
        for (size_t j = i + 1; j < AMethods.size(); ++j)
            if (upperName(AMethods[j]->MethodName) == name)
                group.emplace_back(QString::number(AMethods[j]->ParamsCount), AMethods[j].get());
        if (!group.empty()) {
            group.emplace_back(QString::number(AMethods[i]->ParamsCount), AMethods[i].get());
            // the list's own order among equal counts: the current method came first
            std::rotate(group.begin(), group.end() - 1, group.end());
            std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& b) {
                return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
            });
            std::vector<TMethods*> methods;
            for (const auto& entry : group)
                methods.push_back(entry.second);
            ASimilars.push_back(std::move(methods));
        }
        handled.insert(name);
    }
}

const std::array<std::pair<TTypeKind, const char*>, 10> TypeKindNames = {{
    {tkInteger, "integer"},
    {tkChar, "char"},
    {tkFloat, "extended"},
    {tkString, "string"},
    {tkWChar, "WideChar"},
    {tkLString, "AnsiString"},
    {tkWString, "WideString"},
    {tkVariant, "variant"},
    {tkInt64, "int64"},
    {tkUString, "UnicodeString"},
}};

QString TypeKindName(TTypeKind Kind)
{
    for (const auto& [kind, name] : TypeKindNames)
        if (kind == Kind)
            return QString::fromLatin1(name);
    return {};
}
