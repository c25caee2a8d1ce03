// TQoPascalScript: host variables, events and one-shot timers, the store shared by all instances, messages
// between instances, and the host's routines of the function library.

#include "QoPascalScriptU.h"

#include "ComponentOwners.h"
#include "Exceptions.h"
#include "Forms.h"
#include "ValueConvert.h"
#include "PSEvents.h"
#include "PSHostBinding.h"
#include "PSScript.h"
#include "QoPsHelperU.h"

#include "QoScriptFunctions.h"

#include <QApplication>
#include <QDialog>
#include <QMetaObject>
#include <QWidget>

namespace {

constexpr int kTkVariant = 12;
constexpr int kTkBoolean = 22;

// ------------------------------------------------------------------------------------ Variant equality

bool isTextVariant(const QVariant& v)
{
    const int id = v.typeId();
    return id == QMetaType::QString || id == QMetaType::QChar || id == QMetaType::QByteArray;
}

bool isIntegralVariant(const QVariant& v)
{
    return v.typeId() == QMetaType::Bool || db::isIntegerValue(v);
}

bool isNumberVariant(const QVariant& v)
{
    return isIntegralVariant(v) || db::isFloatValue(v);
}

double textAsNumber(const QVariant& v)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (String) into type (Double)"));
    return d;
}

// The "=" of two Variants as the class library compares them: Unassigned equals the empty text and 0, texts
// compare exactly, numbers by value, a text with a number as a number (EVariantTypeCastError when the text is
// none); other kinds only with their own kind.
bool storeKeysEqual(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid()) {
        const QVariant& other = a.isValid() ? a : b;
        if (!other.isValid())
            return true;
        if (isTextVariant(other))
            return other.toString().isEmpty();
        if (isNumberVariant(other))
            return other.toDouble() == 0;
        return false;
    }
    if (isTextVariant(a) && isTextVariant(b))
        return a.toString() == b.toString();
    if (isNumberVariant(a) && isNumberVariant(b)) {
        if (isIntegralVariant(a) && isIntegralVariant(b))
            return a.toLongLong() == b.toLongLong();
        return a.toDouble() == b.toDouble();
    }
    if (isTextVariant(a) && isNumberVariant(b))
        return textAsNumber(a) == b.toDouble();
    if (isNumberVariant(a) && isTextVariant(b))
        return a.toDouble() == textAsNumber(b);
    if (a.typeId() == b.typeId())
        return a == b;
    throw EVariantTypeCastError(QStringLiteral("Invalid variant type conversion"));
}

// ------------------------------------------------------------------------------------ the host's routines

QVariantList variantArrayArg(TPSHostCall& c, int index)
{
    QVariantList items;
    if (const pascal::ArrayBox* box = pascal::binding::arrayOf(c.Arg(index)))
        for (const pascal::Value& item : box->items)
            items << pascal::variantToQVariant(item);
    return items;
}

QVariant objectVariant(QObject* Obj)
{
    return QVariant::fromValue<QObject*>(Obj);
}

struct HostRoutineRow {
    const char* name;
    const char* declaration;
    void (*bind)(TQoPascalScript* host, TPSHostCall& c);
};

