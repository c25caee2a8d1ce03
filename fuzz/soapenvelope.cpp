// The SOAP reply reader over any bytes, as the reply of an operation of the test units' ports: the literal
// SOAP 1.1 port (an object result, an array result, a wrapped call with a var parameter) or the SOAP 1.2
// document port, after the look at its first element that a call makes of a reply with an error status.
// Whatever it reads or refuses, every object it built is freed or handed over.
//
// Input: an options byte (bits 0-2: the operation; bit 3: the SOAP 1.2 port), then the reply's bytes.

#include "FuzzSupport.h"

#include "SoapReader.h"
#include "SoapTestTypes.h"

#include <cstdlib>

namespace {

constexpr size_t kMaxInput = 65536;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    soaptest::registerSoapTestUnit();
    fuzz::Input in(data, size);
    const quint8 options = in.byte();
    const QByteArray reply = in.rest();
    const soap::PortInfo& info = options & 8 ? soaptest::Soap12PortInfo() : soaptest::TestPortInfo();
    const auto port = InvRegistry().portByInfo(info);
    const int operation = int(options & 7) % int(info.operations.size());
    const soap::OperationInfo& op = info.operations.at(std::size_t(operation));

    const qint64 liveBefore = TRemotable::LiveCount();
    TRemotable* object = nullptr;
    soaptest::ArrayOfString array;
    QString text;
    QString token;
    qint32 count = 0;
    std::vector<std::unique_ptr<TSOAPHeader>> headers;
    soap::ResponseParts parts;
    if (op.result && op.result->kind == soap::TypeKind::Array)
        parts.result.array = &array;
    else if (op.result && op.result->isClass())
        parts.result.object = &object;
    else
        parts.result.simple = &text;
    if (op.params.size() == 2)
        parts.params = {{&soap::stringType(), &token}, {&soap::integerType(), &count}};
    else
        parts.params.resize(op.params.size());
    parts.headers = &headers;
    try {
        soap::looksLikeEnvelope(reply);
    } catch (const Exception&) {
    }
    try {
        soap::readResponseEnvelope(*port, operation, reply, parts);
    } catch (const Exception&) {
        if (object)
            std::abort(); // a failed read hands nothing over
    }
    delete object;
    headers.clear();
    if (TRemotable::LiveCount() != liveBefore)
        std::abort(); // an object leaked
    return 0;
}
