#pragma once
// The typed binder: binds an ordinary C++ callable to a routine, method or constructor the host declared to
// the compiler. The callable's C++ parameter and result types are checked against the declaration when the
// program is loaded (or at once, when one is loaded already): a binding that does not fit throws
// EInvalidArgument naming the routine, so a wrong binding never reaches a script.
//
// C++ type         declared type (value/const parameter: T or const T&; var/out parameter: T&)
// bool             Boolean
// int              Integer and the smaller integers, enumerations
// unsigned         Cardinal, Byte, Word
// qint64           every integer kind
// double, float,   Single, Double, Extended, Currency
//   long double
// QChar            Char, AnsiChar
// QString          String, AnsiString, WideString
// QVariant         Variant
// T* (T a QObject) a class (nil reads as nullptr)
// TPSOpenArray<T>  "array of X" with X fitting T; TPSOpenArray<QVariant> also takes "array of const"
// void (result)    a procedure
//
// A method's or constructor's callable: a method takes Self first (T*, T a QObject); a constructor takes no
// Self and returns the new object (T*). At run time an argument the engine cannot convert (an object that
// is no T, Self of another class) is an engine error of the call (TPSExec::OnExceptionQo).

#include "PSExec.h"
#include "PSTypes.h"

#include <QList>
#include <tuple>
#include <type_traits>
#include <utility>

namespace pascal {
struct Signature;
} // namespace pascal

// A typed view of an open-array argument: its items read as T. Valid while the call runs.
template <class T> class TPSOpenArray;

