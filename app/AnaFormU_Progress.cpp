// The main form's handlers of the progress window's messages: creating and placing the window, closing it at
// the end of a run, and resetting its cancel state before each step.

#include "AnaFormU.h"

#include "D_Genel.h"
#include "ExtCtrls.h"
#include "Genel.h"
#include "ProgressFormU.h"
#include "QoGenelFolders.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {

const QString kHiddenMarker = QStringLiteral("notprogressvisible.txt");

} // namespace

QPoint TAnaF::AutomaticProgressPosition(const QRect& Available, const QSize& FrameSize)
{
    return {Available.left() + Available.width() - FrameSize.width() - 2,
            Available.top() + Available.height() - FrameSize.height()};
}

void TAnaF::WmShowProgress(TMessage& Message)
{
    Q_UNUSED(Message);
    if (ProgressFormF)
        return;
    // The kind of the run in progress, latched when it started: a new request may already have set the live
    // flag for the next run.
    const bool manual = D_Genel->ManualRun();
    auto* form = ui::CreateForm<TProgressFormF>(nullptr);
    ProgressFormF = form;
    form->ManualRun = manual;
    form->Kapat = !manual;

    QScreen* screen = QGuiApplication::primaryScreen();
    if (manual) {
        if (screen) {
            const QRect area = screen->geometry();
            const QSize frame = form->frameGeometry().size();
            form->move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
        }
        form->ShowModal();
        return;
    }
    if (QFileInfo::exists(qo::ProgramDizini() + kHiddenMarker)) {
        form->TimerVisible->SetEnabled(false);
        return;
    }
    form->setWindowFlag(Qt::WindowStaysOnTopHint);
    form->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    form->setAttribute(Qt::WA_ShowWithoutActivating);
    const auto place = [form, screen] {
        if (screen)
            form->move(AutomaticProgressPosition(screen->availableGeometry(), form->frameGeometry().size()));
    };
    place();
    form->Show();
    place(); // the frame's size is known once the window is shown
}

void TAnaF::WmCloseProgress(TMessage& Message)
{
    Q_UNUSED(Message);
    auto* form = qobject_cast<TProgressFormF*>(ProgressFormF.data());
    if (!form)
        return;
    form->Kapat = true;
    PostMessage(form->Handle(), form->ManualRun ? WM_CLOSE : WM_CLOSESIGNAL);
}

void TAnaF::WmProgressReset(TMessage& Message)
{
    Q_UNUSED(Message);
    auto* form = qobject_cast<TProgressFormF*>(ProgressFormF.data());
    if (!form)
        return;
    // The cancel type and flag are the worker's to clear (before it posts this): handled late, after the next
    // step has begun, clearing them here would take that step's cancel button and a press of it away.
    form->ResetCancelState();
}
