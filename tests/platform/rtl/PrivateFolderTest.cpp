// The program's lock folders: made private, or checked to be the user's alone; another account's folder, a link, a
// file or a folder others may write into are refused with the reason, and a refused folder is left as it was.

#include "Exceptions.h"
#include "PrivateFolder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::TempDir;

namespace {

uid_t nobody()
{
    const passwd* account = ::getpwnam("nobody");
    if (!account)
        throw std::runtime_error("no account nobody");
    return account->pw_uid;
}

void makeFolder(const QString& path, mode_t mode, uid_t owner = 0)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 || ::chmod(native.constData(), mode) != 0
        || ::chown(native.constData(), owner, owner == 0 ? 0 : gid_t(-1)) != 0)
        throw std::runtime_error("cannot make " + path.toStdString());
}

struct Seen {
    bool exists = false;
    bool link = false;
    uid_t owner = 0;
    mode_t mode = 0;
};

Seen seen(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, S_ISLNK(st.st_mode), st.st_uid, mode_t(st.st_mode & 07777)};
}

} // namespace

TEST(PrivateFolder, ALockFolderIsMadePrivateOrRefusedWithTheReasonAndLeftAsItWas)
{
    ASSERT_EQ(::geteuid(), 0u) << "the folders are given to other accounts";
    enum Parent { Shared, Private }; // a folder like /tmp (1777), or one of the user's own (0700)
    const struct Case {
        const char* what;
        Parent parent;
        bool ownName;
        std::function<void(const QString& folder)> make; // nothing: the folder is missing
        bool ok;
        std::optional<mode_t> modeAfter;
        QStringList reason; // besides the folder's name
    } cases[] = {
        {"missing", Shared, true, nullptr, true, 0700, {}},
        {"missing, named by the user", Shared, false, nullptr, true, 0700, {}},
        {"the user's, private", Shared, true, [](const QString& f) { makeFolder(f, 0700); }, true, 0700, {}},
        {"the user's, others may read it", Shared, true, [](const QString& f) { makeFolder(f, 0755); }, true, 0700, {}},
        {"the user's, others may read it, named by the user", Shared, false,
         [](const QString& f) { makeFolder(f, 0755); }, true, 0755, {}},
        {"the user's, others may read it, named by the user, in a private folder", Private, false,
         [](const QString& f) { makeFolder(f, 0755); }, true, 0700, {}},
        {"the user's, others may write into it", Shared, true, [](const QString& f) { makeFolder(f, 0777); }, false,
         0777, {"başka kullanıcıların da yazabildiği", "777"}},
        {"the user's, sticky, others may write into it", Shared, false, [](const QString& f) { makeFolder(f, 01777); },
         false, 01777, {"başka kullanıcıların da yazabildiği", "1777"}},
        {"the user's, others may write into it, in a private folder", Private, true,
         [](const QString& f) { makeFolder(f, 0777); }, true, 0700, {}},
        {"another account's", Shared, true, [](const QString& f) { makeFolder(f, 0700, nobody()); }, false, 0700,
         {"nobody kullanıcısının", "programı nobody kullanıcısı olarak başlatın"}},
        {"another account's that anyone may write into", Shared, false,
         [](const QString& f) { makeFolder(f, 0777, nobody()); }, false, 0777, {"nobody kullanıcısının"}},
        {"an account's that has no name", Shared, true, [](const QString& f) { makeFolder(f, 0700, 4242); }, false,
         0700, {"4242 kullanıcısının"}},
        {"another account's, in a private folder", Private, true,
         [](const QString& f) { makeFolder(f, 0700, nobody()); }, false, 0700, {"nobody kullanıcısının"}},
        {"a link to a private folder of the user's", Shared, true,
         [](const QString& f) {
             makeFolder(f + QStringLiteral("-hedef"), 0700);
             QFile::link(f + QStringLiteral("-hedef"), f);
         },
         false, std::nullopt, {"sembolik bir bağlantı"}},
        {"a file", Shared, false, [](const QString& f) { testing_support::writeBytes(f, "kilit"); }, false,
         std::nullopt, {"bir klasör değil"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        QString parent = dir.path();
        if (c.parent == Shared) {
            parent = dir.file(QStringLiteral("ortak"));
            makeFolder(parent, 01777);
        }
        const QString folder = parent + QStringLiteral("/kilit");
        if (c.make)
            c.make(folder);
        const Seen before = seen(folder);
        QString error;
        try {
            rtl::EnsurePrivateFolder(folder, {QStringLiteral("Kilit klasörü"), c.ownName, std::nullopt});
        } catch (const Exception& e) {
            error = e.Message();
        }
        const Seen after = seen(folder);
        if (c.ok) {
            EXPECT_EQ(error, QString());
            EXPECT_TRUE(after.exists && !after.link);
            EXPECT_EQ(after.owner, 0u);
        } else {
            EXPECT_TRUE(error.startsWith(QStringLiteral("Kilit klasörü ") + folder + u' ')) << qPrintable(error);
            for (const QString& text : c.reason)
                EXPECT_TRUE(error.contains(text)) << qPrintable(error);
            EXPECT_EQ(after.owner, before.owner);
            EXPECT_EQ(after.link, before.link);
        }
        if (c.modeAfter)
            EXPECT_EQ(after.mode, *c.modeAfter);
        else
            EXPECT_EQ(after.mode, before.mode);
    }
}

TEST(PrivateFolder, RootTakesBackTheEnginesFolderOnlyWhereNoOtherAccountCouldHaveMadeIt)
{
    ASSERT_EQ(::geteuid(), 0u) << "only root takes a folder back";
    // "nobody" stands in for the engine's account; the engine, run as root, makes a missing folder its own (0770).
    for (const bool privateParent : {true, false}) {
        SCOPED_TRACE(privateParent ? "in a private folder of root's" : "in a folder like /tmp");
        TempDir dir;
        QString parent = dir.path();
        if (!privateParent) {
            parent = dir.file(QStringLiteral("ortak"));
            makeFolder(parent, 01777);
        }
        const QString folder = parent + QStringLiteral("/firebird");
        makeFolder(folder, 0770, nobody());
        QString error;
        try {
            rtl::EnsurePrivateFolder(folder, {QStringLiteral("Firebird kilit klasörü"), true, nobody()});
        } catch (const Exception& e) {
            error = e.Message();
        }
        const Seen after = seen(folder);
        if (privateParent) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(after.owner, 0u);
            EXPECT_EQ(after.mode, 0700u);
        } else {
            EXPECT_TRUE(error.contains(QStringLiteral("nobody kullanıcısının"))) << qPrintable(error);
            EXPECT_EQ(after.owner, nobody());
            EXPECT_EQ(after.mode, 0770u);
        }
    }
}

TEST(PrivateFolder, AFolderUnderAMissingFolderIsNamedWithTheSystemsReason)
{
    TempDir dir;
    const QString folder = dir.file(QStringLiteral("yok/kilit"));
    try {
        rtl::EnsurePrivateFolder(folder, {QStringLiteral("Kilit klasörü"), false, std::nullopt});
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Kilit klasörü ") + folder + QStringLiteral(" oluşturulamadı: ")
                                   + dir.file(QStringLiteral("yok")) + QStringLiteral(": ")
                                   + QString::fromLocal8Bit(std::strerror(ENOENT)));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("yok"))));
}

TEST(PrivateFolder, ARuntimeFolderIsTheUsersOwnOnlyWhenNobodyElseMayEnterIt)
{
    TempDir dir;
    EXPECT_TRUE(rtl::IsPrivateFolder(dir.path()));
    EXPECT_TRUE(rtl::IsPrivateFolder(dir.path() + u'/'));
    EXPECT_FALSE(rtl::IsPrivateFolder(dir.file(QStringLiteral("yok"))));
    ASSERT_EQ(::geteuid(), 0u) << "a folder is given to another account";
    makeFolder(dir.file(QStringLiteral("ortak")), 01777);
    makeFolder(dir.file(QStringLiteral("okunur")), 0755);
    makeFolder(dir.file(QStringLiteral("baskasinin")), 0700, nobody());
    for (const char* name : {"ortak", "okunur", "baskasinin"})
        EXPECT_FALSE(rtl::IsPrivateFolder(dir.file(QString::fromLatin1(name)))) << name;
    EXPECT_EQ(rtl::AccountName(nobody()), QStringLiteral("nobody"));
    EXPECT_EQ(rtl::AccountName(4242), QStringLiteral("4242"));
}
