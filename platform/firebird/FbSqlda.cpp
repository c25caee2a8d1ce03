#include "FbSqlda.h"

#include "DBTypes.h"
#include "FbBlob.h"
#include "IBDatabase.h"
#include "IBError.h"
#include "SysUtils.h"
#include "ValueConvert.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace db::fb {
namespace {

// ISC_DATE counts days from 1858-11-17, whose Julian day number is 2400001.
constexpr qint64 kIscDateJulianOffset = 2400001;
constexpr int kTimeUnitsPerMs = 10; // ISC_TIME counts 1/10000 s
constexpr int kMaxTextParam = 32765;

qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

FbType columnType(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_SHORT: return v.sqlscale ? FbType::Numeric : FbType::SmallInt;
    case SQL_LONG: return v.sqlscale ? FbType::Numeric : FbType::Integer;
    case SQL_INT64: return v.sqlscale ? FbType::Numeric : FbType::BigInt;
    case SQL_FLOAT: return FbType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FbType::Double;
    case SQL_TEXT: return FbType::Char;
    case SQL_VARYING: return FbType::VarChar;
    case SQL_BLOB: return v.sqlsubtype == isc_blob_text ? FbType::TextBlob : FbType::BinaryBlob;
    case SQL_TYPE_DATE: return FbType::Date;
    case SQL_TYPE_TIME: return FbType::Time;
    case SQL_TIMESTAMP: return FbType::Timestamp;
    case SQL_BOOLEAN: return FbType::Boolean;
    default: return FbType::Unknown;
    }
}

QDate decodeDate(ISC_DATE d)
{
    return QDate::fromJulianDay(qint64(d) + kIscDateJulianOffset);
}

QTime decodeTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(int(t / kTimeUnitsPerMs));
}

