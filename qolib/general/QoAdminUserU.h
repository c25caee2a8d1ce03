#pragma once
// The hidden administrator store: settings bound to program variables (flags, numbers, texts) that a support
// person changes without any visible menu. Shift+Ctrl+Alt+A anywhere in the application asks for the store's
// password; when it matches, the list form (TK_AdminUserStoreListF, created by class name: the controls
// library registers it) shows every setting for editing. The values are kept enciphered in one file and
// written into the variables when the file is loaded and when a setting is registered.
//
// A setting's variable is a typed binding (TauVarRef): registering it with a type that does not match the
// variable raises, so a value is never written through an address of another type. No password is built in:
// a store with an empty ShortCutPass never opens. User-interface thread only.

#include "Classes.h"
#include "Messages.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

class TStringList;
class TQoAdminUser;
class TQoStoreCollection;
class TQoStoreCollectionItem;

// The type of a setting's variable.
enum TauVarType { auVtString, auVtBoolean, auVtInteger, auVtInt64, auVtExtended };

// The variable a setting is bound to: none (std::monostate), or the address of a variable of one of the five
// types, in the order of TauVarType. The variable must outlive the setting.
using TauVarRef = std::variant<std::monostate, QString*, bool*, qint32*, qint64*, long double*>;

// Raised before a stored or edited value is written into a variable; it may change ANewValue.
using TStoreChangeValue =
    std::function<void(TQoStoreCollectionItem* AStoreItem, const QVariant& AOldValue, QVariant& ANewValue)>;

// One setting. Made by TQoStoreCollection::Add and owned by its collection.
class TQoStoreCollectionItem {
public:
    explicit TQoStoreCollectionItem(TQoStoreCollection* ACollection);

    // Kept trimmed and in upper case (Unicode rules: a key, not user text). Raises Exception "\"<name>\" adında item mevcuttur."
    // when another item of the collection has that name (letter case ignored); a blank name is stored empty.
    QString Name() const { return FName; }
    void SetName(const QString& Value);
    // The name, or "<.....>" when it is blank.
    QString DisplayName() const;

    QString Aciklama;    // the description the list shows
    bool IniSave = true; // the value is written to the store file

    // auVtBoolean at first. Raises EInvalidArgument when a bound variable is of another type.
    TauVarType VarType() const { return FVarType; }
    void SetVarType(TauVarType Value);
    // The bound variable; std::monostate when none.
    const TauVarRef& PVar() const { return FPVar; }
    // Raises EInvalidArgument when Value is a variable of another type than VarType.
    void SetPVar(const TauVarRef& Value);
    // Binds a variable and its type together; raises EInvalidArgument when they do not match (nothing changes).
    void Bind(const TauVarRef& AVar, TauVarType AVarType);

    // The variable's value: a QString, bool, int, qint64 or double; an invalid QVariant without a variable.
    QVariant GetValue() const;
    // Converts Value to the variable's type and writes it; nothing without a variable. Raises
    // EVariantTypeCastError (nothing written) when Value does not convert.
    void SetValue(const QVariant& Value);

    TQoStoreCollection* Collection() const { return FCollection; }

private:
    TQoStoreCollection* FCollection;
    QString FName;
    TauVarType FVarType = auVtBoolean;
    TauVarRef FPVar;
};

// The settings of one store, in order.
class TQoStoreCollection {
public:
    explicit TQoStoreCollection(TQoAdminUser* AOwner = nullptr);
    ~TQoStoreCollection();
    TQoStoreCollection(const TQoStoreCollection&) = delete;
    TQoStoreCollection& operator=(const TQoStoreCollection&) = delete;

    // A new item at the end (empty name, IniSave true, auVtBoolean, no variable).
    TQoStoreCollectionItem* Add();
    // A new item moved to Index (clamped to the collection).
    TQoStoreCollectionItem* Insert(int Index);
    int Count() const { return int(FItems.size()); }
    // The item at Index; nullptr outside 0..Count()-1.
    TQoStoreCollectionItem* Items(int Index) const;
    void Clear();
    // The items become copies of Source's (name, description, IniSave, type and variable).
    void Assign(const TQoStoreCollection& Source);

