// Messages and questions: information as a box or a balloon, information that aborts the running
// operation, yes/no questions, the two standard confirmations, a dialog with free buttons, the message that
// offers not to show itself again, the error log and two keyboard helpers.

#include "QoGenelMessages.h"
#include "QoGenelU.h"

#include "ControlKeys.h"
#include "QoCustomDialogsU.h"
#include "DateUtils.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "JvBalloonHint.h"
#include "DialogParent.h"
#include "K_DSA_MesajU.h"
#include "QoGenelControls.h"
#include "QoGenelFolders.h"
#include "QoMessageBox.h"
#include "SysUtils.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>

namespace {

constexpr UINT kGenelMessagesMsgTouchScreen = 0x141B;

QString applicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

// Posts 0x141B to the context's window, then shows the message box.
int showBox(const qo::MessageContext& Context, const QString& Text, const QString& Caption, unsigned Flags)
{
    PostMessage(Context.Window, kGenelMessagesMsgTouchScreen); // handled by the box's own loop once it is open
    return qo::messageBox(Text, Caption, Flags);
}

} // namespace

namespace qo {

MessageContext DefaultMessageContext()
{
    return QoGenelVarsayilan ? QoGenelVarsayilan->messageContext() : MessageContext();
}

bool HookAccepts(const MessageContext& Context, TMesajHookType Type, const QString& Mesaj, int* DialogResult)
{
    if (!Context.Hook)
        return false;
    bool accept = false;
    int result = 0;
    Context.Hook(accept, Type, Mesaj, result);
    if (accept && DialogResult)
        *DialogResult = result;
    return accept;
}

void MesajBilgi(const QString& Mesaj, int MesajTipiA, QWidget* Control, const MessageContext& Context)
{
    if (HookAccepts(Context, mhtMesajBilgi, Mesaj))
        return;
    const QString title = Translate(QStringLiteral("Bilgi"), Context.Language);
    if (MesajTipiA != 1 && Control && Context.BalloonHint) {
        Context.BalloonHint->ActivateHint(Control, Mesaj, TJvBalloonHint::ikInformation, title, 5000);
        return;
    }
    showBox(Context, Mesaj, applicationTitle() + QStringLiteral(" - ") + title, MB_OK | MB_ICONASTERISK);
}

void MesajBilgiB(const QString& Mesaj, QWidget* Control, const MessageContext& Context)
{
    MesajBilgi(Mesaj, Context.MesajTipi, Control, Context);
}

void ExitShowingMessage(const QString& Mesaj, int MesajTipiA, QWidget* Control, bool ShowEmpty,
                        const MessageContext& Context)
{
    if (Control)
        SetFocus(Control);
    if (ShowEmpty || !Mesaj.isEmpty())
        MesajBilgi(Mesaj, MesajTipiA, Control, Context);
    Abort();
}

void MesajBilgiExit(bool Sart, const QString& Mesaj, int MesajTipiA, QWidget* Control, const MessageContext& Context)
{
    if (!Sart || HookAccepts(Context, mhtMesajBilgiExit, Mesaj))
        return;
    ExitShowingMessage(Mesaj, MesajTipiA, Control, true, Context);
}

void MesajBilgiExitB(bool Sart, const QString& Mesaj, QWidget* Control, const MessageContext& Context)
{
    MesajBilgiExit(Sart, Mesaj, Context.MesajTipi, Control, Context);
}

bool MesajBilgiExitF(bool Sart, const QString& Mesaj, int MesajTipiA, QWidget* Control, const MessageContext& Context)
{
    if (!Sart)
        return true;
    int result = 0;
    if (HookAccepts(Context, mhtMesajBilgiExitF, Mesaj, &result))
        return result == 1;
    if (Control)
        SetFocus(Control);
    MesajBilgi(Mesaj, MesajTipiA, Control, Context);
    return false;
}

int MesajYESNO(const QString& Mesaj, int Pos, int Iconx, const MessageContext& Context)
{
    int result = 0;
    if (HookAccepts(Context, mhtMesajYesNo, Mesaj, &result))
        return result;
    return showBox(Context, Mesaj, applicationTitle() + u' ' + Translate(QStringLiteral("Soru"), Context.Language),
                   unsigned(Pos + Iconx) + MB_YESNO);
}

int MesajGosterONAY(TMesajGosterONAYTipi MsgDrm, int DefaultButonState, const MessageContext& Context)
{
    const QString text =
        Translate(MsgDrm == mtKayitSil ? QStringLiteral("Bu kaydı silmek istediğinizden emin misiniz?")
                                       : QStringLiteral("Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"),
                  Context.Language);
    int result = 0;
    if (HookAccepts(Context, mhtMesajOnay, text, &result))
        return result;
    const QString caption = Translate(QStringLiteral("Soru"), Context.Language);
    if (MsgDrm == mtKayitSil)
        return showBox(Context, text, caption, unsigned(DefaultButonState) + MB_YESNO + MB_ICONQUESTION);
    return showBox(Context, text, caption, MB_YESNOCANCEL + MB_ICONQUESTION);
}

int OzelDiyalog(TMsgDlgType DlgType, const QString& Caption, const QString& Message, const QStringList& ButtonCaptions,
                const QList<int>& ButtonResults, int DefaultResult, TFileSearch* Language)
{
    const QString caption =
        Trim(Caption).isEmpty() ? applicationTitle() + u' ' + Translate(QStringLiteral("Soru"), Language) : Caption;
    const std::unique_ptr<TMessageForm> form =
        CreateCustomMessageDialog(DlgType, caption, Message, DefaultResult, ButtonResults, ButtonCaptions);
    DialogRequest request;
    request.Kind = DialogKind::CustomDialog;
    request.Caption = caption;
    request.Text = Message;
    request.ButtonCaptions = ButtonCaptions;
    request.ButtonResults = ButtonResults;
    request.DefaultResult = DefaultResult;
    return execDialog(*form, request, [&form](int) { return form->ModalResult(); });
}

void AddError(const QString& Error, const QString& LoginUserName)
{
    try {
        QFile log(IniDizini(LoginUserName) + QStringLiteral("Error.Log"));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        log.write(rtl::toCp1254(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn : "), Now()) + Error + QStringLiteral("\r\n")));
    } catch (...) {
        // The error log never raises.
    }
}

void TabMesaj(QWidget* Form, QChar& Key)
{
    Key = QChar(0);
    QWidget* target = Form ? Form->focusWidget() : QApplication::focusWidget();
    if (target)
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

QEvent::Type ControlExitEventType()
{
    return ui::ControlExitEventType();
}

void ControlExitMessage()
{
    if (QWidget* control = QApplication::focusWidget()) {
        QEvent exit(ControlExitEventType());
        QCoreApplication::sendEvent(control, &exit);
    }
}

} // namespace qo

// ---------------------------------------------------------------- the methods

qo::MessageContext TQoGenelCmp::messageContext()
{
    qo::MessageContext context;
    if (FOnMessageHook)
        context.Hook = [this](bool& AAccept, qo::TMesajHookType AMesajTuru, const QString& AMesajAciklama,
                              int& ADialogResult) {
            FOnMessageHook(AAccept, TMesajHookType(AMesajTuru), AMesajAciklama, ADialogResult);
        };
    context.BalloonHint = FBalloonHint;
    context.Language = FileSearch();
    context.Window = Handle;
    context.MesajTipi = FMesajTipi;
    return context;
}

void TQoGenelCmp::MesajBilgi(const QString& Mesaj, int MesajTipiA, QWidget* Control)
{
    qo::MesajBilgi(Mesaj, MesajTipiA, Control, messageContext());
}

void TQoGenelCmp::MesajBilgiB(const QString& Mesaj, QWidget* Control)
{
    qo::MesajBilgiB(Mesaj, Control, messageContext());
}

void TQoGenelCmp::MesajBilgiExit(bool Sart, const QString& Mesaj, int MesajTipiA, QWidget* Control)
{
    qo::MesajBilgiExit(Sart, Mesaj, MesajTipiA, Control, messageContext());
}

void TQoGenelCmp::MesajBilgiExitB(bool Sart, const QString& Mesaj, QWidget* Control)
{
    qo::MesajBilgiExitB(Sart, Mesaj, Control, messageContext());
}

bool TQoGenelCmp::MesajBilgiExitF(bool Sart, const QString& Mesaj, int MesajTipiA, QWidget* Control)
{
    return qo::MesajBilgiExitF(Sart, Mesaj, MesajTipiA, Control, messageContext());
}

int TQoGenelCmp::MesajYESNO(const QString& Mesaj, int Pos, int Iconx)
{
    return qo::MesajYESNO(Mesaj, Pos, Iconx, messageContext());
}

int TQoGenelCmp::MesajGosterONAY(TMesajGosterONAYTipi MsgDrm, int DefaultButonState)
{
    return qo::MesajGosterONAY(qo::TMesajGosterONAYTipi(MsgDrm), DefaultButonState, messageContext());
}

int TQoGenelCmp::OzelDiyalog(TMsgDlgType DlgType, const QString& Caption, const QString& Message,
                             const QStringList& ButtonCaptions, const QList<int>& ButtonResults, int DefaultResult)
{
    return qo::OzelDiyalog(DlgType, Caption, Message, ButtonCaptions, ButtonResults, DefaultResult, FileSearch());
}

void TQoGenelCmp::DSAMesajGoster(const QString& AMesaj, const QString& aDSAName, bool aOtoKapan, int aKapanmaSuresi)
{
    TK_DSA_MesajF form(qo::dialogParent());
    form.FQoGenel = this;
    form.MesajAyarla(AMesaj, aDSAName, aOtoKapan, aKapanmaSuresi);
}

void TQoGenelCmp::AddError(const QString& Error)
{
    qo::AddError(Error, LoginUserName());
}

void TQoGenelCmp::TabMesaj(QWidget* Form, QChar& Key)
{
    qo::TabMesaj(Form, Key);
}

QEvent::Type TQoGenelCmp::ControlExitEventType()
{
    return qo::ControlExitEventType();
}

void TQoGenelCmp::ControlExitMessage()
{
    qo::ControlExitMessage();
}
