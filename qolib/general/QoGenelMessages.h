#pragma once
// Messages and questions of the general component as free functions; TQoGenelCmp's methods of the same
// names forward here with their component's MessageContext, and a caller without a component gets the
// default component's (QoGenelVarsayilan) or, without one, an empty context. User-interface thread.
//
// Every function first offers the message to the context's Hook (when assigned): a hook that sets AAccept
// ends the function at once without showing, focusing or aborting anything. Boxes are shown through
// qo::messageBox (see QoMessageBox.h for the dialog seam); message 0x141B is posted to the context's
// Window just before. Information: MesajTipiA other than 1 with a Control and a BalloonHint shows a
// 5-second balloon at the control headed "Bilgi"; otherwise a box titled "<application title> - Bilgi"
// with OK. Titles and the standard questions are translated through the context's Language.

#include "Messages.h"
#include "QoGenelTranslate.h"

#include <QEvent>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TJvBalloonHint;
enum TMsgDlgType : int;

namespace qo {

// The kinds of message a hook is offered, and the two standard confirmations (TQoGenelCmp's
// TMesajHookType and TMesajGosterONAYTipi have the same values).
enum TMesajHookType { mhtMesajBilgi, mhtMesajBilgiExit, mhtMesajBilgiExitF, mhtMesajYesNo, mhtMesajOnay };
enum TMesajGosterONAYTipi { mtKayitSil, mtFormClose };

// What the messages take from a general component.
struct MessageContext {
    // The message hook (TQoGenelCmp::FOnMessageHook); may take a message over before it is shown.
    std::function<void(bool& AAccept, TMesajHookType AMesajTuru, const QString& AMesajAciklama, int& ADialogResult)>
        Hook;
    TJvBalloonHint* BalloonHint = nullptr; // not owned; nullptr: information always as a box
    TFileSearch* Language = nullptr;       // nullptr: no translation
    HWND Window = 0;                       // the hidden window that enlarges boxes (0x141B); 0: none
    int MesajTipi = 0;                     // the kind the "B" functions pass on (TQoGenelCmp::MesajTipi)
};

// The default general component's context; an empty one while there is none.
MessageContext DefaultMessageContext();

void MesajBilgi(const QString& Mesaj, int MesajTipiA, QWidget* Control = nullptr,
                const MessageContext& Context = DefaultMessageContext());
void MesajBilgiB(const QString& Mesaj, QWidget* Control = nullptr,
                 const MessageContext& Context = DefaultMessageContext());
// When Sart holds: focuses Control (SetFocus), shows the information and raises the silent abort.
void MesajBilgiExit(bool Sart, const QString& Mesaj, int MesajTipiA, QWidget* Control = nullptr,
                    const MessageContext& Context = DefaultMessageContext());
void MesajBilgiExitB(bool Sart, const QString& Mesaj, QWidget* Control = nullptr,
                     const MessageContext& Context = DefaultMessageContext());
// True when the context's hook takes the message over (its dialog result in *DialogResult when given).
bool HookAccepts(const MessageContext& Context, TMesajHookType Type, const QString& Mesaj,
                 int* DialogResult = nullptr);
// Focuses Control (when given), shows the information (not an empty one unless ShowEmpty) and raises the
// silent abort. No hook.
[[noreturn]] void ExitShowingMessage(const QString& Mesaj, int MesajTipiA, QWidget* Control, bool ShowEmpty,
                                     const MessageContext& Context);
// Like MesajBilgiExit, after re-enabling the controls of Ds when they are disabled (Ds may be null; any
// dataset with ControlsDisabled and EnableControls); shows nothing for an empty Mesaj.
template <class DataSet>
void MesajBilgiExitDs(DataSet* Ds, bool Sart, const QString& Mesaj, int MesajTipiA, QWidget* Control = nullptr,
                      const MessageContext& Context = DefaultMessageContext())
{
    if (!Sart || HookAccepts(Context, mhtMesajBilgiExit, Mesaj))
        return;
    if (Ds && Ds->ControlsDisabled())
        Ds->EnableControls();
    ExitShowingMessage(Mesaj, MesajTipiA, Control, false, Context);
}
// When Sart holds: focuses Control, shows the information and returns false (a hook that accepts
// decides: true when its result is 1). True when Sart is false.
bool MesajBilgiExitF(bool Sart, const QString& Mesaj, int MesajTipiA, QWidget* Control = nullptr,
                     const MessageContext& Context = DefaultMessageContext());
// A yes/no question titled "<application title> Soru" with the flags Pos + Iconx + 4 (Pos: the default
// button flag, e.g. 256 for No; Iconx: the icon flag, e.g. 32). Returns 6 for yes, 7 for no.
int MesajYESNO(const QString& Mesaj, int Pos, int Iconx, const MessageContext& Context = DefaultMessageContext());
// The delete confirmation (yes/no, question icon, flags DefaultButonState + 36) or the save-on-close
// question (yes/no/cancel), both titled "Soru". Returns 6, 7 or 2.
int MesajGosterONAY(TMesajGosterONAYTipi MsgDrm, int DefaultButonState,
                    const MessageContext& Context = DefaultMessageContext());
// A dialog with free buttons (one per caption, each answering the result at its position); a blank
// caption becomes "<application title> Soru". Returns the result of the button pressed. No hook.
int OzelDiyalog(TMsgDlgType DlgType, const QString& Caption, const QString& Message, const QStringList& ButtonCaptions,
                const QList<int>& ButtonResults, int DefaultResult, TFileSearch* Language = DefaultLanguage());
// Appends "dd.mm.yyyy hh:nn : " + Error and CR LF to "Error.Log" in the login user's IniDizini. Never
// raises.
void AddError(const QString& Error, const QString& LoginUserName);
// Sets Key to the null character and posts a Tab key press to Form's focused control.
void TabMesaj(QWidget* Form, QChar& Key);
// Sends the focused control the exit notification (an event of type ControlExitEventType) so that its
// exit handling runs without the focus moving.
void ControlExitMessage();
QEvent::Type ControlExitEventType();

} // namespace qo
