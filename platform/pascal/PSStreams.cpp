#include "PSStreams.h"

#include "Encoding.h"
#include "PSCompiler.h"
#include "PSExec.h"
#include "PSHostBinding.h"
#include "PSMetaBridge.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

// ------------------------------------------------------------------------------------------------ TStream

TPSStream::TPSStream(std::unique_ptr<QIODevice> Device) : FDevice(std::move(Device)) {}

TPSStream::~TPSStream() = default;

qint64 TPSStream::Position() const
{
    return FDevice->pos();
}

void TPSStream::SetPosition(qint64 Value)
{
    if (Value < 0 || !FDevice->seek(Value))
        throw EStreamError(QStringLiteral("Stream seek error"));
}

qint64 TPSStream::Size() const
{
    return FDevice->size();
}

void TPSStream::SetSize(qint64 Value)
{
    if (Value < 0)
        throw EStreamError(QStringLiteral("Stream seek error"));
    const qint64 at = Position();
    if (auto* file = qobject_cast<QFile*>(FDevice.get())) {
        if (!file->resize(Value))
            throw EWriteError(QStringLiteral("Stream write error"));
    } else if (auto* buffer = qobject_cast<QBuffer*>(FDevice.get())) {
        buffer->buffer().resize(Value, '\0');
    }
    SetPosition(qMin(at, Value));
}

qint64 TPSStream::Seek(qint64 Offset, int Origin)
{
    const qint64 base = Origin == soFromCurrent ? Position() : Origin == soFromEnd ? Size() : 0;
    SetPosition(base + Offset);
    return Position();
}

QByteArray TPSStream::ReadBytes(qint64 Count)
{
    if (Count <= 0)
        return {};
    const QByteArray bytes = FDevice->read(Count);
    if (bytes.isEmpty() && FDevice->bytesAvailable() > 0)
        throw EReadError(QStringLiteral("Stream read error"));
    return bytes;
}

void TPSStream::WriteBytes(const QByteArray& Bytes)
{
    if (Bytes.isEmpty())
        return;
    const qint64 at = Position();
    if (at > Size()) { // the gap up to the position reads as zeros
        SetSize(at);
        SetPosition(at);
    }
    if (!FDevice->isWritable() || FDevice->write(Bytes) != Bytes.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

qint64 TPSStream::CopyFrom(TPSStream& Source, qint64 Count)
{
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    constexpr qint64 kChunk = 64 * 1024;
    qint64 done = 0;
    while (done < Count) {
        const QByteArray chunk = Source.ReadBytes(qMin(kChunk, Count - done));
        if (chunk.isEmpty())
            throw EReadError(QStringLiteral("Stream read error"));
        WriteBytes(chunk);
        done += chunk.size();
    }
    return done;
}

// -------------------------------------------------------------------------------------------- TFileStream

namespace {

std::unique_ptr<QIODevice> openStreamFile(const QString& FileName, int Mode)
{
    auto file = std::make_unique<QFile>(FileName);
    if ((Mode & fmCreate) == fmCreate) {
        if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate))
            throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file->errorString()));
        return file;
    }
    QIODevice::OpenMode how = QIODevice::ReadOnly;
    if ((Mode & 3) == fmOpenWrite)
        how = QIODevice::WriteOnly | QIODevice::ExistingOnly;
    else if ((Mode & 3) == fmOpenReadWrite)
        how = QIODevice::ReadWrite | QIODevice::ExistingOnly;
    if (!file->open(how))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file->errorString()));
    return file;
}

std::unique_ptr<QIODevice> openBuffer()
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);
    return buffer;
}

} // namespace

TPSFileStream::TPSFileStream(const QString& FileName, int Mode) : TPSStream(openStreamFile(FileName, Mode)) {}

// ------------------------------------------------------------------------------------------ TMemoryStream

TPSMemoryStream::TPSMemoryStream() : TPSStream(openBuffer()) {}

QByteArray TPSMemoryStream::Bytes() const
{
    return static_cast<QBuffer&>(Device()).data();
}

void TPSMemoryStream::SetBytes(const QByteArray& Bytes)
{
    static_cast<QBuffer&>(Device()).buffer() = Bytes;
    SetPosition(0);
}

void TPSMemoryStream::LoadFromFile(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    SetBytes(file.readAll());
}

void TPSMemoryStream::SaveToFile(const QString& FileName) const
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes()) != Bytes().size() || !file.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
}

// ------------------------------------------------------------------------------------------ TStringStream

TPSStringStream::TPSStringStream(const QString& AString)
{
    SetBytes(rtl::toCp1254(AString));
}

QString TPSStringStream::DataString() const
{
    return rtl::fromCp1254(Bytes());
}

