// Messages and questions: information as a box or a balloon, information that aborts the running
// operation, yes/no questions, the two standard confirmations, a dialog with free buttons, the message that
// offers not to show itself again, the error log and two keyboard helpers.

#include "QoGenelU.h"

#include "CustomMessageDialog.h"
#include "DateUtils.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "K_DSA_MesajU.h"
#include "QoMessageBox.h"
#include "SysUtils.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>

namespace {

constexpr UINT kMsgTouchScreen = 0x141B;

QString applicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

} // namespace

bool TQoGenelCmp::hookAccepts(TMesajHookType Type, const QString& Mesaj, int* DialogResult)
{
    if (!FOnMessageHook)
        return false;
    bool accept = false;
    int result = 0;
    FOnMessageHook(accept, Type, Mesaj, result);
    if (accept && DialogResult)
        *DialogResult = result;
    return accept;
}

int TQoGenelCmp::showBox(const QString& Text, const QString& Caption, unsigned Flags)
{
    PostMessage(Handle, kMsgTouchScreen); // handled by the box's own loop once it is open
    return qo::messageBox(Text, Caption, Flags);
}

void TQoGenelCmp::MesajBilgi(const QString& Mesaj, int MesajTipiA, QWidget* Control)
{
    if (hookAccepts(mhtMesajBilgi, Mesaj))
        return;
    if (MesajTipiA != 1 && Control && FBalloonHint) {
        FBalloonHint->ActivateHint(Control, Mesaj, TJvBalloonHint::ikInformation, _(QStringLiteral("Bilgi")), 5000);
        return;
    }
    showBox(Mesaj, applicationTitle() + QStringLiteral(" - ") + _(QStringLiteral("Bilgi")), qo::MB_OK | qo::MB_ICONASTERISK);
}

void TQoGenelCmp::MesajBilgiB(const QString& Mesaj, QWidget* Control)
{
    MesajBilgi(Mesaj, FMesajTipi, Control);
}

void TQoGenelCmp::exitShowingMessage(const QString& Mesaj, int MesajTipiA, QWidget* Control, bool ShowEmpty)
{
    if (Control)
        SetFocus(Control);
    if (ShowEmpty || !Mesaj.isEmpty())
        MesajBilgi(Mesaj, MesajTipiA, Control);
    Abort();
}

void TQoGenelCmp::MesajBilgiExit(bool Sart, const QString& Mesaj, int MesajTipiA, QWidget* Control)
{
    if (!Sart || hookAccepts(mhtMesajBilgiExit, Mesaj))
        return;
    exitShowingMessage(Mesaj, MesajTipiA, Control, true);
}

void TQoGenelCmp::MesajBilgiExitB(bool Sart, const QString& Mesaj, QWidget* Control)
{
    MesajBilgiExit(Sart, Mesaj, FMesajTipi, Control);
}

bool TQoGenelCmp::MesajBilgiExitF(bool Sart, const QString& Mesaj, int MesajTipiA, QWidget* Control)
{
    if (!Sart)
        return true;
    int result = 0;
    if (hookAccepts(mhtMesajBilgiExitF, Mesaj, &result))
        return result == 1;
    if (Control)
        SetFocus(Control);
    MesajBilgi(Mesaj, MesajTipiA, Control);
    return false;
}

int TQoGenelCmp::MesajYESNO(const QString& Mesaj, int Pos, int Iconx)
{
    int result = 0;
    if (hookAccepts(mhtMesajYesNo, Mesaj, &result))
        return result;
    return showBox(Mesaj, applicationTitle() + u' ' + _(QStringLiteral("Soru")), unsigned(Pos + Iconx) + qo::MB_YESNO);
}

int TQoGenelCmp::MesajGosterONAY(TMesajGosterONAYTipi MsgDrm, int DefaultButonState)
{
    const QString text = MsgDrm == mtKayitSil ? _(QStringLiteral("Bu kaydı silmek istediğinizden emin misiniz?"))
                                              : _(QStringLiteral("Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"));
    int result = 0;
    if (hookAccepts(mhtMesajOnay, text, &result))
        return result;
    const QString caption = _(QStringLiteral("Soru"));
    if (MsgDrm == mtKayitSil)
        return showBox(text, caption, unsigned(DefaultButonState) + qo::MB_YESNO + qo::MB_ICONQUESTION);
    return showBox(text, caption, qo::MB_YESNOCANCEL + qo::MB_ICONQUESTION);
}

int TQoGenelCmp::OzelDiyalog(TMsgDlgType DlgType, const QString& Caption, const QString& Message,
                             const QStringList& ButtonCaptions, const QList<int>& ButtonResults, int DefaultResult)
{
    const QString caption = Trim(Caption).isEmpty() ? applicationTitle() + u' ' + _(QStringLiteral("Soru")) : Caption;
    const std::unique_ptr<TMessageForm> form =
        CreateCustomMessageDialog(DlgType, caption, Message, DefaultResult, ButtonResults, ButtonCaptions);
    qo::DialogRequest request;
    request.Kind = qo::DialogKind::CustomDialog;
    request.Caption = caption;
    request.Text = Message;
    request.ButtonCaptions = ButtonCaptions;
    request.ButtonResults = ButtonResults;
    request.DefaultResult = DefaultResult;
    return qo::execDialog(*form, request, [&form](int) { return form->ModalResult(); });
}

void TQoGenelCmp::DSAMesajGoster(const QString& AMesaj, const QString& aDSAName, bool aOtoKapan, int aKapanmaSuresi)
{
    TK_DSA_MesajF form(qo::dialogParent());
    form.FQoGenel = this;
    form.MesajAyarla(AMesaj, aDSAName, aOtoKapan, aKapanmaSuresi);
}

void TQoGenelCmp::AddError(const QString& Error)
{
    try {
        QFile log(IniDizini() + QStringLiteral("Error.Log"));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        log.write(rtl::toCp1254(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn : "), Now()) + Error + QStringLiteral("\r\n")));
    } catch (...) {
        // The error log never raises.
    }
}

void TQoGenelCmp::TabMesaj(QWidget* Form, QChar& Key)
{
    Key = QChar(0);
    QWidget* target = Form ? Form->focusWidget() : QApplication::focusWidget();
    if (target)
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

QEvent::Type TQoGenelCmp::ControlExitEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void TQoGenelCmp::ControlExitMessage()
{
    if (QWidget* control = QApplication::focusWidget()) {
        QEvent exit(ControlExitEventType());
        QCoreApplication::sendEvent(control, &exit);
    }
}
