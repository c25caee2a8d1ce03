#pragma once
// Compound files (the OLE structured-storage format): a tree of named storages and streams inside one file.
// The tree is held in memory; reading parses a whole file (sector size 512 or 4096) and checks every size,
// sector number, chain and tree link; writing lays out a file with 512-byte sectors, small streams in the
// mini stream and extra FAT index (DIFAT) sectors when the FAT needs them. Item names are byte strings in the
// library code page. Not thread-safe.

#include "Exceptions.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;

enum TCFileCreateMode { cfCreateNew, cfCreateFromFile, cfCreateNewInMemory };

enum TCFileErrorCode {
    ECFILE_CREATE_DOCFILE,
    ECFILE_CREATE_STREAM,
    ECFILE_CREATE_STORAGE,
    ECFILE_OPEN_DOCFILE,
    ECFILE_OPEN_STREAM,
    ECFILE_OPEN_STORAGE,
    ECFILE_STREAM_SETPOSITION,
    ECFILE_COMMIT_STORAGE
};

// The fixed English message of a code.
QString CFileErrorMessage(TCFileErrorCode ACode);

class ECFileError : public Exception {
public:
    explicit ECFileError(TCFileErrorCode ACode) : Exception(CFileErrorMessage(ACode)), FErrorCode(ACode) {}
    // The code with a message that says more than the fixed one.
    ECFileError(TCFileErrorCode ACode, const QString& AMessage) : Exception(AMessage), FErrorCode(ACode) {}
    TCFileErrorCode ErrorCode() const noexcept { return FErrorCode; }
    const char* ClassName() const noexcept override { return "ECFileError"; }

private:
    TCFileErrorCode FErrorCode;
};

class TCFile;

class TCFileItem {
public:
    explicit TCFileItem(const QByteArray& AName) : FName(AName) {}
    virtual ~TCFileItem() = default;
    TCFileItem(const TCFileItem&) = delete;
    TCFileItem& operator=(const TCFileItem&) = delete;
    const QByteArray& Name() const { return FName; }

private:
    QByteArray FName;
};

// A stream's bytes with a position. Reads stop at the end; writes past the end grow the stream.
class TCFileStream : public TCFileItem {
public:
    using TCFileItem::TCFileItem;
    // The bytes done.
    qint64 Read(void* Buffer, qint64 Count);
    qint64 Write(const void* Buffer, qint64 Count);
    // Origin 0 begin, 1 current, 2 end; a target before the start stays at 0. Returns the new position.
    qint64 Seek(qint64 Offset, int Origin);
    qint64 Size() const { return FData.size(); }
    qint64 Position() const { return FPosition; }
    // Raises ECFILE_STREAM_SETPOSITION for a negative position.
    void SetPosition(qint64 APosition);
    // True when all bytes were written.
    bool WriteByte(quint8 B);
    bool WriteWord(quint16 W);
    bool WriteDWord(quint32 D);
    // False for a null buffer.
    bool WriteBytes(const void* Buff, qint64 ASize);
    // False for a null buffer or a short read (the position then stays).
    bool ReadWord(quint16& W);
    bool ReadDWord(quint32& D);
    // True when at least one byte was read.
    bool ReadBytes(void* Buff, qint64 ASize);
    // The whole contents.
    const QByteArray& Data() const { return FData; }
    void SetData(const QByteArray& AData)
    {
        FData = AData;
        FPosition = 0;
    }

private:
    QByteArray FData;
    qint64 FPosition = 0;
};

class TCFileStorage : public TCFileItem {
public:
    using TCFileItem::TCFileItem;
    int Count() const { return int(FItems.size()); }
    // The child at Index (0..Count-1), or nullptr outside.
    TCFileItem* Items(int Index) const;
    // A new child; a name already used in this storage (letter case ignored), an empty one or one of more
    // than 31 characters raises ECFILE_CREATE_STORAGE (ECFILE_CREATE_STREAM). The storage owns the child.
    TCFileStorage* AddNewStorage(const QByteArray& AName);
    TCFileStream* AddNewStream(const QByteArray& AName);
    // The first child whose name equals AName with ASCII letters upper-cased, or nullptr.
    TCFileItem* FindItem(const QByteArray& AName) const;
    // Nothing to do for a storage held in memory; the file's Commit writes it out.
    void Commit() {}

private:
    friend class TCFile;
    bool NameTaken(const QByteArray& AName) const;
    std::vector<std::unique_ptr<TCFileItem>> FItems;
};

class TCFile {
public:
    // cfCreateNew: a new file at AFileName, written by Commit (the folder must exist, else
    // ECFILE_CREATE_DOCFILE); cfCreateFromFile: reads the file (ECFILE_OPEN_DOCFILE when it is missing or
    // unreadable, with the fixed message, or when it is empty, no compound file or a damaged one, with a message
    // that says which; ECFILE_OPEN_STREAM for a broken stream chain);
    // cfCreateNewInMemory: an empty file in memory.
    TCFile(TCFileCreateMode ACreateMode, const QString& AFileName);
    // Reads the compound file that AStream holds from its position 0; errors as for cfCreateFromFile.
    static std::unique_ptr<TCFile> CreateFromStream(QIODevice& AStream);
    // The same from bytes.
    static std::unique_ptr<TCFile> CreateFromBytes(const QByteArray& ABytes);
    TCFile(const TCFile&) = delete;
    TCFile& operator=(const TCFile&) = delete;

    const QString& Name() const { return FName; }
    TCFileStorage* Root() { return &FRoot; }
    // The complete compound file of the current tree.
    QByteArray Bytes() const;
    // Writes a file made with cfCreateNew: the new content replaces the file only when it is complete
    // (ECFILE_CREATE_DOCFILE when it cannot be created; a failed write raises EWriteError and leaves a
    // former file whole). Nothing to do for the other modes.
    void Commit();
    // Appends the complete compound file to AStream at its current position; raises EWriteError when the
    // device does not take it all.
    void SaveLockBytesToStream(QIODevice& AStream) const;

private:
    TCFile() : FRoot(QByteArrayLiteral("Root Entry")) {}
    void Load(const QByteArray& ABytes);
    QString FName;
    TCFileCreateMode FMode = cfCreateNewInMemory;
    TCFileStorage FRoot;
};

// Writes Bytes to FileName through the atomic writer; a file that cannot be created raises ECFileError
// ECFILE_CREATE_DOCFILE, other failures pass on (the former file stays whole either way).
void SaveCompoundFileBytes(const QString& AFileName, const QByteArray& ABytes);
