#include "QoAdminUserU.h"

#include "Application.h"
#include "AtomicFile.h"
#include "ClassRegistry.h"
#include "CryptoUtils.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "QoGenelText.h"
#include "QoMessageBox.h"
#include "SysUtils.h"
#include "ValueConvert.h"

#include <QFile>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr UINT kAdminMsgHook = 0x1400;
constexpr UINT kAdminMsgLogin = 0x1401;

// The default key of the store files: a GUID in braces (a file written under another key cannot be read back).
const QString kAdminStoreKey = QStringLiteral("{6D1F3A92-4C7B-4E85-9A0D-3B52C8E17F46}");

// The stores that join the login of the prompt that is open, the prompt's state (one message loop: the
// user-interface thread only).
struct AdminLoginState {
    QList<QPointer<TQoAdminUser>> Joining;
    bool PromptOpen = false;
};

AdminLoginState& adminLoginState()
{
    static AdminLoginState state;
    return state;
}

// The shortcut handler a store installs: the one that was in place runs first; the key is never taken.
struct AdminShortCutHook {
    QPointer<TQoAdminUser> Store;
    const TQoAdminUser* Installer;
    std::function<void(int, Qt::KeyboardModifiers, bool&)> Previous;
    std::function<void(TQoAdminUser*, int, Qt::KeyboardModifiers)> Pressed;

    void operator()(int Key, Qt::KeyboardModifiers Shift, bool& Handled) const
    {
        if (Previous)
            Previous(Key, Shift, Handled);
        if (Store)
            Pressed(Store.data(), Key, Shift);
    }
};

const char* adminVarTypeName(TauVarType Type)
{
    switch (Type) {
    case auVtString: return "String";
    case auVtBoolean: return "Boolean";
    case auVtInteger: return "Integer";
    case auVtInt64: return "Int64";
    case auVtExtended: return "Double";
    }
    return "Unknown";
}

const char* adminVariantKindName(const QVariant& Value)
{
    if (!Value.isValid() || Value.isNull())
        return "Null";
    switch (Value.typeId()) {
    case QMetaType::Bool: return "Boolean";
    case QMetaType::Int: return "Integer";
    case QMetaType::LongLong: return "Int64";
    case QMetaType::Double:
    case QMetaType::Float: return "Double";
    case QMetaType::QString: return "String";
    default: return Value.typeName();
    }
}

[[noreturn]] void raiseAdminCast(const QVariant& Value, TauVarType Target)
{
    throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                    .arg(QString::fromLatin1(adminVariantKindName(Value)),
                                         QString::fromLatin1(adminVarTypeName(Target))));
}

