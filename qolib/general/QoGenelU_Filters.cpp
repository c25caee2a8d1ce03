// The filter conditions of a form: membership, collection and clearing.

#include "QoGenelFilters.h"
#include "QoGenelU.h"

#include "Classes.h"
#include "ComponentOwners.h"
#include "QoAdQuery.h"
#include "QoIBQuery.h"
#include "TypInfo.h"

#include <QMetaObject>
#include <QWidget>
#include <cstring>
#include <functional>

namespace qo {

namespace {

// The filter classes in the order in which they are tested.
enum class FilterKind { None, Edit, ComboBox, DateEdit, CalcEdit, LangCombo, TimeEdit, Grid, Custom };

bool isExactly(const QObject* obj, const char* className)
{
    return std::strcmp(obj->metaObject()->className(), className) == 0;
}

FilterKind filterKind(const QObject* obj)
{
    static const std::pair<const char*, FilterKind> kinds[] = {
        {"TQoFiltreEdit", FilterKind::Edit},         {"TQoFiltreComboBox", FilterKind::ComboBox},
        {"TQoFiltreDateEdit", FilterKind::DateEdit}, {"TQoFiltreCalcEdit", FilterKind::CalcEdit},
        {"TQoFiltreLangCombo", FilterKind::LangCombo}, {"TQoFiltreTimeEdit", FilterKind::TimeEdit},
        {"TQORXDBGrid", FilterKind::Grid},           {"TQoFiltreCustom", FilterKind::Custom},
    };
    for (const auto& [name, kind] : kinds)
        if (obj->inherits(name))
            return kind;
    return FilterKind::None;
}

QString invokeForText(QObject* obj, const char* method, const QString& group, bool withField)
{
    QString result;
    const bool ok = withField ? QMetaObject::invokeMethod(obj, method, Qt::DirectConnection, Q_RETURN_ARG(QString, result),
                                                          Q_ARG(QString, QString()), Q_ARG(QString, group))
                              : QMetaObject::invokeMethod(obj, method, Qt::DirectConnection, Q_RETURN_ARG(QString, result),
                                                          Q_ARG(QString, group));
    return ok ? result : QString();
}

// Every component Owner owns that is no frame, with the components of its frames in their place.
void forEachMember(QObject* owner, const QString& group, const std::function<void(QObject*)>& visit)
{
    for (QObject* comp : ui::components(owner)) {
        if (comp->inherits("TFrame"))
            forEachMember(comp, group, visit);
        else if (CompFiltreGrubuKontrol(comp, group))
            visit(comp);
    }
}

// The control's own enabled switch (a control on a disabled form still counts as enabled).
bool ownEnabled(const QObject* obj)
{
    const auto* widget = qobject_cast<const QWidget*>(obj);
    return widget && !widget->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

bool CompFiltreGrubuKontrol(const QObject* AComp, const QString& FiltreGrubu)
{
    if (!AComp)
        return false;
    if (isExactly(AComp, "TQoFiltreCustom"))
        return true;
    if (!AComp->isWidgetType())
        return false;
    const QString property = AComp->inherits("TQORXDBGrid") ? QStringLiteral("F_FilterGroup") : QStringLiteral("F_FiltreGrubu");
    if (!ui::IsPublishedProp(AComp, property))
        return false;
    if (FiltreGrubu.trimmed().isEmpty())
        return true;
    return ui::GetPropValue(AComp, property).toString() == FiltreGrubu;
}

QString CompFiltreKodu(QObject* AComp, const QString& AFiltreGrubu)
{
    if (!AComp)
        return {};
    switch (filterKind(AComp)) {
    case FilterKind::None:
        return {};
    case FilterKind::Grid:
        return invokeForText(AComp, "GetSelectedFilterCode", AFiltreGrubu, false);
    case FilterKind::Custom:
        return invokeForText(AComp, "GetFilterCode", AFiltreGrubu, false);
    default:
        return invokeForText(AComp, "GetFilterCode", AFiltreGrubu, true);
    }
}

QString FFormSQLKodAktar(TDataSet* Ds, QWidget* Form, const QString& FiltreGrubu)
{
    TStringList* target = nullptr;
    if (auto* ad = qobject_cast<TQoAdQuery*>(Ds))
        target = &ad->SQL();
    else if (auto* ib = qobject_cast<TQoIBQuery*>(Ds))
        target = &ib->SQL();
    QString lines;
    if (!Form)
        return lines;
    forEachMember(Form, FiltreGrubu, [&](QObject* comp) {
        const QString condition = CompFiltreKodu(comp, FiltreGrubu);
        if (condition.trimmed().isEmpty())
            return;
        if (!Ds)
            lines += condition + QStringLiteral("\r\n");
        else if (target)
            target->Add(condition);
    });
    return lines;
}

void FFormTemizle(QWidget* Form, const QString& FiltreGrubu)
{
    if (!Form)
        return;
    forEachMember(Form, FiltreGrubu, [](QObject* comp) {
        if (isExactly(comp, "TQoFiltreCustom") || !ownEnabled(comp))
            return;
        switch (filterKind(comp)) {
        case FilterKind::Edit:
            ui::SetPropValue(comp, QStringLiteral("Text"), QString());
            break;
        case FilterKind::ComboBox:
            if (ui::GetPropValue(comp, QStringLiteral("Style")).toInt() == 0) // csDropDown, the free text
                ui::SetPropValue(comp, QStringLiteral("Text"), QStringLiteral(" "));
            else
                ui::SetPropValue(comp, QStringLiteral("ItemIndex"), 0);
            break;
        case FilterKind::DateEdit:
            ui::SetPropValue(comp, QStringLiteral("Date"), 0.0);
            break;
        case FilterKind::TimeEdit:
            ui::SetPropValue(comp, QStringLiteral("Time"), 1.0);
            break;
        case FilterKind::CalcEdit:
            ui::SetPropValue(comp, QStringLiteral("Value"), 0.0);
            break;
        case FilterKind::LangCombo: {
            const int index = ui::GetPropValue(comp, QStringLiteral("F_ItemIndex")).toInt();
            ui::SetPropValue(comp, QStringLiteral("ItemIndex"), index > 0 ? index : 0);
            break;
        }
        default:
            break;
        }
    });
}

bool QoFiltreCompCustomized(const QObject* Control)
{
    if (!Control)
        return false;
    const QMetaProperty p = ui::PublishedProperty(Control, QStringLiteral("F_Customized"));
    return p.isValid() && p.metaType().id() == QMetaType::Bool && p.read(Control).toBool();
}

} // namespace qo

QString TQoGenelCmp::FFormSQLKodAktar(TDataSet* Ds, QWidget* Form, const QString& FiltreGrubu)
{
    return qo::FFormSQLKodAktar(Ds, Form, FiltreGrubu);
}

QString TQoGenelCmp::CompFiltreKodu(QObject* AComp, const QString& AFiltreGrubu)
{
    return qo::CompFiltreKodu(AComp, AFiltreGrubu);
}

void TQoGenelCmp::FFormTemizle(QWidget* Form, const QString& FiltreGrubu)
{
    qo::FFormTemizle(Form, FiltreGrubu);
}

bool TQoGenelCmp::CompFiltreGrubuKontrol(QObject* AComp, const QString& FiltreGrubu)
{
    return qo::CompFiltreGrubuKontrol(AComp, FiltreGrubu);
}

bool TQoGenelCmp::QoFiltreCompCustomized(QObject* Control)
{
    return qo::QoFiltreCompCustomized(Control);
}
