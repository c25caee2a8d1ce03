#pragma once
// Internal to the Firebird layer: blobs read and written whole through a blob handle.

#include "FbApi.h"

#include <QByteArray>

class TIBDatabase;
class TIBTransaction;

namespace db::fb {

// A blob handle: closed by close(), cancelled when it goes without (an error on the way).
class BlobHandle {
public:
    ~BlobHandle()
    {
        if (h) {
            Status st;
            isc_cancel_blob(&st, &h);
        }
    }
    void close()
    {
        Status st;
        isc_close_blob(&st, &h);
        db::fb::check(st);
        h = 0;
    }
    isc_blob_handle h = 0;
};

// The whole blob id in transaction tr. Raises EIBClientError when tr is not active, EIBInterBaseError with
// the server's text.
QByteArray readBlob(TIBDatabase* db, TIBTransaction* tr, ISC_QUAD id);
// A new blob in transaction tr holding data; returns its id.
ISC_QUAD writeBlob(TIBDatabase* db, TIBTransaction* tr, const QByteArray& data);

} // namespace db::fb
