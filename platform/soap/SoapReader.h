#pragma once
// The envelope reader: a reply of a registered port's operation into its result, its var parameters and the
// port's registered response headers, or the fault it carries thrown as its registered class (else, or when its
// detail does not bind to that class, as ERemotableException with the fault's code and text). The reply is
// untrusted: before the XML reader sees it, a linear scan refuses a DOCTYPE, nesting deeper than 256 elements and
// start tags that would cost the reader more than their bytes (SoapReplyScan.h); unknown elements and attributes
// are skipped, values are parsed strictly (integers in range, base64, enumeration values). Nothing is
// half-applied: on any error no result, var parameter or header is touched and every object built is freed.
// Errors: ESoapMessageError with the element path and line (never a value sent), a registered fault class or
// ERemotableException for a fault, ESoapTransportError when the reading outlasts its deadline.

#include "SoapWriter.h"

#include <chrono>
#include <memory>
#include <vector>

namespace soap {

// The deepest element nesting a reply may have.
constexpr int kMaxElementDepth = 256;

// Where a reply's parts go. result and each var parameter are slots of the operation's types; a result object
// or array is created by the reader and handed over (the caller owns it); headers receives the registered
// response headers read.
struct ResponseParts {
    ValueRef result;                                   // result.type is ignored (the operation's result type rules)
    std::vector<ValueRef> params;                      // the operation's parameters; only var ones are updated
    std::vector<std::unique_ptr<TSOAPHeader>>* headers = nullptr;
};

// What a remotable class's SOAPToObject reads from: the element being read, while that call runs.
class ElementReader {
public:
    // The element's namespace and local name.
    virtual QString nameSpace() const = 0;
    virtual QString name() const = 0;
    // The value of the element's attribute (ns, name); a null string when it has none.
    virtual QString attribute(const QString& ns, const QString& name) const = 0;
    // The namespace of the reply's envelope (SOAP 1.1 or 1.2).
    virtual const QString& envelopeNamespace() const = 0;
    // Binds the element into object (the object being read) by its class's descriptors: its attributes at once,
    // its child elements and text as they arrive; a value that does not parse fails the element. Without this
    // call the element's attributes, children and text are left unread.
    virtual void readProperties(TRemotable& object) = 0;

protected:
    ~ElementReader() = default;
};

// Reads the reply bytes of operation index of port into parts (see above); once deadline has passed the read
// ends with ESoapTransportError ("The call timed out").
void readResponseEnvelope(const PortRegistration& port, int operation, const QByteArray& reply, ResponseParts& parts,
                          std::chrono::steady_clock::time_point deadline =
                              std::chrono::steady_clock::time_point::max());

// True when bytes hold a SOAP envelope root of either version (the first element), without reading further.
// Throws ESoapMessageError when what comes up to that element is refused by the reply scan (SoapReplyScan.h).
bool looksLikeEnvelope(const QByteArray& bytes);

} // namespace soap
