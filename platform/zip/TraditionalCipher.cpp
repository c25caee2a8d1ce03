#include "TraditionalCipher.h"

#include <QRandomGenerator>
#include <zlib.h>

namespace archive::detail {

namespace {

// The CRC-32 table the method's key schedule is defined on.
const z_crc_t* crcTable()
{
    static const z_crc_t* table = get_crc_table();
    return table;
}

// Advances the keys by one plain byte.
inline void advance(const z_crc_t* crc, uint32_t& k0, uint32_t& k1, uint32_t& k2, uint8_t plain)
{
    k0 = uint32_t(crc[(k0 ^ plain) & 0xFF]) ^ (k0 >> 8);
    k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
    k2 = uint32_t(crc[(k2 ^ (k1 >> 24)) & 0xFF]) ^ (k2 >> 8);
}

} // namespace

TraditionalCipher::TraditionalCipher(const QByteArray& password)
{
    const z_crc_t* crc = crcTable();
    for (const char c : password)
        advance(crc, FKey0, FKey1, FKey2, uint8_t(c));
}

void TraditionalCipher::writeHeader(uint8_t* out, uint8_t checkByte)
{
    quint32 random[3];
    QRandomGenerator::global()->fillRange(random);
    static_assert(sizeof(random) >= HeaderSize - 1);
    for (int i = 0; i < HeaderSize - 1; ++i)
        out[i] = uint8_t(random[i / 4] >> (8 * (i % 4)));
    out[HeaderSize - 1] = checkByte;
    encrypt(out, HeaderSize);
}

void TraditionalCipher::encrypt(uint8_t* data, size_t size)
{
    const z_crc_t* crc = crcTable();
    uint32_t k0 = FKey0, k1 = FKey1, k2 = FKey2;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t plain = data[i];
        const uint32_t t = (k2 | 2) & 0xFFFF;
        data[i] = uint8_t(plain ^ uint8_t((t * (t ^ 1)) >> 8));
        advance(crc, k0, k1, k2, plain);
    }
    FKey0 = k0;
    FKey1 = k1;
    FKey2 = k2;
}

} // namespace archive::detail
