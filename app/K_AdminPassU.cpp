#include "K_AdminPassU.h"

#include "ActnList.h"
#include "AdminPassword.h"
#include "AnaFormU.h"
#include "Application.h"
#include "Buttons.h"
#include "CheckBox.h"
#include "D_Genel.h"
#include "Edits.h"
#include "Exceptions.h"
#include "ExtCtrls.h"
#include "Genel.h"
#include "ImageList.h"
#include "QoGenelU.h"
#include "QoStorage.h"
#include "SysUtils.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QWindowStateChangeEvent>

bool AdminPassAccepted = false;

namespace {

const QString kAdminPassTitle = QStringLiteral("Yetkili Girişi");
const QString kWrongPassword = QStringLiteral("Hatalı yetkili şifresi");
constexpr int kHideImageIndex = 315;

// The picture of "Gizle": the data module's hide image, or the program's own drawing of a window going down
// to the task bar where the data module has no such image.
QIcon hideIcon()
{
    if (D_Genel && D_Genel->ImageLIST32 && D_Genel->ImageLIST32->Count() > kHideImageIndex)
        return D_Genel->ImageLIST32->Icon(kHideImageIndex);
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x3a, 0x5f, 0x8f), 2));
    painter.setBrush(QColor(0xe8, 0xf0, 0xfa));
    painter.drawRect(QRectF(5, 3, 22, 16));
    painter.fillRect(QRectF(5, 3, 22, 4), QColor(0x3a, 0x5f, 0x8f));
    painter.setBrush(QColor(0x3a, 0x5f, 0x8f));
    const QPointF arrow[] = {{10, 21}, {22, 21}, {16, 28}};
    painter.drawPolygon(arrow, 3);
    painter.end();
    return QIcon(picture);
}

// The login form the gate shows: the form as the unit's global K_AdminPassF while it is open.
class AdminPassLoginDialog : public engine::IAdminLoginDialog {
public:
    bool Execute(const QString& AdminPass, bool FirstLogin, bool CheckAdminHat1, bool CheckAdminHat2) override
    {
        if (K_AdminPassF) {
            // One login at a time: the open form stays and this request is refused.
            K_AdminPassF->raise();
            K_AdminPassF->activateWindow();
            return false;
        }
        QPointer<TK_AdminPassF> form;
        ShowFormModal(form, false);
        K_AdminPassF = form.data();
        struct Release {
            QPointer<TK_AdminPassF>& Form;
            ~Release()
            {
                K_AdminPassF = nullptr;
                delete Form.data();
            }
        } release{form};

        form->AdminPass = Trim(AdminPass);
        form->FirstLogin = FirstLogin;
        form->CheckAdminHat1->SetChecked(CheckAdminHat1);
        form->CheckAdminHat2->SetChecked(CheckAdminHat2);
        form->ShowModal();
        return AdminPassAccepted;
    }
};

} // namespace