    // Names compared without regard to letter case (Unicode folding, as the store file's lines).
    bool DoesNameExist(const QString& Name) const;
    TQoStoreCollectionItem* FindItem(const QString& AItemName) const;

    TQoAdminUser* QoAdminUser; // the owning component

private:
    std::vector<std::unique_ptr<TQoStoreCollectionItem>> FItems;
};

class TQoAdminUser : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString About READ About)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString ShortCut READ ShortCut)
    Q_PROPERTY(QString ShortCutPass MEMBER ShortCutPass)
public:
    // Makes the hidden window and posts it the message that hooks the shortcut once the event loop runs.
    Q_INVOKABLE explicit TQoAdminUser(QObject* AOwner = nullptr);
    // Gives the application's shortcut handler back (when the store's own is still the current one); the
    // store is not saved.
    ~TQoAdminUser() override;

    QString About() const;
    // The store file. Setting another name loads the store (LoadStore's errors pass on).
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value);
    QString ShortCut() const { return QStringLiteral("Shift+Ctrl+Alt+A"); }
    // The password, compared without regard to letter case by the Turkish rules (I/ı and İ/i are the pairs).
    // It may also be the salted hash of the password lower-cased by those rules (AnsiLowerCase;
    // "pbkdf2-sha256$..." of CryptoUtils.h). Empty (at first): the store never opens.
    QString ShortCutPass;

    TStoreChangeValue OnStoreChangeValue;
    TNotifyEvent OnLogin; // at the first successful login

    HWND Handle = 0;         // the hidden window
    bool LoginState = false; // a login has succeeded

    TQoStoreCollection& Store() { return FStore; }
    const TQoStoreCollection& Store() const { return FStore; }
    // Assigning a collection copies its items.
    void SetStore(const TQoStoreCollection& Value) { FStore.Assign(Value); }

    // Registers a setting bound to AVar. Returns nullptr when a setting of that name exists (letter case
    // ignored); raises EInvalidArgument (nothing registered) when AVar is not a variable of type AVarType.
    // Otherwise writes the stored value into the variable (as LoadStore does for one item) and returns the
    // new item.
    TQoStoreCollectionItem* Add(const QString& AName, const QString& AAciklama, const TauVarRef& AVar,
                                TauVarType AVarType, bool AIniSave);
    // Reads the store file (when FileName is set and the file exists) and writes the stored values of the
    // items with IniSave into their variables. A file that cannot be read or deciphered raises
    // (EFOpenError, EConvertError) and leaves the variables and the loaded lines as they were.
    void LoadStore();
    // Writes the values of the items with IniSave to the store file, enciphered, whole or not at all (mode
    // 0600); does nothing when nothing was ever loaded. Write errors raise and leave the old file as it was.
    void SaveStore();
    // Deletes the store file when it exists.
    void Sifirla();

    // True when the password of the store is Password (an empty ShortCutPass matches nothing).
    bool PasswordMatches(const QString& Password) const;
    // The reset flag: set at construction and when Sifirla deleted the file.
    bool ResetState() const { return FReset; }
    // True until the hidden window handled its first message (the shortcut is hooked then).
    bool DesignState() const { return FDesign; }
    bool Hooked() const { return FHooked; }

    // The key that enciphers the store file: a setting of the program (set it before FileName, which loads the
    // file), DefaultStoreKey() until set. Files written under one key cannot be read under another.
    static QString DefaultStoreKey();
    QString StoreKey() const { return FStoreKey; }
    void SetStoreKey(const QString& Value) { FStoreKey = Value; }

protected:
    void WndProc(TMessage& Message);

private:
    void HookShortCut();
    void ShortCutPressed(int Key, Qt::KeyboardModifiers Shift);
    void Login();
    void ShowStoreList();
    // Step 2 of loading for one item.
    void ApplyStoredValue(TQoStoreCollectionItem* Item);

    TMessageWindow* FWindow = nullptr;
    TQoStoreCollection FStore;
    QString FFileName;
    QString FStoreKey = DefaultStoreKey();
    std::unique_ptr<TStringList> FLines; // the plain lines, once loaded
    std::function<void(int, Qt::KeyboardModifiers, bool&)> FOldShortCut;
    bool FDesign = true;
    bool FHooked = false;
    bool FReset = true;
};
