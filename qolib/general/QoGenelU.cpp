// The general component itself: construction, the hidden message window and its messages, SetComponent,
// Assign, restarting and ending the program.

#include "QoGenelU.h"

#include "ActnList.h"
#include "Application.h"
#include "CustomContextMenu.h"
#include "DebugOutput.h"
#include "ExecutablePath.h"
#include "FileSearch.h"
#include "HelperQo.h"
#include "QoAdQuery.h"
#include "QoAdminUserU.h"
#include "ScreenCursors.h"
#include "SingleInstance.h"
#include "ComponentOwners.h"
#include "Forms.h"
#include "TypInfo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <cstdio>
#include <unistd.h>
#include <unordered_map>

TQoGenelCmp* QoGenelVarsayilan = nullptr;

bool GenelYetkiKontrol(const TQoGenelCmp& QoGenel, const QString& YetkiAdi, bool YetkiliyiDahilEt, bool AEk)
{
    Q_UNUSED(AEk);
    if (YetkiAdi.trimmed().isEmpty())
        return true;
    if (YetkiliyiDahilEt && QoGenel.YetkilimiFunc())
        return true;
    return QoGenel.Yetkiler().IndexOf(YetkiAdi) >= 0;
}

namespace qo {
void resetQoGenelVarsayilanForTest()
{
    QoGenelVarsayilan = nullptr;
}
} // namespace qo

namespace {

constexpr UINT kMsgNotify = 0x1417;
constexpr UINT kMsgSkinSettings = 0x1418;
constexpr UINT kGenelMsgTouchScreen = 0x141B;
constexpr UINT kMsgNotifyRecord = 0x1420;

struct NotifyEntry {
    TNotifyEvent Method;
    QPointer<QObject> Sender;
};

// The callables behind the handles of messages 0x1417 (events) and 0x1420 (records).
struct NotifyRegistry {
    std::mutex Lock;
    std::unordered_map<WPARAM, TNotifyEvent> Events;
    std::unordered_map<WPARAM, NotifyEntry> Records;
    WPARAM Next = 0x10000;
};

NotifyRegistry& notifyRegistry()
{
    static NotifyRegistry registry;
    return registry;
}

// The library's busy cursor: a 32 x 32 hourglass.
QCursor busyCursor()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::white);
    const QPolygon glass({QPoint(8, 3), QPoint(24, 3), QPoint(17, 16), QPoint(24, 29), QPoint(8, 29), QPoint(15, 16)});
    painter.drawPolygon(glass);
    painter.setBrush(Qt::darkGray);
    painter.drawPolygon(QPolygon({QPoint(11, 27), QPoint(21, 27), QPoint(16, 21)}));
    painter.end();
    return QCursor(picture, 16, 16);
}

} // namespace

TQoGenelCmp::TQoGenelCmp(QObject* AOwner) : QObject(AOwner)
{
    FWindow = new TMessageWindow(this, [this](TMessage& Message) { WndProc(Message); });
    Handle = FWindow->Handle();
    if (!QoGenelVarsayilan)
        QoGenelVarsayilan = this;
}

TQoGenelCmp::~TQoGenelCmp()
{
    delete FWindow;
    FWindow = nullptr;
    Handle = 0;
    delete ActionDBFieldStr.data();
    if (FCustomContextMenuInitalize)
        TCustomContextMenu::Finalize();
    if (QoGenelVarsayilan == this)
        QoGenelVarsayilan = nullptr;
}

void TQoGenelCmp::SetDBIsUnicode(bool Value)
{
    FDBIsUnicode = Value;
    GenelDBIsUnicode.store(Value);
}

void TQoGenelCmp::SetFileSearch(TFileSearch* Value)
{
    disconnect(FFileSearchGone);
    FFileSearch.store(Value);
    if (Value)
        FFileSearchGone = connect(Value, &QObject::destroyed, this, [this, Value] {
            TFileSearch* expected = Value;
            FFileSearch.compare_exchange_strong(expected, nullptr);
        });
}

// ---------------------------------------------------------------- the hidden window

WPARAM TQoGenelCmp::RegisterNotifyEvent(TNotifyEvent Method)
{
    NotifyRegistry& r = notifyRegistry();
    std::lock_guard guard(r.Lock);
    const WPARAM handle = r.Next++;
    r.Events.emplace(handle, std::move(Method));
    return handle;
}

void TQoGenelCmp::UnregisterNotifyEvent(WPARAM Handle)
{
    NotifyRegistry& r = notifyRegistry();
    std::lock_guard guard(r.Lock);
    r.Events.erase(Handle);
}

