#include "FbApi.h"

#include "IBDatabase.h"
#include "IBError.h"

#include "Encoding.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace db::fb {
namespace {

// The engine's texts are ASCII apart from names and paths: UTF-8 when they are valid UTF-8, else the
// connection's Windows-1254.
QString decodeMessage(const char* text)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(QByteArrayView(text));
    return utf8.hasError() ? rtl::fromCp1254(QByteArrayView(text)) : s;
}

} // namespace

isc_db_handle* dbHandle(TIBDatabase* db)
{
    return static_cast<isc_db_handle*>(db->Handle());
}

isc_tr_handle* trHandle(TIBTransaction* tr)
{
    return static_cast<isc_tr_handle*>(tr->Handle());
}

QString statusText(const ISC_STATUS* status)
{
    QStringList lines;
    const ISC_STATUS* p = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        lines << decodeMessage(buffer);
    return lines.join(QStringLiteral("\r\n"));
}

bool statusHolds(const ISC_STATUS* status, ISC_STATUS code)
{
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_gds && *p == code)
            return true;
        p += kind == isc_arg_cstring ? 2 : 1; // a counted string takes its length and its address
    }
    return false;
}

void raiseStatus(const ISC_STATUS* status)
{
    const int sqlCode = int(isc_sqlcode(status));
    throw EIBInterBaseError(statusText(status), sqlCode, qint64(status[1]));
}

void ParamBlock::addString(int tag, const QByteArray& value)
{
    const QByteArray v = value.left(255);
    FBytes.append(char(tag));
    FBytes.append(char(v.size()));
    FBytes.append(v);
}

void ParamBlock::addString2(int tag, const QByteArray& value)
{
    const QByteArray v = value.left(65535);
    FBytes.append(char(tag));
    FBytes.append(char(v.size() & 0xFF));
    FBytes.append(char((v.size() >> 8) & 0xFF));
    FBytes.append(v);
}

void ParamBlock::addInt(int tag, int value)
{
    FBytes.append(char(tag));
    FBytes.append(char(4));
    for (int i = 0; i < 4; ++i)
        FBytes.append(char((quint32(value) >> (8 * i)) & 0xFF));
}

void ParamBlock::addInt4(int tag, quint32 value)
{
    FBytes.append(char(tag));
    for (int i = 0; i < 4; ++i)
        FBytes.append(char((value >> (8 * i)) & 0xFF));
}

std::pair<QString, QString> splitParam(const QString& line, const QString& prefix)
{
    const qsizetype eq = line.indexOf(u'=');
    QString name = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
    if (name.startsWith(prefix))
        name = name.mid(prefix.size());
    return {name, eq < 0 ? QString() : line.mid(eq + 1).trimmed()};
}

int paramNumber(const QString& name, const QString& value)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok)
        throw EIBClientError(QStringLiteral("Invalid value \"%1\" for the parameter %2").arg(value, name));
    return n;
}

QByteArray encodePath(const QString& path)
{
    return QFile::encodeName(path);
}

qint64 readInt(const char* p, int length)
{
    return qint64(isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(p), short(length)));
}

QString clientVersion()
{
    char buffer[256] = {};
    isc_get_client_version(buffer);
    return QString::fromLatin1(buffer);
}

} // namespace db::fb