bool adminIsNumber(const QVariant& Value)
{
    switch (Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

// Value as a whole number within [Low, High]: numbers rounded (banker's rounding), texts as whole or decimal
// numbers (the process format settings) or "True"/"False" (-1/0), Booleans -1/0.
qint64 adminWholeNumber(const QVariant& Value, TauVarType Target, qint64 Low, qint64 High)
{
    double number = 0;
    if (Value.typeId() == QMetaType::Bool) {
        number = Value.toBool() ? -1 : 0;
    } else if (Value.typeId() == QMetaType::LongLong || Value.typeId() == QMetaType::Int) {
        const qint64 whole = Value.toLongLong();
        if (whole < Low || whole > High)
            raiseAdminCast(Value, Target);
        return whole;
    } else if (adminIsNumber(Value)) {
        number = Value.toDouble();
    } else if (Value.typeId() == QMetaType::QString) {
        const QString text = Trim(Value.toString());
        qint64 whole = 0;
        if (TryStrToInt64(text, whole)) {
            if (whole < Low || whole > High)
                raiseAdminCast(Value, Target);
            return whole;
        }
        if (SameText(text, QStringLiteral("True")))
            number = -1;
        else if (SameText(text, QStringLiteral("False")))
            number = 0;
        else if (!TryStrToFloat(text, number))
            raiseAdminCast(Value, Target);
    } else {
        raiseAdminCast(Value, Target);
    }
    if (!std::isfinite(number) || number < double(Low) - 0.5 || number > double(High) + 0.5)
        raiseAdminCast(Value, Target);
    return Round(number);
}

bool adminBoolean(const QVariant& Value)
{
    if (Value.typeId() == QMetaType::Bool)
        return Value.toBool();
    if (adminIsNumber(Value))
        return Value.toDouble() != 0;
    if (Value.typeId() == QMetaType::QString) {
        const QString text = Trim(Value.toString());
        if (SameText(text, QStringLiteral("True")))
            return true;
        if (SameText(text, QStringLiteral("False")))
            return false;
        double number = 0;
        if (TryStrToFloat(text, number))
            return number != 0;
    }
    raiseAdminCast(Value, auVtBoolean);
}

long double adminExtended(const QVariant& Value)
{
    if (Value.typeId() == QMetaType::Bool)
        return Value.toBool() ? -1 : 0;
    if (adminIsNumber(Value))
        return Value.toDouble();
    if (Value.typeId() == QMetaType::QString) {
        const QString text = Trim(Value.toString());
        double number = 0;
        if (TryStrToFloat(text, number))
            return number;
        if (SameText(text, QStringLiteral("True")))
            return -1;
        if (SameText(text, QStringLiteral("False")))
            return 0;
    }
    raiseAdminCast(Value, auVtExtended);
}

// The kind of variable a binding holds, as a TauVarType; -1 for none.
int adminBoundType(const TauVarRef& Var)
{
    return Var.index() == 0 ? -1 : int(Var.index()) - 1;
}

// Line breaks (CR LF, lone CR, lone LF) as "^M", and back.
QString adminEncodeBreaks(QString Value)
{
    Value.replace(QStringLiteral("\r\n"), QStringLiteral("^M"));
    Value.replace(u'\r', QStringLiteral("^M"));
    Value.replace(u'\n', QStringLiteral("^M"));
    return Value;
}

} // namespace


// ---------------------------------------------------------------- items

TQoStoreCollectionItem::TQoStoreCollectionItem(TQoStoreCollection* ACollection) : FCollection(ACollection) {}

void TQoStoreCollectionItem::SetName(const QString& Value)
{
    // Names are keys of the store file, not user text: folded as the file's NAME=VALUE lines are looked up.
    const QString name = Trim(Value).toUpper();
    if (!name.isEmpty() && FCollection)
        for (int i = 0; i < FCollection->Count(); ++i) {
            const TQoStoreCollectionItem* other = FCollection->Items(i);
            if (other != this && other->FName.compare(name, Qt::CaseInsensitive) == 0)
                throw Exception(QStringLiteral("\"%1\" adında item mevcuttur.").arg(Trim(Value)));
        }
    FName = name;
}

QString TQoStoreCollectionItem::DisplayName() const
{
    return Trim(FName).isEmpty() ? QStringLiteral("<.....>") : FName;
}

void TQoStoreCollectionItem::SetVarType(TauVarType Value)
{
    Bind(FPVar, Value);
}

void TQoStoreCollectionItem::SetPVar(const TauVarRef& Value)
{
    Bind(Value, FVarType);
}

void TQoStoreCollectionItem::Bind(const TauVarRef& AVar, TauVarType AVarType)
{
    // A null address is no variable.
    const bool none = std::visit(
        [](const auto& Var) {
            if constexpr (std::is_same_v<std::decay_t<decltype(Var)>, std::monostate>)
                return true;
            else
                return Var == nullptr;
        },
        AVar);
    const int bound = none ? -1 : adminBoundType(AVar);
    if (bound >= 0 && bound != int(AVarType))
        throw EInvalidArgument(QStringLiteral("The variable of \"%1\" is of type %2, not %3")
                                   .arg(FName, QString::fromLatin1(adminVarTypeName(TauVarType(bound))),
                                        QString::fromLatin1(adminVarTypeName(AVarType))));
    FPVar = none ? TauVarRef() : AVar;
    FVarType = AVarType;
}

QVariant TQoStoreCollectionItem::GetValue() const
{
    if (auto* text = std::get_if<QString*>(&FPVar))
        return **text;
    if (auto* flag = std::get_if<bool*>(&FPVar))
        return **flag;
    if (auto* whole = std::get_if<qint32*>(&FPVar))
        return int(**whole);
    if (auto* large = std::get_if<qint64*>(&FPVar))
        return qlonglong(**large);
    if (auto* real = std::get_if<long double*>(&FPVar))
        return double(**real);
    return {};
}

void TQoStoreCollectionItem::SetValue(const QVariant& Value)
{
    if (std::holds_alternative<std::monostate>(FPVar))
        return;
    if (!Value.isValid() || Value.isNull())
        raiseAdminCast(Value, FVarType);
    if (auto* text = std::get_if<QString*>(&FPVar))
        **text = db::valueToText(Value);
    else if (auto* flag = std::get_if<bool*>(&FPVar))
        **flag = adminBoolean(Value);
    else if (auto* whole = std::get_if<qint32*>(&FPVar))
        **whole = qint32(adminWholeNumber(Value, auVtInteger, std::numeric_limits<qint32>::min(),
                                          std::numeric_limits<qint32>::max()));
    else if (auto* large = std::get_if<qint64*>(&FPVar))
        **large = adminWholeNumber(Value, auVtInt64, std::numeric_limits<qint64>::min(),
                                   std::numeric_limits<qint64>::max());
    else if (auto* real = std::get_if<long double*>(&FPVar))
        **real = adminExtended(Value);
}

// ---------------------------------------------------------------- the collection

TQoStoreCollection::TQoStoreCollection(TQoAdminUser* AOwner) : QoAdminUser(AOwner) {}

TQoStoreCollection::~TQoStoreCollection() = default;

TQoStoreCollectionItem* TQoStoreCollection::Add()
{
    FItems.push_back(std::make_unique<TQoStoreCollectionItem>(this));
    return FItems.back().get();
}

TQoStoreCollectionItem* TQoStoreCollection::Insert(int Index)
{
    auto item = std::make_unique<TQoStoreCollectionItem>(this);
    TQoStoreCollectionItem* result = item.get();
    const int at = std::clamp(Index, 0, Count());
    FItems.insert(FItems.begin() + at, std::move(item));
    return result;
}

TQoStoreCollectionItem* TQoStoreCollection::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

void TQoStoreCollection::Clear()
{
    FItems.clear();
}

void TQoStoreCollection::Assign(const TQoStoreCollection& Source)
{
    if (&Source == this)
        return;
    Clear();
    for (int i = 0; i < Source.Count(); ++i) {
        const TQoStoreCollectionItem* from = Source.Items(i);
        TQoStoreCollectionItem* item = Add();
        item->SetName(from->Name());
        item->Aciklama = from->Aciklama;
        item->IniSave = from->IniSave;
        item->Bind(from->PVar(), from->VarType());
    }
}

bool TQoStoreCollection::DoesNameExist(const QString& Name) const
{
    return FindItem(Name) != nullptr;
}

TQoStoreCollectionItem* TQoStoreCollection::FindItem(const QString& AItemName) const
{
    const QString name = Trim(AItemName);
    for (const auto& item : FItems)
        if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

// ---------------------------------------------------------------- the component

TQoAdminUser::TQoAdminUser(QObject* AOwner) : QObject(AOwner), FStore(this)
{
    FWindow = new TMessageWindow(this, [this](TMessage& Message) { WndProc(Message); });
    Handle = FWindow->Handle();
    PostMessage(Handle, kAdminMsgHook);
}

TQoAdminUser::~TQoAdminUser()
{
    delete FWindow;
    FWindow = nullptr;
    Handle = 0;
    if (FHooked)
        if (TApplication* app = TApplication::Instance()) {
            // Given back only while this store's handler is the current one: a store hooked later keeps its
            // own (it calls this one's former handler itself).
            const auto* hook = app->OnShortCut.target<AdminShortCutHook>();
            if (hook && hook->Installer == this)
                app->OnShortCut = FOldShortCut;
        }
    AdminLoginState& state = adminLoginState();
    state.Joining.removeAll(QPointer<TQoAdminUser>(this));
}

QString TQoAdminUser::About() const
{
    return QStringLiteral("ZEPRALON yazılım ekibi");
}

QString TQoAdminUser::DefaultStoreKey()
{
    return kAdminStoreKey;
}

void TQoAdminUser::SetFileName(const QString& Value)
{
    if (Value == FFileName)
        return;
    FFileName = Value;
    LoadStore();
}

void TQoAdminUser::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case kAdminMsgHook:
        if (!FHooked)
            HookShortCut();
        break;
    case kAdminMsgLogin:
        Login();
        break;
    default:
        break;
    }
}

