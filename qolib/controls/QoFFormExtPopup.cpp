#include "QoFFormExtPopup.h"

#include "Application.h"
#include "Classes.h"
#include "Exceptions.h"
#include "Forms.h"
#include "IniFiles.h"
#include "Menus.h"
#include "QoGenelU.h"
#include "TypInfo.h"

#include <QFileInfo>
#include <QWidget>

namespace {

// Class name + FormPrefix + "|": what a section name of the form's sets holds.
QString extPopupSectionMark(QWidget* Form)
{
    QString prefix;
    if (ui::IsPublishedProp(Form, QStringLiteral("FormPrefix")))
        prefix = ui::GetPropValue(Form, QStringLiteral("FormPrefix")).toString();
    return QString::fromLatin1(Form->metaObject()->className()) + prefix + u'|';
}

} // namespace

TQoFFormExtPopup::TQoFFormExtPopup(QObject* AOwner) : QObject(AOwner), FPopupMenu(new TPopupMenu())
{
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    connect(FPopupMenu, &QMenu::aboutToShow, this, [this] { ui::RunSlot([this] { rebuildMenu(); }); });
}

TQoFFormExtPopup::~TQoFFormExtPopup()
{
    delete FPopupMenu;
}

TQoGenelCmp* TQoFFormExtPopup::QoGenel() const
{
    return FQoGenel ? FQoGenel.data() : QoGenelVarsayilan;
}

QString TQoFFormExtPopup::GetTanim() const
{
    return QStringLiteral("Filtre formlarının kayıtlı kriterleri");
}

QString TQoFFormExtPopup::KriterDosyaAdi() const
{
    TQoGenelCmp* genel = QoGenel();
    return genel ? genel->IniDizini() + QStringLiteral("FFormKriter_") + FKriterAdi + QStringLiteral(".ini") : QString();
}

QStringList TQoFFormExtPopup::FormSections(QWidget* Form) const
{
    const QString file = KriterDosyaAdi();
    if (!Form || file.isEmpty() || !QFileInfo::exists(file))
        return {};
    TMemIniFile ini(file);
    TStringList sections;
    ini.ReadSections(sections);
    const QString mark = extPopupSectionMark(Form);
    QStringList result;
    for (int i = 0; i < sections.Count(); ++i)
        if (sections.Strings(i).contains(mark))
            result << sections.Strings(i);
    return result;
}

void TQoFFormExtPopup::VarsayilanKriterYukle(QWidget* Form)
{
    TQoGenelCmp* genel = QoGenel();
    const QStringList sections = FormSections(Form);
    if (!genel || sections.isEmpty())
        return;
    const QString file = KriterDosyaAdi();
    TMemIniFile ini(file);
    for (const QString& section : sections)
        if (ini.ReadInteger(section, QStringLiteral("DefaultChecked"), 0) == 1)
            genel->FFormPopupKriteriYukle(Form, file, section);
}

void TQoFFormExtPopup::rebuildMenu()
{
    TMenuItem* root = FPopupMenu->Items();
    while (root->Count() > 0) {
        TMenuItem* item = root->Items(root->Count() - 1);
        root->Delete(root->Count() - 1);
        item->deleteLater();
    }
    TQoGenelCmp* genel = QoGenel();
    const QPointer<QWidget> form = ui::GetParentForm(FPopupMenu->PopupComponent());
    if (!genel || !form)
        return;
    const QPointer<TQoFFormExtPopup> self(this);
    const auto add = [this](TMenuItem* parent, const QString& caption, std::function<void()> handler) {
        auto* item = new TMenuItem(this);
        item->SetCaption(caption);
        item->OnClick = [handler = std::move(handler)](QObject*) { handler(); };
        parent->Add(item);
        return item;
    };

    add(root, genel->_(QStringLiteral("Kriterleri Kaydet...")), [self, form] {
        if (self && form && self->QoGenel())
            self->QoGenel()->FFormPopupKriteriKaydet(form, self->KriterDosyaAdi(), QString());
    });
    const QString file = KriterDosyaAdi();
    const QStringList sections = FormSections(form);
    if (sections.isEmpty())
        return;
    TMemIniFile ini(file);
    for (const QString& section : sections) {
        auto* sub = new TMenuItem(this);
        sub->SetCaption(section.mid(section.indexOf(u'|') + 1));
        root->Add(sub);
        add(sub, genel->_(QStringLiteral("Yükle")), [self, form, section] {
            if (self && form && self->QoGenel())
                self->QoGenel()->FFormPopupKriteriYukle(form, self->KriterDosyaAdi(), section);
        });
        add(sub, genel->_(QStringLiteral("Üzerine Kaydet")), [self, form, section] {
            if (self && form && self->QoGenel())
                self->QoGenel()->FFormPopupKriteriKaydet(form, self->KriterDosyaAdi(), section);
        });
        TMenuItem* atOpening = add(sub, genel->_(QStringLiteral("Açılışta Yükle")), [self, section] {
            if (!self)
                return;
            TMemIniFile file(self->KriterDosyaAdi());
            const bool on = file.ReadInteger(section, QStringLiteral("DefaultChecked"), 0) == 1;
            file.WriteInteger(section, QStringLiteral("DefaultChecked"), on ? 0 : 1);
            file.UpdateFile();
        });
        atOpening->setCheckable(true);
        atOpening->SetChecked(ini.ReadInteger(section, QStringLiteral("DefaultChecked"), 0) == 1);
        add(sub, genel->_(QStringLiteral("Sil")), [self, section] {
            if (!self || !self->QoGenel())
                return;
            TQoGenelCmp* g = self->QoGenel();
            if (g->MesajYESNO(g->_(QStringLiteral("Kayıt silinsin mi?")), 0, 32) != 6)
                return;
            TMemIniFile file(self->KriterDosyaAdi());
            file.EraseSection(section);
            file.UpdateFile();
        });
    }
}
