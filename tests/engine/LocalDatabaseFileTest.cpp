// The program's delivered database file, which the build places beside the program and the program itself
// never opens.

#include "ExecutablePath.h"
#include "LocalDatabaseFile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kDelivered = QStringLiteral(QO_DELIVERED_DATABASE);

} // namespace

TEST(LocalDatabaseFile, TheBuildPlacesTheDeliveredFileWhereAProgramInTheBuildTreeLooksForIt)
{
    qo::setExecutablePath(QStringLiteral(QO_PROGRAM_FOLDER "/prog"));
    const QString delivered = engine::DeliveredDatabaseFile();
    qo::setExecutablePath(QString());
    EXPECT_EQ(delivered, kDelivered);
    EXPECT_TRUE(QFile::exists(delivered));
}