void TQoAdminUser::HookShortCut()
{
    FDesign = false;
    TApplication* app = TApplication::Instance();
    if (!app)
        return;
    FOldShortCut = app->OnShortCut;
    app->OnShortCut = AdminShortCutHook{this, this, FOldShortCut,
                                        [](TQoAdminUser* Store, int Key, Qt::KeyboardModifiers Shift) {
                                            Store->ShortCutPressed(Key, Shift);
                                        }};
    FHooked = true;
}

void TQoAdminUser::ShortCutPressed(int Key, Qt::KeyboardModifiers Shift)
{
    constexpr Qt::KeyboardModifiers kModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (Key == Qt::Key_A && (Shift & (kModifiers | Qt::MetaModifier)) == kModifiers)
        PostMessage(Handle, kAdminMsgLogin);
}

bool TQoAdminUser::PasswordMatches(const QString& Password) const
{
    if (ShortCutPass.isEmpty() || Password.isEmpty())
        return false;
    // Letter case by the Turkish rules: "ŞİFRE" is "şifre", and "ISPARTA" is "ısparta", not "isparta".
    if (IsPasswordHash(ShortCutPass))
        return CheckPasswordHash(AnsiLowerCase(Password), ShortCutPass).value_or(false);
    return ConstantTimeTextEqual(AnsiCaseFold(Password), AnsiCaseFold(ShortCutPass));
}

