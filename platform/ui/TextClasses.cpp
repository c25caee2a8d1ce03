#include "TextClasses.h"

#include "TypInfo.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QVariant>

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace ui {

using TAddTextClass = std::function<void(const QMetaObject& Class, TTextClass Texts)>;
// Registers Qt's own widgets through Add (QtWidgetTexts.cpp).
void registerQtWidgetTexts(const TAddTextClass& Add);

namespace {

struct TextClassRegistry {
    TextClassRegistry()
    {
        registerQtWidgetTexts([this](const QMetaObject& Class, TTextClass Texts) {
            classes.insert(&Class, std::make_shared<const TTextClass>(std::move(Texts)));
        });
    }
    std::shared_mutex lock;
    QHash<const QMetaObject*, std::shared_ptr<const TTextClass>> classes;
};

// Qt's own widgets are in before the first look-up or registration.
TextClassRegistry& textClassRegistry()
{
    static TextClassRegistry instance;
    return instance;
}

// The registered classes of Obj, its own class first.
std::vector<std::shared_ptr<const TTextClass>> classesOf(const QObject* Obj)
{
    std::vector<std::shared_ptr<const TTextClass>> found;
    if (!Obj)
        return found;
    TextClassRegistry& r = textClassRegistry();
    std::shared_lock guard(r.lock);
    for (const QMetaObject* mo = Obj->metaObject(); mo; mo = mo->superClass())
        if (auto it = r.classes.constFind(mo); it != r.classes.constEnd())
            found.push_back(it.value());
    return found;
}

} // namespace

bool RegisterTextClass(const QMetaObject& Class, TTextClass Texts)
{
    auto entry = std::make_shared<const TTextClass>(std::move(Texts));
    TextClassRegistry& r = textClassRegistry();
    std::unique_lock guard(r.lock);
    r.classes.insert(&Class, std::move(entry));
    return true;
}

bool HasProperty(const QObject* Obj, const char* Name)
{
    return IsPublishedProp(Obj, QLatin1String(Name)) || Obj->dynamicPropertyNames().contains(Name);
}

namespace {

// A published property by name (letter case ignored), else a dynamic property of exactly that name.
QVariant propertyValue(const QObject* Obj, const QByteArray& Name)
{
    if (IsPublishedProp(Obj, QLatin1String(Name)))
        return GetPropValue(Obj, QLatin1String(Name));
    return Obj->property(Name.constData());
}

void setPropertyValue(QObject* Obj, const QByteArray& Name, const QVariant& Value)
{
    if (IsPublishedProp(Obj, QLatin1String(Name)))
        SetPropValue(Obj, QLatin1String(Name), Value);
    else
        Obj->setProperty(Name.constData(), Value);
}

} // namespace

QByteArray CaptionProperty(const QObject* Obj)
{
    for (const auto& c : classesOf(Obj))
        if (c->Caption)
            if (QByteArray name = c->Caption(Obj); !name.isEmpty())
                return name;
    return HasProperty(Obj, "Caption") ? QByteArray("Caption") : QByteArray();
}

bool HasShortCaption(const QObject* Obj)
{
    for (const auto& c : classesOf(Obj))
        if (c->ShortCaption)
            return true;
    return false;
}

void VisitTexts(QObject* Obj, TTextVisitor& Visitor)
{
    const auto classes = classesOf(Obj);
    for (auto it = classes.rbegin(); it != classes.rend(); ++it)
        if ((*it)->Texts)
            (*it)->Texts(Obj, Visitor);
}

QString ReadText(const QObject* Obj, const QByteArray& Name, int Index)
{
    for (const auto& c : classesOf(Obj))
        if (c->ReadText)
            if (std::optional<QString> value = c->ReadText(Obj, Name, Index))
                return *value;
    return propertyValue(Obj, Name).toString();
}

void WriteText(QObject* Obj, const QByteArray& Name, int Index, const QString& Value)
{
    for (const auto& c : classesOf(Obj))
        if (c->WriteText && c->WriteText(Obj, Name, Index, Value))
            return;
    setPropertyValue(Obj, Name, Value);
}

QStringList ReadList(const QObject* Obj, const QByteArray& Name)
{
    for (const auto& c : classesOf(Obj))
        if (c->ReadList)
            if (std::optional<QStringList> items = c->ReadList(Obj, Name))
                return *items;
    return propertyValue(Obj, Name).toStringList();
}

void WriteItem(QObject* Obj, const QByteArray& Name, int Index, const QString& Value)
{
    for (const auto& c : classesOf(Obj))
        if (c->WriteItem && c->WriteItem(Obj, Name, Index, Value))
            return;
    QStringList items = propertyValue(Obj, Name).toStringList();
    if (Index >= 0 && Index < items.size()) {
        items[Index] = Value;
        setPropertyValue(Obj, Name, items);
    }
}

std::optional<int> ItemIndex(const QObject* Obj)
{
    for (const auto& c : classesOf(Obj))
        if (c->ItemIndex)
            if (std::optional<int> index = c->ItemIndex(Obj))
                return index;
    if (HasProperty(Obj, "ItemIndex"))
        return propertyValue(Obj, "ItemIndex").toInt();
    return std::nullopt;
}

void SetItemIndex(QObject* Obj, int Index)
{
    for (const auto& c : classesOf(Obj))
        if (c->SetItemIndex && c->SetItemIndex(Obj, Index))
            return;
    setPropertyValue(Obj, "ItemIndex", Index);
}

} // namespace ui
