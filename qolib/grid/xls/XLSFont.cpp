#include "XLSFont.h"

#include "SysUtils.h"

#include <QtEndian>
#include <memory>
#include <mutex>

namespace {

constexpr int kFontImageSize = 209;

// BIFF8 underline codes by TXLFontUnderlineStyle.
constexpr std::array<quint8, 5> kUnderlineCodes = {0x00, 0x01, 0x02, 0x21, 0x22};

TFontData fontDataFromImage(const QByteArray& image)
{
    TFontData d;
    if (image.size() != kFontImageSize)
        return d;
    const auto* b = reinterpret_cast<const uchar*>(image.constData());
    d.Bold = b[0];
    d.Italic = b[1];
    d.Underline = b[2];
    d.StrikeOut = b[3];
    d.UnderlineStyle = TXLFontUnderlineStyle(b[4]);
    d.SSStyle = TXLFontSSStyle(b[5]);
    d.ColorIndex = b[6];
    d.Height = qFromLittleEndian<quint16>(b + 7);
    for (std::size_t i = 0; i < d.Name.size(); ++i)
        d.Name[i] = qFromLittleEndian<quint16>(b + 9 + 2 * i);
    return d;
}

std::mutex gMeasurerMutex;
std::shared_ptr<const TXLSTextMeasurer> gMeasurer;

std::shared_ptr<const TXLSTextMeasurer> currentTextMeasurer()
{
    std::lock_guard lock(gMeasurerMutex);
    return gMeasurer;
}

} // namespace

void SetDefaultFontData(TFontData& AData)
{
    AData = TFontData();
}

QString GetFontDataName(const TFontData& AData)
{
    std::size_t length = 0;
    while (length < AData.Name.size() && AData.Name[length] != 0)
        ++length;
    return QString::fromUtf16(AData.Name.data(), qsizetype(length));
}

void SetFontDataName(TFontData& AData, const QString& AName)
{
    AData.Name.fill(0);
    qsizetype length = std::min<qsizetype>(AName.size(), qsizetype(AData.Name.size()) - 1);
    if (length > 0 && length < AName.size() && AName[length - 1].isHighSurrogate())
        --length;
    for (qsizetype i = 0; i < length; ++i)
        AData.Name[i] = AName[i].unicode();
}

QByteArray FontDataImage(const TFontData& AData)
{
    QByteArray image(kFontImageSize, '\0');
    auto* b = reinterpret_cast<uchar*>(image.data());
    b[0] = AData.Bold;
    b[1] = AData.Italic;
    b[2] = AData.Underline;
    b[3] = AData.StrikeOut;
    b[4] = AData.UnderlineStyle;
    b[5] = AData.SSStyle;
    b[6] = AData.ColorIndex;
    qToLittleEndian<quint16>(AData.Height, b + 7);
    for (std::size_t i = 0; i < AData.Name.size(); ++i)
        qToLittleEndian<quint16>(AData.Name[i], b + 9 + 2 * i);
    return image;
}

// ---------------------------------------------------------------- TVirtualFontTable

TFontData TFontDataTraits::FromImage(const QByteArray& AImage)
{
    return fontDataFromImage(AImage);
}

// ---------------------------------------------------------------- FONT records

QByteArray BuildFontRecord(const TFontData& AData)
{
    const QString name = GetFontDataName(AData);
    QByteArray body(16 + 2 * name.size(), '\0');
    auto* b = reinterpret_cast<uchar*>(body.data());
    qToLittleEndian<quint16>(quint16(std::clamp<int>(AData.Height, 1, 409) * 20), b);
    qToLittleEndian<quint16>(quint16((AData.Italic ? 0x0002 : 0) | (AData.StrikeOut ? 0x0008 : 0)), b + 2);
    qToLittleEndian<quint16>(quint16(ColorIndexToBIFF(AData.ColorIndex)), b + 4);
    qToLittleEndian<quint16>(AData.Bold ? 700 : 400, b + 6);
    qToLittleEndian<quint16>(AData.SSStyle, b + 8);
    quint8 underline = AData.UnderlineStyle < kUnderlineCodes.size() ? kUnderlineCodes[AData.UnderlineStyle] : 0;
    if (AData.Underline && underline == 0)
        underline = 0x01;
    b[10] = underline;
    b[11] = 0; // family
    b[12] = 1; // character set
    b[13] = 0;
    b[14] = quint8(name.size());
    b[15] = 1; // UTF-16LE
    for (qsizetype i = 0; i < name.size(); ++i)
        qToLittleEndian<quint16>(name[i].unicode(), b + 16 + 2 * i);
    return body;
}

bool ReadFontRecord(const QByteArray& ABody, TFontData& AData)
{
    SetDefaultFontData(AData);
    if (ABody.size() < 16)
        return false;
    const auto* b = reinterpret_cast<const uchar*>(ABody.constData());
    const quint16 flags = qFromLittleEndian<quint16>(b + 2);
    const quint16 escapement = qFromLittleEndian<quint16>(b + 8);
    const quint8 underline = b[10];
    const int length = b[14];
    const bool wide = b[15] & 1;
    if (ABody.size() < 16 + length * (wide ? 2 : 1))
        return false;
    AData.Height = quint16(Round(qFromLittleEndian<quint16>(b) / 20.0));
    AData.Italic = flags & 0x0002;
    AData.StrikeOut = flags & 0x0008;
    // 0x7FFF is the font's automatic colour (the window text), which the library calls 57.
    const quint16 colour = qFromLittleEndian<quint16>(b + 4);
    AData.ColorIndex = colour == 0x7FFF ? TXLColorIndex(57) : BIFFToColorIndex(colour);
    AData.Bold = qFromLittleEndian<quint16>(b + 6) == 700;
    AData.SSStyle = escapement <= xlFontSSSub ? TXLFontSSStyle(escapement) : xlFontSSNone;
    AData.Underline = underline != 0;
    for (std::size_t i = 0; i < kUnderlineCodes.size(); ++i)
        if (kUnderlineCodes[i] == underline)
            AData.UnderlineStyle = TXLFontUnderlineStyle(i);
    QString name(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        name[i] = QChar(wide ? qFromLittleEndian<quint16>(b + 16 + 2 * i) : char16_t(b[16 + i]));
    SetFontDataName(AData, name);
    return true;
}

// ---------------------------------------------------------------- measuring

void SetXLSTextMeasurer(TXLSTextMeasurer AMeasurer)
{
    auto m = AMeasurer ? std::make_shared<const TXLSTextMeasurer>(std::move(AMeasurer)) : nullptr;
    std::lock_guard lock(gMeasurerMutex);
    gMeasurer = std::move(m);
}

QSize MeasureText(const QString& Text, int FontIndex, const TVirtualFontTable& FontTable)
{
    if (Text.isEmpty())
        return {0, 0};
    const TFontData font = FontTable.FontData(FontIndex);
    if (const auto m = currentTextMeasurer())
        return (*m)(Text, font);
    qsizetype characters = 0;
    for (qsizetype i = 0; i < Text.size(); ++i)
        if (!(Text[i].isLowSurrogate() && i > 0 && Text[i - 1].isHighSurrogate()))
            ++characters;
    const double width = double(characters) * XLSScreenMetrics().MaxDigitWidthPx * font.Height / 10.0;
    const double height = font.Height * XLSScreenDpi() / 72.0 * 1.2;
    return {int(Round(width)), int(Round(height))};
}