// The routines of the families "Events and timers" and "Store and messages": name, declaration, binding.
const HostRoutineRow kHostRoutines[] = {
    {"SetEventMethod", "procedure SetEventMethod(AObject:TObject; AEventName, AMethod:String);",
     [](TQoPascalScript* h, TPSHostCall& c) { h->SetEventMethod(c.Object(0), c.String(1), c.String(2)); }},
    {"GetEvent", "function GetEvent(AObject: TObject; AMethodName: string): TObject;",
     [](TQoPascalScript* h, TPSHostCall& c) { c.SetObject(h->GetEvent(c.Object(0), c.String(1))); }},
    {"RestoreEvent", "procedure RestoreEvent(AQoCalcHelperEvent: TObject);",
     [](TQoPascalScript* h, TPSHostCall& c) { h->RestoreEvent(c.Object(0)); }},
    {"ExecEvent", "function ExecEvent(AObject: TObject; AMethodName: string; AParams: Array of Variant): Variant;",
     [](TQoPascalScript* h, TPSHostCall& c) {
         c.SetVariant(h->ExecEvent(c.Object(0), c.String(1), variantArrayArg(c, 2)));
     }},
    {"ExecEvent1",
     "function ExecEvent1(AObject: TObject; AMethodName: string;  AParams: array of Variant; AReturnTypeKind: TTypeKind): Variant;",
     [](TQoPascalScript* h, TPSHostCall& c) {
         c.SetVariant(h->ExecEvent1(c.Object(0), c.String(1), variantArrayArg(c, 2), int(c.Int(3))));
     }},
    {"ExecNotifyEvent", "function ExecNotifyEvent(AObject: TObject; AMethodName: string): Boolean;",
     [](TQoPascalScript* h, TPSHostCall& c) { c.SetBool(h->ExecNotifyEvent(c.Object(0), c.String(1))); }},
    {"ExecTimerEvent", "procedure ExecTimerEvent(AInterval: Integer; AEventName: String);",
     [](TQoPascalScript* h, TPSHostCall& c) { h->ExecTimerEvent(int(c.Int(0)), c.String(1)); }},
    {"ComponentToGlobalVariable",
     "function ComponentToGlobalVariable(AComponent: TComponent; ACompName: String): TComponent;",
     [](TQoPascalScript* h, TPSHostCall& c) { c.SetObject(h->ComponentToGlobalVariable(c.Object(0), c.String(1))); }},
    {"GlobalStoreExists", "function GlobalStoreExists(AKey: Variant): Boolean;",
     [](TQoPascalScript* h, TPSHostCall& c) { c.SetBool(h->GlobalStoreExists(c.AsVariant(0))); }},
    {"GlobalStoreGetValue", "function GlobalStoreGetValue(AKey: Variant): Variant;",
     [](TQoPascalScript* h, TPSHostCall& c) { c.SetVariant(h->GlobalStoreGetValue(c.AsVariant(0))); }},
    {"GlobalStoreGetObject", "function GlobalStoreGetObject(AKey: Variant): TObject;",
     [](TQoPascalScript* h, TPSHostCall& c) { c.SetObject(h->GlobalStoreGetObject(c.AsVariant(0))); }},
    {"GlobalStoreDelete", "function GlobalStoreDelete(AKey: Variant): Boolean;",
     [](TQoPascalScript* h, TPSHostCall& c) { c.SetBool(h->GlobalStoreDelete(c.AsVariant(0))); }},
    {"GlobalStoreAdd", "function GlobalStoreAdd(AKey: Variant; AValue: Variant; AObject: TObject): Integer;",
     [](TQoPascalScript* h, TPSHostCall& c) { c.SetInt(h->GlobalStoreAdd(c.AsVariant(0), c.AsVariant(1), c.Object(2))); }},
    {"GlobalStoreClear", "procedure GlobalStoreClear;", [](TQoPascalScript* h, TPSHostCall&) { h->GlobalStoreClear(); }},
    {"SendScriptMessage",
     "function SendScriptMessage(AReceiverClassName: String; AMessage: String; AParam:Integer; AObject: TObject): Integer;",
     [](TQoPascalScript* h, TPSHostCall& c) {
         c.SetInt(h->SendScriptMessage(c.String(0), c.String(1), int(c.Int(2)), c.Object(3)));
     }},
    {"SendMessage", "function SendMessage(hWnd: HWND; Msg: Cardinal;  wParam, lParam: Integer): Integer;",
     [](TQoPascalScript*, TPSHostCall& c) {
         c.SetInt(qint32(::SendMessage(HWND(c.Int(0)), UINT(c.Int(1)), WPARAM(c.Int(2)), LPARAM(c.Int(3)))));
     }},
    {"PostMessage", "function PostMessage(hWnd: HWND; Msg: Cardinal;  wParam, lParam: Integer): Integer;",
     [](TQoPascalScript*, TPSHostCall& c) {
         c.SetInt(::PostMessage(HWND(c.Int(0)), UINT(c.Int(1)), WPARAM(c.Int(2)), LPARAM(c.Int(3))) ? 1 : 0);
     }},
    {"PostMessageCalcEvent", "procedure PostMessageCalcEvent(AEventName: String; ASender: TObject);",
     [](TQoPascalScript* h, TPSHostCall& c) { h->PostMessageCalcEvent(c.String(0), c.Object(1)); }},
    {"FindWindowMessage", "function FindWindowMessage(AWindowTitle: String; AMsg: Cardinal): Boolean;",
     [](TQoPascalScript* h, TPSHostCall& c) { c.SetBool(h->FindWindowMessage(c.String(0), UINT(c.Int(1)))); }},
    {"FreeMessageBaseComponent", "procedure FreeMessageBaseComponent;",
     [](TQoPascalScript* h, TPSHostCall&) { h->FreeMessageBaseComponent(); }},
    {"Handle", "function Handle: Integer;", [](TQoPascalScript* h, TPSHostCall& c) { c.SetInt(h->Handle()); }},
};

