#pragma once
// Fixtures of the general component's tests: the program folder moved to a temporary folder, and the
// dialog seam that answers dialogs and records what they would have shown (tests/fixtures/general).

#include "ExecutablePath.h"
#include "QoMessageBox.h"
#include "ScopedDialogSeam.h"
#include "TestSupport.h"

#include "Classes.h"

#include <QComboBox>
#include <QDir>
#include <QPair>
#include <QFile>
#include <QList>

// The program's executable "prog" in a fresh temporary folder, for the life of the object.
class ScopedProgramFolder {
public:
    ScopedProgramFolder() { qo::setExecutablePath(dir.file(QStringLiteral("prog"))); }
    ~ScopedProgramFolder() { qo::setExecutablePath(QString()); }
    // The program folder, with its trailing "/".
    QString path() const { return dir.path() + u'/'; }

    testing_support::TempDir dir;
};

using testing_support::ScopedEnv;
using testing_support::writeRecorder;

// A private desktop for the life of the object: XDG config and data folders under root, whose mimeapps.list
// holds defaults ("type=entry.desktop" lines) and whose applications folder holds entries (file name, body);
// the system's MIME types stay visible, the system's applications do not.
class ScopedDesktopDefaults {
public:
    ScopedDesktopDefaults(const QString& root, const QByteArray& defaults, const QList<QPair<QString, QByteArray>>& entries)
        : FConfig("XDG_CONFIG_HOME", QFile::encodeName(root + "/config")),
          FData("XDG_DATA_HOME", QFile::encodeName(root + "/data")),
          FDirs("XDG_DATA_DIRS", QFile::encodeName(systemData())), FDesktop("XDG_CURRENT_DESKTOP", QByteArray())
    {
        QDir().mkpath(root + "/config");
        QDir().mkpath(root + "/data/applications");
        testing_support::writeBytes(root + "/config/mimeapps.list", "[Default Applications]\n" + defaults);
        for (const auto& [name, body] : entries)
            testing_support::writeBytes(root + "/data/applications/" + name, body);
    }

private:
    // The system's data folders as the tests see them: the machine's file types alone, and none of its
    // applications. One folder for the whole test process: the process's file-type database reads its folders
    // again only some seconds after it last did, and must not be left with one a test has removed.
    static QString systemData()
    {
        const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/qo-system-data";
        QDir().mkpath(folder);
        QFile::link("/usr/share/mime", folder + "/mime");
        return folder;
    }

    ScopedEnv FConfig, FData, FDirs, FDesktop;
};

inline void writeScript(const QString& file, const QByteArray& body)
{
    testing_support::writeBytes(file, "#!/bin/sh\n" + body);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// What a detached child wrote into file (empty when it never came); the file is removed.
inline QByteArray takeFile(const QString& file)
{
    const QByteArray bytes = testing_support::waitForFile(file) ? testing_support::readBytes(file) : QByteArray();
    QFile::remove(file);
    return bytes;
}

// The lines of a string list and the items of a combo, for comparing.
inline QStringList listLines(const TStringList& list)
{
    return list.ToStringList();
}
inline QStringList comboItems(const QComboBox& combo)
{
    QStringList all;
    for (int i = 0; i < combo.count(); ++i)
        all << combo.itemText(i);
    return all;
}
