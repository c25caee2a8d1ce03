#include "PSEvents.h"

#include "PSExec.h"
#include "PSInterpreter.h"

#include <QHash>
#include <QMutex>

namespace pascal::events {

namespace {

struct EventTable {
    QMutex lock;
    QHash<const QMetaObject*, std::vector<EventEntry>> byClass;
};

EventTable& eventTable()
{
    static EventTable table;
    return table;
}

// Whether a script routine's parameter fits an event's: the same var-ness and the same kind (integers
// among themselves; an event parameter the table does not map takes anything).
bool paramFits(const EventParam& event, const EventParam& routine)
{
    if (event.byRef != routine.byRef)
        return false;
    if (event.kind == TypeKind::Variant || routine.kind == TypeKind::Variant)
        return true;
    if (isInteger(event.kind) && isInteger(routine.kind))
        return true;
    if (isFloat(event.kind) && isFloat(routine.kind))
        return true;
    if (isStringKind(event.kind) && isStringKind(routine.kind))
        return true;
    if (isCharKind(event.kind) && isCharKind(routine.kind))
        return true;
    return event.kind == routine.kind;
}

} // namespace

void addEvent(const QMetaObject& Class, EventEntry Entry)
{
    EventTable& t = eventTable();
    QMutexLocker guard(&t.lock);
    std::vector<EventEntry>& list = t.byClass[&Class];
    for (EventEntry& e : list) {
        if (e.name.compare(Entry.name, Qt::CaseInsensitive) == 0) {
            e = std::move(Entry);
            return;
        }
    }
    list.push_back(std::move(Entry));
}

const EventEntry* findEvent(const QObject* Obj, const QString& Name)
{
    if (!Obj)
        return nullptr;
    EventTable& t = eventTable();
    QMutexLocker guard(&t.lock);
    for (const QMetaObject* m = Obj->metaObject(); m; m = m->superClass()) {
        auto it = t.byClass.constFind(m);
        if (it == t.byClass.constEnd())
            continue;
        for (const EventEntry& e : it.value())
            if (e.name.compare(Name, Qt::CaseInsensitive) == 0)
                return &e; // entries never move once the start-up registration is done
    }
    return nullptr;
}

QStringList eventNames(const QObject* Obj)
{
    QStringList names;
    if (!Obj)
        return names;
    EventTable& t = eventTable();
    QMutexLocker guard(&t.lock);
    for (const QMetaObject* m = Obj->metaObject(); m; m = m->superClass()) {
        auto it = t.byClass.constFind(m);
        if (it != t.byClass.constEnd())
            for (const EventEntry& e : it.value())
                if (!names.contains(e.name, Qt::CaseInsensitive))
                    names << e.name;
    }
    return names;
}

QoMethod GetEvent(QObject* Obj, const QString& Name)
{
    const EventEntry* e = findEvent(Obj, Name);
    return e ? e->get(Obj) : QoMethod();
}

bool SetEvent(QObject* Obj, const QString& Name, const QoMethod& Method)
{
    const EventEntry* e = findEvent(Obj, Name);
    if (!e)
        return false;
    if (Method.HasParams) {
        if (Method.Params.size() != e->params.size())
            return false;
        for (size_t i = 0; i < e->params.size(); ++i)
            if (!paramFits(e->params[i], Method.Params[i]))
                return false;
    }
    e->set(Obj, Method);
    return true;
}

QVariant CallEvent(QObject* Obj, const QString& Name, QVariantList& Args)
{
    return GetEvent(Obj, Name).Call(Args);
}

QoMethod ScriptMethod(TPSExec* Exec, const QString& Name, QObject* Data)
{
    const Program* program = Exec ? Exec->LoadedProgram() : nullptr;
    const Routine* routine = program ? program->findScriptRoutine(Name) : nullptr;
    if (!routine || !Exec->Engine())
        return {};
    std::weak_ptr<ExecState> instance = Exec->Engine()->alive;
    QPointer<TPSExec> exec(Exec);
    QoMethod::TCode code = [exec, instance, routine](QVariantList& args) -> QVariant {
        const auto alive = instance.lock();
        if (!exec || !alive || !exec->Engine() || exec->Engine()->alive != alive)
            return {};
        return exec->Engine()->callFromHost(routine, args, &args);
    };
    QoMethod m(std::move(code), Data, routine->name);
    m.HasParams = true;
    for (const Param& p : routine->signature.params) {
        EventParam ep;
        ep.kind = p.type ? p.type->kind : TypeKind::Variant;
        ep.byRef = p.mode == ParamMode::Var || p.mode == ParamMode::Out;
        m.Params.push_back(ep);
    }
    return m;
}

} // namespace pascal::events
