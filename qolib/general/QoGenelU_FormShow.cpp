// TQoGenelCmp: opening the program's forms (FormGoster and the walk over their components), the header's
// maximise toggle and the close guard of data-entry forms.
//
// The walk knows the classes of the controls and the grid libraries, which sit above this one, by their
// names only (QObject::inherits) and sets what they publish by name.
#include "QoGenelU.h"

#include "ActnList.h"
#include "Application.h"
#include "Buttons.h"
#include "CalcEdits.h"
#include "ComCtrls.h"
#include "ComboBox.h"
#include "ComponentOwners.h"
#include "CustomContextMenu.h"
#include "DBNavigator.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "Exceptions.h"
#include "Forms.h"
#include "JvFormStorage.h"
#include "Menus.h"
#include "PageControl.h"
#include "QOFormHeader.h"
#include "QoFormLayoutService.h"
#include "QoDebugViewerLib.h"
#include "QoTempData.h"
#include "FieldKinds.h"
#include "TypInfo.h"

#include "ControlKeys.h"
#include "DateUtils.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QStatusBar>
#include <QStyle>
#include <QWidget>

#include <array>

namespace {

// The messages FormGoster gives a form: after preparing it (sent), after showing it (posted), and to an
// open form brought forward (posted).
constexpr UINT WM_FORMPREPARED = 0x1400;
constexpr UINT WM_FORMSHOWN = 0x1416;
constexpr UINT WM_FORMREACTIVATED = 0x1401;

// What one FormGoster call keeps while it walks a form.
struct WalkState {
    TQoGenelCmp& Genel;
    TForm* Form;
    bool Performans_KSY;
    bool Performans_VKEND;
    QObject* FormOwner;
    TActionList* ActionKS = nullptr;
    QObject* StatusBar = nullptr; // the first TsStatusBar
    TJvFormStorage* FormStorage = nullptr; // the first TJvFormStorage
    TJvAppIniFileStorage* IniStorage = nullptr; // the first TJvAppIniFileStorage
    QStringList UsedAccelerators; // compared without regard to letter case
    std::array<TsSpeedButton*, 4> RecordButtons{}; // "BtnFirst", "BtnPrior", "BtnNext", "BtnLast"
    bool PageControl = false; // the form holds a TsPageControl
};

// The record buttons' names and captions, in navigator button order.
constexpr std::array<const char*, 4> kRecordButtonNames{"BtnFirst", "BtnPrior", "BtnNext", "BtnLast"};
constexpr std::array<const char*, 4> kRecordButtonCaptions{"İlk Kayıt", "Önceki", "Sonraki", "Son Kayıt"};

bool sameName(const QObject* Obj, const char* Name)
{
    return Obj->objectName().compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
}

bool acceleratorUsed(const QStringList& Used, QChar Ch)
{
    for (const QString& u : Used)
        if (u.compare(QString(Ch), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Characters that never carry a tab's accelerator: the blank, "A" and the Turkish letters.
bool skippedForAccelerator(QChar Ch)
{
    static const QString skipped = QStringLiteral(" AaÇĞİÖŞÜçğıöşü");
    return skipped.contains(Ch);
}

// The caption with "&" before its accelerator: the first character that is neither skipped nor used
// already, the last one (when not skipped) even when used, else the mark at the end. A caption of two
// or more characters adds its choice to Used; an empty caption becomes "&".
QString captionWithAccelerator(const QString& Caption, QStringList& Used)
{
    if (Caption.isEmpty())
        return QStringLiteral("&");
    qsizetype chosen = -1;
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        const QChar ch = Caption.at(i);
        if (skippedForAccelerator(ch))
            continue;
        if (i == Caption.size() - 1 || !acceleratorUsed(Used, ch)) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0)
        return Caption + u'&';
    if (Caption.size() >= 2)
        Used.append(QString(Caption.at(chosen)));
    QString result = Caption;
    result.insert(chosen, u'&');
    return result;
}

void setIfPublished(QObject* Obj, const QString& Name, const QVariant& Value)
{
    if (ui::IsPublishedProp(Obj, Name))
        ui::SetPropValue(Obj, Name, Value);
}

void prepareGrid(WalkState& State, QObject* Grid)
{
    ui::SetPropValue(Grid, QStringLiteral("KeyVK_END"), State.Performans_VKEND);
    ui::SetPropValue(Grid, QStringLiteral("UseXPThemes"), false);
    ui::SetPropValue(Grid, QStringLiteral("BooleanEditor"), false);
    ui::SetPropValue(Grid, QStringLiteral("TitleButtonAllowMove"), true);
    ui::SetPropValue(Grid, QStringLiteral("QoGenel1"), QVariant::fromValue<QObject*>(&State.Genel));
    if (State.FormOwner)
        QMetaObject::invokeMethod(Grid, "RaporGridSakla", Qt::DirectConnection);
    if (State.Form->objectName().toLower().startsWith(QStringLiteral("f_"))) {
        const QMetaObject* meta = Grid->metaObject();
        const QMetaEnum options = meta->enumerator(meta->indexOfEnumerator("TQoOption"));
        const int bit = options.isValid() ? options.keyToValue("Export_Graphics") : -1;
        if (bit >= 0) {
            const int value = ui::GetPropValue(Grid, QStringLiteral("Qo_Options")).toInt();
            ui::SetPropValue(Grid, QStringLiteral("Qo_Options"), value | (1 << bit));
        }
    }
}

void prepareTabSheet(WalkState& State, TsTabSheet* Sheet)
{
    Sheet->SetCaption(captionWithAccelerator(Sheet->Caption(), State.UsedAccelerators));
    const QPointer<TQoGenelCmp> genel(&State.Genel);
    Sheet->OnShow = [genel](QObject* Sender) {
        if (genel)
            genel->TabSheetOnShow(Sender);
    };
    if (TsPageControl* pages = Sheet->PageControl())
        pages->OnChanging = [genel](QObject* Sender) {
            bool allowChange = true;
            if (genel)
                genel->PageControlChange(Sender, allowChange);
        };
}

// Which record button Comp is by its name (0 "BtnFirst" to 3 "BtnLast"), -1 for none.
int recordButton(const QObject* Comp)
{
    for (size_t k = 0; k < kRecordButtonNames.size(); ++k)
        if (sameName(Comp, kRecordButtonNames[k]))
            return int(k);
    return -1;
}

// The record buttons the walk found take the large template navigator's images and hints (when the
// component has one) and their translated captions; the caption shows beside the image on a button
// wider than 84 pixels.
// Points the filter-options menu at its button just before the button drops it down, so that the menu is
// built for the button's form.
class FilterOptionsMenuAim : public QObject {
public:
    FilterOptionsMenuAim(TsSpeedButton* Button, TPopupMenu* Menu) : QObject(Button), FButton(Button), FMenu(Menu)
    {
        Button->installEventFilter(this);
    }
    void aim() const
    {
        if (FMenu)
            FMenu->SetPopupComponent(FButton);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == FButton && (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::KeyPress))
            aim();
        return false;
    }

private:
    TsSpeedButton* FButton;
    QPointer<TPopupMenu> FMenu;
};

// The filter-options button "Button_FiltreKaydet" at the right end of the form's status bar, dropping down
// the extra popup's menu, and its Ctrl+G action in the form's "ActionKS" list. False when the form takes
// none (its name does not begin with "f_", no status bar, no popup or no menu on it).
bool addFilterOptionsButton(const WalkState& State, QObject* QoExtPopup)
{
    auto* statusBar = qobject_cast<QStatusBar*>(State.StatusBar);
    if (!QoExtPopup || !statusBar || !State.Form->objectName().toLower().startsWith(QLatin1String("f_")))
        return false;
    auto* menu = ui::IsPublishedProp(QoExtPopup, QStringLiteral("PopupMenu"))
                     ? qobject_cast<TPopupMenu*>(
                           ui::GetPropValue(QoExtPopup, QStringLiteral("PopupMenu")).value<QObject*>())
                     : nullptr;
    if (!menu)
        return false;
    auto* button = new TsSpeedButton(statusBar);
    button->setObjectName(QStringLiteral("Button_FiltreKaydet"));
    QFont font = button->font();
    font.setBold(false);
    button->setFont(font);
    button->setFixedSize(180, 17);
    button->SetCaption(State.Genel._(QStringLiteral("Filtreleme Seçenekleri")));
    button->setToolTip(button->Caption() + QStringLiteral(" (Ctrl+G)"));
    button->setCursor(Qt::PointingHandCursor);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    statusBar->addPermanentWidget(button);
    auto* aim = new FilterOptionsMenuAim(button, menu);

    if (TActionList* list = State.ActionKS) {
        QAction* action = list->NewAction(QString());
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        State.Form->addAction(action);
        const QPointer<TsSpeedButton> target(button);
        const QPointer<FilterOptionsMenuAim> aimer(aim);
        ui::Connect(action, &QAction::triggered, State.Form, [target, aimer] {
            if (!target || !aimer)
                return;
            aimer->aim();
            target->showMenu();
        });
    }
    return true;
}

void prepareRecordButtons(const WalkState& State)
{
    const TsDBNavigator* navigator = State.Genel.DBNavigator32();
    for (size_t k = 0; k < State.RecordButtons.size(); ++k) {
        TsSpeedButton* button = State.RecordButtons[k];
        if (!button)
            continue;
        if (navigator)
            button->SetImages(navigator->Images());
        button->SetLayout(blGlyphLeft);
        QFont font = button->font();
        font.setBold(false);
        button->setFont(font);
        button->SetShowCaption(button->width() > 84);
        button->SetNumGlyphs(1);
        if (navigator) {
            button->SetImageIndex(navigator->FirstImageIndex() + int(k));
            button->setToolTip(navigator->Hints().value(qsizetype(k)));
        }
        button->SetCaption(State.Genel._(QString::fromUtf8(kRecordButtonCaptions[k])));
    }
}

// The first table: the first row that matches applies.
void prepareByClass(WalkState& State, QObject* Comp)
{
    TQoGenelCmp& genel = State.Genel;
    if (Comp->inherits("TsPageControl"))
        State.PageControl = true; // and on with the rows below
    if (Comp->inherits("TActionList") && sameName(Comp, "ActionKS")) {
        State.ActionKS = static_cast<TActionList*>(Comp);
        genel.KisayolAktarForm(State.ActionKS);
    } else if (Comp->inherits("TActionList") && sameName(Comp, "ActionDS")) {
        genel.KisayolAktarNavigator(static_cast<TActionList*>(Comp));
    } else if (Comp->inherits("TsDBNavigator")) {
        genel.NavigatorResimAktar(static_cast<TsDBNavigator*>(Comp));
    } else if (auto* button = qobject_cast<TsSpeedButton*>(Comp); button && recordButton(Comp) >= 0) {
        TsSpeedButton*& slot = State.RecordButtons[size_t(recordButton(Comp))];
        if (!slot)
            slot = button;
    } else if (auto* action = qobject_cast<QAction*>(Comp); action && sameName(Comp, "KAYIT_SAYISI")) {
        action->setVisible(!State.Performans_KSY);
        action->setEnabled(!State.Performans_KSY);
    } else if (Comp->inherits("TQORXDBGrid")) {
        prepareGrid(State, Comp);
    } else if (Comp->inherits("TsTabSheet")) {
        prepareTabSheet(State, static_cast<TsTabSheet*>(Comp));
    } else if (Comp->inherits("TCustomComboBox")) {
        auto* combo = static_cast<TCustomComboBox*>(Comp);
        if (!combo->OnDropDown) {
            const QPointer<TQoGenelCmp> self(&genel);
            combo->OnDropDown = [self](QObject* Sender) {
                if (self)
                    self->ComboDropDown(Sender);
            };
        }
    } else if (Comp->inherits("TQoFiltreEdit") || Comp->inherits("TQoFiltreTimeEdit")) {
        ui::SetPropValue(Comp, QStringLiteral("DatabaseType"), int(genel.DatabaseType()));
    } else if (Comp->inherits("TQoFiltreDateEdit")) {
        ui::SetPropValue(Comp, QStringLiteral("DatabaseType"), int(genel.DatabaseType()));
        ui::SetPropValue(Comp, QStringLiteral("F_FieldType"), QVariant::fromValue(genel.DBDateType));
    } else if (Comp->inherits("TsStatusBar")) {
        if (!State.StatusBar)
            State.StatusBar = Comp;
    } else if (auto* storage = qobject_cast<TJvFormStorage*>(Comp)) {
        if (!State.FormStorage)
            State.FormStorage = storage;
    } else if (auto* ini = qobject_cast<TJvAppIniFileStorage*>(Comp)) {
        if (!State.IniStorage)
            State.IniStorage = ini;
    } else if (Comp->inherits("TJvDBCalcEdit")) {
        ui::SetPropValue(Comp, QStringLiteral("ZeroEmpty"), false);
    } else if (auto* dateEdit = qobject_cast<TsDBDateEdit*>(Comp)) {
        dateEdit->SetReadOnly(false);
    } else if (Comp->inherits("TsGroupBox")) {
        static_cast<TsGroupBox*>(Comp)->SetParentBackground(true);
    }
}

// The second table: every row that applies.
void prepareEvery(WalkState& State, QObject* Comp)
{
    if (Comp->inherits("TJvCustomCalcEdit")) {
        setIfPublished(Comp, QStringLiteral("DecimalPlacesAlwaysShown"), true);
        setIfPublished(Comp, QStringLiteral("FormatOnEditing"), true);
    }
    if (Comp->isWidgetType()) {
        const QMetaProperty collate = ui::PublishedProperty(Comp, QStringLiteral("F_Collate"));
        if (collate.isValid() && collate.metaType().id() == QMetaType::QString)
            collate.write(Comp, State.Genel.DBCollate());
    }
    if (Comp->inherits("TsToolBar") && !State.Genel.TurkceAraYuz())
        State.Genel.SetToolBarWidth(static_cast<TsToolBar*>(Comp));
    if (State.Genel.AfterFormComponentCreateTrigger)
        State.Genel.AfterFormComponentCreateTrigger(State.Form);
}

// Every component Container owns, in order; a frame is walked itself first and then taken like any other.
void walkComponents(WalkState& State, QObject* Container)
{
    for (QObject* comp : ui::components(Container)) {
        if (comp->inherits("TFrame"))
            walkComponents(State, comp);
        prepareByClass(State, comp);
        prepareEvery(State, comp);
    }
}

// Calls Obj's invokable one-argument method Name with Form (its parameter a pointer to a form or a base of
// one); false when Obj has no such method.
bool invokeWithForm(QObject* Obj, const char* Name, TForm* Form)
{
    const QMetaObject* meta = Obj->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != Name || method.parameterCount() != 1)
            continue;
        const QByteArray type = method.parameterTypeName(0);
        return method.invoke(Obj, Qt::DirectConnection, QGenericArgument(type.constData(), &Form));
    }
    return false;
}

