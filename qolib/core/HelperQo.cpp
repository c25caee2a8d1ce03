// TUtils: text, numbers, bytes, dates, SQL literals, files and ciphers; the unit's small routines.

#include "HelperQo.h"

#include "ComponentOwners.h"
#include "CryptoUtils.h"
#include "Encoding.h"
#include "ExecutablePath.h"
#include "ProgramVersion.h"
#include "QoCryptoCore.h"
#include "SysUtils.h"
#include "uLogThread.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QObject>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <unistd.h>

using Json = nlohmann::ordered_json;

thread_local QString LastErrorMessage;
thread_local qint32 LastErrorNo = 0;

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A variant's text as the original runtime writes it (Booleans "True"/"False", floats with the locale).
QString variantText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return FloatToStr(v.toDouble());
    default: return v.toString();
    }
}

const std::array<const char*, 12> kEnglishMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days from the time-stamp epoch (1 January of year 1, counted from 1) to the TDateTime epoch.
constexpr qint64 kDateDelta = 693594;
constexpr qint64 kMSecsPerDay = 86400000;

} // namespace

// ---------------------------------------------------------------- errors

void TUtils::MakeError(const QString& AMessage, int AErrorNo, bool AExcept)
{
    LastErrorMessage = AMessage;
    LastErrorNo = AErrorNo;
    if (AExcept)
        throw EQoException(AMessage, quint32(AErrorNo));
}

// ---------------------------------------------------------------- Booleans, numbers and bytes

QString TUtils::BoolToStr(bool Bool, const QString& TrueStr, const QString& FalseStr)
{
    return Bool ? TrueStr : FalseStr;
}

double TUtils::IntToFloat(int Ondalik, int ABasamakSayisi, int TamSayi)
{
    return TamSayi + Ondalik / std::pow(10.0, ABasamakSayisi);
}

qint64 TUtils::ProgresCalc(double ASize, double APosition)
{
    if (ASize == 0)
        return 0;
    return Round(APosition / ASize * 100);
}

QString TUtils::StrRemoveNonNumber(const QString& AStr)
{
    QString r;
    for (QChar c : AStr)
        if (isDigit(c))
            r += c;
    return r;
}

QString TUtils::StrRemoveNumber(const QString& AStr)
{
    QString r;
    for (QChar c : AStr)
        if (!isDigit(c))
            r += c;
    return r;
}

qint64 TUtils::StrToNumber(const QString& AStr, int ADefault)
{
    qint64 v = 0;
    return TryStrToInt64(StrRemoveNonNumber(AStr), v) ? v : ADefault;
}

QString TUtils::MakeStr(QChar C, int Count)
{
    return Count > 0 ? QString(Count, C) : QString();
}

QString TUtils::StringToHex(const QString& Value)
{
    return TextToHex(Value);
}

QString TUtils::HexToString(const QString& Value)
{
    try {
        return HexToText(Value);
    } catch (const EConvertError&) {
        return {};
    }
}

QString TUtils::BytesToHexStr(const QByteArray& AByteArray, const QString& ABefore, const QString& ASep)
{
    QStringList items;
    for (char b : AByteArray)
        items << ABefore + QString::number(quint8(b), 16).toUpper().rightJustified(2, u'0');
    return items.join(ASep);
}

QByteArray TUtils::CombineBytes(std::initializer_list<QByteArray> Arrays)
{
    QByteArray r;
    for (const QByteArray& a : Arrays)
        r += a;
    return r;
}

qint64 TUtils::EnumSetToInt(const void* ASet, int Size)
{
    qint64 v = 0;
    std::memcpy(&v, ASet, size_t(qBound(0, Size, 8)));
    return v;
}

void TUtils::EnumSetFromInt(qint64 AValue, void* ASet, int Size)
{
    std::memcpy(ASet, &AValue, size_t(qBound(0, Size, 8)));
}

QVariant TUtils::ObjectToVariant(QObject* Obj)
{
    return QVariant::fromValue(Obj);
}

QObject* TUtils::ObjectAsVariant(const QVariant& V)
{
    if (V.typeId() != QMetaType::QObjectStar)
        throw EVariantTypeCastError(QStringLiteral("Invalid variant type conversion"));
    return V.value<QObject*>();
}

