#include "SoapProxy.h"

namespace soap {

ProxyCall::ProxyCall(TSoapClient& client, const PortInfo& port, int operation)
    : FClient(client), FPort(port), FOperation(operation)
{
}

const TypeInfo& ProxyCall::nextType() const
{
    const auto& params = FPort.operations.at(std::size_t(FOperation)).params;
    if (FRequest.params.size() >= params.size())
        throw EInvalidArgument(QStringLiteral("%1 takes %2 parameters")
                                   .arg(QLatin1String(FPort.operations.at(std::size_t(FOperation)).name))
                                   .arg(params.size()));
    return *params[FRequest.params.size()].type;
}

void ProxyCall::addSimple(const void* value)
{
    ValueRef v;
    v.type = &nextType();
    v.simple = const_cast<void*>(value); // read only, unless the parameter is var
    FRequest.params.push_back(v);
    FVar.push_back(false);
}

void ProxyCall::addEnum(qint32 ordinal)
{
    ValueRef v;
    v.type = &nextType();
    v.enumValue = &FInts.emplace_back(ordinal);
    FRequest.params.push_back(v);
    FVar.push_back(false);
}

void ProxyCall::in(const TRemotable* object)
{
    ValueRef v;
    v.type = &nextType();
    v.object = &FObjects.emplace_back(const_cast<TRemotable*>(object));
    FRequest.params.push_back(v);
    FVar.push_back(false);
}

void ProxyCall::in(const ArrayBase& array)
{
    ValueRef v;
    v.type = &nextType();
    v.array = const_cast<ArrayBase*>(&array);
    FRequest.params.push_back(v);
    FVar.push_back(false);
}

void ProxyCall::invoke()
{
    // Only var parameters are written back from the reply; the others stay the caller's, untouched.
    FResponse.params.resize(FRequest.params.size());
    for (std::size_t i = 0; i < FRequest.params.size(); ++i)
        if (FVar[i])
            FResponse.params[i] = FRequest.params[i];
    FClient.Invoke(QLatin1String(FPort.operations.at(std::size_t(FOperation)).name), FRequest, FResponse);
}

} // namespace soap
