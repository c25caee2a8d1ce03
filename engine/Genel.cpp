// The small routines of unit Genel (the updater is in Genel_Update.cpp).

#include "Genel.h"

#include "DebugOutput.h"
#include "QoGenelNumbers.h"
#include "SysUtils.h"

#include <QDialog>
#include <QDir>
#include <algorithm>
#include <QDirIterator>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QWidget>

namespace {

// Quits a local event loop when the watched window is hidden or closed.
class ModalEndWatcher : public QObject {
public:
    explicit ModalEndWatcher(QEventLoop& Loop) : FLoop(Loop) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Hide || Event->type() == QEvent::Close)
            FLoop.quit();
        return QObject::eventFilter(Watched, Event);
    }

private:
    QEventLoop& FLoop;
};

} // namespace

namespace engine {

void ShowModal(QWidget* Form)
{
    if (!Form)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(Form)) {
        dialog->exec();
        return;
    }
    QEventLoop loop;
    ModalEndWatcher watcher(loop);
    QPointer<QWidget> form(Form);
    QObject::connect(Form, &QObject::destroyed, &loop, &QEventLoop::quit);
    Form->installEventFilter(&watcher);
    Form->setWindowModality(Qt::ApplicationModal);
    Form->show();
    if (Form->isVisible())
        loop.exec();
    if (form)
        form->removeEventFilter(&watcher);
}

void ShowModalAndFree(QWidget* Form)
{
    // A form with Qt::WA_DeleteOnClose is gone once it is closed; the guard sees that.
    const QPointer<QWidget> form(Form);
    const auto free = qScopeGuard([&form] { delete form.data(); });
    ShowModal(Form);
}

} // namespace engine

QString BackupTypeName(int Tipi)
{
    switch (Tipi) {
    case 1:
        return QStringLiteral("Dizin");
    case 2:
        return QStringLiteral("Firebird");
    case 3:
        return QStringLiteral("MS SQLServer");
    case 4:
        return QStringLiteral("MySql");
    default:
        return QString();
    }
}

QString FormatByteSize(qint64 Bytes)
{
    if (Bytes <= 0)
        return QString();
    if (Bytes < 1024)
        return QStringLiteral("(%1 Bytes)").arg(Bytes);
    const auto scaled = [Bytes](long double Unit, const QString& Suffix) {
        const long double value = qo::SayiYuvarla(static_cast<long double>(Bytes) / Unit, 2, qo::sydOtomatik);
        return Format(QStringLiteral("%2f ") + Suffix, {double(value)});
    };
    if (Bytes < 1048576)
        return scaled(1024.0L, QStringLiteral("KB"));
    if (Bytes < 1073741824)
        return scaled(1048576.0L, QStringLiteral("MB"));
    return scaled(1073741824.0L, QStringLiteral("GB"));
}

QString PathSizeText(const QString& Path)
{
    const QFileInfo info(Path);
    if (Path.isEmpty() || !info.exists())
        return FormatByteSize(0);
    if (!info.isDir())
        return FormatByteSize(info.size());
    qint64 total = 0;
    QDirIterator files(Path, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        total += files.fileInfo().size();
    }
    return FormatByteSize(total);
}

void DebugLog(const QString& Text)
{
    os::sendDebugOutput(Text);
}

QString RandomName(int Count)
{
    static const QString alphabet = QStringLiteral("23456789ABCDEFGHJKLMNPQRSTUVWXYZ");
    QString result;
    if (Count <= 0)
        return result;
    result.reserve(Count);
    // The process-wide generator is seeded once from the system's source and is safe from any thread;
    // reseeding from the clock at every call would give two calls within one tick the same name.
    QRandomGenerator* random = QRandomGenerator::global();
    for (int i = 0; i < Count; ++i)
        result += alphabet.at(int(random->bounded(quint32(alphabet.size()))));
    return result;
}

QString DBErrorMessage(const QString& S)
{
    // The phrases are the client libraries' English texts: compare with the invariant case mapping.
    const QString upper = S.toUpper();
    if (upper.contains(QLatin1String("UNABLE TO COMPLETE NETWORK REQUEST TO HOST")))
        return QStringLiteral("Server bilgisayar ile bağlantı kurulamadı.");
    if (upper.contains(QLatin1String("CONNECTION LOST TO DATABASE")))
        return QStringLiteral("Veritabanı ile bağlantı kurulamadı.");
    if (upper.contains(QLatin1String("YOUR USER NAME AND PASSWORD")))
        return QStringLiteral("Geçersiz kullanıcı adı veya parolası.");
    if (S.toLower().contains(QLatin1String("login failed for user")))
        return QStringLiteral("Geçersiz kullanıcı adı veya parolası.");
    // Firebird 2 said "I/O error for file"; Firebird 3 names the operation that failed on the file.
    if (upper.contains(QLatin1String("I/O ERROR FOR FILE")) ||
        upper.contains(QLatin1String("I/O ERROR DURING \"OPEN\" OPERATION FOR FILE")))
        return QStringLiteral("Veritabanı dosyasına bağlanılamadı.");
    if (upper.startsWith(QLatin1String("CONNECTION FAILED")) || upper.startsWith(QLatin1String("CONNECT TIME OUT")))
        return QStringLiteral("Aktif bir internet bağlantısı bulunamadı.");
    return S;
}

QString IncludeUrlSlash(const QString& S)
{
    if (S.isEmpty() || S.endsWith(u'/'))
        return S;
    return S + u'/';
}

QString SourceFileName(const QString& Source)
{
    const qsizetype last = std::max({Source.lastIndexOf(u'/'), Source.lastIndexOf(u'\\'), Source.lastIndexOf(u':')});
    return Source.mid(last + 1);
}

QString RelativePath(const QString& Path, const QString& Base)
{
    const QString path = QDir::cleanPath(Path), base = QDir::cleanPath(Base);
    if (path.isEmpty() || base.isEmpty())
        return QString();
    const QString prefix = base.endsWith(u'/') ? base : base + u'/'; // the root "/" keeps its one "/"
    return path.startsWith(prefix) ? path.mid(prefix.size()) : QString();
}

QString EncodeBase64UTF8(const QString& S)
{
    return QString::fromLatin1(S.toUtf8().toBase64());
}

void ClearUrlCache()
{
    // Nothing to clear: no system-wide URL cache exists on this platform, and the program's own
    // HTTP clients keep none.
}
