#pragma once
// The component pack's form storage: TJvAppIniFileStorage (an ini file that holds settings under paths)
// and TJvFormStorage (a form's placement and chosen published properties kept in such a storage). The
// placement is written under the storage path (without its trailing "\"; "%FORM_NAME%" stands for the
// form's name) as "Left", "Top", "Width", "Height" and "WindowState" (0 normal, 1 minimised, 2 maximised),
// each stored property under its "Component.Property" line. User-interface thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class TMemIniFile;
class QWidget;

class TJvAppIniFileStorage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(TFileLocation Location READ Location WRITE SetLocation)
public:
    // Only a file name of the caller's choosing is kept (flCustom).
    enum TFileLocation { flCustom };
    Q_ENUM(TFileLocation)

    Q_INVOKABLE explicit TJvAppIniFileStorage(QObject* AOwner = nullptr);
    ~TJvAppIniFileStorage() override;

    QString FileName() const { return FFileName; }
    // Takes the file (read on Reload or on first use).
    void SetFileName(const QString& Value);
    TFileLocation Location() const { return flCustom; }
    void SetLocation(TFileLocation) {}
    // Reads the file again (a missing file gives an empty storage). Raises the file error for an unreadable one.
    void Reload();
    // The file's content (loaded on first use); nullptr without a file name.
    TMemIniFile* IniFile();
    // Writes the file (atomically). Raises the file error when it cannot be written.
    void Flush();

private:
    QString FFileName;
    std::unique_ptr<TMemIniFile> FIni;
};

class TJvFormStorage : public QObject {
    Q_OBJECT
    Q_PROPERTY(TJvAppIniFileStorage* AppStorage READ AppStorage WRITE SetAppStorage)
    Q_PROPERTY(QString AppStoragePath READ AppStoragePath WRITE SetAppStoragePath)
    Q_PROPERTY(QStringList StoredProps READ StoredProps WRITE SetStoredProps)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(TFormPlacementOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(QString BooleanStringTrueValues READ BooleanStringTrueValues WRITE SetBooleanStringTrueValues)
    Q_PROPERTY(QString BooleanStringFalseValues READ BooleanStringFalseValues WRITE SetBooleanStringFalseValues)
public:
    // What of the placement is kept: the window state and the position and size. Without either, no
    // placement is written or read.
    enum TFormPlacementOption { fpState = 0x1, fpPosition = 0x2 };
    Q_DECLARE_FLAGS(TFormPlacementOptions, TFormPlacementOption)
    Q_FLAG(TFormPlacementOptions)

    // AOwner is the form whose placement it keeps (its nearest window when AOwner is a control); the
    // placement and properties are saved when that form closes (is hidden) while Active.
    Q_INVOKABLE explicit TJvFormStorage(QObject* AOwner = nullptr);

    TJvAppIniFileStorage* AppStorage() const { return FAppStorage.data(); }
    void SetAppStorage(TJvAppIniFileStorage* Value) { FAppStorage = Value; }
    QString AppStoragePath() const { return FAppStoragePath; }
    void SetAppStoragePath(const QString& Value) { FAppStoragePath = Value; }
    // "Component.Property" lines: a component of the form (the form itself by its own name) and one of its
    // published properties.
    QStringList StoredProps() const { return FStoredProps; }
    void SetStoredProps(const QStringList& Value) { FStoredProps = Value; }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    TFormPlacementOptions Options() const { return FOptions; }
    void SetOptions(TFormPlacementOptions Value) { FOptions = Value; }
    // The texts of a Boolean property, separated by ",": written as the first, read as any of them (letter
    // case ignored). Other texts are read as the property's own conversion does.
    QString BooleanStringTrueValues() const { return FTrueValues; }
    void SetBooleanStringTrueValues(const QString& Value) { FTrueValues = Value; }
    QString BooleanStringFalseValues() const { return FFalseValues; }
    void SetBooleanStringFalseValues(const QString& Value) { FFalseValues = Value; }

    // Writes the placement and the stored properties and flushes the storage. Nothing without a storage.
    void SaveFormPlacement();
    // Reads them back: a stored placement is moved onto a screen that exists (the primary one when it lies
    // outside every screen); missing values leave the form as it is. Nothing without a storage.
    void RestoreFormPlacement();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* form() const;
    QString section() const;
    QString propertyText(QObject* Component, const QString& Property) const;
    QVariant propertyValue(QObject* Component, const QString& Property, const QString& Text) const;

    QPointer<TJvAppIniFileStorage> FAppStorage;
    QString FAppStoragePath;
    QStringList FStoredProps;
    bool FActive = true;
    TFormPlacementOptions FOptions = TFormPlacementOptions(fpState | fpPosition);
    QString FTrueValues = QStringLiteral("TRUE, YES, Y");
    QString FFalseValues = QStringLiteral("FALSE, NO, N");
    QPointer<QWidget> FWatched;
};