WPARAM TQoGenelCmp::NewNotifyRecord(TNotifyEvent Method, QObject* Sender)
{
    NotifyRegistry& r = notifyRegistry();
    std::lock_guard guard(r.Lock);
    const WPARAM handle = r.Next++;
    r.Records.emplace(handle, NotifyEntry{std::move(Method), Sender});
    return handle;
}

bool TQoGenelCmp::NotifyRecordExists(WPARAM Handle)
{
    NotifyRegistry& r = notifyRegistry();
    std::lock_guard guard(r.Lock);
    return r.Records.count(Handle) > 0;
}

void TQoGenelCmp::WndProc(TMessage& Message)
{
    NotifyRegistry& registry = notifyRegistry();
    switch (Message.Msg) {
    case kMsgNotify:
    case kMsgSkinSettings: { // a skin manager registers its settings dialog as such a callable
        TNotifyEvent method;
        {
            std::lock_guard guard(registry.Lock);
            const auto it = registry.Events.find(Message.WParam);
            if (it != registry.Events.end())
                method = it->second;
        }
        if (method)
            method(this);
        break;
    }
    case kMsgNotifyRecord: {
        NotifyEntry entry;
        {
            std::lock_guard guard(registry.Lock);
            const auto it = registry.Records.find(Message.WParam);
            if (it == registry.Records.end())
                break;
            entry = std::move(it->second);
            registry.Records.erase(it); // freed whether or not anything is called
        }
        if (entry.Method)
            entry.Method(entry.Sender ? entry.Sender.data() : this);
        break;
    }
    case kGenelMsgTouchScreen:
        if (TouchScreen)
            enlargeMessageBox();
        break;
    default:
        Message.Result = 0;
        break;
    }
}

void TQoGenelCmp::enlargeMessageBox()
{
    QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* candidate = qobject_cast<QMessageBox*>(w);
            if (candidate && candidate->isVisible()) {
                box = candidate;
                break;
            }
        }
    }
    if (!box)
        return;
    const QRect g = box->geometry();
    const QPoint frame = box->pos();
    if (QApplication::activeWindow() == box) {
        for (QMessageBox::StandardButton which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok}) {
            if (QAbstractButton* button = box->button(which))
                button->setFixedHeight(button->height() + 50);
        }
    }
    // A message box sizes itself on every layout request: let it, then give it the enlarged size.
    QCoreApplication::sendPostedEvents(box, QEvent::LayoutRequest);
    box->setFixedSize(g.width(), g.height() + 50);
    box->move(frame.x(), frame.y() - 25);
}

// ---------------------------------------------------------------- settings

void TQoGenelCmp::Assign(const TQoGenelCmp* AQoGenel)
{
    if (!AQoGenel)
        return;
    DBDateType = AQoGenel->DBDateType;
    FDatabaseType = AQoGenel->FDatabaseType;
    FDBUserName = AQoGenel->FDBUserName;
    FDBPassword = AQoGenel->FDBPassword;
    FDBCharSet = AQoGenel->FDBCharSet;
    FDBCollate = AQoGenel->FDBCollate;
    FDBIsUnicode = AQoGenel->FDBIsUnicode;
    FDBServer = AQoGenel->FDBServer;
    FYetkili = AQoGenel->FYetkili;
    FYetkiliDuzeyi = AQoGenel->FYetkiliDuzeyi;
    FMesajTipi = AQoGenel->FMesajTipi;
    DBPath = AQoGenel->DBPath;
    ServerDate = AQoGenel->ServerDate;
    BaslangicSure = AQoGenel->BaslangicSure;
    FServerDateBased = AQoGenel->FServerDateBased;
    FormGosterimTipi = AQoGenel->FormGosterimTipi;
    VeritabaniDilIslemi = AQoGenel->VeritabaniDilIslemi;
    SetLoginUserName(AQoGenel->LoginUserName());
    LoginUserPass = AQoGenel->LoginUserPass;
    PersonelAdi = AQoGenel->PersonelAdi;
    PersonelSoyadi = AQoGenel->PersonelSoyadi;
    PersonelDahili = AQoGenel->PersonelDahili;
    PersonelBlKodu = AQoGenel->PersonelBlKodu;
    Server_ExeSurum = AQoGenel->Server_ExeSurum;
    ProgramTuru = AQoGenel->ProgramTuru;
    ProgramSurum = AQoGenel->ProgramSurum;
    Server_UpdatePort = AQoGenel->Server_UpdatePort;
    IsSetupFileExists = AQoGenel->IsSetupFileExists;
}

