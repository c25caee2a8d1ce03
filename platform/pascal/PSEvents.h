#pragma once
// Method values and events for scripts.
//
// QoMethod is the value behind every event handler and method pointer a script handles: a callable, the
// object it is bound to (kept as a QPointer) and a name; empty ("both halves nil") when it has no callable.
//
// The library's events are std::function members, which moc cannot see; the event table reaches them. A class
// registers each event once (registerEvent<TButton>(&TButton::OnClick, "OnClick")); the signature is
// deduced, and the table then gives per object and event name: the current handler as a QoMethod, a setter
// that installs a QoMethod (a C++ call of the event marshals its arguments to Variants, calls the method and
// copies var parameters back), and a call with Variant arguments. A method whose parameter list is known (a
// script routine) and differs from the event's is refused, and the old handler stays.
//
// Threads: registration at start-up (guarded); everything else on the thread of the object (the
// user-interface thread for controls).

#include "PSTypes.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

class TPSExec;

namespace pascal::events {

// One parameter of an event or a method value as a script sees it.
struct EventParam {
    TypeKind kind = TypeKind::Variant; // Variant: anything fits (a C++ type the table does not map)
    bool byRef = false;                // a var parameter
};

} // namespace pascal::events

class QoMethod {
public:
    // Called with the arguments; var arguments are replaced in the list by their new values.
    using TCode = std::function<QVariant(QVariantList& Args)>;

    QoMethod() = default;
    QoMethod(TCode Code, QObject* Data, QString Name) : FCode(std::move(Code)), FData(Data), FName(std::move(Name)) {}

    bool IsEmpty() const { return !FCode; }
    const TCode& Code() const { return FCode; }
    QObject* Data() const { return FData.data(); }
    QString Name() const { return FName; }
    // Calls the method; an invalid Variant when it is empty. Exceptions of the callable pass on.
    QVariant Call(QVariantList& Args) const { return FCode ? FCode(Args) : QVariant(); }

    // The parameter list when it is known (a script routine's); an event refuses a method whose list differs.
    bool HasParams = false;
    std::vector<pascal::events::EventParam> Params;

private:
    TCode FCode;
    QPointer<QObject> FData;
    QString FName;
};

