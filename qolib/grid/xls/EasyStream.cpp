#include "EasyStream.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>

void TEasyStream::SetData(const QByteArray& AData)
{
    FData = AData;
    FPosition = 0;
}

void TEasyStream::SetSize(qint64 ASize)
{
    FData.resize(qMax<qint64>(0, ASize), '\0');
}

void TEasyStream::Clear()
{
    FData.clear();
    FPosition = 0;
}

bool TEasyStream::ReadBytes(void* Buff, qint64 ASize)
{
    if (ASize < 0 || ASize > ReadableSize())
        return false;
    if (ASize > 0)
        std::memcpy(Buff, FData.constData() + FPosition, size_t(ASize));
    FPosition += ASize;
    return true;
}

bool TEasyStream::ReadByte(quint8& B)
{
    return ReadBytes(&B, 1);
}

bool TEasyStream::ReadWord(quint16& W)
{
    uchar b[2];
    if (!ReadBytes(b, 2))
        return false;
    W = qFromLittleEndian<quint16>(b);
    return true;
}

bool TEasyStream::ReadDWord(quint32& D)
{
    uchar b[4];
    if (!ReadBytes(b, 4))
        return false;
    D = qFromLittleEndian<quint32>(b);
    return true;
}

bool TEasyStream::ReadInt(qint32& I)
{
    uchar b[4];
    if (!ReadBytes(b, 4))
        return false;
    I = qFromLittleEndian<qint32>(b);
    return true;
}

bool TEasyStream::ReadString(QByteArray& S, qint64 ASize)
{
    if (ASize < 0 || ASize > ReadableSize())
        return false;
    S = FData.mid(FPosition, ASize);
    FPosition += ASize;
    return true;
}

qint64 TEasyStream::WriteBytes(const void* Buff, qint64 ASize)
{
    if (ASize <= 0)
        return 0;
    const qint64 end = FPosition + ASize;
    if (end > FData.size())
        FData.resize(end, '\0');
    std::memcpy(FData.data() + FPosition, Buff, size_t(ASize));
    FPosition = end;
    return ASize;
}

qint64 TEasyStream::WriteByte(quint8 B)
{
    return WriteBytes(&B, 1);
}

qint64 TEasyStream::WriteWord(quint16 W)
{
    uchar b[2];
    qToLittleEndian(W, b);
    return WriteBytes(b, 2);
}

qint64 TEasyStream::WriteDWord(quint32 D)
{
    uchar b[4];
    qToLittleEndian(D, b);
    return WriteBytes(b, 4);
}

bool TEasyStream::LoadFromStream(QIODevice& AStream)
{
    if (!AStream.isReadable())
        return false;
    SetData(AStream.readAll());
    return true;
}

bool TEasyStream::SaveToStream(QIODevice& AStream) const
{
    return AStream.write(FData) == FData.size();
}