void TQoGenelCmp::SetComponent(TJvBalloonHint* BalloonHintA, TFileSearch* FileSearchA, TsDBNavigator* DBNavigator16A,
                               TsDBNavigator* DBNavigator32A, QObject* MasterDBA, QWidget* AFiltreForm,
                               TQoAdQuery* AOzelAlanQuery, TFiltreDateType DBDateTypeA, TActionList* MainActionListA,
                               TQoAdminUser* AQoAdminUser)
{
    FBalloonHint = BalloonHintA;
    SetFileSearch(FileSearchA);
    FDBNavigator16 = DBNavigator16A;
    FDBNavigator32 = DBNavigator32A;
    Master_DB = MasterDBA;
    K_FiltreForm = AFiltreForm;
    OzelAlanQuery = AOzelAlanQuery;
    DBDateType = DBDateTypeA;
    MainActionList = MainActionListA;
    QoAdminUser = AQoAdminUser;

    // The program itself passes no store: the switch then stays off and form-creation times are never recorded.
    if (QoAdminUser) {
        QoAdminUser->SetFileName(IniDizini() + QStringLiteral("AdminUser") + QStringLiteral(".qof"));
        QoAdminUser->Add(QStringLiteral("FORMCREATE_TIMESTEP"), QStringLiteral("Form Açılış Zamanlarını Hesapla"),
                         &AU_FormCreateTimeStep, auVtBoolean, false);
    }

    if (DBNavigator32A) {
        static const char* const captions[10] = {"İlk Kayıt", "Önceki", "Sonraki", "Son Kayıt", "Ekle",
                                                 "Sil", "Düzenle", "Kaydet", "Vazgeç", "Yenile"};
        const QList<QObject*> owned = ui::components(DBNavigator32A);
        for (int i = 0; i < 10 && i < owned.size(); ++i)
            if (auto* button = qobject_cast<TsSpeedButton*>(owned.at(i)))
                button->setText(_(QString::fromUtf8(captions[i])));
    }

    try {
        qo::setScreenCursor(1, busyCursor());
    } catch (...) {
        // A cursor that cannot be made leaves cursor 1 as it was.
    }

    if (MainActionList) {
        // One action however often this runs: two with the same shortcut on one window would both stay silent.
        if (!ActionDBFieldStr) {
            auto* action = new QAction(this);
            action->setObjectName(QStringLiteral("ActionDBFieldStr"));
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+F9")));
            ui::Connect(action, &QAction::triggered, this, [this, action] { GetActiveDBField(action); });
            ActionDBFieldStr = action;
        }
        ActionDBFieldStr->setEnabled(true);
        MainActionList->Add(ActionDBFieldStr);
        // An action list holds no window: the shortcut fires from the list's owner form, which holds it too.
        QObject* listOwner = ui::ownerOf(MainActionList);
        if (TForm* form = ui::GetParentForm(listOwner ? listOwner : MainActionList))
            form->addAction(ActionDBFieldStr);
    }

    // Kept across calls: the instance that created the shared menu finalises it.
    FCustomContextMenuInitalize = TCustomContextMenu::Initalize() || FCustomContextMenuInitalize;
}

void TQoGenelCmp::GetActiveDBField(QObject* /*Sender*/)
{
    auto* owner = qobject_cast<TForm*>(ui::ownerOf(this));
    TForm* child = owner ? owner->ActiveMDIChild() : nullptr;
    if (!child)
        return;
    QWidget* focused = child->focusWidget();
    if (!focused) {
        QWidget* current = QApplication::focusWidget();
        if (current && child->isAncestorOf(current))
            focused = current;
    }
    // The focused control, or the control that holds the focused part (an edit inside a button edit).
    for (QWidget* control = focused; control && control != child; control = control->parentWidget()) {
        if (!ui::IsPublishedProp(control, QStringLiteral("DataField")))
            continue;
        const QString field = ui::GetPropValue(control, QStringLiteral("DataField")).toString();
        QGuiApplication::clipboard()->setText(field);
        MesajBilgi(QStringLiteral("Alan Adı : ") + field + QStringLiteral("\r\n") +
                       QStringLiteral("Aktif alan adı hafızaya kopyalanmıştır."),
                   MesajTipi(), control);
        return;
    }
}

// ---------------------------------------------------------------- the process

void TQoGenelCmp::ApplicationRestart()
{
    const bool started = os::startRestartedInstance(qo::executablePath());
    if (!started)
        os::sendDebugOutput(QStringLiteral("ApplicationRestart: the program could not be started again"));
    ApplicationTerminate(started ? 0 : 1);
}

void TQoGenelCmp::ApplicationTerminate(int ExitCode)
{
    std::fflush(nullptr);
    ::_exit(ExitCode);
}

QObject* TQoGenelCmp::_FindComponent(const QString& AName) const
{
    return FindComponentRecursive(const_cast<TQoGenelCmp*>(this), AName);
}
