#pragma once
// Tests that need a time zone of their own (a daylight-saving night): the test runs again in a child process of
// the test program with TZ set, and its body runs there.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <ctime>
#include <memory>
#include <vector>

namespace testing_support {

// The time zone the calling test runs in as such a child; empty in the test program itself.
inline QByteArray childTimeZone()
{
    return qgetenv("QO_TEST_TIME_ZONE");
}

// Puts the process in the time zone Zone, as when the machine's zone is changed while the program runs (the C
// library's rules, and Qt's local time, follow TZ once it is read again). For such a child only.
inline void useTimeZone(const QByteArray& Zone)
{
    qputenv("TZ", Zone);
    tzset();
}

// Runs the current test once in a child for each zone (TZ set to it), all at once, and expects each child to pass
// it; a child that does not end within TimeoutMs is ended and fails. Call it where childTimeZone() is empty.
inline void runCurrentTestInTimeZones(const QStringList& Zones, int TimeoutMs = 120000)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()));
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString& zone : Zones) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TZ"), zone);
        environment.insert(QStringLiteral("QO_TEST_TIME_ZONE"), zone);
        auto child = std::make_unique<QProcess>();
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(childProgram(), {filter});
        children.push_back(std::move(child));
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(Zones[qsizetype(i)].toStdString());
        QProcess& child = *children[i];
        const bool ended = child.waitForFinished(TimeoutMs);
        if (!ended) {
            child.kill();
            child.waitForFinished(5000);
        }
        const QByteArray output = child.readAll();
        EXPECT_TRUE(ended) << "the child did not end in time:\n" << output.toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

} // namespace testing_support
