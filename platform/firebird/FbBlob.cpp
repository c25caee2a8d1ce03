#include "FbBlob.h"

#include "IBDatabase.h"
#include "IBError.h"

#include <algorithm>

namespace db::fb {

QByteArray readBlob(TIBDatabase* db, TIBTransaction* tr, ISC_QUAD id)
{
    if (!tr || !tr->Active())
        throw EIBClientError(QStringLiteral("Transaction is not active"));
    BlobHandle blob;
    Status st;
    isc_open_blob2(&st, dbHandle(db), trHandle(tr), &blob.h, &id, 0, nullptr);
    check(st);
    QByteArray data;
    char segment[32768];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(&st, &blob.h, &got, sizeof segment, segment);
        if (rc == isc_segstr_eof)
            break;
        if (rc != 0 && rc != isc_segment)
            check(st);
        data.append(segment, got);
    }
    blob.close();
    return data;
}

ISC_QUAD writeBlob(TIBDatabase* db, TIBTransaction* tr, const QByteArray& data)
{
    BlobHandle blob;
    ISC_QUAD id{};
    Status st;
    isc_create_blob2(&st, dbHandle(db), trHandle(tr), &blob.h, &id, 0, nullptr);
    check(st);
    constexpr qsizetype kSegment = 32768;
    for (qsizetype pos = 0; pos < data.size(); pos += kSegment) {
        const qsizetype n = std::min(kSegment, data.size() - pos);
        isc_put_segment(&st, &blob.h, static_cast<unsigned short>(n), data.constData() + pos);
        check(st);
    }
    blob.close();
    return id;
}

} // namespace db::fb
