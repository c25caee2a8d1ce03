#include "IBRestoreChannel.h"

namespace db::restore {

namespace {

constexpr int kFields = 8;

} // namespace

QByteArray EncodeRequest(const Request& Value)
{
    const QString fields[kFields] = {Value.BackupFile,           Value.DatabaseName,
                                     Value.UserName,             Value.Password,
                                     QString::number(Value.Options), QString::number(Value.PageSize),
                                     QString::number(Value.PageBuffers), Value.Verbose ? QStringLiteral("1") : QStringLiteral("0")};
    QByteArray bytes;
    for (const QString& field : fields)
        bytes += field.toUtf8() + '\0';
    return bytes;
}

bool DecodeRequest(const QByteArray& Bytes, Request& Value)
{
    if (!Bytes.endsWith('\0'))
        return false;
    const QList<QByteArray> fields = Bytes.chopped(1).split('\0');
    if (fields.size() != kFields)
        return false;
    bool ok[4] = {};
    Value.BackupFile = QString::fromUtf8(fields[0]);
    Value.DatabaseName = QString::fromUtf8(fields[1]);
    Value.UserName = QString::fromUtf8(fields[2]);
    Value.Password = QString::fromUtf8(fields[3]);
    Value.Options = fields[4].toInt(&ok[0]);
    Value.PageSize = fields[5].toInt(&ok[1]);
    Value.PageBuffers = fields[6].toInt(&ok[2]);
    Value.Verbose = fields[7] == "1";
    ok[3] = fields[7] == "1" || fields[7] == "0";
    return ok[0] && ok[1] && ok[2] && ok[3];
}

QByteArray EncodeRecord(char Kind, const QString& Text)
{
    const QByteArray payload = Text.toUtf8();
    return Kind + QByteArray::number(payload.size()) + ':' + payload;
}

bool RecordReader::Next(char& Kind, QString& Text)
{
    const qsizetype colon = FBuffer.indexOf(':');
    if (FBuffer.isEmpty() || (colon < 0 && FBuffer.size() <= 12))
        return false;
    bool ok = colon > 1;
    const qint64 length = ok ? FBuffer.mid(1, colon - 1).toLongLong(&ok) : -1;
    if (!ok || length < 0) {
        Kind = '?';
        Text = QString::fromUtf8(FBuffer);
        FBuffer.clear();
        return true;
    }
    if (FBuffer.size() < colon + 1 + length)
        return false;
    Kind = FBuffer.at(0);
    Text = QString::fromUtf8(FBuffer.mid(colon + 1, length));
    FBuffer.remove(0, colon + 1 + length);
    return true;
}

} // namespace db::restore