template <typename T>
T readAs(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
QByteArray bytesOf(const T& v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
}

bool isText(int sqltype)
{
    return sqltype == SQL_TEXT || sqltype == SQL_VARYING;
}

bool isExactNumber(int sqltype)
{
    return sqltype == SQL_SHORT || sqltype == SQL_LONG || sqltype == SQL_INT64;
}

bool isBcd(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<TBcd>();
}

bool isInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

TDateTime timeToDateTime(const QTime& t)
{
    return double(t.msecsSinceStartOfDay()) / MSecsPerDay;
}

// Digits after the decimal point of a plain decimal text ("-1234.5"), at most 18.
int fractionDigits(const QString& s)
{
    const qsizetype point = s.indexOf(u'.');
    return point < 0 ? 0 : int(std::min<qsizetype>(s.size() - point - 1, 18));
}

// Character set ids (RDB$CHARACTER_SETS).
constexpr int kCharSetNone = 0;
constexpr int kCharSetOctets = 1;
constexpr int kCharSetUnicodeFss = 3;
constexpr int kCharSetUtf8 = 4;
constexpr int kCharSetWin1254 = 55;

// NONE and OCTETS hold bytes: the engine describes their columns in their own set on every connection and
// converts nothing into or out of them.
bool holdsBytes(int charset)
{
    return charset == kCharSetNone || charset == kCharSetOctets;
}

// The most bytes a character of the Firebird character set Id takes (its number in RDB$CHARACTER_SETS).
int bytesPerCharacter(int id)
{
    switch (id) {
    case kCharSetUnicodeFss: return 3;
    case kCharSetUtf8: case 69: return 4;               // UTF8, GB18030
    case 5: case 6: case 44: case 56: case 57: case 67: case 68: return 2; // the double-byte East Asian sets
    default: return 1;                                  // NONE, OCTETS, ASCII and the single-byte sets
    }
}

// Whether text described in Charset reaches the client as UTF-8: all text of a UTF8 connection, and on another
// connection (which carries Windows-1254) a Unicode column, which a NONE connection describes in its own set.
bool utf8Bytes(int charset, const TIBDatabase* db)
{
    return db->Utf8Text() || charset == kCharSetUtf8 || charset == kCharSetUnicodeFss;
}

QString decodeText(QByteArrayView bytes, int charset, const TIBDatabase* db)
{
    return utf8Bytes(charset, db) ? QString::fromUtf8(bytes) : db->DecodeText(bytes);
}

// The first Characters characters of UTF-8 bytes: a CHAR column's value comes padded to its bytes (a CHAR(10) of
// UTF8 to 40), and keeps as many characters as the column holds.
QByteArrayView utf8Characters(QByteArrayView bytes, int characters)
{
    int count = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if ((uchar(bytes[i]) & 0xC0) != 0x80 && count++ == characters)
            return bytes.first(i);
    return bytes;
}

// A CHAR value's bytes, cut to the characters of its column (see utf8Characters).
QByteArrayView charValue(const XSQLVAR& v, const char* p, const TIBDatabase* db)
{
    const int charset = v.sqlsubtype & 0xFF;
    const QByteArrayView bytes(p, v.sqllen);
    return utf8Bytes(charset, db) ? utf8Characters(bytes, v.sqllen / bytesPerCharacter(charset)) : bytes;
}

// The character set a text parameter described in Charset is sent in. The connection's codec gives the bytes:
// on a connection that carries Windows-1254 a column of characters in another set (a UTF8 one as a NONE
// connection describes it) gets WIN1254, and the engine converts the text into the column's set.
int sentCharset(int charset, const TIBDatabase* db)
{
    return db->Utf8Text() || holdsBytes(charset) ? charset : kCharSetWin1254;
}

int codePoints(QStringView text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return n;
}

[[noreturn]] void refuse(const QString& Place, const QString& Why)
{
    throw EIBClientError(Place + u' ' + Why);
}

// A number text bound for an exact or floating target, read as the field of such a column reads it: a blank
// text is NULL; SMALLINT, INTEGER and BIGINT take what TIntegerField and TLargeintField take (whole numbers,
// within the column's range), NUMERIC and DECIMAL what TBCDField takes at the column's scale (the format
// settings' separators, thousands too), FLOAT and DOUBLE PRECISION what TFloatField takes.
QVariant numberValue(const QString& text, const XSQLVAR& var, const QString& place)
{
    if (Trim(text).isEmpty())
        return QVariant();
    const int target = var.sqltype & ~1;
    if (target == SQL_FLOAT || target == SQL_DOUBLE || target == SQL_D_FLOAT) {
        double d = 0;
        if (!db::tryToDouble(text, d))
            refuse(place, QStringLiteral("\"%1\" bir sayı değil.").arg(text));
        return d;
    }
    if (var.sqlscale < 0) {
        TBcd b;
        if (!db::tryToBcd(text, -var.sqlscale, b))
            refuse(place, QStringLiteral("\"%1\" bir sayı değil.").arg(text));
        return QVariant::fromValue(b);
    }
    qint64 v = 0;
    if (!db::tryToInt64(text, v))
        refuse(place, QStringLiteral("\"%1\" bir tam sayı değil.").arg(text));
    const qint64 least = target == SQL_SHORT ? std::numeric_limits<qint16>::min()
                         : target == SQL_LONG ? std::numeric_limits<qint32>::min()
                                              : std::numeric_limits<qint64>::min();
    const qint64 most = target == SQL_SHORT ? std::numeric_limits<qint16>::max()
                        : target == SQL_LONG ? std::numeric_limits<qint32>::max()
                                             : std::numeric_limits<qint64>::max();
    if (v < least || v > most)
        refuse(place, QStringLiteral("%1 değeri %2 ile %3 arasında olmalı.").arg(v).arg(least).arg(most));
    return v;
}

void setText(XSQLVAR& var, QByteArray& storage, const QByteArray& bytes, int charset)
{
    if (bytes.size() > kMaxTextParam)
        throw EIBClientError(QStringLiteral("A text parameter is longer than %1 bytes").arg(kMaxTextParam));
    storage = bytes;
    var.sqltype = SQL_TEXT | 1;
    var.sqllen = short(bytes.size());
    var.sqlsubtype = short(charset);
    var.sqlscale = 0;
}

template <typename T>
void setNative(XSQLVAR& var, QByteArray& storage, int sqltype, T value, int scale = 0)
{
    storage = bytesOf(value);
    var.sqltype = short(sqltype | 1);
    var.sqllen = short(sizeof(T));
    var.sqlscale = short(scale);
    var.sqlsubtype = 0;
}

void setTimestamp(XSQLVAR& var, QByteArray& storage, const QDateTime& value)
{
    const QDateTime local = value.toLocalTime();
    ISC_TIMESTAMP ts{ISC_DATE(local.date().toJulianDay() - kIscDateJulianOffset),
                     ISC_TIME(local.time().msecsSinceStartOfDay()) * kTimeUnitsPerMs};
    setNative(var, storage, SQL_TIMESTAMP, ts);
}

} // namespace