// The function library's own routines (a separate unit). Declares them when x is given, binds them when se is.
bool callScriptFunctionLibrary(TQoPascalScript* host, TPSPascalCompiler* x, TPSExec* se)
{
    if (x)
        return DeclareScriptFunctions(x);
    TScriptFunctionHost library;
    library.QoGenel = [host] { return host->QoGenel(); };
    library.SetEventMethod = [host](QObject* AObject, const QString& AEventName, const QString& AMethod) {
        host->SetEventMethod(AObject, AEventName, AMethod);
    };
    BindScriptFunctions(se, library);
    return true;
}

} // namespace

bool TQoPascalScript::DeclareFunctionLibrary(TPSPascalCompiler* x)
{
    bool ok = callScriptFunctionLibrary(this, x, nullptr);
    for (const HostRoutineRow& row : kHostRoutines)
        ok = x->AddFunction(QString::fromUtf8(row.declaration)) && ok;
    return ok;
}

void TQoPascalScript::BindFunctionLibrary(TPSExec* se)
{
    callScriptFunctionLibrary(this, nullptr, se);
    for (const HostRoutineRow& row : kHostRoutines) {
        auto bind = row.bind;
        se->RegisterFunction(QString::fromUtf8(row.name), [this, bind](TPSHostCall& c) { bind(this, c); });
    }
}

// ----------------------------------------------------------------------------------------- host variables

TVariable* TQoPascalScript::addVariable(std::unique_ptr<TVariable> AVariable)
{
    FVariableList.push_back(std::move(AVariable));
    return FVariableList.back().get();
}

TVariable* TQoPascalScript::AddVariable(const QString& AName, TVType AType, const QVariant& ADefValue)
{
    auto v = std::make_unique<TVariable>();
    v->Name = AName;
    v->VariableType = AType;
    v->DefValue = ADefValue;
    return addVariable(std::move(v));
}

TVariable* TQoPascalScript::AddVariableObject(const QString& AName, const QString& AObjectClassName, QObject* ADefValue)
{
    auto v = std::make_unique<TVariable>();
    v->Name = AName;
    v->VariableType = VtObject;
    v->ObjectClassName = AObjectClassName;
    v->DefValueObject = ADefValue;
    return addVariable(std::move(v));
}

void TQoPascalScript::ClearVariable()
{
    ClearObjectList(FVariableList);
}

void TQoPascalScript::DefaultVaraibleYukle()
{
    ClearObjectList(FDefVariableList);
}

