#pragma once
// The compact form in which datasets keep the rows they loaded from a database: one run of bytes per
// row, each value a one-byte tag and what the value needs after it (a small integer one or two bytes,
// text one byte per character where the Windows-1254 code page or UTF-8 holds it), where a row of
// QVariants costs 32 bytes per value plus a heap block per text. Reading a value gives back the QVariant
// the row was made of (the same type and value): int, qlonglong, double, bool, TBcd, QDate, QTime,
// QDateTime (local time), QString (null and empty kept apart), QByteArray, or QVariant() for NULL.
//
// PackedRowWriter builds one row at a time (reused between rows); PackedRowArena keeps the finished rows
// in large blocks. Neither is thread-safe; both belong to one dataset.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

class PackedRowWriter {
public:
    // Starts a new row.
    void clear() { FBytes.clear(); }
    void addNull();
    void addInt(int Value);
    void addLargeInt(qint64 Value);
    void addDouble(double Value);
    void addBool(bool Value);
    // A TBcd (Unscaled / 10^Scale).
    void addBcd(qint64 Unscaled, int Scale);
    // A QDate by its Julian day; a QTime by milliseconds since midnight; a QDateTime in local time by both.
    void addDate(qint64 JulianDay);
    void addTime(int Milliseconds);
    void addDateTime(qint64 JulianDay, int Milliseconds);
    // Text already in Windows-1254 bytes (read back through rtl::fromCp1254), or in UTF-8.
    void addCp1254Text(QByteArrayView Bytes);
    void addUtf8Text(QByteArrayView Bytes);
    void addText(QStringView Text, bool IsNull = false);
    void addBytes(QByteArrayView Bytes);
    // Any of the value types above; false (nothing written) for another type or a QDateTime that is not
    // in local time: the caller then keeps the row as QVariants.
    bool addValue(const QVariant& Value);

    const char* data() const { return FBytes.data(); }
    std::size_t size() const { return FBytes.size(); }

private:
    void addTag(unsigned char Tag) { FBytes.push_back(char(Tag)); }
    void addLength(std::size_t Length);
    void addRaw(const void* Data, std::size_t Size);
    void addSigned(bool Large, qint64 Value);

    std::vector<char> FBytes;
};

// The value at Index (0-based) of a packed row; Index must be below the row's value count.
QVariant unpackValue(const char* Row, int Index);
// The first Count values of a packed row, into Values (resized to Count).
void unpackRow(const char* Row, int Count, QList<QVariant>& Values);

// Storage for packed rows: copies rows into large blocks and keeps them until clear(). A stored row never
// moves.
class PackedRowArena {
public:
    const char* store(const char* Data, std::size_t Size);
    void clear();
    // Bytes held in blocks (what the rows cost, with the unused tail of the current block).
    std::size_t capacity() const { return FCapacity; }

private:
    std::vector<std::unique_ptr<char[]>> FBlocks;
    char* FNext = nullptr;
    std::size_t FLeft = 0;
    std::size_t FCapacity = 0;
};

} // namespace db