QVariant checkedValue(const XSQLVAR& var, const QVariant& value, TIBDatabase* db, const QString& place)
{
    const int target = var.sqltype & ~1;
    const bool text = value.typeId() == QMetaType::QString;
    if (text) {
        if (const QString lacking = db->UnstorableCharacter(value.toString()); !lacking.isEmpty())
            refuse(place, UnstorableCharacterText(lacking));
        if (isExactNumber(target) || target == SQL_FLOAT || target == SQL_DOUBLE || target == SQL_D_FLOAT)
            return numberValue(value.toString(), var, place);
        // On a connection that carries Windows-1254 the engine makes the bytes it leaves undefined NUL in a
        // column of characters, whatever its set: only NONE and OCTETS keep them.
        const int charset = isText(target)                                          ? var.sqlsubtype & 0xFF
                            : target == SQL_BLOB && var.sqlsubtype == isc_blob_text ? var.sqlscale
                                                                                    : kCharSetOctets;
        if (!db->Utf8Text() && !holdsBytes(charset))
            if (const QString undefined = rtl::firstNonCp1254(value.toString(), true); !undefined.isEmpty())
                refuse(place, UnstorableCharacterText(undefined));
    }
    if (isText(target) && (text || value.typeId() == QMetaType::QByteArray)) {
        const QByteArray bytes = text ? db->EncodeText(value.toString()) : value.toByteArray();
        if (const QString tooLong = textLengthRefusal(bytes, var.sqlsubtype & 0xFF, var.sqllen, db); !tooLong.isEmpty())
            refuse(place, tooLong);
    }
    return value;
}