QObject* TQoPascalScript::ComponentToGlobalVariable(QObject* AComponent, const QString& ACompName)
{
    if (FQoFormVariableList.empty() || !AComponent)
        return AComponent;
    const auto setter = FPSScript->GetProcMethod(QStringLiteral("SetQoFormVaraible"));
    if (!setter)
        return AComponent;
    const QString className = QString::fromLatin1(AComponent->metaObject()->className());
    const QList<QObject*> owned = ui::components(AComponent);
    for (const auto& v : FQoFormVariableList) {
        const bool applies = v->FormName.compare(AComponent->objectName(), Qt::CaseInsensitive) == 0 ||
                             v->FormName.compare(ACompName, Qt::CaseInsensitive) == 0 ||
                             v->FormName.compare(className, Qt::CaseInsensitive) == 0;
        if (!applies)
            continue;
        for (QObject* c : owned)
            if (c && c->objectName().compare(v->CompName, Qt::CaseInsensitive) == 0) {
                setter({objectVariant(c), v->ID});
                break;
            }
    }
    return AComponent;
}

// --------------------------------------------------------------------------------------------------- events

void TQoPascalScript::SetEventMethod(QObject* AObject, const QString& AEventName, const QString& AMethod)
{
    if (!AObject || AEventName.trimmed().isEmpty() || AMethod.trimmed().isEmpty())
        return;
    try {
        const QoMethod method = pascal::events::ScriptMethod(FPSScript->Exec(), AMethod, this);
        if (!method.IsEmpty())
            pascal::events::SetEvent(AObject, AEventName, method);
    } catch (...) {
        // a failed attempt leaves the handler as it was
    }
}

QObject* TQoPascalScript::GetEvent(QObject* AObject, const QString& AMethodName)
{
    const QoMethod method = AObject ? pascal::events::GetEvent(AObject, AMethodName)
                                    : pascal::events::ScriptMethod(FPSScript->Exec(), AMethodName, this);
    if (method.IsEmpty())
        return nullptr;
    auto* holder = new TQoCalcHelperEvent(this);
    holder->Method = method;
    holder->HType = vtMethod;
    holder->Obj = AObject;
    holder->MName = AMethodName;
    holder->Handle = false;
    return holder;
}

void TQoPascalScript::RestoreEvent(QObject* AQoCalcHelperEvent)
{
    auto* holder = qobject_cast<TQoCalcHelperEvent*>(AQoCalcHelperEvent);
    if (!holder || !holder->Obj)
        return;
    pascal::events::SetEvent(holder->Obj, holder->MName, holder->Method);
}

QVariant TQoPascalScript::ExecEventCore(QObject* AObject, const QString& AMethodName, const QVariantList& AParams, int AKind)
{
    QVariant result;
    auto* held = qobject_cast<TQoCalcHelperEvent*>(AObject);
    if (AObject && !(held && held->HType != vtMethod && !held->Method.IsEmpty())) {
        result = ExecHelperEvent(AObject, AMethodName, AParams, FPSScript->Exec());
    } else {
        // a script procedure by name, or a held method value called as such
        TQoCalcHelperEvent call;
        call.Method = held ? held->Method : pascal::events::ScriptMethod(FPSScript->Exec(), AMethodName, this);
        call.HType = vtMethod;
        call.Handle = held ? held->Handle : true;
        if (call.Method.IsEmpty())
            return result;
        result = ExecHelperEvent(&call, AMethodName, AParams, FPSScript->Exec());
    }
    if (AKind == kTkBoolean && result.isValid())
        return QVariant(result.toBool());
    return result;
}

QVariant TQoPascalScript::ExecEvent(QObject* AObject, const QString& AMethodName, const QVariantList& AParams)
{
    return ExecEventCore(AObject, AMethodName, AParams, kTkVariant);
}

