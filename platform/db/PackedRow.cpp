#include "PackedRow.h"

#include "Bcd.h"
#include "Encoding.h"

#include <QDateTime>
#include <QTime>
#include <cstring>
#include <limits>

namespace db {
namespace {

// One byte before every value.
enum Tag : unsigned char {
    TagNull,
    TagInt8, // int, stored in 1, 2 or 4 bytes
    TagInt16,
    TagInt32,
    TagLong8, // qlonglong, stored in 1, 2, 4 or 8 bytes
    TagLong16,
    TagLong32,
    TagLong64,
    TagDouble,
    TagFalse,
    TagTrue,
    TagBcd,      // scale byte, then the unscaled value as a zigzag length
    TagDate,     // Julian day (4 bytes)
    TagTime,     // milliseconds (4 bytes)
    TagDateTime, // Julian day, milliseconds
    TagCp1254,   // length, bytes
    TagUtf8,     // length, bytes
    TagUtf16,    // length in code units, 2 bytes each
    TagNullText, // a null QString
    TagBytes,    // length, bytes
};

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kOwnBlock = kBlockSize / 4; // rows at least this long get a block of their own

template <typename T>
T readAs(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::size_t readLength(const char*& p)
{
    std::size_t value = 0;
    int shift = 0;
    for (;;) {
        const auto b = static_cast<unsigned char>(*p++);
        value |= std::size_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            return value;
        shift += 7;
    }
}

// Moves p past one value.
void skipValue(const char*& p)
{
    const auto tag = static_cast<unsigned char>(*p++);
    switch (tag) {
    case TagInt8:
    case TagLong8: p += 1; return;
    case TagInt16:
    case TagLong16: p += 2; return;
    case TagInt32:
    case TagLong32:
    case TagDate:
    case TagTime: p += 4; return;
    case TagLong64:
    case TagDouble:
    case TagDateTime: p += 8; return;
    case TagBcd:
        p += 1;
        readLength(p);
        return;
    case TagCp1254:
    case TagUtf8:
    case TagBytes: {
        const std::size_t n = readLength(p);
        p += n;
        return;
    }
    case TagUtf16: {
        const std::size_t n = readLength(p);
        p += 2 * n;
        return;
    }
    default: return; // no payload
    }
}

QVariant readValue(const char* p)
{
    const auto tag = static_cast<unsigned char>(*p++);
    switch (tag) {
    case TagInt8: return int(readAs<qint8>(p));
    case TagInt16: return int(readAs<qint16>(p));
    case TagInt32: return int(readAs<qint32>(p));
    case TagLong8: return qlonglong(readAs<qint8>(p));
    case TagLong16: return qlonglong(readAs<qint16>(p));
    case TagLong32: return qlonglong(readAs<qint32>(p));
    case TagLong64: return qlonglong(readAs<qint64>(p));
    case TagDouble: return readAs<double>(p);
    case TagFalse: return false;
    case TagTrue: return true;
    case TagBcd: {
        const int scale = static_cast<unsigned char>(*p++);
        const std::size_t zigzag = readLength(p);
        const qint64 unscaled = qint64(zigzag >> 1) ^ -qint64(zigzag & 1);
        return QVariant::fromValue(TBcd{unscaled, scale});
    }
    case TagDate: return QDate::fromJulianDay(readAs<qint32>(p));
    case TagTime: return QTime::fromMSecsSinceStartOfDay(readAs<qint32>(p));
    case TagDateTime:
        return QDateTime(QDate::fromJulianDay(readAs<qint32>(p)), QTime::fromMSecsSinceStartOfDay(readAs<qint32>(p + 4)));
    case TagCp1254: {
        const std::size_t n = readLength(p);
        return rtl::fromCp1254(QByteArrayView(p, qsizetype(n)));
    }
    case TagUtf8: {
        const std::size_t n = readLength(p);
        return QString::fromUtf8(p, qsizetype(n));
    }
    case TagUtf16: {
        const std::size_t n = readLength(p);
        QString s(qsizetype(n), Qt::Uninitialized);
        std::memcpy(s.data(), p, 2 * n);
        return s;
    }
    case TagNullText: return QString();
    case TagBytes: {
        const std::size_t n = readLength(p);
        return QByteArray(p, qsizetype(n));
    }
    default: return {};
    }
}

bool fitsInt32(qint64 v)
{
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

} // namespace

void PackedRowWriter::addRaw(const void* Data, std::size_t Size)
{
    const char* p = static_cast<const char*>(Data);
    FBytes.insert(FBytes.end(), p, p + Size);
}

void PackedRowWriter::addLength(std::size_t Length)
{
    while (Length >= 0x80) {
        FBytes.push_back(char((Length & 0x7F) | 0x80));
        Length >>= 7;
    }
    FBytes.push_back(char(Length));
}

void PackedRowWriter::addSigned(bool Large, qint64 Value)
{
    const unsigned char base = Large ? TagLong8 : TagInt8;
    if (Value >= std::numeric_limits<qint8>::min() && Value <= std::numeric_limits<qint8>::max()) {
        addTag(base);
        const auto v = qint8(Value);
        addRaw(&v, 1);
    } else if (Value >= std::numeric_limits<qint16>::min() && Value <= std::numeric_limits<qint16>::max()) {
        addTag(base + 1);
        const auto v = qint16(Value);
        addRaw(&v, 2);
    } else if (fitsInt32(Value)) {
        addTag(base + 2);
        const auto v = qint32(Value);
        addRaw(&v, 4);
    } else {
        addTag(TagLong64);
        addRaw(&Value, 8);
    }
}

void PackedRowWriter::addNull()
{
    addTag(TagNull);
}

void PackedRowWriter::addInt(int Value)
{
    addSigned(false, Value);
}

void PackedRowWriter::addLargeInt(qint64 Value)
{
    addSigned(true, Value);
}

void PackedRowWriter::addDouble(double Value)
{
    addTag(TagDouble);
    addRaw(&Value, sizeof Value);
}

void PackedRowWriter::addBool(bool Value)
{
    addTag(Value ? TagTrue : TagFalse);
}

void PackedRowWriter::addBcd(qint64 Unscaled, int Scale)
{
    addTag(TagBcd);
    FBytes.push_back(char(static_cast<unsigned char>(Scale)));
    addLength((quint64(Unscaled) << 1) ^ quint64(Unscaled >> 63));
}

void PackedRowWriter::addDate(qint64 JulianDay)
{
    addTag(TagDate);
    const auto d = qint32(JulianDay);
    addRaw(&d, 4);
}

void PackedRowWriter::addTime(int Milliseconds)
{
    addTag(TagTime);
    const auto t = qint32(Milliseconds);
    addRaw(&t, 4);
}

void PackedRowWriter::addDateTime(qint64 JulianDay, int Milliseconds)
{
    addTag(TagDateTime);
    const qint32 v[2] = {qint32(JulianDay), qint32(Milliseconds)};
    addRaw(v, sizeof v);
}

void PackedRowWriter::addCp1254Text(QByteArrayView Bytes)
{
    addTag(TagCp1254);
    addLength(std::size_t(Bytes.size()));
    addRaw(Bytes.data(), std::size_t(Bytes.size()));
}

void PackedRowWriter::addUtf8Text(QByteArrayView Bytes)
{
    addTag(TagUtf8);
    addLength(std::size_t(Bytes.size()));
    addRaw(Bytes.data(), std::size_t(Bytes.size()));
}

void PackedRowWriter::addText(QStringView Text, bool IsNull)
{
    if (IsNull) {
        addTag(TagNullText);
        return;
    }
    if (rtl::isCp1254(Text)) {
        const QByteArray bytes = rtl::toCp1254(Text);
        addCp1254Text(bytes);
        return;
    }
    addTag(TagUtf16);
    addLength(std::size_t(Text.size()));
    addRaw(Text.utf16(), 2 * std::size_t(Text.size()));
}

void PackedRowWriter::addBytes(QByteArrayView Bytes)
{
    addTag(TagBytes);
    addLength(std::size_t(Bytes.size()));
    addRaw(Bytes.data(), std::size_t(Bytes.size()));
}

bool PackedRowWriter::addValue(const QVariant& Value)
{
    if (!Value.isValid()) {
        addNull();
        return true;
    }
    switch (Value.typeId()) {
    case QMetaType::Int: addInt(Value.toInt()); return true;
    case QMetaType::LongLong: addLargeInt(Value.toLongLong()); return true;
    case QMetaType::Double: addDouble(Value.toDouble()); return true;
    case QMetaType::Bool: addBool(Value.toBool()); return true;
    case QMetaType::QString: {
        const QString s = Value.toString();
        addText(s, s.isNull());
        return true;
    }
    case QMetaType::QByteArray: addBytes(Value.toByteArray()); return true;
    case QMetaType::QDate: {
        const QDate d = Value.toDate();
        if (!d.isValid() || !fitsInt32(d.toJulianDay()))
            return false;
        addDate(d.toJulianDay());
        return true;
    }
    case QMetaType::QTime: {
        const QTime t = Value.toTime();
        if (!t.isValid())
            return false;
        addTime(t.msecsSinceStartOfDay());
        return true;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = Value.toDateTime();
        if (!dt.isValid() || dt.timeSpec() != Qt::LocalTime || !fitsInt32(dt.date().toJulianDay()))
            return false;
        addDateTime(dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay());
        return true;
    }
    default: break;
    }
    if (Value.metaType() == QMetaType::fromType<TBcd>()) {
        const TBcd b = Value.value<TBcd>();
        if (b.Scale < 0 || b.Scale > 255)
            return false;
        addBcd(b.Unscaled, b.Scale);
        return true;
    }
    return false;
}

QVariant unpackValue(const char* Row, int Index)
{
    const char* p = Row;
    for (int i = 0; i < Index; ++i)
        skipValue(p);
    return readValue(p);
}

void unpackRow(const char* Row, int Count, QList<QVariant>& Values)
{
    Values.resize(Count);
    const char* p = Row;
    for (int i = 0; i < Count; ++i) {
        Values[i] = readValue(p);
        skipValue(p);
    }
}

const char* PackedRowArena::store(const char* Data, std::size_t Size)
{
    if (Size >= kOwnBlock) { // the current block stays current for the small rows that follow
        FBlocks.push_back(std::make_unique_for_overwrite<char[]>(Size));
        FCapacity += Size;
        std::memcpy(FBlocks.back().get(), Data, Size);
        return FBlocks.back().get();
    }
    if (Size > FLeft) {
        FBlocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        FCapacity += kBlockSize;
        FNext = FBlocks.back().get();
        FLeft = kBlockSize;
    }
    char* out = FNext;
    std::memcpy(out, Data, Size);
    FNext += Size;
    FLeft -= Size;
    return out;
}

void PackedRowArena::clear()
{
    FBlocks.clear();
    FNext = nullptr;
    FLeft = 0;
    FCapacity = 0;
}

} // namespace db