void bindValue(XSQLVAR& var, QByteArray& storage, short& null, const QVariant& value, TIBDatabase* db, TIBTransaction* tr)
{
    const int target = var.sqltype & ~1;
    null = 0;
    if (value.isNull()) {
        null = -1;
        storage = QByteArray(std::max<int>(var.sqllen, 1) + 2, '\0');
        var.sqltype = short(target | 1);
        return;
    }
    if (target == SQL_BLOB) {
        // The sub-type stays as described, and a text blob's character set is the one its bytes are in: the
        // engine converts text blobs from it into the column's.
        const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                                          : db->EncodeText(variantToString(value));
        storage = bytesOf(writeBlob(db, tr, bytes));
        var.sqltype = SQL_BLOB | 1;
        if (var.sqlsubtype == isc_blob_text && value.typeId() != QMetaType::QByteArray)
            var.sqlscale = short(sentCharset(var.sqlscale, db));
        return;
    }
    const int textCharset = isText(target) ? sentCharset(var.sqlsubtype & 0xFF, db) : 0;
    switch (value.typeId()) {
    case QMetaType::QString: setText(var, storage, db->EncodeText(value.toString()), textCharset); return;
    case QMetaType::QByteArray:
        setText(var, storage, value.toByteArray(), isText(target) ? var.sqlsubtype & 0xFF : kCharSetOctets);
        return;
    case QMetaType::Bool:
        if (target == SQL_BOOLEAN)
            setNative(var, storage, SQL_BOOLEAN, FB_BOOLEAN(value.toBool() ? FB_TRUE : FB_FALSE));
        else
            setNative(var, storage, SQL_LONG, ISC_LONG(value.toBool() ? 1 : 0));
        return;
    case QMetaType::Double:
    case QMetaType::Float: setNative(var, storage, SQL_DOUBLE, value.toDouble()); return;
    case QMetaType::QDate:
        setNative(var, storage, SQL_TYPE_DATE, ISC_DATE(value.toDate().toJulianDay() - kIscDateJulianOffset));
        return;
    case QMetaType::QTime:
        setNative(var, storage, SQL_TYPE_TIME, ISC_TIME(value.toTime().msecsSinceStartOfDay()) * kTimeUnitsPerMs);
        return;
    case QMetaType::QDateTime: setTimestamp(var, storage, value.toDateTime()); return;
    default: break;
    }
    if (isInteger(value)) {
        if (target == SQL_BOOLEAN)
            setNative(var, storage, SQL_BOOLEAN, FB_BOOLEAN(value.toLongLong() ? FB_TRUE : FB_FALSE));
        else
            setNative(var, storage, SQL_INT64, ISC_INT64(value.toLongLong()));
        return;
    }
    if (isBcd(value)) {
        const TBcd b = value.value<TBcd>();
        setNative(var, storage, SQL_INT64, ISC_INT64(b.Unscaled), -b.Scale);
        return;
    }
    setText(var, storage, db->EncodeText(variantToString(value)), textCharset);
}

FbColumn describeColumn(const XSQLVAR& v, TIBDatabase* db)
{
    const int type = v.sqltype & ~1;
    FbColumn c;
    c.Name = db->DecodeText(QByteArrayView(v.sqlname, std::max<short>(v.sqlname_length, 0)));
    c.Alias = db->DecodeText(QByteArrayView(v.aliasname, std::max<short>(v.aliasname_length, 0)));
    c.Relation = db->DecodeText(QByteArrayView(v.relname, std::max<short>(v.relname_length, 0)));
    c.Owner = db->DecodeText(QByteArrayView(v.ownname, std::max<short>(v.ownname_length, 0)));
    c.Type = columnType(v);
    c.SqlType = type;
    c.SubType = v.sqlsubtype;
    c.Scale = c.Type == FbType::Numeric ? -v.sqlscale : 0;
    c.Length = v.sqllen;
    c.Nullable = (v.sqltype & 1) != 0;
    if (isText(type)) {
        c.CharSet = v.sqlsubtype & 0xFF;
        // Described in its own set when that holds bytes (NONE, OCTETS) or the connection's is NONE, else in
        // the connection's: the set it is described in tells its bytes per character.
        c.Size = v.sqllen / bytesPerCharacter(c.CharSet);
    } else if (c.Type == FbType::TextBlob) {
        c.CharSet = v.sqlscale;
    }
    return c;
}

void allocateRow(Sqlda& out, std::vector<char>& buffer, std::vector<short>& nulls)
{
    const int n = out.count();
    std::vector<size_t> offsets(n);
    size_t total = 0;
    for (int i = 0; i < n; ++i) {
        const XSQLVAR& v = out.var(i);
        offsets[i] = total;
        total += (size_t(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0) + 7) & ~size_t(7);
    }
    buffer.assign(std::max<size_t>(total, 1), 0);
    nulls.assign(std::max(n, 1), 0);
    for (int i = 0; i < n; ++i) {
        out.var(i).sqldata = buffer.data() + offsets[i];
        out.var(i).sqlind = &nulls[i];
    }
}