QVariant TQoPascalScript::ExecEvent1(QObject* AObject, const QString& AMethodName, const QVariantList& AParams,
                                     int AReturnTypeKind)
{
    return ExecEventCore(AObject, AMethodName, AParams, AReturnTypeKind);
}

bool TQoPascalScript::ExecNotifyEvent(QObject* AObject, const QString& AMethodName)
{
    if (!AObject || !pascal::events::findEvent(AObject, AMethodName))
        return false;
    QVariantList args{objectVariant(this)};
    pascal::events::CallEvent(AObject, AMethodName, args);
    return true;
}

// --------------------------------------------------------------------------------------------------- timers

void TQoPascalScript::ExecTimerEvent(int AInterval, const QString& AEventName)
{
    auto* timer = new TMyTimer(this);
    timer->EventName = AEventName;
    timer->SetEnabled(false);
    if (AInterval <= 0) {
        // a timer of no interval never fires: the procedure runs once on the next turn of the loop instead
        QMetaObject::invokeMethod(timer, [this, timer] { TimerFired(timer); }, Qt::QueuedConnection);
        return;
    }
    timer->SetInterval(AInterval);
    timer->OnTimer = [this](QObject* Sender) { TimerFired(Sender); };
    timer->SetEnabled(true);
}

void TQoPascalScript::TimerFired(QObject* Sender)
{
    auto* timer = qobject_cast<TMyTimer*>(Sender);
    if (!timer)
        return;
    timer->SetEnabled(false);
    const QString name = timer->EventName;
    timer->deleteLater(); // freed after this tick, also when the procedure fails
    ExecEventCore(nullptr, name, {}, kTkVariant);
}

// ---------------------------------------------------------------------------------------------------- store

int TQoPascalScript::IndexOfGlobalStore(const QVariant& AKey)
{
    if (!GlobalStoreList)
        return -1;
    for (size_t i = 0; i < GlobalStoreList->size(); ++i)
        if (storeKeysEqual((*GlobalStoreList)[i]->StoreKey, AKey))
            return int(i);
    return -1;
}

TGlobalStore* TQoPascalScript::FindGlobalStore(const QVariant& AKey)
{
    const int index = IndexOfGlobalStore(AKey);
    return index < 0 ? nullptr : (*GlobalStoreList)[size_t(index)].get();
}

int TQoPascalScript::GlobalStoreAdd(const QVariant& AKey, const QVariant& AValue, QObject* AObject)
{
    int index = IndexOfGlobalStore(AKey);
    if (index < 0) {
        GlobalStoreList->push_back(std::make_unique<TGlobalStore>());
        index = int(GlobalStoreList->size()) - 1;
    }
    TGlobalStore& entry = *(*GlobalStoreList)[size_t(index)];
    entry.StoreKey = AKey;
    entry.StoreValue = AValue;
    entry.StoreObject = AObject;
    return index;
}

QVariant TQoPascalScript::GlobalStoreGetValue(const QVariant& AKey)
{
    const TGlobalStore* entry = FindGlobalStore(AKey);
    return entry ? entry->StoreValue : QVariant();
}

QObject* TQoPascalScript::GlobalStoreGetObject(const QVariant& AKey)
{
    const TGlobalStore* entry = FindGlobalStore(AKey);
    return entry ? entry->StoreObject.data() : nullptr;
}

bool TQoPascalScript::GlobalStoreExists(const QVariant& AKey)
{
    return IndexOfGlobalStore(AKey) >= 0;
}

bool TQoPascalScript::GlobalStoreDelete(const QVariant& AKey)
{
    const int index = IndexOfGlobalStore(AKey);
    if (index < 0)
        return false;
    GlobalStoreList->erase(GlobalStoreList->begin() + index);
    return true;
}

void TQoPascalScript::GlobalStoreClear()
{
    if (GlobalStoreList)
        ClearObjectList(*GlobalStoreList);
}

// ------------------------------------------------------------------------------------------------- messages