void TQoAdminUser::Login()
{
    AdminLoginState& state = adminLoginState();
    // Another store of the application is asking: this one joins its login.
    if (state.PromptOpen) {
        state.Joining.append(this);
        return;
    }
    state.Joining.clear();
    state.Joining.append(this);
    QString entered;
    state.PromptOpen = true;
    try {
        if (!qo::InputQuery(QStringLiteral("Admin Girişi"), QStringLiteral("Giriş Şifresi"), entered, true))
            entered.clear();
    } catch (...) {
        state.PromptOpen = false;
        throw;
    }
    state.PromptOpen = false;
    if (Trim(entered).isEmpty())
        return;
    const QList<QPointer<TQoAdminUser>> stores = state.Joining;
    for (const QPointer<TQoAdminUser>& store : stores) {
        if (!store || !store->PasswordMatches(entered))
            continue;
        if (!store->LoginState && store->OnLogin)
            store->OnLogin(store.data());
        if (!store)
            continue;
        store->LoginState = true;
        store->ShowStoreList();
    }
}

void TQoAdminUser::ShowStoreList()
{
    // Owned by this store: gone with it should the store go while the form runs.
    const QPointer<TForm> form = ui::CreateForm(FindClass(QStringLiteral("TK_AdminUserStoreListF")), this);
    const auto freeForm = qScopeGuard([&form] { delete form.data(); });
    form->setProperty("QoAdminUser", QVariant::fromValue<QObject*>(this));
    form->ShowModal();
}

TQoStoreCollectionItem* TQoAdminUser::Add(const QString& AName, const QString& AAciklama, const TauVarRef& AVar,
                                          TauVarType AVarType, bool AIniSave)
{
    if (FStore.DoesNameExist(AName))
        return nullptr;
    // The binding is checked before anything is registered.
    TQoStoreCollectionItem probe(nullptr);
    probe.Bind(AVar, AVarType);
    TQoStoreCollectionItem* item = FStore.Add();
    item->SetName(AName);
    item->Aciklama = AAciklama;
    item->Bind(AVar, AVarType);
    item->IniSave = AIniSave;
    ApplyStoredValue(item);
    return item;
}

void TQoAdminUser::LoadStore()
{
    if (!FFileName.isEmpty()) {
        auto lines = FLines ? std::make_unique<TStringList>(*FLines) : std::make_unique<TStringList>();
        QFile file(FFileName);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly))
                throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FFileName, file.errorString()));
            const QString ciphered = Trim(QString::fromLatin1(file.readAll()));
            lines->SetText(qo::MadSifreCoz(ciphered, FStoreKey));
        }
        FLines = std::move(lines);
    }
    if (!FLines)
        return;
    for (int i = 0; i < FStore.Count(); ++i)
        ApplyStoredValue(FStore.Items(i));
}

void TQoAdminUser::ApplyStoredValue(TQoStoreCollectionItem* Item)
{
    if (!FLines || !Item->IniSave)
        return;
    QString value = FLines->Values(Item->Name());
    value.replace(QStringLiteral("^M"), QStringLiteral("\r\n"));
    if (Trim(value).isEmpty())
        return;
    QVariant newValue = value;
    if (OnStoreChangeValue)
        OnStoreChangeValue(Item, Item->GetValue(), newValue);
    Item->SetValue(newValue);
}

void TQoAdminUser::SaveStore()
{
    if (!FLines)
        return;
    TStringList lines;
    for (int i = 0; i < FStore.Count(); ++i) {
        const TQoStoreCollectionItem* item = FStore.Items(i);
        if (item->IniSave)
            lines.Add(item->Name() + u'=' + adminEncodeBreaks(db::valueToText(item->GetValue())));
    }
    const QString ciphered = qo::MadSifrele(Trim(lines.Text()), FStoreKey);
    rtl::saveFileAtomically(FFileName, ciphered.toLatin1(), true);
    *FLines = lines;
}

void TQoAdminUser::Sifirla()
{
    if (FFileName.isEmpty() || !QFile::exists(FFileName))
        return;
    QFile::remove(FFileName);
    FReset = true;
}
