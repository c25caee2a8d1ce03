#pragma once
// TEasyStream: the spreadsheet file library's memory stream over a QByteArray, with little-endian reads and
// writes. Reads never go past the end: a read that does not get all its bytes returns false. Writing past the
// end grows the stream (a gap is zero-filled). Not thread-safe.

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

class TEasyStream {
public:
    TEasyStream() = default;
    explicit TEasyStream(const QByteArray& AData) : FData(AData) {}

    const QByteArray& Data() const { return FData; }
    // Replaces the contents; the position goes to 0.
    void SetData(const QByteArray& AData);
    qint64 Size() const { return FData.size(); }
    // Cuts or zero-extends the stream; the position stays (it may then lie past the end).
    void SetSize(qint64 ASize);
    qint64 Position() const { return FPosition; }
    // A negative position becomes 0; a position past the end is allowed (reads there fail).
    void SetPosition(qint64 APosition) { FPosition = qMax<qint64>(0, APosition); }
    void Clear();

    // Size - Position, and 0 when the position lies past the end.
    qint64 ReadableSize() const { return qMax<qint64>(0, Size() - FPosition); }
    // Moves the position by ASize from the current one (not below 0).
    void SkipBytes(qint64 ASize) { SetPosition(FPosition + ASize); }

    // True when all bytes of the value were read; otherwise the position stays and the value is untouched.
    bool ReadByte(quint8& B);
    bool ReadWord(quint16& W);
    bool ReadDWord(quint32& D);
    bool ReadInt(qint32& I);
    // True when exactly ASize bytes were read into Buff; otherwise nothing is read.
    bool ReadBytes(void* Buff, qint64 ASize);
    // False without reading when fewer than ASize bytes remain; else S gets the next ASize bytes.
    bool ReadString(QByteArray& S, qint64 ASize);

    // Each returns the number of bytes written at the position, which then moves past them.
    qint64 WriteByte(quint8 B);
    qint64 WriteWord(quint16 W);
    qint64 WriteDWord(quint32 D);
    qint64 WriteBytes(const void* Buff, qint64 ASize);
    qint64 WriteBytes(const QByteArray& Bytes) { return WriteBytes(Bytes.constData(), Bytes.size()); }

    // What the device holds from its current position to its end replaces the contents (position 0); false
    // when the device is not open for reading.
    bool LoadFromStream(QIODevice& AStream);
    // Writes the whole contents to the device; false when it could not take them all.
    bool SaveToStream(QIODevice& AStream) const;

private:
    QByteArray FData;
    qint64 FPosition = 0;
};