// The number of the main form's MDI children of exactly FClass.
int mdiChildrenOfClass(const QMetaObject& FClass)
{
    TForm* main = ui::MainForm();
    int count = 0;
    for (int i = 0; main && i < main->MDIChildCount(); ++i)
        count += main->MDIChildren(i)->metaObject() == &FClass ? 1 : 0;
    return count;
}

// The main form when it is an MDI frame; nullptr otherwise.
TForm* mdiMainForm()
{
    TForm* main = ui::MainForm();
    return main && main->FormStyle() == fsMDIForm ? main : nullptr;
}

// The page control Ctrl+Tab turns in Child: its focused control when that is one, else the page control of
// the nearest sheet holding that control.
TsPageControl* focusedPageControl(TForm* Child)
{
    QWidget* control = Child->focusWidget();
    if (auto* pages = qobject_cast<TsPageControl*>(control))
        return pages;
    for (QWidget* w = control; w && w != Child; w = w->parentWidget())
        if (auto* sheet = qobject_cast<TsTabSheet*>(w))
            return sheet->PageControl();
    return nullptr;
}

// Moves the focus to Form's next control in tab order (from its focused one).
void focusNextControl(TForm* Form)
{
    QWidget* start = Form->focusWidget() ? Form->focusWidget() : Form;
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
        if (Form->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

// Shows the next (Forward) or previous visible, enabled page of Pages, wrapping around.
void selectNextPage(TsPageControl* Pages, bool Forward)
{
    const int count = Pages->count();
    for (int step = 1; step < count; ++step) {
        const int index = ((Pages->currentIndex() + (Forward ? step : -step)) % count + count) % count;
        if (Pages->isTabVisible(index) && Pages->isTabEnabled(index)) {
            Pages->setCurrentIndex(index);
            return;
        }
    }
}

} // namespace

void TQoGenelCmp::FormAcilisZamaniKaydet(const QString& FormName, int Step)
{
    auto table = std::make_unique<TQoTempData>(this);
    table->SetDatabaseDelete(false);
    table->SetTableDelete(false);
    table->SetDatabaseName(ProgramDizini() + QStringLiteral("TEMP/FormCreateTime.db"));
    table->SetTableName(QStringLiteral("FORMCREATE_TIME"));
    const auto addField = [&table](TField* Field, const QString& Name) {
        Field->SetFieldName(Name);
        Field->SetDataSet(table.get());
        return Field;
    };
    addField(new TAutoIncField(table.get()), QStringLiteral("TEMPBLKODU"))
        ->SetProviderFlags(TProviderFlags(pfInWhere | pfInKey));
    addField(new TStringField(table.get()), QStringLiteral("FORM_NAME"))->SetSize(50);
    addField(new TLargeintField(table.get()), QStringLiteral("START_TIME"));
    addField(new TLargeintField(table.get()), QStringLiteral("END_TIME"));
    addField(new TLargeintField(table.get()), QStringLiteral("DIFF_TIME"));
    table->QO_SQL().SetText(QStringLiteral("SELECT * FROM FORMCREATE_TIME"));
    table->Open();
    if (table->Locate(QStringLiteral("FORM_NAME"), FormName))
        table->Edit();
    else {
        table->Append();
        table->FieldByName(QStringLiteral("FORM_NAME"))->SetAsString(FormName);
    }
    const qint64 tick = qint64(GetTickCount64());
    if (Step == 0) {
        table->FieldByName(QStringLiteral("START_TIME"))->SetAsLargeInt(tick);
    } else {
        table->FieldByName(QStringLiteral("END_TIME"))->SetAsLargeInt(tick);
        table->FieldByName(QStringLiteral("DIFF_TIME"))
            ->SetAsLargeInt(tick - table->FieldByName(QStringLiteral("START_TIME"))->AsLargeInt());
    }
    table->Post();
}

void TQoGenelCmp::FormGoster(const QMetaObject& FClass, QPointer<TForm>& Form, bool Showing, bool MultiCreate,
                             const TTarvexFormYetkiKontrol& FormYetkiKontrol, const TNotifyEvent& AssignFormHeader,
                             QObject* QoTabMenu, bool Performans_KSY, bool Performans_VKEND, QObject* QoExtPopup,
                             qint16 MultiCreateDurumKodu, bool SinirsizMultiForm, QObject* FormOwner,
                             const TStepStateEvent& AStepState)
{
    const QString className = QString::fromLatin1(FClass.className());
    DebugViewerSend(QStringLiteral("FormGoster-Before"), className);
    QPointer<TForm> activeChild;
    if (TForm* main = ui::MainForm(); main && main->MDIChildCount() > 0)
        activeChild = main->ActiveMDIChild();
    if (QoTabMenu)
        TabMenu = QoTabMenu;
    if (FormYetkiKontrol && !FormYetkiKontrol(&FClass, MultiCreateDurumKodu))
        return;
    // One instance per status code.
    if (MultiCreate && !SinirsizMultiForm && MultiCreateDurumKodu >= 0)
        Form = FindFormClass(FClass, MultiCreateDurumKodu);

    if (!Form || (MultiCreate && MultiCreateDurumKodu == -1)) {
        if (AStepState)
            AStepState(Form.data(), ssBeforeCreate);
        if (AU_FormCreateTimeStep)
            FormAcilisZamaniKaydet(className, 0);
        Form = ui::CreateForm(FClass, FormOwner);
        TForm* form = Form.data();
        if (AStepState)
            AStepState(form, ssAfterCreate);
        FieldToUnicode(form, false);
        TCustomContextMenu::AddComponentContextMenu(form);
        if (MultiCreateDurumKodu >= 0 && ui::IsPublishedProp(form, QStringLiteral("FormDurumKodu")))
            ui::SetPropValue(form, QStringLiteral("FormDurumKodu"), int(MultiCreateDurumKodu));
        // The user's run-time layout, once the file names can carry the status code and before translation.
        if (qo::IFormLayoutService* layouts = qo::FormLayoutService())
            layouts->ApplyFormLayout(form);
        ControlDilYukle(form);

        auto* header = qobject_cast<TQOFormHeader*>(form->FindComponent(QStringLiteral("QoFormHeader1")));
        if (header) {
            if (AssignFormHeader)
                AssignFormHeader(header);
            const QPointer<TQoGenelCmp> self(this);
            header->OnDblClick = [self](QObject* Sender) {
                if (self)
                    self->FormMinimizeMaximize(Sender);
            };
            if (MultiCreate && MultiCreateDurumKodu == -1)
                header->SetTitle(header->Title() + QStringLiteral(" (")
                                 + QString::number(mdiChildrenOfClass(FClass) + 1) + u')');
        }
        form->SetCaption(header && !header->Title().isEmpty() ? header->Title() : QString());
        if (Showing && TabMenu && !VeritabaniDilIslemi) {
            const bool strip = TabMenu->inherits("TQoSmartTabs") || TabMenu->inherits("TQoChromeTabs");
            invokeWithForm(TabMenu, strip ? "AddForm" : "MenuOlustur", form);
        }

        WalkState state{*this, form, Performans_KSY, Performans_VKEND, FormOwner,
                        nullptr, nullptr, nullptr, nullptr, {}};
        walkComponents(state, form);
        prepareRecordButtons(state);
        if (addFilterOptionsButton(state, QoExtPopup))
            FQoFFormExtPopup = QoExtPopup;
        // No skin provider is made: the program's themes are palettes and style sheets.
        if (state.FormStorage && !state.IniStorage)
            CreateJvStorage(form, state.FormStorage);

        if (AStepState)
            AStepState(form, ssLoaded);
        SendMessage(form->Handle(), WM_FORMPREPARED);
        if (Showing) {
            if (TForm* main = mdiMainForm(); main && main != form) {
                if (activeChild && !(form->BorderIcons() & biMaximize) && activeChild->WindowState() == wsMaximized)
                    activeChild->SetWindowState(wsNormal);
                if (form->inherits("TQoFormBaseF"))
                    ui::SetPropValue(form, QStringLiteral("QoGenelB"), QVariant::fromValue<QObject*>(this));
                form->SetFormStyle(fsMDIChild); // shows it
            } else {
                form->Show();
            }
        }
        PostMessage(form->Handle(), WM_FORMSHOWN);
        if (AU_FormCreateTimeStep)
            FormAcilisZamaniKaydet(className, 1);
        if (state.PageControl) {
            const QPointer<TQoGenelCmp> self(this);
            form->OnShortCut = [self](int Key, Qt::KeyboardModifiers Shift, bool& Handled) {
                if (self)
                    self->FormShortCut(Key, Shift, Handled);
            };
        }
        if (AfterFormCreateTrigger)
            AfterFormCreateTrigger(form);
    } else {
        // An open form comes forward (a minimised one restored), then is told so.
        ui::ActivateForm(Form.data());
        PostMessage(Form->Handle(), WM_FORMREACTIVATED);
    }

    if (AStepState)
        AStepState(Form.data(), ssCompleted);
    DebugViewerSend(QStringLiteral("FormGoster-After"), className);
}

void TQoGenelCmp::CreateJvStorage(TForm* Form, TJvFormStorage* AJvFormStorage)
{
    if (!Form || !AJvFormStorage)
        return;
    auto* storage = new TJvAppIniFileStorage(Form);
    const QString name = QStringLiteral("JvAppIniFileStorage1");
    if (!Form->FindComponent(name))
        storage->setObjectName(name);
    const QString className = QString::fromLatin1(Form->metaObject()->className());
    AJvFormStorage->SetAppStoragePath(className.mid(1) + u'\\');
    storage->SetLocation(TJvAppIniFileStorage::flCustom);
    storage->SetFileName(FormAyarDizini() + className + QStringLiteral(".ini"));
    AJvFormStorage->SetAppStorage(storage);
    storage->Reload();
    AJvFormStorage->RestoreFormPlacement();
}

TForm* TQoGenelCmp::FindFormClass(const QMetaObject& FClass, int FormDurumKodu) const
{
    TForm* main = ui::MainForm();
    for (int i = 0; main && i < main->MDIChildCount(); ++i) {
        TForm* child = main->MDIChildren(i);
        if (!child->metaObject()->inherits(&FClass))
            continue;
        if (FormDurumKodu >= 0
            && (!ui::IsPublishedProp(child, QStringLiteral("FormDurumKodu"))
                || ui::GetPropValue(child, QStringLiteral("FormDurumKodu")).toInt() != FormDurumKodu))
            continue;
        return child;
    }
    return nullptr;
}

void TQoGenelCmp::FormBoyutlandir(TForm* Form, TQoFormGosterimTipi FormDurum, bool Maximized)
{
    if (!Form)
        return;
    Form->SetPosition(poDefaultSizeOnly);
    Form->SetBounds(0, 0, Form->Width(), Form->Height());
    if (OnFormBoyutlandir)
        OnFormBoyutlandir(Form, FormDurum, Maximized);
    TForm* main = ui::MainForm();
    if (!main || main == Form || FormDurum == afgtNull)
        return;
    const auto* strip = qobject_cast<QWidget*>(TabMenu);
    const int margin = strip ? strip->height() + 5 : 28;
    const int clientWidth = main->ClientWidth();
    const int clientHeight = main->ClientHeight();
    if (FormDurum == afgtSigdirBaslikGizle || FormDurum == afgtSigdir) {
        Form->SetBorderIcons(FormDurum == afgtSigdir ? Form->BorderIcons() | biMaximize : 0);
        Form->SetWidth(clientWidth - 5);
        if (Form->Width() < clientWidth && Form->Height() < clientHeight)
            Form->SetHeight(clientHeight - margin);
        if (FormDurum == afgtSigdir && Maximized)
            Form->SetWindowState(wsMaximized);
    } else if (FormDurum == afgtOrjBoyut) {
        Form->Constraints().SetMinHeight(Form->Height());
        Form->Constraints().SetMinWidth(Form->Width());
        Form->SetBorderIcons(Form->BorderIcons() & ~biMaximize);
        const int scrollBar = Form->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        Form->SetWidth(clientWidth - scrollBar - 5);
        if (Form->Width() < clientWidth && Form->Height() < clientHeight)
            Form->SetHeight(clientHeight - scrollBar - 20);
    }
}

void TQoGenelCmp::FormBoyutlandirA(TForm* Form)
{
    FormBoyutlandir(Form, FormGosterimTipi, FormMaximized);
}

void TQoGenelCmp::FormShortCut(int Key, Qt::KeyboardModifiers Shift, bool& Handled)
{
    TForm* main = ui::MainForm();
    TForm* child = main ? main->ActiveMDIChild() : nullptr;
    const bool tab = Key == Qt::Key_Tab || Key == Qt::Key_Backtab;
    if (!child || !tab || !(Shift & Qt::ControlModifier))
        return;
    if (TsPageControl* pages = focusedPageControl(child)) {
        selectNextPage(pages, Key == Qt::Key_Tab && !(Shift & Qt::ShiftModifier));
        Handled = true;
    }
}

bool TQoGenelCmp::ChildFormClose(TForm* AForm)
{
    if (!AForm)
        return true;
    const QPointer<TForm> frame(AForm);
    const std::uint64_t start = GetTickCount64();
    while (frame && frame->ActiveMDIChild()) {
        frame->ActiveMDIChild()->Close();
        if (TForm* next = frame->ActiveMDIChild()) {
            QEvent exit(ui::ControlExitEventType());
            QCoreApplication::sendEvent(next, &exit);
        }
        focusNextControl(frame);
        if (GetTickCount64() - start > 20000)
            break;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the children freed
    }
    return !frame || frame->MDIChildCount() == 0;
}

void TQoGenelCmp::ChildFormCloseB(TForm* AForm, const QStringList& Except)
{
    if (!AForm)
        return;
    QList<QPointer<TForm>> closing;
    for (int i = 0; i < AForm->MDIChildCount(); ++i) {
        TForm* child = AForm->MDIChildren(i);
        if (!Except.contains(QString::fromLatin1(child->metaObject()->className())))
            closing << child;
    }
    for (const QPointer<TForm>& child : closing)
        if (child)
            child->Close();
}

void TQoGenelCmp::FormMinimizeMaximize(QObject* Sender)
{
    auto* control = qobject_cast<QWidget*>(Sender);
    if (!control)
        return;
    // An MDI child toggles its own sub-window; its window is the main form.
    if (TForm* child = ui::GetParentForm(control); child && child->SubWindow()) {
        if (child->WindowState() == wsMaximized)
            child->SetWindowState(wsNormal);
        else if (child->BorderIcons() & biMaximize)
            child->SetWindowState(wsMaximized);
        return;
    }
    QWidget* form = control->window();
    if (form->isMaximized())
        form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
    else if (form->windowFlags() & Qt::WindowMaximizeButtonHint)
        form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

bool TQoGenelCmp::FormClose_DsKontrol(TDataSet* Ds)
{
    if (!Ds || !DsKontrol(Ds, dksEditInsert))
        return true;
    constexpr int secondButtonDefault = 256;
    FCevap = quint16(MesajGosterONAY(mtFormClose, secondButtonDefault));
    if (FCevap == mrNo)
        Ds->Cancel();
    else if (FCevap == mrYes)
        Ds->Post();
    else
        Abort();
    return true;
}

bool TQoGenelCmp::FormClose_DsKontrolArray(const QList<TDataSet*>& Ds)
{
    bool result = true;
    for (TDataSet* ds : Ds)
        if (ds)
            result = FormClose_DsKontrol(ds);
    return result;
}