QString TUtils::FormatBytes(qint64 aBytes, bool Spaced)
{
    static const std::array<const char*, 9> units = {"Byte(s)", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    int exponent = 0;
    while (exponent < 8 && std::pow(1024.0, exponent + 1) < double(aBytes))
        ++exponent;
    const double value = double(aBytes) / std::pow(1024.0, exponent);
    return Format(exponent >= 2 ? QStringLiteral("%.2f%s%s") : QStringLiteral("%.0f%s%s"),
                  {value, Spaced ? QStringLiteral(" ") : QString(), QString::fromLatin1(units[size_t(exponent)])});
}

QString TUtils::MD5(const QVariant& AValue, bool IncludeChacheKey)
{
    QString text = variantText(AValue);
    if (IncludeChacheKey)
        text += qo::runIdentifier();
    return QString::fromLatin1(qo::crypto::md5(rtl::toCp1254(text)).toHex().toUpper());
}

// ---------------------------------------------------------------- line breaks and small text tools

QString TUtils::EncodeLineBreak(const QString& AStr, const QString& Seperator)
{
    QString s = AStr;
    s.replace(QStringLiteral("\r\n"), Seperator);
    s.replace(u'\r', Seperator);
    s.replace(u'\n', Seperator);
    // Accelerator marks: "&&" stands for "&", a single "&" marks the next letter and goes.
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            if (i + 1 < s.size() && s[i + 1] == u'&') {
                r += u'&';
                ++i;
            }
            continue;
        }
        r += s[i];
    }
    return r;
}

QString TUtils::DecodeLineBreak(const QString& AStr, const QString& Seperator)
{
    if (Seperator.isEmpty())
        return AStr;
    QString s = AStr;
    return s.replace(Seperator, QStringLiteral("\r\n"));
}

QString TUtils::ExtractLast(const QString& AStr, const QString& ADelimiter)
{
    for (qsizetype i = AStr.size() - 1; i >= 0; --i)
        if (ADelimiter.contains(AStr[i]))
            return AStr.mid(i + 1);
    return AStr;
}

// ---------------------------------------------------------------- dates and times

int TUtils::DateToInt(TDateTime ADate)
{
    return int(Trunc(ADate));
}

QString TUtils::DateToStr(TDateTime ADate)
{
    return QString::number(DateToInt(ADate));
}

QString TUtils::DateTimeToStr(TDateTime ADateTime)
{
    return FloatToStr(ADateTime).replace(FormatSettings.DecimalSeparator, u'.');
}

TDateTime TUtils::StrToDateTime(const QString& AStr)
{
    QString s = AStr;
    s.replace(u'.', FormatSettings.DecimalSeparator);
    double v = 0;
    return TryStrToFloat(s, v) ? v : 0;
}

QString TUtils::StrToDateTimeFormat(const QString& AStr, const QString& AFormat)
{
    return FormatDateTime(AFormat, StrToDateTime(AStr));
}

TDateTime TUtils::StrToDateLocale(const QString& AStr)
{
    const QString s = AStr + u'.';
    std::array<qint64, 3> numbers = {0, 0, 0};
    int found = 0;
    QString run;
    for (qsizetype i = 0; i < s.size() && found < 3; ++i) {
        if (isDigit(s[i])) {
            run += s[i];
            continue;
        }
        qint64 v = 0;
        numbers[size_t(found++)] = TryStrToInt64(run, v) ? v : 0;
        run.clear();
    }
    const auto [first, second, third] = numbers;
    if (first <= 0 || second <= 0 || third <= 0)
        return 0;
    // EncodeDate raises the conversion error for numbers that form no date (too large ones pass as 0).
    auto encode = [](qint64 y, qint64 m, qint64 d) {
        auto fit = [](qint64 v) { return v > 99999 ? 0 : int(v); };
        return EncodeDate(fit(y), fit(m), fit(d));
    };
    if (third > 31)
        return encode(third, second, first);
    if (first > 31)
        return encode(first, second, third);
    return 0;
}

qint64 TUtils::DateTimeToMilliseconds(TDateTime ADateTime)
{
    const qint64 total = Round(ADateTime * double(kMSecsPerDay));
    const qint64 date = kDateDelta + total / kMSecsPerDay;
    const qint64 time = std::abs(total) % kMSecsPerDay;
    return date * kMSecsPerDay + time;
}

qint64 TUtils::TimeToMilliSeconds(TDateTime ATime)
{
    return Round(std::abs(Frac(ATime)) * double(kMSecsPerDay));
}

bool TUtils::DateInRange(TDateTime ADate, TDateTime AStartDate, TDateTime AEndDate, bool AInclusive)
{
    const qint64 d = Trunc(ADate), s = Trunc(AStartDate), e = Trunc(AEndDate);
    return AInclusive ? s <= d && d <= e : s < d && d < e;
}

