#pragma once
// The streams, the bit set and the point record of the scripts' standard imports, as classes of the engine
// itself (the class library offers them to scripts; no C++ caller needs them):
//   TStream        Position, Size, Seek, CopyFrom (no untyped buffers: scripts move bytes between streams
//                  and read and write text through TStringStream)
//   TFileStream    over QFile, opened by the fm* mode constants
//   TMemoryStream  over QBuffer, with LoadFromFile and SaveToFile
//   TStringStream  a memory stream with DataString, ReadString and WriteString; its text is the "ANSI"
//                  code page (Windows-1254), one byte per character
//   TBits          over QBitArray
//   TPoint         the record (X, Y: Integer)
// Errors are the class library's: EFOpenError "Cannot open file "<name>". <reason>", EFCreateError
// "Cannot create file "<name>". <reason>", EReadError "Stream read error", EWriteError "Stream write error",
// EBitsError "Bits index out of range".
//
// DeclareStreamClasses declares them, BindStreamClasses binds them in an executer. User-interface thread, as
// the script; a stream is used by one thread at a time.

#include "Exceptions.h"

#include <QBitArray>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QIODevice;
class TPSExec;
class TPSPascalCompiler;

QO_DECLARE_EXCEPTION(EBitsError, Exception)

// The file modes of TFileStream.Create: an access (the low two bits) with share flags, or fmCreate.
// Share flags are accepted and not enforced (this system has no mandatory sharing locks).
enum TPSFileMode : int {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareCompat = 0x0000,
    fmShareExclusive = 0x0010,
    fmShareDenyWrite = 0x0020,
    fmShareDenyRead = 0x0030,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFF00
};

// Seek's origins.
enum TPSSeekOrigin : int { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

// TStream: a byte stream over an open device it owns.
class TPSStream : public QObject {
    Q_OBJECT
public:
    ~TPSStream() override;
    qint64 Position() const;
    // Moves to Value, also beyond the end (the gap reads as zeros once written after it; a memory stream
    // fills it at once).
    void SetPosition(qint64 Value);
    qint64 Size() const;
    // Truncates or extends (with zeros); the position stays unless it lay beyond the new end.
    void SetSize(qint64 Value);
    // The new position: Offset from the origin (TPSSeekOrigin).
    qint64 Seek(qint64 Offset, int Origin);
    // Copies Count bytes from Source's position (Count 0: all of Source, from its start) to this stream's
    // position; the count copied. EReadError when Source has fewer, EWriteError when this stream refuses.
    qint64 CopyFrom(TPSStream& Source, qint64 Count);
    // Up to Count bytes from the position (fewer at the end).
    QByteArray ReadBytes(qint64 Count);
    // Writes all of Bytes at the position; EWriteError when the stream refuses them.
    void WriteBytes(const QByteArray& Bytes);

protected:
    explicit TPSStream(std::unique_ptr<QIODevice> Device);
    QIODevice& Device() const { return *FDevice; }

private:
    std::unique_ptr<QIODevice> FDevice;
};

class TPSFileStream : public TPSStream {
    Q_OBJECT
public:
    // Opens FileName by Mode (TPSFileMode); fmCreate creates or empties it. EFOpenError / EFCreateError.
    TPSFileStream(const QString& FileName, int Mode);
};

class TPSMemoryStream : public TPSStream {
    Q_OBJECT
public:
    TPSMemoryStream();
    // The file's bytes replace the stream's; the position goes to 0. EFOpenError when it cannot be read.
    void LoadFromFile(const QString& FileName);
    // Writes all bytes (not only from the position) to the file. EFCreateError when it cannot be written.
    void SaveToFile(const QString& FileName) const;
    QByteArray Bytes() const;
    void SetBytes(const QByteArray& Bytes);
};

class TPSStringStream : public TPSMemoryStream {
    Q_OBJECT
public:
    explicit TPSStringStream(const QString& AString = {});
    // The whole stream as text.
    QString DataString() const;
    // Count bytes (fewer at the end) from the position as text.
    QString ReadString(qint64 Count);
    // Writes the text's bytes at the position.
    void WriteString(const QString& AString);
};

// TBits: a growing set of bits. Reading or writing a negative index, or reading beyond Size, raises
// EBitsError; writing beyond Size grows the set.
class TPSBits : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int Size() const { return int(FBits.size()); }
    void SetSize(int Value);
    bool Bits(int Index) const;
    void SetBits(int Index, bool Value);
    // The index of the first bit not set; Size when all are set.
    int OpenBit() const;

private:
    QBitArray FBits;
};

void DeclareStreamClasses(TPSPascalCompiler* ACompiler);
void BindStreamClasses(TPSExec* AExec);