QString TPSStringStream::ReadString(qint64 Count)
{
    return rtl::fromCp1254(ReadBytes(Count));
}

void TPSStringStream::WriteString(const QString& AString)
{
    WriteBytes(rtl::toCp1254(AString));
}

// ------------------------------------------------------------------------------------------------- TBits

namespace {

void checkBitIndex(int Index)
{
    if (Index < 0)
        throw EBitsError(QStringLiteral("Bits index out of range"));
}

} // namespace

void TPSBits::SetSize(int Value)
{
    checkBitIndex(Value);
    FBits.resize(Value);
}

bool TPSBits::Bits(int Index) const
{
    checkBitIndex(Index);
    if (Index >= Size())
        throw EBitsError(QStringLiteral("Bits index out of range"));
    return FBits.testBit(Index);
}

void TPSBits::SetBits(int Index, bool Value)
{
    checkBitIndex(Index);
    if (Index >= Size())
        FBits.resize(Index + 1);
    FBits.setBit(Index, Value);
}

int TPSBits::OpenBit() const
{
    for (int i = 0; i < Size(); ++i)
        if (!FBits.testBit(i))
            return i;
    return Size();
}

// --------------------------------------------------------------------------------------------- scripts

namespace {

struct WordConstant {
    const char* name;
    int value;
};

const WordConstant kStreamConstants[] = {
    {"fmOpenRead", fmOpenRead},
    {"fmOpenWrite", fmOpenWrite},
    {"fmOpenReadWrite", fmOpenReadWrite},
    {"fmShareCompat", fmShareCompat},
    {"fmShareExclusive", fmShareExclusive},
    {"fmShareDenyWrite", fmShareDenyWrite},
    {"fmShareDenyRead", fmShareDenyRead},
    {"fmShareDenyNone", fmShareDenyNone},
    {"fmCreate", fmCreate},
    {"soFromBeginning", soFromBeginning},
    {"soFromCurrent", soFromCurrent},
    {"soFromEnd", soFromEnd},
};

void addStreamRows()
{
    static const bool added = [] {
        using pascal::meta::AddClassRow;
        AddClassRow("TPSStream", {QStringLiteral("TStream"), QStringLiteral("TObject")});
        AddClassRow("TPSFileStream", {QStringLiteral("TFileStream")});
        AddClassRow("TPSMemoryStream", {QStringLiteral("TMemoryStream")});
        AddClassRow("TPSStringStream", {QStringLiteral("TStringStream")});
        AddClassRow("TPSBits", {QStringLiteral("TBits"), QStringLiteral("TObject")});
        return true;
    }();
    Q_UNUSED(added);
}

TPSCompileTimeClass* addStreamClass(TPSPascalCompiler* x, TPSCompileTimeClass* parent, const char* name,
                                    const QMetaObject* meta, std::initializer_list<const char*> methods)
{
    TPSCompileTimeClass* k = x->AddClass(parent, QString::fromLatin1(name));
    k->SetMetaObject(meta);
    for (const char* m : methods)
        k->RegisterMethod(QString::fromLatin1(m));
    return k;
}

template <class T> T& selfOf(TPSHostCall& c)
{
    auto* self = qobject_cast<T*>(c.Self());
    if (!self)
        throw pascal::binding::ArgumentMismatch{QStringLiteral("Self is not a %1").arg(QLatin1String(T::staticMetaObject.className()))};
    return *self;
}

} // namespace

void DeclareStreamClasses(TPSPascalCompiler* ACompiler)
{
    addStreamRows();
    TPSPascalCompiler* x = ACompiler;
    if (x->FindClass(QStringLiteral("TStream")))
        return;
    for (const WordConstant& c : kStreamConstants)
        if (TPSConstant* k = x->AddConstant(QString::fromLatin1(c.name), QStringLiteral("Word")))
            k->SetInt(c.value);
    if (!x->FindType(QStringLiteral("TPoint")))
        x->AddType(QStringLiteral("TPoint"), QStringLiteral("record X, Y: Integer; end"));

    TPSCompileTimeClass* root = x->FindClass(QStringLiteral("TObject"));
    TPSCompileTimeClass* stream = addStreamClass(x, root, "TStream", &TPSStream::staticMetaObject,
                                                 {"function Seek(Offset: Int64; Origin: Word): Int64;",
                                                  "function CopyFrom(Source: TStream; Count: Int64): Int64;"});
    stream->RegisterProperty(QStringLiteral("Position"), QStringLiteral("Int64"), iptRW);
    stream->RegisterProperty(QStringLiteral("Size"), QStringLiteral("Int64"), iptRW);
    addStreamClass(x, stream, "TFileStream", &TPSFileStream::staticMetaObject,
                   {"constructor Create(const FileName: string; Mode: Word);"});
    TPSCompileTimeClass* memory =
        addStreamClass(x, stream, "TMemoryStream", &TPSMemoryStream::staticMetaObject,
                       {"constructor Create;", "procedure LoadFromFile(const FileName: string);",
                        "procedure SaveToFile(const FileName: string);"});
    TPSCompileTimeClass* strings = addStreamClass(
        x, memory, "TStringStream", &TPSStringStream::staticMetaObject,
        {"constructor Create(const AString: string);", "function ReadString(Count: Integer): string;",
         "procedure WriteString(const AString: string);"});
    strings->RegisterProperty(QStringLiteral("DataString"), QStringLiteral("string"), iptR);

    TPSCompileTimeClass* bits =
        addStreamClass(x, root, "TBits", &TPSBits::staticMetaObject, {"constructor Create;", "function OpenBit: Integer;"});
    bits->RegisterProperty(QStringLiteral("Size"), QStringLiteral("Integer"), iptRW);
    bits->RegisterProperty(QStringLiteral("Bits"), QStringLiteral("Boolean Integer"), iptRW);
    bits->SetDefaultPropery(QStringLiteral("Bits"));
}

