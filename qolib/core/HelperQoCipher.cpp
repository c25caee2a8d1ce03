#include "HelperQoCipher.h"

#include "AtomicFile.h"
#include "CryptoUtils.h"
#include "HelperQo.h"
#include "HelperQoCache.h"
#include "SysUtils.h"

#include <QBuffer>
#include <QFile>
#include <array>
#include <mutex>

namespace {

// The cipher keys, assembled from constant byte pieces. Never change a piece: files, settings and
// payloads written with one set of keys cannot be read with another.
//  key 0 (38 characters): password of the socket exchange.
//  key 1 (36 characters): AES password of the web-API envelope and default password of the JSON cipher.
//  key 3 (18 characters and one control character, added by GetKey): key of the strings cipher.
constexpr std::array<const char*, 4> kKey0Pieces = {"{7C3E91A2-", "5B4D-4F86-", "A1E0-93D2C", "6B8F417}"};
constexpr std::array<const char*, 3> kKey1Pieces = {"E4A7C2D9-3F18", "-4B6E-9D05-", "71C8A3F2B6E0"};
constexpr std::array<const char*, 2> kKey3Pieces = {"Qo#Kx7!mZ", "r2@Lp9$Vd"};
constexpr char16_t kKey3Tail = 0x1D;

template <size_t N>
QString assemble(const std::array<const char*, N>& pieces)
{
    QString key;
    for (const char* p : pieces)
        key += QString::fromLatin1(p);
    return key;
}

QString plainKey(int index)
{
    switch (index) {
    case 0: return assemble(kKey0Pieces);
    case 1: return assemble(kKey1Pieces);
    case 3: return assemble(kKey3Pieces);
    default: return {};
    }
}

QString threeDigits(int index)
{
    return QString::number(index).rightJustified(3, u'0');
}

constexpr std::array<int, 3> kKeyIndexes = {0, 1, 3};

} // namespace

namespace qo {

void vigenere(QByteArray& Data, const QByteArray& Key, bool Encode, qint64 Offset)
{
    if (Key.isEmpty())
        return;
    const qint64 n = Key.size();
    for (qsizetype i = 0; i < Data.size(); ++i) {
        const quint8 k = quint8(Key[qsizetype((Offset + i) % n)]);
        Data[i] = char(Encode ? quint8(Data[i]) + k : quint8(Data[i]) - k);
    }
}

QByteArray stringsCipherKey()
{
    return rtl::toCp1254(GetKey(3));
}

QString runIdentifier()
{
    static std::once_flag once;
    static QString id;
    std::call_once(once, [] { id = GUIDText(NewGUID()); });
    return id;
}

void fillKeyStore()
{
    const QString run = runIdentifier();
    ICachePtr cache = SysCache();
    for (int index : kKeyIndexes)
        cache->AddOrSet(run + threeDigits(index),
                        AesEncryptTextHex(plainKey(index), run + u'*' + threeDigits(index)));
}

} // namespace qo

QString GetKey(int AIndex)
{
    const int index = AIndex == -1 ? 1 : AIndex;
    if (std::find(kKeyIndexes.begin(), kKeyIndexes.end(), index) == kKeyIndexes.end())
        return {};
    const QString run = qo::runIdentifier();
    const QString name = run + threeDigits(index);
    QString stored = SysCache()->Get(name, QString()).toString();
    if (stored.isEmpty()) {
        qo::fillKeyStore();
        stored = SysCache()->Get(name, QString()).toString();
    }
    QString key = AesDecryptTextHex(stored, run + u'*' + threeDigits(index));
    if (index == 3)
        key += QChar(kKey3Tail);
    return key;
}

// ---------------------------------------------------------------- TStringsCipher

TStringsCipher::TStringsCipher(const QString& AFile, bool ACipher) : FCipher(ACipher)
{
    LoadFromFile(AFile, TEncoding::UTF8);
}

void TStringsCipher::LoadFromFile(const QString& AFileName)
{
    LoadFromFile(AFileName, TEncoding::UTF8);
}

void TStringsCipher::LoadFromFile(const QString& AFileName, TEncoding Encoding)
{
    if (!FileExists(AFileName))
        return;
    try {
        TStringList::LoadFromFile(AFileName, Encoding);
        FLastLoadFile = AFileName;
    } catch (const std::exception&) {
        // A file that cannot be read leaves the list as it is.
    }
}

bool TStringsCipher::LoadFile(const QString& AFileName)
{
    if (!FileExists(AFileName))
        return false;
    try {
        TStringList::LoadFromFile(AFileName, TEncoding::UTF8);
        FLastLoadFile = AFileName;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TStringsCipher::LoadFromStream(QIODevice& Stream, TEncoding Encoding)
{
    if (FCipher) {
        if (!Stream.isSequential())
            Stream.seek(0);
        QByteArray bytes = Stream.readAll();
        qo::vigenere(bytes, qo::stringsCipherKey(), false);
        QBuffer plain(&bytes);
        plain.open(QIODevice::ReadOnly);
        TStringList::LoadFromStream(plain, Encoding);
    } else {
        TStringList::LoadFromStream(Stream, Encoding);
    }
    DOEvent(true);
}

void TStringsCipher::SaveToStream(QIODevice& Stream, TEncoding Encoding) const
{
    DOEvent(false);
    if (!FCipher) {
        TStringList::SaveToStream(Stream, Encoding);
        return;
    }
    const QByteArray key = qo::stringsCipherKey();
    if (Stream.isReadable() && !Stream.isSequential()) {
        TStringList::SaveToStream(Stream, Encoding);
        Stream.seek(0);
        QByteArray all = Stream.readAll();
        qo::vigenere(all, key, true);
        Stream.seek(0);
        if (Stream.write(all) != all.size())
            throw EWriteError(QStringLiteral("Stream write error. %1").arg(Stream.errorString()));
        return;
    }
    // A stream that cannot be read back: encipher what this call writes, at its place in the stream.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TStringList::SaveToStream(buffer, Encoding);
    qo::vigenere(bytes, key, true, Stream.isSequential() ? 0 : Stream.pos());
    if (Stream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error. %1").arg(Stream.errorString()));
}

void TStringsCipher::SaveToFile(const QString& FileName, TEncoding Encoding) const
{
    rtl::saveFileAtomically(FileName, [&](QIODevice& File) { SaveToStream(File, Encoding); }, FCipher);
}

bool TStringsCipher::Save(bool ACreate)
{
    if (FLastLoadFile.isEmpty())
        return false;
    if (!ACreate && (!FileExists(FLastLoadFile) || Trim(Text()).isEmpty()))
        return false;
    try {
        SaveToFile(FLastLoadFile, TEncoding::UTF8);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
