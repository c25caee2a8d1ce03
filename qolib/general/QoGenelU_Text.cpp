// Text helpers of the general component: splitting, named blocks, encodings, conversions and casing.

#include "QoGenelText.h"
#include "QoGenelU.h"

#include "AtomicFile.h"
#include "Classes.h"
#include "CryptoUtils.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "QoCryptoCore.h"
#include "SysUtils.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <map>
#include <mutex>
#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The lines of a text split at CR LF, CR or LF, as a case-blind string list.
TStringList linesOf(const QString& Text)
{
    TStringList lines;
    lines.SetText(Text);
    return lines;
}

// The start and end tag lines of a named block, when both exist and the start comes first.
bool findBlock(const TStringList& lines, const QString& BlockName, int& start, int& end)
{
    start = lines.IndexOf(QStringLiteral("<[") + BlockName + QStringLiteral("]>"));
    end = lines.IndexOf(QStringLiteral("</[") + BlockName + QStringLiteral("]>"));
    return start >= 0 && end >= 0 && start < end;
}

QString hexByte(uchar b)
{
    static const char digits[] = "0123456789ABCDEF";
    return QString(QChar(u'%')) + QChar(digits[b >> 4]) + QChar(digits[b & 15]);
}

// --- Variant conversions ---
QString variantTypeName(const QVariant& v)
{
    return QString::fromLatin1(v.metaType().name());
}

[[noreturn]] void raiseVariantCast(const QVariant& v, const char* target)
{
    throw EConvertError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                            .arg(variantTypeName(v), QLatin1String(target)));
}

bool isTextVariant(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

// A whole number from a Variant: integers as they are, floating-point values and numeric texts
// rounded (banker's rounding, as the original runtime).
bool variantToInt64(const QVariant& v, qint64& out)
{
    if (isTextVariant(v)) {
        const QString s = v.toString();
        if (TryStrToInt64(Trim(s), out))
            return true;
        double d;
        if (!TryStrToFloat(s, d) || !(d > -9.2e18 && d < 9.2e18))
            return false;
        out = Round(d);
        return true;
    }
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!(d > -9.2e18 && d < 9.2e18))
            return false;
        out = Round(d);
        return true;
    }
    default: {
        bool ok = false;
        out = v.toLongLong(&ok);
        return ok;
    }
    }
}

} // namespace

