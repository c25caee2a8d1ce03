#include "PrivateFolder.h"

#include "Exceptions.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {
namespace {

class Descriptor {
public:
    explicit Descriptor(int Fd) : FFd(Fd) {}
    ~Descriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return FFd; }
    bool ok() const { return FFd >= 0; }

private:
    int FFd;
};

QString systemReason(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

bool privateTo(const struct stat& St, uid_t Uid)
{
    return S_ISDIR(St.st_mode) && St.st_uid == Uid && (St.st_mode & 077) == 0;
}

// The folder that holds Path's last part, and that part ("/a/b/" gives "/a" and "b"). The part is empty when
// Path names no entry of its own ("/", ".", "..", "a/..").
std::pair<QString, QString> splitLast(QString Path)
{
    while (Path.size() > 1 && Path.endsWith(u'/'))
        Path.chop(1);
    const int slash = Path.lastIndexOf(u'/');
    const QString name = Path.mid(slash + 1);
    if (name == QLatin1String(".") || name == QLatin1String("..") || name.isEmpty())
        return {Path, QString()};
    if (slash < 0)
        return {QStringLiteral("."), name};
    return {slash == 0 ? QStringLiteral("/") : Path.left(slash), name};
}

} // namespace

QString AccountName(uid_t Uid)
{
    // getpwuid_r: any thread may ask.
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(Uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name && *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(Uid);
}

bool IsPrivateFolder(const QString& Folder)
{
    const Descriptor folder(::open(QFile::encodeName(Folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    return folder.ok() && ::fstat(folder.get(), &st) == 0 && privateTo(st, ::geteuid());
}

void EnsurePrivateFolder(const QString& Path, const PrivateFolderRules& Rules)
{
    const uid_t self = ::geteuid();
    const QString named = Rules.What + u' ' + Path;
    const auto fail = [&](const QString& Text) { throw EInOutError(named + u' ' + Text); };
    const auto notOurs = [&](uid_t Owner) {
        fail(QStringLiteral("programı çalıştıran kullanıcının değil, %1 kullanıcısının; klasörü silin ya da programı "
                            "%1 kullanıcısı olarak başlatın.")
                 .arg(AccountName(Owner)));
    };
    const auto [parentPath, name] = splitLast(Path);

    // The folder that holds it, once: everything below goes relative to this descriptor.
    const Descriptor parent(::open(QFile::encodeName(parentPath).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.ok())
        fail(QStringLiteral("oluşturulamadı: ") + parentPath + QStringLiteral(": ") + systemReason(errno));
    struct stat parentSt {};
    // Only the user's own processes could have made or changed anything in a private folder.
    const bool sheltered = !name.isEmpty() && ::fstat(parent.get(), &parentSt) == 0 && privateTo(parentSt, self);

    const QByteArray entry = QFile::encodeName(name);
    if (!name.isEmpty() && ::mkdirat(parent.get(), entry.constData(), 0700) != 0 && errno != EEXIST)
        fail(QStringLiteral("oluşturulamadı: ") + systemReason(errno));
    const Descriptor folder(name.isEmpty()
                                ? ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                : ::openat(parent.get(), entry.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.ok()) {
        const int error = errno;
        struct stat st {};
        if (!name.isEmpty() && ::fstatat(parent.get(), entry.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(st.st_mode))
                fail(QStringLiteral("bir klasör değil, sembolik bir bağlantı; bağlantıyı silin ya da gerçek bir "
                                    "klasör gösterin."));
            if (!S_ISDIR(st.st_mode))
                fail(QStringLiteral("bir klasör değil; dosyayı silin ya da bir klasör gösterin."));
            if (st.st_uid != self)
                notOurs(st.st_uid);
        }
        fail(QStringLiteral("açılamadı: ") + systemReason(error));
    }

    struct stat st {};
    if (::fstat(folder.get(), &st) != 0)
        fail(QStringLiteral("açılamadı: ") + systemReason(errno));
    if (st.st_uid != self) {
        const bool takeBack = self == 0 && sheltered && Rules.TakeBackFrom == st.st_uid;
        if (!takeBack)
            notOurs(st.st_uid);
        if (::fchown(folder.get(), self, ::getegid()) != 0)
            fail(QStringLiteral("%1 kullanıcısından geri alınamadı: ").arg(AccountName(st.st_uid))
                 + systemReason(errno));
    }
    if ((st.st_mode & 077) == 0)
        return;
    if ((st.st_mode & 022) != 0 && !sheltered)
        fail(QStringLiteral("başka kullanıcıların da yazabildiği bir klasör (izinleri %1); içine konan dosyalara "
                            "güvenilemez. Klasörü silin ya da izinlerini 700 yapın.")
                 .arg(st.st_mode & 07777, 0, 8));
    if ((Rules.OwnName || sheltered) && ::fchmod(folder.get(), 0700) != 0)
        fail(QStringLiteral("yalnızca sahibine açık yapılamadı: ") + systemReason(errno));
}

} // namespace rtl
