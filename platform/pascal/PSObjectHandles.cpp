#include "PSObjectHandles.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <vector>

namespace {

// A handle: bits 0..19 the slot + 1, bits 20..30 the slot's generation (bit 31 stays clear: positive).
constexpr int kSlotBits = 20;
constexpr quint32 kSlotMask = (1u << kSlotBits) - 1;
constexpr quint32 kGenerationMask = (1u << 11) - 1;

struct HandleSlot {
    QPointer<QObject> object;
    QMetaObject::Connection watch;
    quint32 generation = 0;
    bool used = false;
};

struct HandleTable {
    std::vector<HandleSlot> entries;
    std::vector<quint32> free;
    QHash<const QObject*, quint32> byObject; // object -> slot

    void release(quint32 slot)
    {
        HandleSlot& s = entries[slot];
        QObject::disconnect(s.watch);
        s.object.clear();
        s.used = false;
        s.generation = (s.generation + 1) & kGenerationMask;
        free.push_back(slot);
    }
};

// Never destroyed: an object that outlives the statics may still end and free its slot.
HandleTable& handleTable()
{
    static HandleTable* table = new HandleTable;
    return *table;
}

void assertHandleThread()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

} // namespace

qint32 TPSObjectHandles::HandleOf(QObject* Obj)
{
    if (!Obj)
        return 0;
    assertHandleThread();
    HandleTable& t = handleTable();
    auto it = t.byObject.constFind(Obj);
    quint32 slot;
    if (it != t.byObject.constEnd() && t.entries[it.value()].object == Obj) {
        slot = it.value();
    } else {
        if (!t.free.empty()) {
            slot = t.free.back();
            t.free.pop_back();
        } else {
            if (t.entries.size() >= kSlotMask)
                return 0; // a million live handles: none more
            slot = quint32(t.entries.size());
            t.entries.emplace_back();
        }
        HandleSlot& s = t.entries[slot];
        s.object = Obj;
        s.used = true;
        // the object's end frees its slot (its address may serve a later object)
        s.watch = QObject::connect(Obj, &QObject::destroyed, [slot, Obj] {
            HandleTable& table = handleTable();
            table.byObject.remove(Obj);
            table.release(slot);
        });
        t.byObject.insert(Obj, slot);
    }
    return qint32(((t.entries[slot].generation & kGenerationMask) << kSlotBits) | (slot + 1));
}

QObject* TPSObjectHandles::ObjectOf(qint32 Handle)
{
    if (Handle <= 0)
        return nullptr;
    assertHandleThread();
    HandleTable& t = handleTable();
    const quint32 slot = (quint32(Handle) & kSlotMask) - 1;
    const quint32 generation = (quint32(Handle) >> kSlotBits) & kGenerationMask;
    if (slot >= t.entries.size())
        return nullptr;
    const HandleSlot& s = t.entries[slot];
    return s.used && s.generation == generation ? s.object.data() : nullptr;
}

int TPSObjectHandles::LiveCount()
{
    return handleTable().byObject.size();
}
