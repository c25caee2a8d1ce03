#pragma once
// The SOAP layer's errors. None of their texts holds a value sent or received (they name element paths, HTTP
// status and content type, and the server's own fault string).

#include "Exceptions.h"

// A registration the layer refuses (a type registered twice in one unit, an external name that is no XML
// name, an unknown encoding, an unregistered port).
QO_DECLARE_EXCEPTION(ESoapRegistryError, Exception)
// A message that cannot be written or read: not XML, a DOCTYPE, the wrong envelope, a bad value (with its
// element path), a reply beyond the bounds of the reply scan (SoapReplyScan.h).
QO_DECLARE_EXCEPTION(ESoapMessageError, Exception)
// The exchange failed: connection, TLS, time-out, cancel, the size cap, an HTTP status without a SOAP body.
QO_DECLARE_EXCEPTION(ESoapTransportError, Exception)