QVariant readColumn(const XSQLVAR& v, TIBDatabase* db, TIBTransaction* tr)
{
    if ((v.sqltype & 1) && *v.sqlind < 0)
        return {};
    const char* p = v.sqldata;
    const int scale = -v.sqlscale;
    switch (v.sqltype & ~1) {
    case SQL_SHORT: {
        const short x = readAs<short>(p);
        return scale ? QVariant::fromValue(TBcd{x, scale}) : QVariant(int(x));
    }
    case SQL_LONG: {
        const ISC_LONG x = readAs<ISC_LONG>(p);
        return scale ? QVariant::fromValue(TBcd{x, scale}) : QVariant(int(x));
    }
    case SQL_INT64: {
        const ISC_INT64 x = readAs<ISC_INT64>(p);
        return scale ? QVariant::fromValue(TBcd{x, scale}) : QVariant(qint64(x));
    }
    case SQL_FLOAT: return double(readAs<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return readAs<double>(p);
    case SQL_TEXT:
        if ((v.sqlsubtype & 0xFF) == kCharSetOctets)
            return QByteArray(p, v.sqllen);
        return decodeText(charValue(v, p, db), v.sqlsubtype & 0xFF, db);
    case SQL_VARYING: {
        const int len = readAs<unsigned short>(p);
        if ((v.sqlsubtype & 0xFF) == kCharSetOctets)
            return QByteArray(p + 2, len);
        return decodeText(QByteArrayView(p + 2, len), v.sqlsubtype & 0xFF, db);
    }
    case SQL_BLOB: {
        const QByteArray data = readBlob(db, tr, readAs<ISC_QUAD>(p));
        if (v.sqlsubtype == isc_blob_text)
            return decodeText(data, v.sqlscale, db);
        return data;
    }
    case SQL_TYPE_DATE: return decodeDate(readAs<ISC_DATE>(p));
    case SQL_TYPE_TIME: return decodeTime(readAs<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP ts = readAs<ISC_TIMESTAMP>(p);
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    case SQL_BOOLEAN: return readAs<FB_BOOLEAN>(p) != FB_FALSE;
    default: return {};
    }
}

void packColumn(const XSQLVAR& v, TIBDatabase* db, TIBTransaction* tr, PackedRowWriter& out)
{
    if ((v.sqltype & 1) && *v.sqlind < 0) {
        out.addNull();
        return;
    }
    const char* p = v.sqldata;
    const int scale = -v.sqlscale;
    auto text = [&](QByteArrayView bytes, int charset) {
        if (utf8Bytes(charset, db))
            out.addUtf8Text(bytes);
        else
            out.addCp1254Text(bytes);
    };
    switch (v.sqltype & ~1) {
    case SQL_SHORT: {
        const short x = readAs<short>(p);
        scale ? out.addBcd(x, scale) : out.addInt(x);
        return;
    }
    case SQL_LONG: {
        const ISC_LONG x = readAs<ISC_LONG>(p);
        scale ? out.addBcd(x, scale) : out.addInt(x);
        return;
    }
    case SQL_INT64: {
        const ISC_INT64 x = readAs<ISC_INT64>(p);
        scale ? out.addBcd(x, scale) : out.addLargeInt(x);
        return;
    }
    case SQL_FLOAT: out.addDouble(double(readAs<float>(p))); return;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: out.addDouble(readAs<double>(p)); return;
    case SQL_TEXT:
        if ((v.sqlsubtype & 0xFF) == kCharSetOctets)
            out.addBytes(QByteArrayView(p, v.sqllen));
        else
            text(charValue(v, p, db), v.sqlsubtype & 0xFF);
        return;
    case SQL_VARYING: {
        const int len = readAs<unsigned short>(p);
        if ((v.sqlsubtype & 0xFF) == kCharSetOctets)
            out.addBytes(QByteArrayView(p + 2, len));
        else
            text(QByteArrayView(p + 2, len), v.sqlsubtype & 0xFF);
        return;
    }
    case SQL_BLOB: {
        const QByteArray data = readBlob(db, tr, readAs<ISC_QUAD>(p));
        if (v.sqlsubtype == isc_blob_text)
            text(data, v.sqlscale);
        else
            out.addBytes(data);
        return;
    }
    case SQL_TYPE_DATE: out.addDate(qint64(readAs<ISC_DATE>(p)) + kIscDateJulianOffset); return;
    case SQL_TYPE_TIME: out.addTime(int(readAs<ISC_TIME>(p) / kTimeUnitsPerMs)); return;
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP ts = readAs<ISC_TIMESTAMP>(p);
        out.addDateTime(qint64(ts.timestamp_date) + kIscDateJulianOffset, int(ts.timestamp_time / kTimeUnitsPerMs));
        return;
    }
    case SQL_BOOLEAN: out.addBool(readAs<FB_BOOLEAN>(p) != FB_FALSE); return;
    default: out.addNull(); return;
    }
}

QString variantToString(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::QByteArray: return rtl::fromCp1254(v.toByteArray());
    case QMetaType::Double:
    case QMetaType::Float: return FloatToStr(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return DateToStr(QDateToDateTime(v.toDate()));
    case QMetaType::QTime: return TimeToStr(timeToDateTime(v.toTime()));
    case QMetaType::QDateTime: return DateTimeToStr(QDateTimeToDateTime(v.toDateTime()));
    default: break;
    }
    if (isBcd(v))
        return v.value<TBcd>().ToString();
    return v.toString();
}

double variantToDouble(const QVariant& v)
{
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::QString: return StrToFloat(v.toString());
    case QMetaType::QByteArray: return StrToFloat(rtl::fromCp1254(v.toByteArray()));
    case QMetaType::QDate: return QDateToDateTime(v.toDate());
    case QMetaType::QTime: return timeToDateTime(v.toTime());
    case QMetaType::QDateTime: return QDateTimeToDateTime(v.toDateTime());
    default: break;
    }
    if (isBcd(v))
        return v.value<TBcd>().ToDouble();
    return v.toDouble();
}

