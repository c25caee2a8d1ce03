#pragma once
// What generated service units build their ports and proxies on: IInvokable, the base of every port
// interface, and soap::ProxyCall, which gathers one operation's arguments in the port's order and invokes it
// through a TSoapClient. A proxy holds no endpoint: its caller sets the client's URL, TLS and limits.

#include "SoapClient.h"

#include <deque>
#include <type_traits>

// The base of the invokable port interfaces.
class IInvokable {
public:
    virtual ~IInvokable() = default;
};

namespace soap {

// One call of operation index of port: add each argument in the operation's order (in() for a constant,
// inOut() for a var parameter, which the reply updates), then take the result. The call throws what
// TSoapClient::Invoke throws; a result object or array is the caller's (object elements included).
// Arguments are only borrowed for the call. Not copyable; one call per object.
class ProxyCall {
public:
    ProxyCall(TSoapClient& client, const PortInfo& port, int operation);
    ProxyCall(const ProxyCall&) = delete;
    ProxyCall& operator=(const ProxyCall&) = delete;

    void in(const QString& v) { addSimple(&v); }
    void in(qint32 v) { addSimple(&FInts.emplace_back(v)); }
    void in(qint64 v) { addSimple(&FLongs.emplace_back(v)); }
    void in(qint16 v) { addSimple(&FShorts.emplace_back(v)); }
    void in(bool v) { addSimple(&FBools.emplace_back(v)); }
    void in(double v) { addSimple(&FDoubles.emplace_back(v)); }
    void in(const QByteArray& v) { addSimple(&v); }
    void in(const TRemotable* object);
    void in(const ArrayBase& array);
    template <class E>
        requires std::is_enum_v<E>
    void in(E v)
    {
        addEnum(qint32(v));
    }
    // A var parameter of a simple kind (string, number, boolean, bytes).
    template <class T>
    void inOut(T& v)
    {
        addSimple(&v);
        FVar.back() = true;
    }

    // Invokes the operation and hands over its result.
    template <class C>
    C* objectResult()
    {
        TRemotable* result = nullptr;
        FResponse.result.object = &result;
        invoke();
        return static_cast<C*>(result);
    }
    template <class A>
    A arrayResult()
    {
        A result;
        FResponse.result.array = &result;
        invoke();
        return result;
    }
    template <class T>
    T simpleResult()
    {
        T result{};
        FResponse.result.simple = &result;
        invoke();
        return result;
    }

private:
    const TypeInfo& nextType() const;
    void addSimple(const void* value);
    void addEnum(qint32 ordinal);
    void invoke();

    TSoapClient& FClient;
    const PortInfo& FPort;
    int FOperation;
    RequestParts FRequest;
    ResponseParts FResponse;
    std::vector<bool> FVar;
    // Scratch values the request points into (a deque never moves what it holds).
    std::deque<qint32> FInts;
    std::deque<qint64> FLongs;
    std::deque<qint16> FShorts;
    std::deque<bool> FBools;
    std::deque<double> FDoubles;
    std::deque<TRemotable*> FObjects;
};

} // namespace soap
