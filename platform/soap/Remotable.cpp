#include "Remotable.h"

#include "SoapReader.h"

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

void TRemotable::SOAPToObject(soap::ElementReader& reader) { reader.readProperties(*this); }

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

void TSOAPHeader::SOAPToObject(soap::ElementReader& reader)
{
    const QString& env = reader.envelopeNamespace();
    const QString must = reader.attribute(env, QStringLiteral("mustUnderstand"));
    FMustUnderstand = must == QLatin1String("1") || must == QLatin1String("true");
    FActor = reader.attribute(env, env == soap::kSoap12Namespace ? QStringLiteral("role") : QStringLiteral("actor"));
    TRemotable::SOAPToObject(reader);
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