bool TUtils::DateTimeInRange(TDateTime ADateTime, TDateTime AStartDateTime, TDateTime AEndDateTime, bool AInclusive)
{
    const qint64 d = DateTimeToMilliseconds(ADateTime), s = DateTimeToMilliseconds(AStartDateTime),
                 e = DateTimeToMilliseconds(AEndDateTime);
    return AInclusive ? s <= d && d <= e : s < d && d < e;
}

bool TUtils::TimeInRange(TDateTime ATime, TDateTime AStartTime, TDateTime AEndTime, bool AInclusive)
{
    const qint64 t = TimeToMilliSeconds(ATime), s = TimeToMilliSeconds(AStartTime), e = TimeToMilliSeconds(AEndTime);
    if (e < s)
        return AInclusive ? t >= s || t <= e : t > s || t < e;
    return AInclusive ? s <= t && t <= e : s < t && t < e;
}

// ---------------------------------------------------------------- SQL literals

QString TUtils::SQLConvertDate(TDateTime Tarih, const QString& NullValue)
{
    if (Tarih <= 0)
        return NullValue;
    int y, m, d;
    DecodeDate(Tarih, y, m, d);
    return Format(QStringLiteral("%d.%s.%d"), {d, QString::fromLatin1(kEnglishMonths[size_t(m - 1)]), y});
}

QString TUtils::SQLConvertTime(TDateTime Tarih, const QString& NullValue, const QString& ASperator)
{
    if (Tarih <= 0)
        return NullValue;
    int h, n, s, z;
    DecodeTime(Tarih, h, n, s, z);
    return Format(QStringLiteral("%d|%d|%d|%d"), {h, n, s, z}).replace(u'|', ASperator);
}

QString TUtils::SQLConvertDateTime(TDateTime Tarih, const QString& NullValue, const QString& ASperator)
{
    if (Tarih <= 0)
        return NullValue;
    return SQLConvertDate(Tarih, NullValue) + u' ' + SQLConvertTime(Tarih, NullValue, ASperator);
}

QString TUtils::SQLTarihCevir(TDateTime Tarih, const QString& NullValue, const QString& ASperator, bool ATimeStamp)
{
    if (Tarih <= 0)
        return NullValue;
    QString r = SQLConvertDate(Tarih, NullValue);
    if (ATimeStamp) {
        const QString time = SQLConvertTime(Tarih, NullValue, ASperator);
        if (time != NullValue)
            r += u' ' + time;
    }
    return r;
}

// ---------------------------------------------------------------- files

QString TUtils::FileToStr(const QString& AFileName, bool ACipper)
{
    TStringsCipher list;
    list.SetCipher(ACipper);
    list.LoadFromFile(AFileName, TEncoding::UTF8);
    return list.Text();
}

void TUtils::StrToFile(const QString& AFileName, const QString& AValue, bool ACipper)
{
    ForceDirectories(ExtractFilePath(AFileName));
    TStringsCipher list;
    list.SetCipher(ACipper);
    list.SetText(AValue);
    list.SaveToFile(AFileName, TEncoding::UTF8);
}

QString TUtils::NextFileName(const QString& AFileName, const QString& AFormat)
{
    if (!FileExists(AFileName))
        return AFileName;
    const QString ext = ExtractFileExt(AFileName);
    const QString stem = ChangeFileExt(AFileName, QString());
    const QString stamp = FormatDateTime(AFormat, Now());
    for (int counter = 1;; ++counter) {
        const QString candidate = stem + stamp + QString::number(counter) + ext;
        if (!FileExists(candidate))
            return candidate;
    }
}

