#pragma once
// The traditional PKWARE encryption of zip entries, which every unzip program reads. Internal to the zip writer.

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace archive::detail {

// The cipher's three keys: set from the password, then advanced by every byte encrypted. The state is a plain
// value: a copy made right after the password starts each entry, and copies go on independently, so entries
// may be encrypted on different threads.
class TraditionalCipher {
public:
    static constexpr int HeaderSize = 12;

    explicit TraditionalCipher(const QByteArray& password);

    // Writes an entry's encrypted 12-byte header into out: eleven random bytes, then checkByte, which an unzip
    // program compares after decrypting the header with the password it was given.
    void writeHeader(uint8_t* out, uint8_t checkByte);
    // Encrypts size bytes in place, continuing the entry.
    void encrypt(uint8_t* data, size_t size);

private:
    uint32_t FKey0 = 0x12345678;
    uint32_t FKey1 = 0x23456789;
    uint32_t FKey2 = 0x34567890;
};

} // namespace archive::detail
