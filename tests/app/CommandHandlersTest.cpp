// Every button, menu item and action of the program's forms and of the library's forms runs its handler
// through the one guard of the user interface (ui::Connect, ui::RunSlot): a refusal (the silent abort) ends
// there unseen, any other error reaches the program's error handler once, and nothing goes on into Qt's
// signal code. The guard's probe, which runs where each handler would, makes the handlers raise.

#include "AboutU.h"
#include "AnaFormU.h"
#include "Application.h"
#include "ApplicationFixture.h"
#include "CommandsSupport.h"
#include "D_Genel.h"
#include "Exceptions.h"
#include "F_CCMenuU.h"
#include "F_FtpLogU.h"
#include "F_YedekLogU.h"
#include "K_AdminPassU.h"
#include "K_BackupRestoreU.h"
#include "K_NBackupRestoreU.h"
#include "K_PrgAyarU.h"
#include "K_ServerU.h"
#include "K_UpgradeU.h"
#include "K_YedeklemeU.h"
#include "PopupFormU.h"
#include "ProgressFormU.h"
#include "QOAlphaControl.h"
#include "QODG_FindDialogU.h"
#include "QoPopupU.h"
#include "QoQuickHelpFormU.h"
#include "SurumKontrolU7.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>

using testing_support::ApplicationFixture;

namespace {

const QString kProbe = QStringLiteral("Deneme hatası");

// A form of the test, shown or not, freed at the end unless it is the main form.
struct FormUnderTest {
    const char* name;
    std::function<QWidget*()> make;
    // Named buttons and actions that run no handler of their own (a modal result, a Qt part).
    QStringList withoutHandler;
};

// The named buttons and actions of Form: its commands.
QList<QObject*> commandsOf(QWidget* Form)
{
    QList<QObject*> commands;
    const auto named = [](const QObject* O) {
        const QString name = O->objectName();
        return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !name.startsWith(QLatin1String("_q_"));
    };
    // The parts of Qt's own composite widgets (a tab bar's scroll buttons, a file dialog's tools) are theirs; a
    // grid's in-cell editors (a check box for a Boolean cell) edit the cell and are no commands.
    const auto qtPart = [Form](const QWidget* W) {
        for (const QWidget* p = W->parentWidget(); p && p != Form; p = p->parentWidget())
            if (qobject_cast<const QTabBar*>(p) || qobject_cast<const QFileDialog*>(p)
                || qobject_cast<const QAbstractItemView*>(p))
                return true;
        return false;
    };
    for (QAbstractButton* button : Form->findChildren<QAbstractButton*>())
        if (named(button) && !qtPart(button))
            commands << button;
    for (QAction* action : Form->findChildren<QAction*>())
        if (named(action) && !commands.contains(action))
            commands << action;
    return commands;
}

// Clicks or triggers Command as the user does (enabled first: the probe stands in for what it would do).
void fire(QObject* Command)
{
    if (auto* button = qobject_cast<QAbstractButton*>(Command)) {
        button->setEnabled(true);
        button->click();
    } else if (auto* action = qobject_cast<QAction*>(Command)) {
        action->setEnabled(true);
        action->trigger();
    }
}

class CommandHandlers : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.copyDatabase();
        testing_support::addJob(f, 1, QStringLiteral("Belgeler"), root.path());
        ASSERT_TRUE(f.start());
        ASSERT_TRUE(f.jobListOpen());
        // Each click of a button that refuses double clicks comes long after the one before.
        TsBitBtnQO::SetTickSource([this] { return clock += 1000; });
    }
    void TearDown() override
    {
        ui::SetSlotProbe(nullptr);
        TsBitBtnQO::SetTickSource(nullptr);
    }

    // How many reports of the probe's error the program's handler showed since Since.
    int reportsSince(qsizetype Since) const
    {
        int reports = 0;
        const QStringList texts = f.dialogs.texts();
        for (qsizetype i = Since; i < texts.size(); ++i)
            if (texts.at(i).contains(kProbe))
                ++reports;
        return reports;
    }

    testing_support::TempDir root;
    std::uint32_t clock = 0;
    ApplicationFixture f;
};

} // namespace

