#pragma once
// TsSkinManagerQO: the application's themes, with their settings kept per computer in
// "Skin_<computer>.ini" of a settings folder (section "SKIN"). A skin is a Qt theme: the internal skins are
// named palettes of our own on the Fusion style ("Topaz (internal)" the default), the skins of the skin
// folder are its Qt style sheets ("*.qss", by base name). Switching skinning on applies the chosen skin
// (style, palette rotated by the hue offset and scaled by the saturation, sheet) to the whole application;
// switching it off, or the manager going, gives back the style, palette and sheet the application had.
// The window animation switches turn Qt's UI effects (menus, combo boxes, tool tips) on or off; shadowed
// window borders have no Qt counterpart and are only kept and shown in the dialog.
// User-interface thread.

#include "Messages.h"

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>

class TQoGenelCmp;

class TsSkinManagerQO : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool DefaultActive MEMBER DefaultActive)
    Q_PROPERTY(QString IniDizini READ IniDizini WRITE SetIniDizini)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    Q_INVOKABLE explicit TsSkinManagerQO(QObject* AOwner = nullptr);
    // Gives the application its own look back when a skin is applied.
    ~TsSkinManagerQO() override;

    // Skinning when no settings file exists (false at first).
    bool DefaultActive = false;
    // The general component: the computer name and the dialog's translation (QoGenelVarsayilan when empty).
    QPointer<TQoGenelCmp> QoGenel1;

    QString About() const { return QStringLiteral("s1.00"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    // The settings folder; writing it loads the settings (AyarYukle).
    QString IniDizini() const { return FIniDizini; }
    void SetIniDizini(const QString& Value);
    // Loads the settings from GetFileName and applies them. Without the file: skinning by DefaultActive,
    // the folder "/ZEPRALON/SKINS" and "Topaz (internal)", the rest unchanged.
    Q_INVOKABLE void AyarYukle();
    // IniDizini with its trailing "/", then "Skin_<computer>.ini".
    Q_INVOKABLE QString GetFileName() const;
    // Shows the settings dialog modally (Qt-parented through qo::dialogParent()), translated when a general
    // component is known.
    Q_INVOKABLE void Customize();
    // The handle that message 0x1418 to a general component carries in WParam to open this manager's
    // dialog (valid while the manager lives).
    WPARAM SettingsHandle() const { return FSettingsHandle; }

    // The internal skins, in order.
    static QStringList InternalSkins();
    // The internal skins and the style sheets of the skin folder (by base name, sorted).
    QStringList SkinNames() const;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    QString SkinName() const { return FSkinName; }
    void SetSkinName(const QString& Value);
    QString SkinDirectory() const { return FSkinDirectory; }
    void SetSkinDirectory(const QString& Value);
    // Degrees added to every palette colour's hue (0 to 360).
    int HueOffset() const { return FHueOffset; }
    void SetHueOffset(int Value);
    // Every palette colour's saturation is scaled by (100 + Saturation) / 100 (-100 to 100).
    int Saturation() const { return FSaturation; }
    void SetSaturation(int Value);
    // Shadowed window borders: kept and shown only.
    bool ExtendedBorders() const { return FExtendedBorders; }
    void SetExtendedBorders(bool Value) { FExtendedBorders = Value; }
    // The four window animation switches; WINDOWANIMATION of the file sets all four.
    bool AnimFormShow = false;
    bool AnimFormHide = false;
    bool AnimDialogShow = false;
    bool AnimDialogHide = false;
    // Sets the four switches and Qt's UI effects.
    void SetWindowAnimation(bool Value);
    // True while a skin is being applied (the dialog's track bars wait for it).
    bool ChangingSkin() const { return FChanging; }

    // The palette the current skin gives (hue and saturation applied), whether or not skinning is on.
    QPalette SkinPalette() const;

private:
    void Apply();
    QString SheetOf(const QString& Name) const;

    QString FIniDizini;
    QString FSkinDirectory;
    QString FSkinName;
    bool FActive = false;
    int FHueOffset = 0;
    int FSaturation = 0;
    bool FExtendedBorders = false;
    bool FChanging = false;
    bool FApplied = false;
    // What the application had before the first skin.
    QString FOriginalStyle;
    QPalette FOriginalPalette;
    QString FOriginalSheet;
    bool FOriginalEffects[4] = {};
    WPARAM FSettingsHandle = 0;
};