void BindStreamClasses(TPSExec* AExec)
{
    addStreamRows();
    TPSExec& exec = *AExec;
    const QString stream = QStringLiteral("TStream");
    BindMethod(exec, stream, QStringLiteral("Seek"),
               [](TPSStream* s, qint64 offset, qint64 origin) { return s->Seek(offset, int(origin)); });
    BindMethod(exec, stream, QStringLiteral("CopyFrom"), [](TPSStream* s, TPSStream* source, qint64 count) {
        if (!source)
            throw EAccessViolation(QStringLiteral("Access violation: nil object"));
        return s->CopyFrom(*source, count);
    });
    exec.RegisterProperty(
        stream, QStringLiteral("Position"), [](TPSHostCall& c) { c.SetInt(selfOf<TPSStream>(c).Position()); },
        [](TPSHostCall& c) { selfOf<TPSStream>(c).SetPosition(c.Int(c.Count() - 1)); });
    exec.RegisterProperty(
        stream, QStringLiteral("Size"), [](TPSHostCall& c) { c.SetInt(selfOf<TPSStream>(c).Size()); },
        [](TPSHostCall& c) { selfOf<TPSStream>(c).SetSize(c.Int(c.Count() - 1)); });

    BindConstructor(exec, QStringLiteral("TFileStream"), QStringLiteral("Create"),
                    [](const QString& fileName, qint64 mode) { return new TPSFileStream(fileName, int(mode)); });

    const QString memory = QStringLiteral("TMemoryStream");
    BindConstructor(exec, memory, QStringLiteral("Create"), []() { return new TPSMemoryStream; });
    BindMethod(exec, memory, QStringLiteral("LoadFromFile"),
               [](TPSMemoryStream* s, const QString& fileName) { s->LoadFromFile(fileName); });
    BindMethod(exec, memory, QStringLiteral("SaveToFile"),
               [](TPSMemoryStream* s, const QString& fileName) { s->SaveToFile(fileName); });

    const QString strings = QStringLiteral("TStringStream");
    BindConstructor(exec, strings, QStringLiteral("Create"), [](const QString& text) { return new TPSStringStream(text); });
    BindMethod(exec, strings, QStringLiteral("ReadString"), [](TPSStringStream* s, int count) { return s->ReadString(count); });
    BindMethod(exec, strings, QStringLiteral("WriteString"),
               [](TPSStringStream* s, const QString& text) { s->WriteString(text); });
    exec.RegisterProperty(
        strings, QStringLiteral("DataString"), [](TPSHostCall& c) { c.SetString(selfOf<TPSStringStream>(c).DataString()); },
        nullptr);

    const QString bits = QStringLiteral("TBits");
    BindConstructor(exec, bits, QStringLiteral("Create"), []() { return new TPSBits; });
    BindMethod(exec, bits, QStringLiteral("OpenBit"), [](TPSBits* b) { return b->OpenBit(); });
    exec.RegisterProperty(
        bits, QStringLiteral("Size"), [](TPSHostCall& c) { c.SetInt(selfOf<TPSBits>(c).Size()); },
        [](TPSHostCall& c) { selfOf<TPSBits>(c).SetSize(int(c.Int(c.Count() - 1))); });
    exec.RegisterProperty(
        bits, QStringLiteral("Bits"), [](TPSHostCall& c) { c.SetBool(selfOf<TPSBits>(c).Bits(int(c.Int(0)))); },
        [](TPSHostCall& c) { selfOf<TPSBits>(c).SetBits(int(c.Int(0)), c.Bool(1)); });
}