int TQoPascalScript::SendScriptMessage(const QString& AReceiverClassName, const QString& AMessage, int AParam,
                                       QObject* AObject)
{
    const bool named = !AReceiverClassName.trimmed().isEmpty();
    const QString receiver = named ? ScriptAnsiUpperName(AReceiverClassName) : AReceiverClassName;
    // a receiver may create or destroy instances while it runs
    QList<QPointer<TQoPascalScript>> instances;
    for (TQoPascalScript* instance : ScriptInstances)
        instances << instance;
    int count = 0;
    for (const QPointer<TQoPascalScript>& instance : instances) {
        if (!instance || instance == this || !instance->ScriptMessage)
            continue;
        if (named && receiver != instance->FUniqueID)
            continue;
        const TScriptMessage handler = instance->ScriptMessage;
        handler(FUniqueID, AMessage, qint64(AParam), AObject);
        ++count;
    }
    return count;
}

void TQoPascalScript::PostMessageCalcEvent(const QString& AEventName, QObject* ASender)
{
    if (AEventName.trimmed().isEmpty())
        return;
    try {
        const QoMethod method = pascal::events::ScriptMethod(FPSScript->Exec(), AEventName, this);
        if (method.IsEmpty())
            return;
        FNextPostedCall = FNextPostedCall >= std::numeric_limits<int>::max() ? 1 : FNextPostedCall + 1;
        FPostedCalls.insert(FNextPostedCall, PostedCall{method, ASender});
        if (!::PostMessage(FHWnd->Handle(), WM_SCRIPTMESSAGE, WPARAM(FNextPostedCall), 2))
            FPostedCalls.remove(FNextPostedCall);
    } catch (...) {
    }
}

void TQoPascalScript::FreeMessageBaseComponent()
{
    ::PostMessage(FHWnd->Handle(), WM_SCRIPTMESSAGE, WM_SCRIPTMESSAGE, 1);
}

bool TQoPascalScript::FindWindowMessage(const QString& AWindowTitle, UINT AMsg)
{
    QWidget* target = nullptr;
    if (AWindowTitle.trimmed().isEmpty()) {
        target = QApplication::activeWindow();
    } else {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible() && w->windowTitle() == AWindowTitle) {
                target = w;
                break;
            }
    }
    if (!target)
        return false;
    if (auto* form = qobject_cast<TForm*>(target)) {
        ::PostMessage(form->Handle(), AMsg, 0, 0);
        return true;
    }
    if (AMsg == WM_CLOSE) {
        QPointer<QWidget> window(target);
        QMetaObject::invokeMethod(
            target,
            [window] {
                if (!window)
                    return;
                if (!window->close())
                    if (auto* dialog = qobject_cast<QDialog*>(window.data()))
                        dialog->reject();
            },
            Qt::QueuedConnection);
    }
    return true;
}

void TQoPascalScript::WmScriptMessage(TMessage& Message)
{
    if (Message.Msg != WM_SCRIPTMESSAGE)
        return;
    switch (Message.LParam) {
    case 3:
        if (WMessage) {
            const TWMessageEvent handler = WMessage;
            handler(int(Message.WParam));
        }
        break;
    case 1:
        if (QObject* base = FBaseComponent.data()) {
            FBaseComponent = nullptr;
            // freeing an owner of this host from inside its receiver waits for the loop's next turn
            bool owner = false;
            for (QObject* p = parent(); p && !owner; p = p->parent())
                owner = p == base;
            if (owner)
                base->deleteLater();
            else
                delete base;
        }
        break;
    case 2: {
        const auto it = FPostedCalls.find(int(Message.WParam));
        if (it == FPostedCalls.end() || qint64(Message.WParam) != qint64(it.key()))
            break; // a number this instance never gave out
        const PostedCall call = it.value();
        FPostedCalls.erase(it);
        QVariantList args{objectVariant(call.Sender.data())};
        call.Method.Call(args);
        break;
    }
    default:
        break;
    }
}