namespace pascal::binding {

// What a C++ parameter or result type can stand for.
enum class Shape : quint8 { None, Bool, Int, UInt, Int64, Float, Char, String, Variant, Object, OpenArray };

struct ShapeInfo {
    Shape shape = Shape::None;
    Shape element = Shape::None; // OpenArray: the item's shape
    bool byRef = false;          // a T& parameter (var or out)
    const char* cppName = "";
};

// The C++ side of a binding: its parameters (Self not counted) and result.
struct HostSignature {
    std::vector<ShapeInfo> params;
    ShapeInfo result;
};

// Empty when the C++ side fits the declaration, else what differs ("parameter 2 (B: String) is int").
QString mismatch(const HostSignature& host, const Signature& declared);

// Thrown by a binding's wrapper when the engine cannot convert an argument; the engine reports it as its own
// error of the call.
struct ArgumentMismatch {
    QString text;
};

// Readers and writers of the engine's values by declared type (see PSHostBinding.cpp).
qint64 readInt(const Value& v);
long double readFloat(const Value& v, const Type* t);
QChar readChar(const Value& v, const Type* t);
QString readString(const Value& v, const Type* t);
QVariant readVariant(TPSExec* exec, const Value& v, const Type* t);
QObject* readObject(const Value& v);
void writeInt(Value& v, qint64 x, const Type* t);
void writeFloat(Value& v, long double x, const Type* t);
void writeChar(Value& v, QChar x, const Type* t);
void writeString(Value& v, const QString& x, const Type* t);
void writeVariant(TPSExec* exec, Value& v, const QVariant& x, const Type* t);
void writeObject(Value& v, QObject* x, const Type* t);
const Type* elementOf(const Type* t);
const ArrayBox* arrayOf(const Value& v);

template <class T> struct HostType {
    static_assert(sizeof(T) == 0, "this C++ type cannot be bound to a script declaration");
};

#define QO_PS_SCALAR(CppType, ShapeName, Read, Write)                                                   \
    template <> struct HostType<CppType> {                                                              \
        static constexpr Shape shape = Shape::ShapeName;                                                \
        static constexpr Shape element = Shape::None;                                                   \
        static constexpr const char* name = #CppType;                                                   \
        static CppType read(TPSExec* exec, const Value& v, const Type* t)                               \
        {                                                                                               \
            (void)exec;                                                                                 \
            (void)t;                                                                                    \
            return Read;                                                                                \
        }                                                                                               \
        static void write(TPSExec* exec, Value& v, const CppType& x, const Type* t)                     \
        {                                                                                               \
            (void)exec;                                                                                 \
            Write;                                                                                      \
        }                                                                                               \
    };

QO_PS_SCALAR(bool, Bool, readInt(v) != 0, writeInt(v, x ? 1 : 0, t))
QO_PS_SCALAR(int, Int, int(readInt(v)), writeInt(v, x, t))
QO_PS_SCALAR(unsigned, UInt, unsigned(readInt(v)), writeInt(v, qint64(x), t))
QO_PS_SCALAR(qint64, Int64, readInt(v), writeInt(v, x, t))
QO_PS_SCALAR(double, Float, double(readFloat(v, t)), writeFloat(v, x, t))
QO_PS_SCALAR(float, Float, float(readFloat(v, t)), writeFloat(v, x, t))
QO_PS_SCALAR(long double, Float, readFloat(v, t), writeFloat(v, x, t))
QO_PS_SCALAR(QChar, Char, readChar(v, t), writeChar(v, x, t))
QO_PS_SCALAR(QString, String, readString(v, t), writeString(v, x, t))
QO_PS_SCALAR(QVariant, Variant, readVariant(exec, v, t), writeVariant(exec, v, x, t))
#undef QO_PS_SCALAR

template <class T> struct HostType<T*> {
    static_assert(std::is_base_of_v<QObject, T>, "object parameters are pointers to QObject classes");
    static constexpr Shape shape = Shape::Object;
    static constexpr Shape element = Shape::None;
    static constexpr const char* name = "QObject*";
    static T* read(TPSExec*, const Value& v, const Type* t)
    {
        QObject* o = readObject(v);
        if (!o)
            return nullptr;
        T* typed = qobject_cast<T*>(o);
        if (!typed)
            throw ArgumentMismatch{QStringLiteral("Cannot convert %1 to %2")
                                       .arg(QString::fromLatin1(o->metaObject()->className()),
                                            t ? t->displayName() : QString::fromLatin1(T::staticMetaObject.className()))};
        return typed;
    }
    static void write(TPSExec*, Value& v, T* x, const Type* t) { writeObject(v, x, t); }
};

template <class T> struct HostType<TPSOpenArray<T>> {
    static constexpr Shape shape = Shape::OpenArray;
    static constexpr Shape element = HostType<T>::shape;
    static constexpr const char* name = "TPSOpenArray";
    static TPSOpenArray<T> read(TPSExec* exec, const Value& v, const Type* t)
    {
        return TPSOpenArray<T>(exec, arrayOf(v), elementOf(t));
    }
    static void write(TPSExec*, Value&, const TPSOpenArray<T>&, const Type*) {}
};

template <class A> ShapeInfo shapeOf()
{
    using Base = std::remove_cv_t<std::remove_reference_t<A>>;
    ShapeInfo s;
    s.shape = HostType<Base>::shape;
    s.element = HostType<Base>::element;
    s.byRef = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;
    s.cppName = HostType<Base>::name;
    return s;
}

// The parameter and result types of a callable (a lambda, a function object, a function pointer).
template <class F> struct CallableTraits : CallableTraits<decltype(&std::decay_t<F>::operator())> {};
template <class R, class... A> struct CallableTraits<R(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A> struct CallableTraits<R (*)(A...)> : CallableTraits<R(A...)> {};
template <class C, class R, class... A> struct CallableTraits<R (C::*)(A...)> : CallableTraits<R(A...)> {};
template <class C, class R, class... A> struct CallableTraits<R (C::*)(A...) const> : CallableTraits<R(A...)> {};

template <class R, class Tuple, size_t First, size_t... I> HostSignature signatureOf(std::index_sequence<I...>)
{
    HostSignature s;
    (s.params.push_back(shapeOf<std::tuple_element_t<First + I, Tuple>>()), ...);
    if constexpr (!std::is_void_v<R>)
        s.result = shapeOf<R>();
    return s;
}

template <class A> using Stored = std::remove_cv_t<std::remove_reference_t<A>>;

// Calls Fn with the call's arguments (after Self when WithSelf), writes var arguments back and sets the result.
template <bool WithSelf, class F, class R, class Tuple, size_t First, size_t... I>
void invoke(F& fn, TPSHostCall& call, std::index_sequence<I...>)
{
    TPSExec* exec = call.Exec();
    std::tuple<Stored<std::tuple_element_t<First + I, Tuple>>...> values{
        HostType<Stored<std::tuple_element_t<First + I, Tuple>>>::read(exec, call.Arg(int(I)), call.ArgType(int(I)))...};
    auto run = [&]() -> decltype(auto) {
        if constexpr (WithSelf) {
            using SelfType = Stored<std::tuple_element_t<0, Tuple>>;
            static_assert(std::is_pointer_v<SelfType>, "a method takes Self first, as a pointer to its class");
            SelfType self = qobject_cast<SelfType>(call.Self());
            if (!self)
                throw ArgumentMismatch{QStringLiteral("Self is not a %1")
                                           .arg(QString::fromLatin1(std::remove_pointer_t<SelfType>::staticMetaObject.className()))};
            return fn(self, std::get<I>(values)...);
        } else {
            return fn(std::get<I>(values)...);
        }
    };
    if constexpr (std::is_void_v<R>) {
        run();
    } else {
        R result = run();
        HostType<Stored<R>>::write(exec, call.Result(), result, call.ResultType());
    }
    ((std::is_lvalue_reference_v<std::tuple_element_t<First + I, Tuple>> &&
              !std::is_const_v<std::remove_reference_t<std::tuple_element_t<First + I, Tuple>>>
          ? HostType<Stored<std::tuple_element_t<First + I, Tuple>>>::write(exec, call.Arg(int(I)), std::get<I>(values),
                                                                             call.ArgType(int(I)))
          : void()),
     ...);
}

template <bool WithSelf, class F> std::pair<TPSExec::THostRoutine, HostSignature> wrap(F fn)
{
    using Traits = CallableTraits<F>;
    using Tuple = typename Traits::Args;
    using R = typename Traits::Result;
    constexpr size_t first = WithSelf ? 1 : 0;
    static_assert(std::tuple_size_v<Tuple> >= first, "a method takes Self first");
    using Seq = std::make_index_sequence<std::tuple_size_v<Tuple> - first>;
    HostSignature sig = signatureOf<R, Tuple, first>(Seq{});
    TPSExec::THostRoutine routine = [fn = std::move(fn)](TPSHostCall& call) mutable {
        invoke<WithSelf, F, R, Tuple, first>(fn, call, Seq{});
    };
    return {std::move(routine), std::move(sig)};
}

} // namespace pascal::binding

template <class T> class TPSOpenArray {
public:
    TPSOpenArray() = default;
    TPSOpenArray(TPSExec* exec, const pascal::ArrayBox* box, const pascal::Type* element)
        : FExec(exec), FBox(box), FElement(element)
    {
    }
    int Count() const { return FBox ? int(FBox->items.size()) : 0; }
    // The item at Index (from 0); EListError outside 0 .. Count - 1.
    T operator[](int Index) const
    {
        if (Index < 0 || Index >= Count())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
        return pascal::binding::HostType<T>::read(FExec, FBox->items[size_t(Index)], FElement);
    }
    QList<T> ToList() const
    {
        QList<T> list;
        for (int i = 0; i < Count(); ++i)
            list.push_back((*this)[i]);
        return list;
    }

private:
    TPSExec* FExec = nullptr;
    const pascal::ArrayBox* FBox = nullptr;
    const pascal::Type* FElement = nullptr;
};

// Binds a routine the host declared with TPSPascalCompiler::AddFunction to a typed callable.
template <class F> void BindFunction(TPSExec& Exec, const QString& Name, F Fn)
{
    auto [routine, sig] = pascal::binding::wrap<false>(std::move(Fn));
    Exec.RegisterTypedFunction(Name, std::move(routine), std::move(sig));
}

// Binds a method of a declared class; the callable takes Self first.
template <class F> void BindMethod(TPSExec& Exec, const QString& ClassName, const QString& MethodName, F Fn)
{
    auto [routine, sig] = pascal::binding::wrap<true>(std::move(Fn));
    Exec.RegisterTypedMethod(ClassName, MethodName, std::move(routine), std::move(sig), false);
}

// Binds a constructor of a declared class; the callable takes no Self and returns the new object.
template <class F> void BindConstructor(TPSExec& Exec, const QString& ClassName, const QString& Name, F Fn)
{
    auto [routine, sig] = pascal::binding::wrap<false>(std::move(Fn));
    Exec.RegisterTypedMethod(ClassName, Name, std::move(routine), std::move(sig), true);
}
