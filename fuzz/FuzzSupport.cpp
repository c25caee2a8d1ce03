#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

Input::Input(const uint8_t* data, size_t size)
    : FBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)))
{
}

quint8 Input::byte()
{
    return FPos < FBytes.size() ? quint8(FBytes[FPos++]) : 0;
}

QByteArray Input::take(qsizetype count)
{
    const QByteArray part = FBytes.mid(FPos, count);
    FPos += part.size();
    return QByteArray(part.constData(), part.size()); // a copy: the fuzzer's buffer is not ours to keep
}

QByteArray Input::rest()
{
    return take(FBytes.size() - FPos);
}

QString utf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

QString workFolder()
{
    // Destroyed (and removed) by exit(), which ends both the fuzzer and the replay.
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        auto dir = std::make_unique<QTemporaryDir>(QDir::current().filePath(QStringLiteral("fuzz-work-XXXXXX")));
        if (!dir->isValid()) {
            std::fprintf(stderr, "fuzz: cannot create a work folder below %s\n", qPrintable(QDir::currentPath()));
            std::abort();
        }
        return dir;
    }();
    return folder->path();
}

void prepareWidgetProcess()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        return;
    const QString runtime = workFolder() + QStringLiteral("/runtime");
    if (!QDir().mkpath(runtime) ||
        !QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        std::fprintf(stderr, "fuzz: cannot create %s\n", qPrintable(runtime));
        std::abort();
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
}

QString writeWorkFile(const QString& name, const QByteArray& bytes)
{
    const QString path = workFolder() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

void releaseAtExit(void (*release)())
{
    static void (*registered)() = nullptr;
    if (registered)
        return;
    registered = release;
    std::atexit([] { registered(); });
}

} // namespace fuzz
