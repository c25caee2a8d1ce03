// Program folders: the tree beside the executable, created on demand.

#include "QoGenelU.h"

#include "GeneralTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(QoGenelFolders, TheTreeFollowsTheProgramFolder)
{
    ScopedProgramFolder program;
    TQoGenelCmp g;
    const QString p = program.path();
    const QString parent = QFileInfo(program.dir.path()).absolutePath() + u'/';
    struct Case {
        const char* method;
        QString expected;
        bool created;
    };
    const std::vector<Case> cases = {
        {"ProgramDizini", p, true},
        {"DataDizini", p + "Settings/", true},
        {"IniDizini", p + "Settings/Ini/", true},
        {"FormAyarDizini", p + "Settings/Ini/FormSetting/", true},
        {"GridDizini", p + "Settings/Ini/Grid/", true},
        {"KisayolDizini", p + "Settings/Ini/ShortCuts/", true},
        {"RaporIniDizini", p + "Settings/Ini/Report/", true},
        {"RaporDizini", p + "Reports/", false},
        {"DefDizaynDizini", p + "DefDesign/", false},
        {"TempDizini", p + "TEMP/ADMIN/", true},
        {"TempFileDizini", p + "TEMP/ADMIN/FileTemp/", true},
        {"CommonDataDizini", parent + "CommonData/", false},
        {"UtilsDizini", parent + "Utils/", false},
    };
    for (const Case& c : cases) {
        QString result;
        ASSERT_TRUE(QMetaObject::invokeMethod(&g, c.method, Q_RETURN_ARG(QString, result)));
        EXPECT_EQ(result, c.expected) << c.method;
        EXPECT_EQ(QDir(result).exists(), c.created) << c.method;
    }
    EXPECT_EQ(g.WindowsTempDizini(), QDir::tempPath() + u'/');
}

TEST(QoGenelFolders, GridDiziniMakesTheWholeChainInOneCall)
{
    ScopedProgramFolder program;
    TQoGenelCmp g;
    EXPECT_EQ(g.GridDizini(), program.path() + QStringLiteral("Settings/Ini/Grid/"));
    for (const char* folder : {"Settings", "Settings/Ini", "Settings/Ini/Grid"})
        EXPECT_TRUE(QDir(program.path() + QString::fromLatin1(folder)).exists()) << folder;
}

TEST(QoGenelFolders, TheLoginUserNamesThePerUserFolders)
{
    ScopedProgramFolder program;
    TQoGenelCmp g;
    g.SetLoginUserName(QStringLiteral("ayse"));
    EXPECT_EQ(g.IniDizini(), program.path() + QStringLiteral("Settings/Ini/ayse/"));
    EXPECT_EQ(g.GridDizini(), program.path() + QStringLiteral("Settings/Ini/ayse/Grid/"));
    EXPECT_EQ(g.TempDizini(), program.path() + QStringLiteral("TEMP/ayse/"));
    EXPECT_EQ(g.TempFileDizini(), program.path() + QStringLiteral("TEMP/ayse/FileTemp/"));
    g.SetLoginUserName(QString());
    EXPECT_EQ(g.IniDizini(), program.path() + QStringLiteral("Settings/Ini/"));
}

TEST(QoGenelFolders, AProgramInTheRootFolderHasItsSharedFoldersThere)
{
    qo::setExecutablePath(QStringLiteral("/prog"));
    TQoGenelCmp g;
    EXPECT_EQ(g.ProgramDizini(), QStringLiteral("/"));
    EXPECT_EQ(g.CommonDataDizini(), QStringLiteral("/CommonData/"));
    EXPECT_EQ(g.UtilsDizini(), QStringLiteral("/Utils/"));
    qo::setExecutablePath(QString());
}

TEST(QoGenelFolders, WorkersResolveAndCreateTheSameFoldersAtOnce)
{
    ScopedProgramFolder program;
    TQoGenelCmp g;
    std::vector<std::thread> workers;
    std::vector<QString> results(8);
    for (int i = 0; i < 8; ++i)
        workers.emplace_back([&, i] { results[size_t(i)] = g.KisayolDizini(); });
    for (std::thread& w : workers)
        w.join();
    for (const QString& r : results)
        EXPECT_EQ(r, program.path() + QStringLiteral("Settings/Ini/ShortCuts/"));
    EXPECT_TRUE(QDir(program.path() + QStringLiteral("Settings/Ini/ShortCuts")).exists());
}

TEST(QoGenelFolders, TheLoginUserNameMayChangeWhileWorkersReadTheFolders)
{
    ScopedProgramFolder program;
    TQoGenelCmp g;
    const QString temp = program.path() + QStringLiteral("TEMP/");
    const QStringList allowed = {temp + "ADMIN/", temp + "ayse/", temp + "mehmet/"};
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> reads{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&] {
            while (!stop) {
                if (!allowed.contains(g.TempDizini()))
                    ++wrong;
                ++reads;
            }
        });
    // A fresh copy each time, so that a torn read would touch freed memory.
    const QStringList names = {QString(), QStringLiteral("ayse"), QStringLiteral("mehmet")};
    for (int i = 0; i < 3000 || reads < 20000; ++i)
        g.SetLoginUserName(QString(names[i % 3].constData(), names[i % 3].size()));
    stop = true;
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(wrong, 0);
}
