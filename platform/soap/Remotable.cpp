#include "Remotable.h"

#include "SoapWriter.h"

std::atomic<qint64> TRemotable::FLiveCount{0};

TRemotable::TRemotable() { FLiveCount.fetch_add(1); }
TRemotable::~TRemotable() { FLiveCount.fetch_sub(1); }

qint64 TRemotable::LiveCount() { return FLiveCount.load(); }

const soap::TypeInfo& TRemotable::StaticInfo()
{
    static const soap::TypeInfo info = [] {
        soap::TypeInfo t;
        t.kind = soap::TypeKind::Class;
        t.name = "TRemotable";
        t.isInstance = [](const TRemotable*) { return true; };
        return t;
    }();
    return info;
}

void TRemotable::ObjectToSOAP(soap::ElementWriter& writer) const { writer.writeProperties(*this); }

const soap::TypeInfo& TSOAPHeader::StaticInfo()
{
    static const soap::TypeInfo info = soap::classType<TSOAPHeader>("TSOAPHeader", &TRemotable::StaticInfo(), {});
    return info;
}

void TSOAPHeader::ObjectToSOAP(soap::ElementWriter& writer) const
{
    writer.writeHeaderAttributes(FMustUnderstand, FActor);
    TRemotable::ObjectToSOAP(writer);
}

ERemotableException::ERemotableException(const ERemotableException& other)
    : Exception(other), TRemotable(), FFaultActor(other.FFaultActor), FFaultCode(other.FFaultCode),
      FFaultDetail(other.FFaultDetail), FFaultReasonLang(other.FFaultReasonLang), FFaultNode(other.FFaultNode),
      FFaultRole(other.FFaultRole)
{
    FDataContext = other.FDataContext;
    FSerializationOptions = other.FSerializationOptions;
}

const soap::TypeInfo& ERemotableException::StaticInfo()
{
    static const soap::TypeInfo info =
        soap::classType<ERemotableException>("ERemotableException", &TRemotable::StaticInfo(), {});
    return info;
}

namespace soap {

void destroyOwned(TRemotable* self, const TypeInfo& own)
{
    for (const PropInfo& p : own.props)
        if (p.array && p.type->item && p.type->item->isClass())
            p.array(self)->freeObjects();
    for (const PropInfo& p : own.props)
        if (p.getObject) {
            TRemotable* object = p.getObject(self);
            p.setObject(self, nullptr);
            delete object;
        }
}

} // namespace soap
