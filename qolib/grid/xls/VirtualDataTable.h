#pragma once
// TVirtualDataTable: byte strings (the fixed-size images of font and cell-format entries) kept once each and
// handed out by position; equal images share a position. Positions are stable: items are only appended,
// and only Clear removes them. Not thread-safe.

#include "HList.h"

#include <QByteArray>

class TVirtualDataTable {
public:
    TVirtualDataTable();
    // The position of an equal item, else the new item's (appended).
    int AddItem(const QByteArray& AItem);
    // Always appends; returns the new position.
    int AddItemWithDuplicates(const QByteArray& AItem);
    // The position of an equal item (the first added), or -1.
    int FindItem(const QByteArray& AItem);
    // Equal images: FindItem(AOldItem); else AddItem(AItem). The old item stays in the table.
    int ChangeItem(const QByteArray& AOldItem, const QByteArray& AItem);
    void Clear() { FDataTable.Clear(); }
    int Count() const { return FDataTable.Count(); }
    // Raises EListError outside 0..Count-1.
    const QByteArray& Items(int Index) const { return FDataTable.Strings(Index); }

private:
    THashedStringList FDataTable;
};

// A number not handed out before in this process (thread-safe): what a table's contents are called until it is
// emptied.
quint64 NextEntryTableGeneration();

// An interning table of fixed-size entries (fonts, cell formats) with one work buffer: load an entry into the
// buffer, change fields, save the buffer and take the returned position. Traits give the entry's byte image
// (Image), the entry of an image (FromImage) and the default entry (SetDefault). Loads and saves of two items
// must not interleave. Not thread-safe.
template <class TData, class Traits>
class TVirtualEntryTable {
public:
    TVirtualEntryTable(const TVirtualEntryTable&) = delete;
    TVirtualEntryTable& operator=(const TVirtualEntryTable&) = delete;

    int Count() const { return FDataTable.Count(); }
    // Changes only when the table is emptied (and differs between tables): while it stays the same, a position
    // keeps its entry and an image keeps the position it was found at, so what was derived from them holds.
    quint64 Generation() const { return FGeneration; }
    // Empties the remembered entry and resets the work buffer to the default entry.
    TData* ClearBuffer()
    {
        FBuffer.clear();
        FBufferIndex = -1;
        Traits::SetDefault(FData);
        return &FData;
    }
    // The position of an entry equal to the work buffer: the loaded entry's when the buffer is unchanged,
    // else an equal existing entry or a new one appended.
    int SaveChangedBuffer()
    {
        const QByteArray image = Traits::Image(FData);
        if (image != FBuffer || FBufferIndex < 0) {
            FBufferIndex = FDataTable.AddItem(image);
            FBuffer = image;
        }
        return FBufferIndex;
    }
    // Appends the work buffer as a new entry even when an equal one exists (a file's numbers stay valid).
    int SaveChangedBufferWithDuplicates()
    {
        FBuffer = Traits::Image(FData);
        FBufferIndex = FDataTable.AddItemWithDuplicates(FBuffer);
        return FBufferIndex;
    }
    // Empties the table (no default entry remains) and the buffer.
    void Clear()
    {
        FDataTable.Clear();
        FGeneration = NextEntryTableGeneration();
        ClearBuffer();
    }

protected:
    // Starts with the default entry at position 0.
    TVirtualEntryTable()
    {
        ClearBuffer();
        SaveChangedBuffer();
    }
    ~TVirtualEntryTable() = default;
    // A copy of the entry at AIndex, the work buffer untouched. Raises EListError outside the table.
    TData Entry(int AIndex) const { return Traits::FromImage(FDataTable.Items(AIndex)); }
    // Copies entry AIndex into the work buffer and returns the buffer. Raises EListError outside the table.
    TData* LoadToBuffer(int AIndex)
    {
        FBuffer = FDataTable.Items(AIndex);
        FBufferIndex = AIndex;
        FData = Traits::FromImage(FBuffer);
        return &FData;
    }

    TVirtualDataTable FDataTable;

private:
    TData FData;
    QByteArray FBuffer;
    int FBufferIndex = -1;
    quint64 FGeneration = NextEntryTableGeneration();
};
