#include "CustomContextMenu.h"

#include "ComponentOwners.h"
#include "EditContextMenu.h"
#include "Edits.h"
#include "F_CCMenuU.h"
#include "IniFiles.h"
#include "QoGenelU.h"
#include "TypInfo.h"

#include <QMenu>
#include <QPointer>
#include <memory>

namespace {

const QString styleStateSection = QStringLiteral("STYLE_STATE");
// Marks the edits that show the shared menu.
constexpr const char* equippedProperty = "CustomContextMenuEdit";

struct SharedState {
    QPointer<TF_CCMenuF> Form;
    std::unique_ptr<TMemIniFile> StyleIni;
    bool Enabled = true;
    QString Folder;
    ui::TEditMenuProvider OldProvider;
};

SharedState& shared()
{
    static SharedState s;
    return s;
}

// Loads "InputStyle.ini" of the default general component's settings folder and reads its switch.
void loadStyleFile()
{
    SharedState& s = shared();
    s.Enabled = true;
    s.Folder = QoGenelVarsayilan->IniDizini();
    s.StyleIni = std::make_unique<TMemIniFile>(s.Folder + QStringLiteral("InputStyle.ini"));
    if (s.StyleIni->SectionExists(styleStateSection)
        && s.StyleIni->ReadInteger(styleStateSection, QStringLiteral("ENABLED"), 1) == 0)
        s.Enabled = false;
    if (s.Form)
        s.Form->SetStyleIni(s.StyleIni.get());
}

bool hasOwnPopupMenu(const QWidget* Edit)
{
    return ui::IsPublishedProp(Edit, QStringLiteral("PopupMenu"))
        && ui::GetPropValue(Edit, QStringLiteral("PopupMenu")).value<QMenu*>() != nullptr;
}

} // namespace

bool TCustomContextMenu::Initalize()
{
    if (!QoGenelVarsayilan)
        return false;
    SharedState& s = shared();
    if (s.Form) {
        loadStyleFile();
        return false;
    }
    s.Form = new TF_CCMenuF;
    loadStyleFile();
    s.OldProvider = ui::SetEditMenuProvider([](QWidget* Edit) -> QMenu* {
        SharedState& state = shared();
        if (state.Form && Edit && Edit->property(equippedProperty).toBool())
            return state.Form->PrepareFor(Edit);
        return state.OldProvider ? state.OldProvider(Edit) : nullptr;
    });
    return true;
}

void TCustomContextMenu::Finalize()
{
    SharedState& s = shared();
    if (s.Form) {
        ui::SetEditMenuProvider(std::move(s.OldProvider));
        s.OldProvider = nullptr;
    }
    delete s.Form.data();
    s.StyleIni.reset();
    s.Enabled = true;
    s.Folder.clear();
}

TF_CCMenuF* TCustomContextMenu::SharedForm()
{
    return shared().Form.data();
}

bool TCustomContextMenu::StylingEnabled()
{
    return shared().Enabled;
}

QString TCustomContextMenu::SectionNameOf(const QWidget* ACustomEdit)
{
    const QObject* owner = ui::ownerOf(ACustomEdit);
    return QStringLiteral("%1_%2").arg(owner ? QLatin1String(owner->metaObject()->className()) : QLatin1String(),
                                       ACustomEdit ? ACustomEdit->objectName() : QString());
}

void TCustomContextMenu::AddComponentContextMenu(QObject* AComponent)
{
    if (!QoGenelVarsayilan || !AComponent)
        return;
    SharedState& s = shared();
    if (!s.Form)
        Initalize();
    else if (s.Folder != QoGenelVarsayilan->IniDizini())
        loadStyleFile();
    if (!s.Enabled)
        return;
    for (QObject* c : ui::components(AComponent)) {
        if (!ui::isTextEdit(c) || ui::ownerOf(c) != AComponent)
            continue;
        auto* edit = static_cast<QWidget*>(c);
        if (hasOwnPopupMenu(edit))
            continue;
        edit->setProperty(equippedProperty, true);
        LoadCompStyle(edit);
    }
}

void TCustomContextMenu::LoadCompStyle(QWidget* ACustomEdit)
{
    const SharedState& s = shared();
    if (!ACustomEdit || !s.Enabled || !s.StyleIni)
        return;
    const QString section = SectionNameOf(ACustomEdit);
    if (!s.StyleIni->SectionExists(section))
        return;
    const TMemIniFile& ini = *s.StyleIni;
    const TFontRecord current = TFontRecord::FromQFont(ACustomEdit->font(), qo::editFontColor(ACustomEdit));
    const TColor color = ini.ReadInteger(section, QStringLiteral("COLOR"),
                                         ui::GetPropValue(ACustomEdit, QStringLiteral("Color")).toInt());
    TFontRecord font;
    font.Color = ini.ReadInteger(section, QStringLiteral("FONT_COLOR"), current.Color);
    font.Size = ini.ReadInteger(section, QStringLiteral("FONT_SIZE"), current.Size);
    font.Name = ini.ReadString(section, QStringLiteral("FONT_NAME"), current.Name);
    font.Style = ini.ReadInteger(section, QStringLiteral("FONT_STYLE"), current.Style);
    ui::SetPropValue(ACustomEdit, QStringLiteral("Color"), color);
    ACustomEdit->setFont(font.ToQFont());
    qo::setEditFontColor(ACustomEdit, font.Color);
}