namespace pascal::events {

// One event of a class.
struct EventEntry {
    QString name;
    std::vector<EventParam> params;
    std::function<QoMethod(QObject* Obj)> get;
    std::function<void(QObject* Obj, const QoMethod& Method)> set;
};

// Registers an event entry for Class (and every class derived from it). Registering a name again for the
// same class replaces the entry.
void addEvent(const QMetaObject& Class, EventEntry Entry);
// The event Name (letter case ignored) of Obj's class or a base class; null when it has none.
const EventEntry* findEvent(const QObject* Obj, const QString& Name);
// The names of the events of Obj's class and its bases (most derived class first).
QStringList eventNames(const QObject* Obj);

// The current handler of an event (empty when none, or when Obj has no such event).
QoMethod GetEvent(QObject* Obj, const QString& Name);
// Installs Method as the handler (an empty one removes the handler). False, leaving the old handler, when Obj
// has no such event or Method's known parameter list differs from the event's.
bool SetEvent(QObject* Obj, const QString& Name, const QoMethod& Method);
// Calls the current handler with Variant arguments (var arguments replaced by their new values); an invalid
// Variant when there is none.
QVariant CallEvent(QObject* Obj, const QString& Name, QVariantList& Args);

// A method value of the script routine Name of Exec's loaded program, bound to Data: empty when there is no
// such routine. Its parameter list is the routine's; once the script is recompiled or its executer gone, a
// call does nothing and gives an invalid Variant.
QoMethod ScriptMethod(TPSExec* Exec, const QString& Name, QObject* Data = nullptr);

// --- the signature deduction ---
template <class T> EventParam eventParamOf()
{
    using B = std::remove_cv_t<std::remove_reference_t<T>>;
    EventParam p;
    p.byRef = std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;
    if constexpr (std::is_same_v<B, bool>)
        p.kind = TypeKind::Boolean;
    else if constexpr (std::is_same_v<B, QChar>)
        p.kind = TypeKind::Char;
    else if constexpr (std::is_same_v<B, QString>)
        p.kind = TypeKind::String;
    else if constexpr (std::is_same_v<B, double> || std::is_same_v<B, float>)
        p.kind = TypeKind::Double;
    else if constexpr (std::is_same_v<B, qint64>)
        p.kind = TypeKind::Int64;
    else if constexpr (std::is_integral_v<B>)
        p.kind = TypeKind::Integer;
    else if constexpr (std::is_enum_v<B>)
        p.kind = TypeKind::Enum;
    else if constexpr (std::is_pointer_v<B> && std::is_base_of_v<QObject, std::remove_pointer_t<B>>)
        p.kind = TypeKind::Class;
    return p;
}

template <class T> QVariant toEventVariant(const T& v)
{
    if constexpr (std::is_pointer_v<T> && std::is_base_of_v<QObject, std::remove_pointer_t<T>>)
        return QVariant::fromValue<QObject*>(const_cast<std::remove_const_t<std::remove_pointer_t<T>>*>(v));
    else if constexpr (std::is_enum_v<T>)
        return QVariant(int(v));
    else if constexpr (std::is_same_v<T, QVariant>)
        return v;
    else
        return QVariant::fromValue(v);
}

template <class T> T fromEventVariant(const QVariant& v)
{
    if constexpr (std::is_pointer_v<T> && std::is_base_of_v<QObject, std::remove_pointer_t<T>>)
        return qobject_cast<T>(v.value<QObject*>());
    else if constexpr (std::is_enum_v<T>)
        return T(v.toInt());
    else if constexpr (std::is_same_v<T, QVariant>)
        return v;
    else if constexpr (std::is_same_v<T, QChar>)
    {
        if (v.typeId() == QMetaType::QChar)
            return v.value<QChar>();
        if (v.typeId() != QMetaType::QString)
            return QChar(char16_t(v.toInt()));
        const QString text = v.toString();
        return text.isEmpty() ? QChar() : text.at(0);
    }
    else
        return v.value<T>();
}

template <class F> struct EventSignature;
template <class R, class... A> struct EventSignature<std::function<R(A...)>> {
    using Function = std::function<R(A...)>;
    static std::vector<EventParam> params() { return {eventParamOf<A>()...}; }

    // The C++ handler as a method value (called with Variants; var arguments written back into the list).
    static QoMethod toMethod(const Function& f, QObject* data, const QString& name)
    {
        if (!f)
            return {};
        QoMethod::TCode code = [f](QVariantList& args) -> QVariant {
            return callWith(f, args, std::index_sequence_for<A...>{});
        };
        return QoMethod(std::move(code), data, name);
    }

    // A method value as the C++ handler.
    static Function fromMethod(const QoMethod& m)
    {
        if (m.IsEmpty())
            return {};
        return [m](A... a) -> R {
            QVariantList args{toEventVariant<std::remove_cv_t<std::remove_reference_t<A>>>(a)...};
            const QVariant r = m.Call(args);
            writeBack<0, A...>(args, a...);
            if constexpr (!std::is_void_v<R>)
                return fromEventVariant<R>(r);
        };
    }

private:
    template <size_t... I> static QVariant callWith(const Function& f, QVariantList& args, std::index_sequence<I...>)
    {
        while (args.size() < qsizetype(sizeof...(A)))
            args.push_back(QVariant());
        std::tuple<std::remove_cv_t<std::remove_reference_t<A>>...> values{
            fromEventVariant<std::remove_cv_t<std::remove_reference_t<A>>>(args[qsizetype(I)])...};
        QVariant result;
        if constexpr (std::is_void_v<R>)
            f(std::get<I>(values)...);
        else
            result = toEventVariant<R>(f(std::get<I>(values)...));
        ((args[qsizetype(I)] = toEventVariant<std::remove_cv_t<std::remove_reference_t<A>>>(std::get<I>(values))), ...);
        return result;
    }
    template <size_t I> static void writeBack(const QVariantList&) {}
    template <size_t I, class First, class... Rest, class FirstArg, class... RestArgs>
    static void writeBack(const QVariantList& args, FirstArg& first, RestArgs&... rest)
    {
        if constexpr (std::is_lvalue_reference_v<First> && !std::is_const_v<std::remove_reference_t<First>>)
            first = fromEventVariant<std::remove_cv_t<std::remove_reference_t<First>>>(args[qsizetype(I)]);
        writeBack<I + 1, Rest...>(args, rest...);
    }
};

// Registers the std::function member Member of Class (or of a base of it) as the event Name.
template <class Class, class Owner, class Function>
void registerEvent(Function Owner::*Member, const char* Name)
{
    static_assert(std::is_base_of_v<Owner, Class>, "the event belongs to the class or a base of it");
    using Sig = EventSignature<Function>;
    const QString name = QString::fromLatin1(Name);
    EventEntry e;
    e.name = name;
    e.params = Sig::params();
    e.get = [Member, name](QObject* obj) -> QoMethod {
        auto* c = qobject_cast<Class*>(obj);
        return c ? Sig::toMethod(static_cast<Owner*>(c)->*Member, obj, name) : QoMethod();
    };
    e.set = [Member](QObject* obj, const QoMethod& m) {
        if (auto* c = qobject_cast<Class*>(obj))
            static_cast<Owner*>(c)->*Member = Sig::fromMethod(m);
    };
    addEvent(Class::staticMetaObject, std::move(e));
}

} // namespace pascal::events