TK_AdminPassF::TK_AdminPassF(QObject* AOwner) : TForm(AOwner)
{
    setObjectName(QStringLiteral("K_AdminPassF"));
    SetCaption(kAdminPassTitle);
    // A window of its own, not a dialog: the start-up login stays on screen while the main form is
    // hidden or minimised, so it has no transient parent a window manager would hide it with.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(453, 283); // single border: the client area does not change

    LabelBaslik = new QLabel(kAdminPassTitle, this);
    LabelBaslik->setObjectName(QStringLiteral("LabelBaslik"));
    QFont big = LabelBaslik->font();
    big.setPointSize(20);
    big.setBold(true);
    LabelBaslik->setFont(big);
    LabelBaslik->setAlignment(Qt::AlignCenter);
    LabelBaslik->setGeometry(16, 16, 421, 48);

    LabelParola = new QLabel(QStringLiteral("Parola"), this);
    LabelParola->setObjectName(QStringLiteral("LabelParola"));
    LabelParola->setGeometry(64, 92, 80, 24);

    EditPass = new TCustomEdit(this);
    EditPass->setObjectName(QStringLiteral("EditPass"));
    EditPass->SetMaxLength(16);
    EditPass->SetPasswordChar(u'*');
    EditPass->setGeometry(150, 90, 230, 28);
    LabelParola->setBuddy(EditPass);

    CheckAdminHat1 = new TsCheckBox(this);
    CheckAdminHat1->setObjectName(QStringLiteral("CheckAdminHat1"));
    CheckAdminHat1->setText(QStringLiteral("Girişte Şifremi Hatırla"));
    CheckAdminHat1->setGeometry(150, 130, 280, 24);

    CheckAdminHat2 = new TsCheckBox(this);
    CheckAdminHat2->setObjectName(QStringLiteral("CheckAdminHat2"));
    CheckAdminHat2->setText(QStringLiteral("Programı Kullanırken Şifremi Hatırla"));
    CheckAdminHat2->setGeometry(150, 158, 280, 24);

    ButtonLogin = new TsBitBtn(this);
    ButtonLogin->setObjectName(QStringLiteral("ButtonLogin"));
    ButtonLogin->setText(QStringLiteral("Tamam"));
    ButtonLogin->setGeometry(150, 214, 112, 40);

    ButtonVazgec = new TsBitBtn(this);
    ButtonVazgec->setObjectName(QStringLiteral("ButtonVazgec"));
    ButtonVazgec->setText(QStringLiteral("Vazgeç"));
    ButtonVazgec->setGeometry(268, 214, 112, 40);

    TmrFirst = new TTimer(this);
    TmrFirst->setObjectName(QStringLiteral("TmrFirst"));
    TmrFirst->SetEnabled(false);
    TmrFirst->SetInterval(250);
    TmrFirst->OnTimer = [this](QObject* Sender) { TmrFirstTimer(Sender); };

    ActionList1 = new TActionList(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    Action1 = ActionList1->NewAction(QStringLiteral("Action1"));
    // Esc: the form hands the key to the action (keyPressEvent), wherever the focus is.
    Action1->setShortcut(QKeySequence(Qt::Key_Escape));
    ui::Connect(Action1, &QAction::triggered, this, [this] { ButtonVazgecClick(Action1); });

    ui::Connect(ButtonLogin, &QPushButton::clicked, this, [this] { ButtonLoginClick(ButtonLogin); });
    ui::Connect(ButtonVazgec, &QPushButton::clicked, this, [this] { ButtonVazgecClick(ButtonVazgec); });
    EditPass->OnKeyPress = [this](QObject* Sender, QChar& Key) { EditPassKeyPress(Sender, Key); };

    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
}

void TK_AdminPassF::FormCreate(QObject* Sender)
{
    Q_UNUSED(Sender);
    FirstLogin = true;
    AdminPassAccepted = false;
}

void TK_AdminPassF::FormShow(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (AnaF)
        SetCaption(AnaF->Caption());
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    if (FirstLogin) {
        ButtonVazgec->setText(QStringLiteral("Gizle"));
        ButtonVazgec->setIcon(hideIcon());
        ButtonVazgec->setIconSize(QSize(32, 32));
        // The start-up login is a window of its own (see the constructor): no transient parent.
        if (QWindow* window = windowHandle())
            window->setTransientParent(nullptr);
    }
    EditPass->setFocus();
    if (FirstLogin && !Trim(EditPass->Text()).isEmpty())
        TmrFirst->SetEnabled(true);
}

void TK_AdminPassF::TmrFirstTimer(QObject* Sender)
{
    Q_UNUSED(Sender);
    TmrFirst->SetEnabled(false);
    ButtonLoginClick(TmrFirst);
}

QString TK_AdminPassF::CheckPassword(const QString& User, const QString& Password) const
{
    Q_UNUSED(User);
    return engine::VerifyAdminPassword(Password, AdminPass) ? QStringLiteral("OK") : kWrongPassword;
}

void TK_AdminPassF::ButtonLoginClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (!ButtonLogin->isEnabled())
        return;
    const QString typed = Trim(EditPass->Text());
    if (typed.isEmpty()) {
        QoGenel->MesajBilgi(QoGenel->_(QStringLiteral("Hatalı yetkili şifresi.")), QoGenel->MesajTipi(), EditPass);
        EditPass->setFocus();
        EditPass->selectAll();
        return;
    }
    ButtonLogin->setEnabled(false);
    ButtonVazgec->setEnabled(false);
    const QString result = CheckPassword(QStringLiteral("SYSDBA"), typed);
    if (result != QLatin1String("OK")) {
        QoGenel->MesajBilgi(result, 1);
        EditPass->setFocus();
        EditPass->selectAll();
        ButtonLogin->setEnabled(true);
        ButtonVazgec->setEnabled(true);
        return;
    }
    engine::LoginInfo info;
    info.PWDHAT = CheckAdminHat1->Checked();
    info.PWDHAT2 = CheckAdminHat2->Checked();
    info.ADMINPASS = AdminPass;
    try {
        engine::StoreLoginInfo(*D_Genel->FsAyar, info);
    } catch (const std::exception& e) {
        // The store keeps the choices for this run; the login itself succeeded.
        DebugLog(QStringLiteral("K_AdminPassF : LOGININFO kaydedilemedi : ") + ExceptionMessage(e));
    }
    AdminPassAccepted = true;
    Close();
}

void TK_AdminPassF::ButtonVazgecClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (FirstLogin) {
        app::MinimizeProgram();
        return;
    }
    ButtonLogin->setEnabled(false);
    ButtonVazgec->setEnabled(false);
    Close();
}

void TK_AdminPassF::EditPassKeyPress(QObject* Sender, QChar& Key)
{
    Q_UNUSED(Sender);
    if (Key == QChar(32)) {
        Key = QChar(0);
    } else if (Key == QChar(13)) {
        Key = QChar(0);
        ButtonLoginClick(EditPass);
    }
}

void TK_AdminPassF::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        Event->accept();
        Action1->trigger();
        return;
    }
    TForm::keyPressEvent(Event);
}

void TK_AdminPassF::changeEvent(QEvent* Event)
{
    TForm::changeEvent(Event);
    if (Event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(Event);
    if ((windowState() & Qt::WindowMinimized) && !(change->oldState() & Qt::WindowMinimized))
        app::MinimizeProgram();
}

namespace app {

void MinimizeProgram()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isWindow() && !(window->windowState() & Qt::WindowMinimized) &&
            window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            window->setWindowState((window->windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
    }
}

std::unique_ptr<engine::IAdminLoginDialog> NewAdminLoginDialog()
{
    return std::make_unique<AdminPassLoginDialog>();
}

} // namespace app
