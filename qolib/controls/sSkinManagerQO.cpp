#include "sSkinManagerQO.h"

#include "Forms.h"
#include "IniFiles.h"
#include "QoGenelSystem.h"
#include "QoGenelU.h"
#include "DialogParent.h"
#include "QoSkinSetting.h"
#include "SysUtils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <memory>

namespace {

const QString kSkinSection = QStringLiteral("SKIN");
const QString kSkinDefaultName = QStringLiteral("Topaz (internal)");
const QString kSkinDefaultFolder = QStringLiteral("/ZEPRALON/SKINS");
constexpr Qt::UIEffect kSkinEffects[4] = {Qt::UI_General, Qt::UI_AnimateMenu, Qt::UI_AnimateCombo,
                                          Qt::UI_AnimateTooltip};

struct InternalSkin {
    const char* Name;
    QRgb Window, Base, Button, Text, Highlight;
};

// The internal skins: a window, base, button, text and highlight colour each.
constexpr InternalSkin kInternalSkins[] = {
    {"Topaz (internal)", qRgb(236, 224, 196), qRgb(252, 248, 238), qRgb(226, 208, 168), qRgb(48, 36, 16),
     qRgb(196, 132, 28)},
    {"Ametist (internal)", qRgb(226, 214, 236), qRgb(248, 244, 252), qRgb(208, 190, 226), qRgb(40, 24, 56),
     qRgb(128, 72, 176)},
    {"Zümrüt (internal)", qRgb(208, 232, 218), qRgb(242, 250, 246), qRgb(184, 216, 198), qRgb(16, 48, 32),
     qRgb(24, 140, 88)},
    {"Gece (internal)", qRgb(52, 58, 72), qRgb(36, 40, 50), qRgb(64, 72, 90), qRgb(226, 230, 238),
     qRgb(70, 130, 210)},
};

const InternalSkin* internalSkin(const QString& Name)
{
    for (const InternalSkin& skin : kInternalSkins)
        if (Name.compare(QString::fromUtf8(skin.Name), Qt::CaseInsensitive) == 0)
            return &skin;
    return nullptr;
}

QPalette skinBasePalette(const InternalSkin& Skin)
{
    const QColor window(Skin.Window), base(Skin.Base), button(Skin.Button), text(Skin.Text), highlight(Skin.Highlight);
    QPalette palette(button, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, window.darker(160));
    palette.setColor(QPalette::Disabled, QPalette::Text, window.darker(160));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, window.darker(160));
    return palette;
}

// Every colour of Palette with its hue turned by Hue degrees and its saturation scaled by
// (100 + Saturation) / 100 (greys keep their hue).
QPalette skinShiftedPalette(QPalette Palette, int Hue, int Saturation)
{
    if (Hue % 360 == 0 && Saturation == 0)
        return Palette;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            const QColor colour = Palette.color(g, r).toHsv();
            const int h = colour.hsvHue() < 0 ? -1 : ((colour.hsvHue() + Hue) % 360 + 360) % 360;
            const int s = std::clamp(colour.hsvSaturation() * (100 + Saturation) / 100, 0, 255);
            Palette.setColor(g, r, QColor::fromHsv(h, s, colour.value(), colour.alpha()));
        }
    return Palette;
}

} // namespace

TsSkinManagerQO::TsSkinManagerQO(QObject* AOwner) : QObject(AOwner), FSkinDirectory(kSkinDefaultFolder), FSkinName(kSkinDefaultName)
{
    for (int i = 0; i < 4; ++i)
        FOriginalEffects[i] = QApplication::isEffectEnabled(kSkinEffects[i]);
    const QPointer<TsSkinManagerQO> self(this);
    FSettingsHandle = TQoGenelCmp::RegisterNotifyEvent([self](QObject*) {
        if (self)
            self->Customize();
    });
}

TsSkinManagerQO::~TsSkinManagerQO()
{
    TQoGenelCmp::UnregisterNotifyEvent(FSettingsHandle);
    if (FApplied) {
        FActive = false;
        Apply();
    }
    for (int i = 0; i < 4; ++i)
        QApplication::setEffectEnabled(kSkinEffects[i], FOriginalEffects[i]);
}

QString TsSkinManagerQO::GetTanim() const
{
    return QStringLiteral("Tema yöneticisi: tema ayarları bilgisayar başına ayar dosyasında");
}

void TsSkinManagerQO::SetIniDizini(const QString& Value)
{
    FIniDizini = Value;
    AyarYukle();
}

