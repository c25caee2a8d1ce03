// The records of class descriptions: overload groups, look-ups by name, hashes, the type-name map and the
// enumeration lists.

#include "PSNameHash.h"
#include "QoPascalScriptU.h"
#include "QoPsClassesU.h"
#include "ScriptProbe.h"

#include <gtest/gtest.h>

namespace {

TObjectList<TMethods> methodsOf(std::initializer_list<std::pair<const char*, int>> rows)
{
    TObjectList<TMethods> list;
    for (const auto& [name, count] : rows) {
        auto m = std::make_unique<TMethods>();
        m->MethodName = QString::fromLatin1(name);
        m->ParamsCount = count;
        list.push_back(std::move(m));
    }
    return list;
}

// Each group as "name/count" texts.
QList<QStringList> groupsOf(const TObjectList<TMethods>& methods)
{
    TMethodSimilars similars;
    GroupSimilarMethods(methods, similars);
    QList<QStringList> groups;
    for (const auto& group : similars) {
        QStringList texts;
        for (const TMethods* m : group)
            texts << QStringLiteral("%1/%2").arg(m->MethodName).arg(m->ParamsCount);
        groups << texts;
    }
    return groups;
}

TEST(ClassMetadata, OverloadGroupsByUpperCasedNameOrderedByCountsAsText)
{
    struct Case {
        const char* what;
        TObjectList<TMethods> methods;
        QList<QStringList> groups;
    };
    Case cases[] = {
        {"Foo and foo form one group; a name met once forms none",
         methodsOf({{"Foo", 1}, {"foo", 3}, {"Bar", 0}, {"FOO", 2}}),
         {{QStringLiteral("Foo/1"), QStringLiteral("FOO/2"), QStringLiteral("foo/3")}}},
        {"ten parameters sort before two", methodsOf({{"Baz", 2}, {"Baz", 10}}),
         {{QStringLiteral("Baz/10"), QStringLiteral("Baz/2")}}},
        {"equal counts keep their order", methodsOf({{"Q", 1}, {"Solo", 0}, {"q", 1}, {"Q", 0}}),
         {{QStringLiteral("Q/0"), QStringLiteral("Q/1"), QStringLiteral("q/1")}}},
        {"no repeated name", methodsOf({{"A", 1}, {"B", 1}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(groupsOf(c.methods), c.groups);
    }
}

TEST(ClassMetadata, FindersCompareUpperCasedNamesAndOverloadsAreFoundByTheirNumber)
{
    TClassInfo* info = CreateClassInfo(&TProbeObject::staticMetaObject, true);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->FindMethod(QStringLiteral("foo1")), nullptr);
    EXPECT_EQ(info->FindMethod(QStringLiteral("foo1"))->MethodName, QStringLiteral("Foo1"));
    EXPECT_EQ(info->FindMethod(QStringLiteral("foo1"))->ParamsCount, 2);
    EXPECT_EQ(info->FindMethod(QStringLiteral("FOO2"))->MethodFullName,
              QStringLiteral("function Foo2(A: Integer; B: Integer; C: Integer): String;"));
    EXPECT_EQ(info->FindMethod(QStringLiteral("Foo3")), nullptr);
    EXPECT_EQ(info->FindPropertys(QStringLiteral("text"))->PropertyName, QStringLiteral("Text"));
    EXPECT_EQ(info->FindPropertys(QStringLiteral("note")), nullptr) << "a field is no property";
    EXPECT_EQ(info->FindFields(QStringLiteral("NOTE"))->FieldName, QStringLiteral("Note"));
    EXPECT_EQ(info->FindEnum(QStringLiteral("tprobeoption"))->EnumList, QStringLiteral("poFirst,poSecond,poThird"));
    EXPECT_EQ(info->FindEnum(QStringLiteral("TShifted")), nullptr) << "an enumeration starting at 1";
    EXPECT_EQ(FindClassInfo(&TProbeObject::staticMetaObject), info);
    EXPECT_EQ(CreateClassInfo(&TProbeObject::staticMetaObject, false), info) << "described once";
}

TEST(ClassMetadata, AnEnumerationOfOneValueListsItWithoutSeparator)
{
    TClassInfo* info = CreateClassInfo(&TRegSingle::staticMetaObject, true);
    ASSERT_NE(info->FindEnum(QStringLiteral("TRegOnly")), nullptr);
    EXPECT_EQ(info->FindEnum(QStringLiteral("TRegOnly"))->EnumList, QStringLiteral("roOnly"));
}

TEST(ClassMetadata, HashesFollowTheNamesAndTheTypeNameMapIsExact)
{
    TQoClass entry;
    EXPECT_TRUE(entry.GlobalClass);
    entry.SetClassItem(&TProbeObject::staticMetaObject);
    EXPECT_EQ(entry.Hash(), PSNameHash(QStringLiteral("TProbeObject")));
    TDataType type;
    type.SetName(QStringLiteral("TFileName"));
    EXPECT_EQ(type.Hash, PSNameHash(QStringLiteral("tfilename")));
    const QStringList names{QStringLiteral("integer"), QStringLiteral("char"), QStringLiteral("extended"),
                            QStringLiteral("string"), QStringLiteral("WideChar"), QStringLiteral("AnsiString"),
                            QStringLiteral("WideString"), QStringLiteral("variant"), QStringLiteral("int64"),
                            QStringLiteral("UnicodeString")};
    QStringList mapped;
    for (TTypeKind k : {tkInteger, tkChar, tkFloat, tkString, tkWChar, tkLString, tkWString, tkVariant, tkInt64, tkUString})
        mapped << TypeKindName(k);
    EXPECT_EQ(mapped, names);
    EXPECT_EQ(TypeKindName(tkClass), QString());
}

} // namespace
