// The program's delivered database file, which the build places beside the program and the program itself
// never opens.

#include "ExecutablePath.h"
#include "LocalDatabaseFile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kDelivered = QString::fromUtf8(QO_DELIVERED_DATABASE);

} // namespace

TEST(LocalDatabaseFile, TheBuildPlacesTheDeliveredFileWhereAProgramInTheBuildTreeLooksForIt)
{
    qo::setExecutablePath(QString::fromUtf8(QO_PROGRAM_FOLDER) + QStringLiteral("/prog"));
    const QString delivered = engine::DeliveredDatabaseFile();
    qo::setExecutablePath(QString());
    EXPECT_EQ(delivered, kDelivered);
    EXPECT_TRUE(QFile::exists(delivered));
}