QString TsSkinManagerQO::GetFileName() const
{
    TQoGenelCmp* genel = QoGenel1 ? QoGenel1.data() : QoGenelVarsayilan;
    const QString machine = genel ? genel->GetMachine() : qo::GetMachine();
    return IncludeTrailingPathDelimiter(FIniDizini) + QStringLiteral("Skin_%1.ini").arg(machine);
}

void TsSkinManagerQO::AyarYukle()
{
    const QString fileName = GetFileName();
    if (!QFile::exists(fileName)) {
        FSkinDirectory = kSkinDefaultFolder;
        FSkinName = kSkinDefaultName;
        FActive = DefaultActive;
        Apply();
        return;
    }
    const TMemIniFile ini(fileName);
    FSkinDirectory = ini.ReadString(kSkinSection, QStringLiteral("SKINDIR"), kSkinDefaultFolder);
    FSkinName = ini.ReadString(kSkinSection, QStringLiteral("NAME"), kSkinDefaultName);
    FActive = ini.ReadBool(kSkinSection, QStringLiteral("ACTIVE"), false);
    FHueOffset = ini.ReadInteger(kSkinSection, QStringLiteral("HUE"), 0);
    FSaturation = ini.ReadInteger(kSkinSection, QStringLiteral("SATURATION"), 0);
    FExtendedBorders = ini.ReadBool(kSkinSection, QStringLiteral("EXTENDEDBORDERS"), false);
    SetWindowAnimation(ini.ReadBool(kSkinSection, QStringLiteral("WINDOWANIMATION"), false));
    Apply();
}

void TsSkinManagerQO::Customize()
{
    auto* form = new TQoSkinSettingF(qo::dialogParent());
    const std::unique_ptr<TQoSkinSettingF> owned(form);
    form->SkinManager = this;
    if (TQoGenelCmp* genel = QoGenel1.data())
        genel->ControlDilYukle(form);
    form->ShowModal();
}

QStringList TsSkinManagerQO::InternalSkins()
{
    QStringList names;
    for (const InternalSkin& skin : kInternalSkins)
        names << QString::fromUtf8(skin.Name);
    return names;
}

QStringList TsSkinManagerQO::SkinNames() const
{
    QStringList sheets;
    const QDir folder(FSkinDirectory);
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.qss")}, QDir::Files | QDir::Readable, QDir::Name))
        sheets << file.completeBaseName();
    return InternalSkins() + sheets;
}

void TsSkinManagerQO::SetActive(bool Value)
{
    FActive = Value;
    Apply();
}

void TsSkinManagerQO::SetSkinName(const QString& Value)
{
    FSkinName = Value;
    Apply();
}

void TsSkinManagerQO::SetSkinDirectory(const QString& Value)
{
    FSkinDirectory = Value;
    Apply();
}

void TsSkinManagerQO::SetHueOffset(int Value)
{
    FHueOffset = Value;
    Apply();
}

void TsSkinManagerQO::SetSaturation(int Value)
{
    FSaturation = Value;
    Apply();
}

void TsSkinManagerQO::SetWindowAnimation(bool Value)
{
    AnimFormShow = AnimFormHide = AnimDialogShow = AnimDialogHide = Value;
    // Qt reads the single effects as enabled only while UI_General is.
    for (const Qt::UIEffect effect : kSkinEffects)
        QApplication::setEffectEnabled(effect, Value);
}

QPalette TsSkinManagerQO::SkinPalette() const
{
    const InternalSkin* skin = internalSkin(FSkinName);
    const QPalette base = skin ? skinBasePalette(*skin) : skinBasePalette(kInternalSkins[0]);
    return skinShiftedPalette(base, FHueOffset, FSaturation);
}

QString TsSkinManagerQO::SheetOf(const QString& Name) const
{
    if (internalSkin(Name))
        return {};
    QFile sheet(QDir(FSkinDirectory).filePath(Name + QStringLiteral(".qss")));
    return sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
}

void TsSkinManagerQO::Apply()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || FChanging || (!FActive && !FApplied))
        return;
    FChanging = true;
    if (FActive) {
        if (!FApplied) {
            FOriginalStyle = QApplication::style()->name();
            FOriginalPalette = QApplication::palette();
            FOriginalSheet = app->styleSheet();
            FApplied = true;
        }
        if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(SkinPalette());
        app->setStyleSheet(SheetOf(FSkinName));
    } else {
        if (QApplication::style()->name().compare(FOriginalStyle, Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create(FOriginalStyle));
        QApplication::setPalette(FOriginalPalette);
        app->setStyleSheet(FOriginalSheet);
        FApplied = false;
    }
    // Qt (checked on 6.4) tells child widgets of a new application palette, but not the windows themselves.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QEvent change(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(window, &change);
    }
    FChanging = false;
}
