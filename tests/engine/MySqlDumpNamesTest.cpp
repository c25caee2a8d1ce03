// The pass that takes the source database's name out of a MySQL dump, over dump texts in real files: the forms
// servers write (views stored qualified, trigger, routine and event bodies, the default switches) and what must
// keep every byte (values, literals, comments, a table or column of the database's name). A dump of a real server
// loaded elsewhere is in MySqlBackupTest.

#include "MySqlDumpNames.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

TEST(MySqlDumpNames, QualifiersOfTheSourceBecomeBlanksInItsObjectsAndNothingElseChanges)
{
    // In Expected, "~" stands for a blank the pass writes.
    const struct {
        const char* name;
        const char* database;
        const char* dump;
        const char* expected;
    } cases[] = {
        {"a view as servers that store views qualified write it", "src",
         "/*!50001 CREATE ALGORITHM=UNDEFINED */\n/*!50013 DEFINER=`root`@`localhost` SQL SECURITY DEFINER */\n"
         "/*!50001 VIEW `v` AS select `src`.`t`.`id` AS `id`,`src`.`f`(`src`.`u`.`x`) AS `y` from (`src`.`t` join "
         "`src`.`u` on(`src`.`t`.`id` = `src`.`u`.`id`)) */;\n",
         "/*!50001 CREATE ALGORITHM=UNDEFINED */\n/*!50013 DEFINER=`root`@`localhost` SQL SECURITY DEFINER */\n"
         "/*!50001 VIEW `v` AS select ~~~~~~`t`.`id` AS `id`,~~~~~~`f`(~~~~~~`u`.`x`) AS `y` from (~~~~~~`t` join "
         "~~~~~~`u` on(~~~~~~`t`.`id` = ~~~~~~`u`.`id`)) */;\n"},
        {"values, defaults, literals and comments keep the name", "src",
         "CREATE TABLE `t` (`a` varchar(20) DEFAULT '`src`.`t`', `b` int COMMENT 'src.t');\n"
         "INSERT INTO `t` VALUES ('`src`.`t`',1),('src.t \\' `src`.x',2),(\"`src`.y\",3);\n"
         "-- `src`.`t`\n/* `src`.t */\n"
         "CREATE VIEW v AS SELECT /* it's `src`.a */ `src`.t.c -- it's `src`.b\n, 'x' FROM `src`.t # `src`.c\n;\n",
         "CREATE TABLE `t` (`a` varchar(20) DEFAULT '`src`.`t`', `b` int COMMENT 'src.t');\n"
         "INSERT INTO `t` VALUES ('`src`.`t`',1),('src.t \\' `src`.x',2),(\"`src`.y\",3);\n"
         "-- `src`.`t`\n/* `src`.t */\n"
         "CREATE VIEW v AS SELECT /* it's `src`.a */ ~~~~~~t.c -- it's `src`.b\n, 'x' FROM ~~~~~~t # `src`.c\n;\n"},
        {"trigger, routine and event bodies between the client's DELIMITER lines", "src",
         "DELIMITER ;;\n/*!50003 CREATE*/ /*!50017 DEFINER=`src`@`localhost`*/ /*!50003 TRIGGER `tr` AFTER INSERT ON "
         "`t` FOR EACH ROW INSERT INTO `src`.iz VALUES (CONCAT('`src`.', NEW.ad)) */;;\n"
         "CREATE PROCEDURE p() BEGIN SELECT * FROM src.t JOIN src2.t JOIN xsrc.t JOIN `src2`.t; CALL src . q(); END;;\n"
         "DELIMITER ;\nDELIMITER $$\nCREATE FUNCTION f() RETURNS INT RETURN (SELECT COUNT(*) FROM `src`.t)$$\n"
         "DELIMITER ;\n",
         "DELIMITER ;;\n/*!50003 CREATE*/ /*!50017 DEFINER=`src`@`localhost`*/ /*!50003 TRIGGER `tr` AFTER INSERT ON "
         "`t` FOR EACH ROW INSERT INTO ~~~~~~iz VALUES (CONCAT('`src`.', NEW.ad)) */;;\n"
         "CREATE PROCEDURE p() BEGIN SELECT * FROM ~~~~t JOIN src2.t JOIN xsrc.t JOIN `src2`.t; CALL ~~~~~ q(); END;;\n"
         "DELIMITER ;\nDELIMITER $$\nCREATE FUNCTION f() RETURNS INT RETURN (SELECT COUNT(*) FROM ~~~~~~t)$$\n"
         "DELIMITER ;\n"},
        // `src`.`id` may be the column id of the table src: only what is certainly the database goes.
        {"a table and a column of the database's name", "src",
         "CREATE PROCEDURE p() SELECT `src`.`id`, `src`.`f`(1), `src`.`t`.`c` FROM `src`, `src`.`t`;\n"
         "CREATE VIEW v AS SELECT `t`.`src` FROM `src`.`t`;\n"
         "CREATE VIEW w AS SELECT x FROM `src`.`t` WHERE 0;\n",
         "CREATE PROCEDURE p() SELECT `src`.`id`, ~~~~~~`f`(1), ~~~~~~`t`.`c` FROM `src`, `src`.`t`;\n"
         "CREATE VIEW v AS SELECT `t`.`src` FROM `src`.`t`;\n"
         "CREATE VIEW w AS SELECT x FROM ~~~~~~`t` WHERE 0;\n"},
        {"the default switches at the top, a routine's own ALTER DATABASE kept", "src",
         "ALTER DATABASE `src` CHARACTER SET latin1 COLLATE latin1_swedish_ci ;\nDELIMITER ;;\n"
         "CREATE PROCEDURE p() BEGIN\nALTER DATABASE `src` CHARACTER SET utf8mb4 ;\nSELECT * FROM `src`.t;\nEND;;\n"
         "DELIMITER ;\nALTER TABLE `src` DISABLE KEYS;\n",
         "ALTER DATABASE ~~~~~ CHARACTER SET latin1 COLLATE latin1_swedish_ci ;\nDELIMITER ;;\n"
         "CREATE PROCEDURE p() BEGIN\nALTER DATABASE `src` CHARACTER SET utf8mb4 ;\nSELECT * FROM ~~~~~~t;\nEND;;\n"
         "DELIMITER ;\nALTER TABLE `src` DISABLE KEYS;\n"},
        // A backslash ends nothing under NO_BACKSLASH_ESCAPES, until the dump sets the saved mode back.
        {"strings read by the sql_mode the dump sets", "src",
         "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\n"
         "/*!50003 SET @saved_sql_mode       = @@sql_mode */ ;\n"
         "/*!50003 SET sql_mode              = 'STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES' */ ;\n"
         "DELIMITER ;;\nCREATE PROCEDURE p() SELECT 'a\\', `src`.t;;\nDELIMITER ;\n"
         "/*!50003 SET sql_mode              = @saved_sql_mode */ ;\n"
         "CREATE VIEW w AS SELECT 'b\\' `src`.t' AS c, `src`.u.c;\n"
         "/*!50003 SET sql_mode              = 'ANSI_QUOTES' */ ;\n"
         "CREATE VIEW v AS SELECT \"src\".\"t\".c, \"src\".x, 'src.t';\n"
         "/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n"
         "CREATE VIEW u AS SELECT \"`src`.t\" AS c, `src`.u.c;\n",
         "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\n"
         "/*!50003 SET @saved_sql_mode       = @@sql_mode */ ;\n"
         "/*!50003 SET sql_mode              = 'STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES' */ ;\n"
         "DELIMITER ;;\nCREATE PROCEDURE p() SELECT 'a\\', ~~~~~~t;;\nDELIMITER ;\n"
         "/*!50003 SET sql_mode              = @saved_sql_mode */ ;\n"
         "CREATE VIEW w AS SELECT 'b\\' `src`.t' AS c, ~~~~~~u.c;\n"
         "/*!50003 SET sql_mode              = 'ANSI_QUOTES' */ ;\n"
         "CREATE VIEW v AS SELECT ~~~~~~\"t\".c, ~~~~~~x, 'src.t';\n"
         "/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n"
         "CREATE VIEW u AS SELECT \"`src`.t\" AS c, ~~~~~~u.c;\n"},
        {"a name with a backtick, a blank and Turkish letters, blanks around its dot", "Kay `ş` 1",
         "CREATE VIEW v AS SELECT * FROM `Kay ``ş`` 1` . `t` JOIN `Kay ``ş`` 1`.u JOIN `Kay ``ş`` 2`.w;\n",
         "CREATE VIEW v AS SELECT * FROM ~~~~~~~~~~~~~~~~ `t` JOIN ~~~~~~~~~~~~~~~u JOIN `Kay ``ş`` 2`.w;\n"},
        {"a database named as a word of the statement", "CHARACTER",
         "ALTER DATABASE CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;\n"
         "ALTER DATABASE `CHARACTER` CHARACTER SET latin1 COLLATE latin1_bin ;\n"
         "CREATE VIEW v AS SELECT CHARACTER.t.c, `CHARACTER`.f(1);\n",
         "ALTER DATABASE CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;\n"
         "ALTER DATABASE ~~~~~~~~~~~ CHARACTER SET latin1 COLLATE latin1_bin ;\n"
         "CREATE VIEW v AS SELECT ~~~~~~~~~~t.c, ~~~~~~~~~~~~f(1);\n"},
        {"a dump that ends inside a name", "src", "CREATE VIEW v AS SELECT `src`.t, `sr",
         "CREATE VIEW v AS SELECT ~~~~~~t, `sr"},
        {"a dump that ends on a quote", "src", "CREATE VIEW v AS SELECT `src`.t, `", "CREATE VIEW v AS SELECT ~~~~~~t, `"},
        {"a name of digits is no number", "1", "CREATE VIEW v AS SELECT 1.5 AS x, `1`.t.c, 1.t FROM `1`.t;\n",
         "CREATE VIEW v AS SELECT 1.5 AS x, ~~~~t.c, 1.t FROM ~~~~t;\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dump = dir.file(QStringLiteral("dump.sql"));
        writeBytes(dump, c.dump);
        ASSERT_EQ(engine::UnnameDumpDatabase(dump, QString::fromUtf8(c.database)), 0);
        // "ş" is two bytes: as many blanks as the name's bytes.
        QByteArray expected(c.expected);
        expected.replace('~', ' ');
        EXPECT_EQ(QString::fromUtf8(readBytes(dump)).toStdString(), QString::fromUtf8(expected).toStdString());
    }
}

TEST(MySqlDumpNames, AnEmptyOrMissingDumpIsNoFaultOrTheSystemsError)
{
    TempDir dir;
    writeBytes(dir.file(QStringLiteral("bos.sql")), QByteArray());
    EXPECT_EQ(engine::UnnameDumpDatabase(dir.file(QStringLiteral("bos.sql")), QStringLiteral("src")), 0);
    EXPECT_EQ(engine::UnnameDumpDatabase(dir.file(QStringLiteral("yok.sql")), QStringLiteral("src")), ENOENT);
}
