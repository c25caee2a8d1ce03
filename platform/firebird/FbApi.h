#pragma once
// Internal to the Firebird client layer: status vectors, parameter blocks and name look-ups over the client
// library's C interface (ibase.h). Only the layer itself, its tests and tools include this header.
//
// The driver uses the C interface rather than the object interface of firebird/Interface.h: one API
// covers attachments, statements (XSQLDA buffers that rows are fetched into directly), blobs and the
// services manager alike, the parameter blocks are the very option lists the program's settings name
// ("read_committed", "lc_ctype=WIN1254"), and there are no reference-counted interfaces and status
// wrappers to thread through our own exceptions.

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <ibase.h>
#include <utility>

class TIBDatabase;
class TIBTransaction;

namespace db::fb {

// The client library's handles of a connection and of a transaction.
isc_db_handle* dbHandle(TIBDatabase* db);
isc_tr_handle* trHandle(TIBTransaction* tr);

// One status vector per call. Taking its address (as the argument of a call) also clears errno: the
// engine opens its shared files (lock table, monitoring) in a loop that retries while errno reads EINTR
// without looking at the result, so a thread whose errno an earlier interrupted call left at EINTR
// (a signal that woke the event loop) would spin there for ever on its next attach or detach.
struct Status {
    ISC_STATUS_ARRAY v{};
    // lets calls read like the C API: isc_x(&st ...)
    ISC_STATUS* operator&()
    {
        errno = 0;
        return v;
    }
    ISC_STATUS* data() { return v; }
    bool failed() const { return v[0] == 1 && v[1] != 0; }
};

// The status vector's texts (fb_interpret), one per line, joined with CR LF.
QString statusText(const ISC_STATUS* status);
// Raises EIBInterBaseError with the vector's texts, SQL code and first error code.
[[noreturn]] void raiseStatus(const ISC_STATUS* status);
// Whether the vector names the error Code (an isc_... number) anywhere, not only first.
bool statusHolds(const ISC_STATUS* status, ISC_STATUS code);
// Raises when the vector holds an error.
inline void check(const Status& st)
{
    if (st.failed())
        raiseStatus(st.v);
}

// A parameter block (DPB, TPB, SPB, BPB) built byte by byte.
class ParamBlock {
public:
    void addByte(int tag) { FBytes.append(char(tag)); }
    // tag, one length byte, bytes (DPB and service-attach items).
    void addString(int tag, const QByteArray& value);
    // tag, two length bytes (little endian), bytes (service-start items).
    void addString2(int tag, const QByteArray& value);
    // tag, one length byte 4, four bytes little endian (DPB numbers).
    void addInt(int tag, int value);
    // tag, four bytes little endian without a length (service-start numbers).
    void addInt4(int tag, quint32 value);
    const char* data() const { return FBytes.constData(); }
    short size() const { return short(FBytes.size()); }
    const QByteArray& bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};

// A "name=value" parameter line: the name trimmed, in lower case and without prefix (e.g. "isc_dpb_");
// the value trimmed (empty without "=").
std::pair<QString, QString> splitParam(const QString& line, const QString& prefix);
// The value as a whole number; raises EIBClientError naming the parameter when it is none.
int paramNumber(const QString& name, const QString& value);

// The local file name as the engine expects it (UTF-8 bytes on this platform).
QByteArray encodePath(const QString& path);
// A little-endian integer of 1 to 8 bytes, as the info calls return them.
qint64 readInt(const char* p, int length);
// The client library's own version text (isc_get_client_version), e.g. "LI-V3.0.11.33703 Firebird 3.0".
QString clientVersion();

} // namespace db::fb