qint64 variantToInt64(const QVariant& v)
{
    if (v.isNull())
        return 0;
    if (isInteger(v) || v.typeId() == QMetaType::Bool)
        return v.toLongLong();
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return StrToInt64(variantToString(v));
    if (isBcd(v)) {
        const TBcd b = v.value<TBcd>();
        return b.Unscaled / pow10(b.Scale); // truncates toward zero
    }
    return Trunc(variantToDouble(v));
}

TBcd variantToBcd(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (isBcd(v))
        return v.value<TBcd>();
    if (isInteger(v) || v.typeId() == QMetaType::Bool)
        return TBcd{v.toLongLong(), 0};
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QString s = variantToString(v);
        if (auto b = TBcd::FromString(s, fractionDigits(s)))
            return *b;
        throw EConvertError(QStringLiteral("'%1' is not a valid BCD value").arg(s));
    }
    const double d = variantToDouble(v);
    const int intDigits = d == 0 ? 1 : int(std::floor(std::log10(std::fabs(d)))) + 1;
    return TBcd::FromDouble(d, std::clamp(15 - intDigits, 0, 18));
}

} // namespace db::fb

namespace db {

QString textLengthRefusal(QByteArrayView Bytes, int CharSet, int Length, const TIBDatabase* Db)
{
    const char pad = CharSet == fb::kCharSetOctets ? '\0' : ' ';
    while (!Bytes.isEmpty() && Bytes.back() == pad)
        Bytes.chop(1);
    if (fb::holdsBytes(CharSet))
        return Bytes.size() > Length ? TooLongText(int(Bytes.size()), Length, true) : QString();
    const int most = Length / fb::bytesPerCharacter(CharSet);
    const int characters = Db->Utf8Text() ? fb::codePoints(QString::fromUtf8(Bytes)) : int(Bytes.size());
    return characters > most ? TooLongText(characters, most, false) : QString();
}

} // namespace db
