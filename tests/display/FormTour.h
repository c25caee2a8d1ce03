#pragma once
// A tour of every form of the backup program and of the library's forms, on the running program with a
// demonstration database: four jobs of the four types with long Turkish names and paths, a server of each
// kind, a backup history whose last error is 250 characters long and an upload queue. Each form of the
// table opens the way a user opens it (a button, a menu command, a help button, a browse button), shows
// its window to a visitor and is closed again.

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <vector>

class QWidget;

namespace testing_support {
class ApplicationFixture;
}

namespace display_tour {

// Sees a window while it shows: Name names the window (a form, or a form and one of its dialogs).
using Visitor = std::function<void(QWidget* Window, const QString& Name)>;

struct TourForm {
    const char* Name;                 // the form's name in test names and screenshot files
    QStringList Required;             // the controls its layout names: visible with a non-zero size
    std::function<void(const Visitor&)> Open;
};

// Test names and failure messages name the form.
inline void PrintTo(const TourForm& Form, std::ostream* Out)
{
    *Out << Form.Name;
}

// The table of forms: one line per form.
const std::vector<TourForm>& forms();

// Puts the demonstration data into the started program's database (under Root for the folders the jobs
// name), opens the job list again and waits until the disk strip shows the targets and servers.
void fillDemonstration(testing_support::ApplicationFixture& Fixture, const QString& Root);

// The error text of the demonstration history: 250 characters.
QString longError();

} // namespace display_tour