TEST_F(CommandHandlers, EachCommandsRefusalEndsInItsGuardAndEachErrorIsReportedOnce)
{
    const QList<FormUnderTest> forms = {
        {"TAnaF", [] { return static_cast<QWidget*>(AnaF); }, {"ButtonIptal"}},
        {"TK_YedeklemeF",
         [] {
             auto* form = ui::CreateForm<TK_YedeklemeF>(nullptr);
             form->YedekTipi = 1;
             form->show();
             return form;
         },
         {"ButtonDosyaTipVazgec", "ButtonZipSifreVazgec"}},
        {"TK_ServerF",
         [] {
             auto* form = ui::CreateForm<TK_ServerF>(nullptr);
             form->show();
             return form;
         },
         // Check boxes on a server that is not being edited: they do not change.
         {"DBCheckBoxFTP_PASIFMOD", "DBCheckBoxFTP_KLASORAYNI"}},
        {"TK_PrgAyarF", [] { return ui::CreateForm<TK_PrgAyarF>(nullptr); }, {}},
        {"TK_UpgradeF", [] { return ui::CreateForm<TK_UpgradeF>(nullptr); },
         {"RadioGroupSurumItem0", "RadioGroupSurumItem1"}},
        {"TK_AdminPassF", [] { return ui::CreateForm<TK_AdminPassF>(nullptr); }, {}},
        {"TF_YedekLogF", [] { return ui::CreateForm<TF_YedekLogF>(nullptr); }, {}},
        {"TF_FtpLogF", [] { return ui::CreateForm<TF_FtpLogF>(nullptr); }, {}},
        {"TProgressFormF", [] { return ui::CreateForm<TProgressFormF>(nullptr); }, {}},
        {"TK_BackupRestore", [] { return ui::CreateForm<TK_BackupRestore>(nullptr); }, {}},
        {"TK_NBackupRestore", [] { return ui::CreateForm<TK_NBackupRestore>(nullptr); }, {}},
        {"TSurumKontrolF", [] { return ui::CreateForm<TSurumKontrolF>(nullptr); }, {}},
        {"TAboutF", [] { return ui::CreateForm<TAboutF>(nullptr); }, {"ButtonTamam"}},
        {"TQoQuickHelpFormF", [] { return ui::CreateForm<TQoQuickHelpFormF>(nullptr); }, {}},
        {"TF_CCMenuF", [] { return ui::CreateForm<TF_CCMenuF>(nullptr); }, {"BtnTamam", "BtnIptal"}},
        {"TQODG_FindDialogF", [] { return ui::CreateForm<TQODG_FindDialogF>(nullptr); }, {}},
        {"TPopupForm",
         [] {
             // The popup's form on a window of its own, which holds both.
             auto* window = new QWidget;
             new TPopupForm(new TQoPopup(window), window);
             return window;
         },
         {}},
    };
    const struct {
        const char* what;
        std::function<void()> raise;
        int reports;
    } failures[] = {
        {"a refusal", [] { Abort(); }, 0},
        {"an error", [] { throw EInOutError(kProbe); }, 1},
    };

    for (const FormUnderTest& form : forms) {
        SCOPED_TRACE(form.name);
        QWidget* widget = form.make();
        ASSERT_NE(widget, nullptr);
        std::unique_ptr<QWidget> owned(widget == AnaF ? nullptr : widget);
        const QList<QObject*> commands = commandsOf(widget);
        EXPECT_FALSE(commands.isEmpty());
        for (QObject* command : commands) {
            const QString name = command->objectName();
            SCOPED_TRACE(name.toStdString());
            for (const auto& failure : failures) {
                SCOPED_TRACE(failure.what);
                ui::SetSlotProbe(failure.raise);
                const qsizetype before = f.dialogs.texts().size();
                EXPECT_NO_THROW(fire(command));
                ui::SetSlotProbe(nullptr);
                const int expected = form.withoutHandler.contains(name) ? 0 : failure.reports;
                EXPECT_EQ(reportsSince(before), expected);
            }
        }
        if (widget == AnaF)
            AnaF->SetModalResult(mrNone);
    }
}