namespace qo {

QStringList SplitString(const QString& S, const QString& Delimiters)
{
    QStringList parts;
    if (S.isEmpty())
        return parts;
    QString current;
    for (QChar c : S) {
        if (Delimiters.contains(c)) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(current);
    return parts;
}

bool StringEmpty(const QString& Text)
{
    return Trim(Text).isEmpty();
}

QString StringGetPart(const QString& Value, const QString& BlockName)
{
    const TStringList lines = linesOf(Value);
    int start, end;
    if (!findBlock(lines, BlockName, start, end))
        return QString();
    QStringList block;
    for (int i = start + 1; i < end; ++i)
        block.append(lines[i]);
    return block.join(kCrLf);
}

QString StringDeletePart(const QString& Value, const QString& BlockName)
{
    TStringList lines = linesOf(Value);
    int start, end;
    if (findBlock(lines, BlockName, start, end)) {
        for (int i = end; i >= start; --i)
            lines.Delete(i);
    }
    return lines.Text();
}

QString StringSetPart(const QString& OldValue, const QString& BlockName, const QString& BlockValue)
{
    QString value = BlockValue;
    value.replace(kCrLf, QStringLiteral("\n")).replace(u'\r', u'\n').replace(QStringLiteral("\n"), kCrLf);
    return StringDeletePart(OldValue, BlockName) + QStringLiteral("<[") + BlockName + QStringLiteral("]>") + kCrLf
        + value + kCrLf + QStringLiteral("</[") + BlockName + QStringLiteral("]>") + kCrLf;
}

void StringListExtendedSort(TStringList& SList)
{
    SList.CustomSort([](const TStringList& list, int a, int b) {
        const double x = StrToFloat(list[a]);
        const double y = StrToFloat(list[b]);
        return x < y ? -1 : (x > y ? 1 : 0);
    });
}

QString HttpEncode(const QString& Text)
{
    static const QByteArray kept("$!'()*-.@_");
    QString result;
    for (char ch : rtl::toCp1254(Text)) {
        const uchar b = uchar(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || kept.contains(ch))
            result.append(QChar(b));
        else if (b == ' ')
            result.append(u'+');
        else
            result.append(hexByte(b));
    }
    return result;
}

QString HttpDecode(const QString& Text)
{
    const QByteArray ansi = rtl::toCp1254(Text);
    QByteArray out;
    out.reserve(ansi.size());
    const qsizetype n = ansi.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = ansi[i];
        if (c == '+') {
            out.append(' ');
        } else if (c == '%') {
            if (i + 1 < n && ansi[i + 1] == '%') {
                out.append('%');
                ++i;
                continue;
            }
            // Positions count the "%" from 1.
            if (i + 2 >= n)
                throw EConvertError(Format(QStringLiteral("Error decoding URL style (%%XX) encoded string at position %d"),
                                           {qint64(i + 1)}));
            const int hi = rtl::hexDigitValue(QChar(uchar(ansi[i + 1])));
            const int lo = rtl::hexDigitValue(QChar(uchar(ansi[i + 2])));
            if (hi < 0 || lo < 0)
                throw EConvertError(Format(QStringLiteral("Invalid URL encoded character (%s) at position %d"),
                                           {rtl::fromCp1254(ansi.mid(i, 3)), qint64(i + 1)}));
            out.append(char(hi * 16 + lo));
            i += 2;
        } else {
            out.append(c);
        }
    }
    return rtl::fromCp1254(out);
}

QString UrlEncode(const QString& Text)
{
    QString result;
    for (char ch : Text.toUtf8()) {
        const uchar b = uchar(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '.')
            result.append(QChar(b));
        else
            result.append(hexByte(b));
    }
    return result;
}

QString UrlDecode(const QString& Text)
{
    QByteArray bytes;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c == u'%' && i + 2 < n && rtl::hexDigitValue(Text[i + 1]) >= 0 && rtl::hexDigitValue(Text[i + 2]) >= 0) {
            bytes.append(char(rtl::hexDigitValue(Text[i + 1]) * 16 + rtl::hexDigitValue(Text[i + 2])));
            i += 2;
        } else if (c == u'+') {
            bytes.append(' ');
        } else {
            bytes.append(QString(c).toUtf8());
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(bytes);
    if (!utf8.hasError())
        return decoded;
    return rtl::fromCp1254(bytes);
}

QString AccellTemizle(const QString& MenuCaption)
{
    QString caption = MenuCaption;
    return caption.remove(u'&');
}

QString EncodeLineBreak(const QString& Value, const QString& Seperator)
{
    QString result = Value;
    result.replace(kCrLf, Seperator);
    result.replace(QStringLiteral("\r"), Seperator);
    result.replace(QStringLiteral("\n"), Seperator);
    return AccellTemizle(result);
}

QString DecodeLineBreak(const QString& Value, const QString& Seperator)
{
    if (Seperator.isEmpty())
        return Value;
    QString result = Value;
    return result.replace(Seperator, kCrLf);
}

QString MadSifrele(const QString& DataStr, const QString& PasswordStr)
{
    return qo::crypto::madEncrypt(DataStr, PasswordStr);
}

QString MadSifreCoz(const QString& DataStr, const QString& PasswordStr, TFileSearch* Language)
{
    const std::optional<QString> plain = qo::crypto::madDecrypt(DataStr, PasswordStr);
    if (!plain)
        throw EConvertError(Translate(QStringLiteral("Şifreli metin çözülemedi."), Language));
    return *plain;
}

QString StreamToBase64(QIODevice& AStream)
{
    // Read in blocks of 100 lines until a block comes back shorter.
    constexpr qint64 kBlockBytes = 100 * 57;
    QByteArray data;
    for (;;) {
        const QByteArray block = AStream.read(kBlockBytes);
        data.append(block);
        if (block.size() < kBlockBytes)
            break;
    }
    return BytesToBase64Lines(data, true);
}

std::unique_ptr<QBuffer> Base64ToDecodeStream(const QString& Base64)
{
    auto stream = std::make_unique<QBuffer>();
    stream->setData(QByteArray::fromBase64(Base64.toLatin1()));
    stream->open(QIODevice::ReadWrite);
    return stream;
}

void Base64ToDecodeFile(const QString& Base64, const QString& AFileName)
{
    rtl::saveFileAtomically(AFileName, QByteArray::fromBase64(Base64.toLatin1()));
}

QString BooleanToStr(bool Bool, const QString& TrueStr, const QString& FalseStr)
{
    return Bool ? TrueStr : FalseStr;
}

bool StrToBoolean(const QString& Str, const QString& TrueStr, const QString& FalseStr, bool Default)
{
    if (Str == TrueStr)
        return true;
    if (Str == FalseStr)
        return false;
    return Default;
}

int BooleanToInt(bool Bool, int TrueValue, int FalseValue)
{
    return Bool ? TrueValue : FalseValue;
}

bool IntToBoolean(int Bool, int TrueValue, int FalseValue, bool Default)
{
    if (Bool == TrueValue)
        return true;
    if (Bool == FalseValue)
        return false;
    return Default;
}

QString BytesToString(const QByteArray& AValue, const QString& AByteEncoding)
{
    const QString name = AByteEncoding.trimmed().toLower();
    if (name == u"windows-1254" || name == u"cp1254" || name == u"ansi")
        return rtl::fromCp1254(AValue);
    if (name == u"utf-8" || name == u"utf8")
        return QString::fromUtf8(AValue);
    if (name == u"utf-16" || name == u"utf-16le" || name == u"unicode")
        return QStringDecoder(QStringDecoder::Utf16LE).decode(AValue);
    if (name == u"utf-16be" || name == u"bigendianunicode")
        return QStringDecoder(QStringDecoder::Utf16BE).decode(AValue);
    if (name == u"iso-8859-1" || name == u"latin1")
        return QString::fromLatin1(AValue);
    QString result;
    result.reserve(AValue.size());
    for (char ch : AValue)
        result.append(uchar(ch) < 0x80 ? QChar(uchar(ch)) : QChar(u'?'));
    return result;
}

QString ColorToHTML(int aColor)
{
    const QString hex = QString::number(quint32(aColor), 16).toUpper().rightJustified(6, u'0');
    return QStringLiteral("#") + hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

bool QoIn(const QString& Value, const QStringList& InValue)
{
    return InValue.contains(Value, Qt::CaseSensitive);
}

QVariant QoIfThenV(bool AValue, const QVariant& ATrue, const QVariant& AFalse)
{
    return AValue ? ATrue : AFalse;
}

namespace {

// Turkish lower case that keeps the text's length: a character whose lower case would change the length
// stays as it is (the upper case counterpart is AnsiCaseFold).
QString lowerTurkishKeepingLength(const QString& Value)
{
    QString mapped = AnsiLowerCase(Value);
    if (mapped.size() == Value.size())
        return mapped;
    mapped.clear();
    for (qsizetype i = 0; i < Value.size(); ++i) {
        const qsizetype len = (Value[i].isHighSurrogate() && i + 1 < Value.size()) ? 2 : 1;
        const QString one = Value.mid(i, len);
        const QString m = AnsiLowerCase(one);
        mapped.append(m.size() == one.size() ? m : one);
        i += len - 1;
    }
    return mapped;
}

} // namespace

QString QoLowerCase(const QString& Value)
{
    return lowerTurkishKeepingLength(Value);
}

QString QoUpperCase(const QString& Value)
{
    return AnsiCaseFold(Value);
}

QString FUPEng(const QString& AStr)
{
    QString result;
    result.reserve(AStr.size());
    for (QChar c : AStr) {
        const QChar m = CharFUpEng(c);
        if (!m.isNull())
            result.append(m);
    }
    return result;
}

QChar CharFUpEng(QChar AStr)
{
    const char16_t c = AStr.unicode();
    if (c == u'\'')
        return QChar();
    if (c >= u'a' && c <= u'z')
        return QChar(char16_t(c - u'a' + u'A'));
    switch (c) {
    case u'Ç': case u'ç': return QChar(u'C');
    case u'Ö': case u'ö': return QChar(u'O');
    case u'Ü': case u'ü': return QChar(u'U');
    case u'Ğ': case u'ğ': return QChar(u'G');
    case u'İ': case u'ı': return QChar(u'I');
    case u'Ş': case u'ş': return QChar(u'S');
    default: return AStr;
    }
}

bool IsNumeric(const QString& AValue)
{
    qint64 value;
    return TryStrToInt64(AValue, value);
}

long double VarToFloat(const QVariant& Value, long double Default)
{
    if (Value.isNull())
        return Default;
    double d;
    if (isTextVariant(Value))
        return TryStrToFloat(Value.toString(), d) ? d : Default;
    bool ok = false;
    d = Value.toDouble(&ok);
    return ok ? d : Default;
}

int VarToInteger(const QVariant& Value, int Default)
{
    if (Value.isNull() || Trim(Value.toString()).isEmpty())
        return Default;
    qint64 v;
    if (!variantToInt64(Value, v) || v < INT_MIN || v > INT_MAX)
        raiseVariantCast(Value, "Integer");
    return int(v);
}

qint64 VarToLargeint(const QVariant& Value, qint64 Default)
{
    if (Value.isNull())
        return Default;
    qint64 v;
    if (!variantToInt64(Value, v))
        raiseVariantCast(Value, "Int64");
    return v;
}

QString GetValueItems(const QString& AValue, int ItemIndex, const QString& AAyrac)
{
    const bool hasSeparator = AAyrac.size() == 1;
    int item = 1;
    QString result;
    for (QChar c : AValue) {
        if (hasSeparator && c == AAyrac[0]) {
            if (item == ItemIndex)
                break;
            ++item;
        } else if (item == ItemIndex) {
            result.append(c);
        }
    }
    return Trim(result);
}

QString AdSoyadAyir(const QString& Str, int DonusTipi)
{
    const qsizetype blank = Str.lastIndexOf(u' ');
    if (blank < 0)
        return QString();
    return DonusTipi == 1 ? Str.left(blank) : Str.mid(blank + 1);
}

QString GenerateRandomString()
{
    QByteArray token(16, '\0');
    QRandomGenerator::system()->generate(token.begin(), token.end());
    return QString::fromLatin1(token.toHex().toUpper());
}

void OutputString(const QString& AValue)
{
    qDebug().noquote() << ExtractFileName(QCoreApplication::applicationFilePath()) + QStringLiteral(" - ") + AValue;
}

} // namespace qo

// ---------------------------------------------------------------- the methods

QStringList TQoGenelCmp::SplitString(const QString& S, const QString& Delimiters) const
{
    return qo::SplitString(S, Delimiters);
}

bool TQoGenelCmp::StringEmpty(const QString& Text) const
{
    return qo::StringEmpty(Text);
}

QString TQoGenelCmp::StringGetPart(const QString& Value, const QString& BlockName) const
{
    return qo::StringGetPart(Value, BlockName);
}

QString TQoGenelCmp::StringDeletePart(const QString& Value, const QString& BlockName) const
{
    return qo::StringDeletePart(Value, BlockName);
}

QString TQoGenelCmp::StringSetPart(const QString& OldValue, const QString& BlockName, const QString& BlockValue) const
{
    return qo::StringSetPart(OldValue, BlockName, BlockValue);
}

void TQoGenelCmp::StringListExtendedSort(TStringList& SList) const
{
    qo::StringListExtendedSort(SList);
}

QString TQoGenelCmp::HttpEncode(const QString& Text) const
{
    return qo::HttpEncode(Text);
}

QString TQoGenelCmp::HttpDecode(const QString& Text) const
{
    return qo::HttpDecode(Text);
}

QString TQoGenelCmp::UrlEncode(const QString& Text) const
{
    return qo::UrlEncode(Text);
}

QString TQoGenelCmp::UrlDecode(const QString& Text) const
{
    return qo::UrlDecode(Text);
}

QString TQoGenelCmp::AccellTemizle(const QString& MenuCaption) const
{
    return qo::AccellTemizle(MenuCaption);
}

QString TQoGenelCmp::EncodeLineBreak(const QString& Value, const QString& Seperator) const
{
    return qo::EncodeLineBreak(Value, Seperator);
}

QString TQoGenelCmp::DecodeLineBreak(const QString& Value, const QString& Seperator) const
{
    return qo::DecodeLineBreak(Value, Seperator);
}

QString TQoGenelCmp::EnDeCrypt(const QString& Value) const
{
    return ::EnDeCrypt(Value);
}

QString TQoGenelCmp::MadSifrele(const QString& DataStr, const QString& PasswordStr) const
{
    return qo::MadSifrele(DataStr, PasswordStr);
}

QString TQoGenelCmp::MadSifreCoz(const QString& DataStr, const QString& PasswordStr) const
{
    return qo::MadSifreCoz(DataStr, PasswordStr, FileSearch());
}

QString TQoGenelCmp::StreamToBase64(QIODevice& AStream) const
{
    return qo::StreamToBase64(AStream);
}

std::unique_ptr<QBuffer> TQoGenelCmp::Base64ToDecodeStream(const QString& Base64) const
{
    return qo::Base64ToDecodeStream(Base64);
}

void TQoGenelCmp::Base64ToDecodeFile(const QString& Base64, const QString& AFileName) const
{
    qo::Base64ToDecodeFile(Base64, AFileName);
}

QString TQoGenelCmp::BooleanToStr(bool Bool, const QString& TrueStr, const QString& FalseStr) const
{
    return qo::BooleanToStr(Bool, TrueStr, FalseStr);
}

bool TQoGenelCmp::StrToBoolean(const QString& Str, const QString& TrueStr, const QString& FalseStr, bool Default) const
{
    return qo::StrToBoolean(Str, TrueStr, FalseStr, Default);
}

int TQoGenelCmp::BooleanToInt(bool Bool, int TrueValue, int FalseValue) const
{
    return qo::BooleanToInt(Bool, TrueValue, FalseValue);
}

bool TQoGenelCmp::IntToBoolean(int Bool, int TrueValue, int FalseValue, bool Default) const
{
    return qo::IntToBoolean(Bool, TrueValue, FalseValue, Default);
}

QString TQoGenelCmp::BytesToString(const QByteArray& AValue, const QString& AByteEncoding) const
{
    return qo::BytesToString(AValue, AByteEncoding);
}

QString TQoGenelCmp::ColorToHTML(int aColor) const
{
    return qo::ColorToHTML(aColor);
}

bool TQoGenelCmp::QoIn(const QString& Value, const QStringList& InValue) const
{
    return qo::QoIn(Value, InValue);
}

QVariant TQoGenelCmp::QoIfThenV(bool AValue, const QVariant& ATrue, const QVariant& AFalse) const
{
    return qo::QoIfThenV(AValue, ATrue, AFalse);
}

QString TQoGenelCmp::QoLowerCase(const QString& Value) const
{
    return qo::QoLowerCase(Value);
}

QString TQoGenelCmp::QoUpperCase(const QString& Value) const
{
    return qo::QoUpperCase(Value);
}

QString TQoGenelCmp::FUPEng(const QString& AStr) const
{
    return qo::FUPEng(AStr);
}

QChar TQoGenelCmp::CharFUpEng(QChar AStr) const
{
    return qo::CharFUpEng(AStr);
}

bool TQoGenelCmp::IsNumeric(const QString& AValue) const
{
    return qo::IsNumeric(AValue);
}

long double TQoGenelCmp::VarToFloat(const QVariant& Value, long double Default) const
{
    return qo::VarToFloat(Value, Default);
}

int TQoGenelCmp::VarToInteger(const QVariant& Value, int Default) const
{
    return qo::VarToInteger(Value, Default);
}

qint64 TQoGenelCmp::VarToLargeint(const QVariant& Value, qint64 Default) const
{
    return qo::VarToLargeint(Value, Default);
}

QString TQoGenelCmp::GetValueItems(const QString& AValue, int ItemIndex, const QString& AAyrac) const
{
    return qo::GetValueItems(AValue, ItemIndex, AAyrac);
}

QString TQoGenelCmp::AdSoyadAyir(const QString& Str, int DonusTipi) const
{
    return qo::AdSoyadAyir(Str, DonusTipi);
}

QString TQoGenelCmp::GenerateRandomString() const
{
    return qo::GenerateRandomString();
}

void TQoGenelCmp::OutputString(const QString& AValue) const
{
    qo::OutputString(AValue);
}
