// TQoGenelCmp: shortcuts of action lists and the navigator templates' images.
#include "QoGenelU.h"

#include "ActnList.h"
#include "Classes.h"
#include "ComponentOwners.h"
#include "IniFiles.h"
#include "ShortCuts.h"

#include <QAction>
#include <QFileInfo>
#include <QFont>
#include <QPointer>

#include <array>
#include <optional>

namespace {

// The dataset actions that "Database.ini" serves: the key of the file, the action's name and the
// shortcut an action takes when there is no file ("" for none).
struct DatasetShortCut {
    const char* Key;
    const char* Action;
    const char* Default;
};

constexpr std::array<DatasetShortCut, 7> kDatasetShortCuts = {{
    {"PRIOR", "dsprior", "PgUp"},
    {"NEXT", "dsnext", "PgDn"},
    {"INSERT", "dsinsert", "Ctrl+F2"},
    {"DELETE", "dsdelete", "Ctrl+F3"},
    {"CANCEL", "dscancel", "F3"},
    {"POST", "dspost", "Alt+F2"},
    {"REFRESH", "dsrefresh", ""},
}};

// The navigator buttons whose large-template hints name their action's shortcut.
struct HintShortCut {
    TNavigateBtn Button;
    const char* Action;
};

constexpr std::array<HintShortCut, 7> kHintShortCuts = {{
    {nbPrior, "DsPrior"},
    {nbNext, "DsNext"},
    {nbInsert, "DsInsert"},
    {nbDelete, "DsDelete"},
    {nbPost, "DsPost"},
    {nbCancel, "DsCancel"},
    {nbRefresh, "DsRefresh"},
}};

// The action of List named Name (case-blind); nullptr when there is none.
QAction* findAction(const TActionList& List, const QString& Name)
{
    for (int i = 0; i < List.ActionCount(); ++i)
        if (QAction* action = List.Actions(i); action->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return action;
    return nullptr;
}

} // namespace

void TQoGenelCmp::KisayolAktarForm(TActionList* Action)
{
    if (!Action)
        return;
    const QObject* owner = ui::ownerOf(Action);
    if (!owner)
        return;
    const TMemIniFile ini(KisayolDizini() + QStringLiteral("ShortCuts.ini"));
    const QString section = owner->objectName();
    if (!ini.SectionExists(section))
        return;
    for (int i = 0; i < Action->ActionCount(); ++i) {
        QAction* action = Action->Actions(i);
        const QString stored = ini.ReadString(section, action->objectName(), ShortCutToText(action->shortcut()));
        action->setShortcut(TextToShortCut(stored));
    }
}

void TQoGenelCmp::KisayolAktarNavigator(TActionList* ActList)
{
    if (!ActList)
        return;
    const QString fileName = KisayolDizini() + QStringLiteral("Database.ini");
    std::optional<TStringList> stored;
    if (QFileInfo(fileName).isFile()) {
        stored.emplace();
        stored->LoadFromFile(fileName);
    }
    for (int i = 0; i < ActList->ActionCount(); ++i) {
        QAction* action = ActList->Actions(i);
        for (const DatasetShortCut& row : kDatasetShortCuts) {
            if (action->objectName().compare(QLatin1String(row.Action), Qt::CaseInsensitive) != 0)
                continue;
            const QString text = stored ? stored->Values(QLatin1String(row.Key)) : QString::fromLatin1(row.Default);
            action->setShortcut(TextToShortCut(text));
            break;
        }
    }

    if (!FDBNavigator16 || !FDBNavigator32)
        return;
    const QStringList smallHints = FDBNavigator16->Hints();
    QStringList hints = FDBNavigator32->Hints();
    for (const HintShortCut& h : kHintShortCuts) {
        const QAction* action = findAction(*ActList, QLatin1String(h.Action));
        const QString shortCut = action ? ShortCutToText(action->shortcut()) : QString();
        while (hints.size() <= h.Button) // a short list grows to hold the hint
            hints.append(QString());
        hints[h.Button] = smallHints.value(h.Button) + QStringLiteral(" (") + shortCut + u')';
    }
    FDBNavigator32->SetHints(hints);
}

void TQoGenelCmp::NavigatorResimAktar(TsDBNavigator* DestNav)
{
    if (!DestNav)
        return;
    TsDBNavigator* source = DestNav->height() > 32 ? FDBNavigator32 : FDBNavigator16;
    if (!source)
        return;
    DestNav->SetImages(source->Images());
    DestNav->SetFirstImageIndex(source->FirstImageIndex() - 1);
    DestNav->SetFirstImageIndex(source->FirstImageIndex());
    DestNav->SetHints(source->Hints());
    DestNav->SetCaption(source->Caption());
    // The navigator may outlive this component: its handler then does nothing.
    DestNav->OnResize = [self = QPointer<TQoGenelCmp>(this)](QObject* Sender) {
        if (self)
            self->DBNavigatorResize(Sender);
    };
    const QList<QObject*> sourceButtons = ui::components(source);
    const QList<QObject*> buttons = ui::components(DestNav);
    for (int i = 0; i < buttons.size(); ++i) {
        auto* button = qobject_cast<TsNavButton*>(buttons.at(i));
        if (!button)
            continue;
        if (auto* template_ = qobject_cast<TsSpeedButton*>(sourceButtons.value(i)))
            button->SetCaption(template_->Caption());
        QFont font = button->font();
        font.setBold(false);
        button->setFont(font);
    }
    DBNavigatorResize(DestNav);
}

void TQoGenelCmp::DBNavigatorResize(QObject* Sender)
{
    auto* navigator = qobject_cast<TsDBNavigator*>(Sender);
    if (!navigator)
        return;
    const QList<QObject*> owned = ui::components(navigator);
    const auto* first = owned.isEmpty() ? nullptr : qobject_cast<const QWidget*>(owned.first());
    const bool showCaption = first && first->width() > 82;
    for (QObject* component : owned)
        if (auto* button = qobject_cast<TsNavButton*>(component))
            button->SetShowCaption(showCaption);
}