bool TUtils::IsFileInUse(const QString& AFileName)
{
    if (!FileExists(AFileName))
        return false;
    const int fd = ::open(QFile::encodeName(AFileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also drops the lock this call may have taken
    return locked;
}

QString TUtils::EncodeBase64(QIODevice& Input)
{
    if (!Input.isSequential())
        Input.seek(0);
    return BytesToBase64Lines(Input.readAll(), false);
}

// ---------------------------------------------------------------- system

QString TUtils::ExeVersion(const QString& FileName, const QString& AValue)
{
    if (!SameText(AValue, QStringLiteral("ProductVersion")) && !SameText(AValue, QStringLiteral("FileVersion")))
        return {};
    const QFileInfo file(FileName), exe(qo::executablePath());
    const bool same = file.exists() ? file.canonicalFilePath() == exe.canonicalFilePath()
                                    : file.absoluteFilePath() == exe.absoluteFilePath();
    if (same)
        return QStringLiteral(QO_PROGRAM_VERSION);
    // Another program's version: the first line of its ".version" file (its package and Update write it).
    QFile version(FileName + QStringLiteral(".version"));
    if (!version.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(version.readLine(256)).trimmed();
}

// ---------------------------------------------------------------- ciphers

void TUtils::StreamCipher(QIODevice& AStream, bool AEncode)
{
    AStream.seek(0);
    QByteArray data = AStream.readAll();
    qo::vigenere(data, qo::stringsCipherKey(), AEncode);
    AStream.seek(0);
    if (AStream.write(data) != data.size())
        throw EWriteError(QStringLiteral("Stream write error. %1").arg(AStream.errorString()));
}

QString TUtils::StrCipher1(const QString& AValue, bool AEncode, bool ABase64)
{
    try {
        const QByteArray key = qo::stringsCipherKey();
        QByteArray bytes;
        QString result;
        if (AEncode) {
            bytes = rtl::toCp1254(AValue);
            qo::vigenere(bytes, key, true);
            result = ABase64 ? QString::fromLatin1(bytes.toBase64()) : rtl::fromCp1254(bytes);
        } else {
            if (ABase64) {
                auto decoded = QByteArray::fromBase64Encoding(AValue.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded)
                    return {};
                bytes = *decoded;
            } else {
                bytes = rtl::toCp1254(AValue);
            }
            qo::vigenere(bytes, key, false);
            result = rtl::fromCp1254(bytes);
        }
        result.replace(QStringLiteral("|^13|"), QStringLiteral("\r"));
        result.replace(QStringLiteral("|^10|"), QStringLiteral("\n"));
        return result;
    } catch (const std::exception&) {
        return {};
    }
}

QString TUtils::AES128_Encrypt(const QString& Value, const QString& Password)
{
    return AesEncryptText(Value, Password);
}

QString TUtils::AES128_Decrypt(const QString& Value, const QString& Password)
{
    try {
        return AesDecryptText(Value, Password);
    } catch (const ECryptoError& e) {
        MakeError(e.Message(), QoErrorCipherRejected, false);
        return {};
    } catch (const std::exception&) {
        return {};
    }
}

QString TUtils::Json_Encrypt(const QString& AJson, const QString& AKey, const QString& aRoot)
{
    Json object = Json::object();
    object[aRoot.toStdString()] = AES128_Encrypt(AJson, AKey.isEmpty() ? GetKey(1) : AKey).toStdString();
    return QString::fromStdString(object.dump());
}

QString TUtils::Json_Decrypt(const QString& AJson, const QString& AKey, const QString& aRoot)
{
    const Json envelope = Json::parse(AJson.toStdString(), nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object())
        return {};
    auto it = envelope.find(aRoot.toStdString());
    if (it == envelope.end() || !it->is_string())
        return {};
    const QString plain = AES128_Decrypt(QString::fromStdString(it->get<std::string>()), AKey.isEmpty() ? GetKey(1) : AKey);
    const Json value = Json::parse(plain.toStdString(), nullptr, false);
    if (plain.isEmpty() || value.is_discarded())
        return {};
    return QString::fromStdString(value.dump());
}

// ---------------------------------------------------------------- unit routines

TStringList& AddNameValue(TStringList& List, const QString& Name, const QString& Value)
{
    List.Add(Name + List.NameValueSeparator() + Value);
    return List;
}

TStringList& DeleteName(TStringList& List, const QString& Name)
{
    const int i = List.IndexOfName(Name);
    if (i >= 0)
        List.Delete(i);
    return List;
}

QStringList ToArray(const TStringList& List)
{
    QStringList r;
    for (int i = 0; i < List.Count(); ++i)
        r << Trim(List[i]);
    return r;
}

QUuid NewGUID()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        throw EAssertionFailed(QStringLiteral("GUID Oluşturalamadı"));
    return id;
}

QString GUIDText(const QUuid& GUID)
{
    return GUID.toString(QUuid::WithBraces).toUpper();
}

QObject* FindComponentRecursive(QObject* Owner, const QString& AName)
{
    if (!Owner || AName.isEmpty())
        return nullptr;
    const QList<QObject*> owned = ui::components(Owner);
    for (QObject* c : owned)
        if (SameText(c->objectName(), AName))
            return c;
    for (QObject* c : owned)
        if (ui::IsComponentOwner(c))
            if (QObject* found = FindComponentRecursive(c, AName))
                return found;
    return nullptr;
}

TDateTime StrToDateTimeFmt(const QString& S, const QString& AShortDateFormat, QChar ADateSeparator)
{
    TFormatSettings fs = FormatSettings;
    if (!AShortDateFormat.isEmpty())
        fs.ShortDateFormat = AShortDateFormat;
    if (!ADateSeparator.isNull())
        fs.DateSeparator = ADateSeparator;
    TDateTime v = 0;
    return TryStrToDateTime(S, v, fs) ? v : 0;
}
