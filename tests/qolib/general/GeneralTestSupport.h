#pragma once
// Fixtures of the general component's tests: the program folder moved to a temporary folder, and the
// dialog seam that answers dialogs and records what they would have shown.

#include "ExecutablePath.h"
#include "QoMessageBox.h"
#include "TestSupport.h"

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

// Answers every dialog with answer (or lets it run when answer is empty) and keeps the requests.
class ScopedDialogSeam {
public:
    explicit ScopedDialogSeam(std::optional<int> answer = qo::IDOK)
    {
        FOld = qo::setDialogSeam([this, answer](const qo::DialogRequest& r) -> std::optional<int> {
            requests.append(r);
            if (onRequest)
                onRequest(r);
            return answer;
        });
    }
    ~ScopedDialogSeam() { qo::setDialogSeam(FOld); }

    QList<qo::DialogRequest> requests;
    std::function<void(const qo::DialogRequest&)> onRequest;

private:
    qo::DialogSeam FOld;
};
