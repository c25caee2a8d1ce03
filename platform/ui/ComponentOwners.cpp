#include "ComponentOwners.h"

#include <QMetaObject>
#include <QObject>
#include <QSet>

#include <mutex>
#include <shared_mutex>

namespace ui {
namespace {

struct Owners {
    std::shared_mutex lock;
    QSet<const QMetaObject*> classes;
};

Owners& owners()
{
    static Owners instance;
    return instance;
}

} // namespace

bool RegisterComponentOwner(const QMetaObject& Class)
{
    Owners& o = owners();
    std::unique_lock guard(o.lock);
    o.classes.insert(&Class);
    return true;
}

bool IsComponentOwner(const QObject* Obj)
{
    if (!Obj)
        return false;
    Owners& o = owners();
    std::shared_lock guard(o.lock);
    for (const QMetaObject* mo = Obj->metaObject(); mo; mo = mo->superClass())
        if (o.classes.contains(mo))
            return true;
    return false;
}

} // namespace ui
