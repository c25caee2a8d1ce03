// The smart tab strip's search edit over a main menu: opening and closing it step by step, matching the
// menu items by their code (a macro of "MainMenu_Macro.ini" or the first letters of the caption) and by
// their caption, the results list under the edit, and the form's keys that steer the list.

#include "QoSmartTabs.h"

#include "Application.h"
#include "F_SmartTabsF.h"
#include "ImageList.h"
#include "Messages.h"
#include "Panel.h"
#include "QoGenelText.h"
#include "QoGenelU.h"
#include "QoPopupU.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {

constexpr int kSearchClosedWidth = 80;
constexpr int kSearchOpenWidth = 240;

void setSearchColour(QLineEdit* Edit, const QColor& Colour)
{
    QPalette colors = Edit->palette();
    colors.setColor(QPalette::Text, Colour);
    Edit->setPalette(colors);
}

// True when Slot holds Strip's own Hook.
template <class Hook, class Event>
bool holdsHookOf(const Event& Slot, const TQoSmartTabs* Strip)
{
    const Hook* hook = Slot.template target<Hook>();
    return hook && hook->strip == Strip;
}

} // namespace

struct TQoSmartTabs::FormShortCutHook {
    QPointer<TQoSmartTabs> strip;
    void operator()(int Key, Qt::KeyboardModifiers Shift, bool& Handled) const
    {
        if (strip)
            strip->FormShortCut(Key, Shift, Handled);
    }
};

struct TQoSmartTabs::FormKeyDownHook {
    QPointer<TQoSmartTabs> strip;
    void operator()(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) const
    {
        if (strip)
            strip->FormKeyDown(Sender, Key, Shift);
    }
};

void TQoSmartTabs::Loaded()
{
    if (FLoaded)
        return;
    FLoaded = true;
    const QPointer<TQoSmartTabs> self(this);
    ui::Connect(FAramaBtnEdit, &QLineEdit::textChanged, this, [this] { AramaEditChange(); });
    FAramaBtnEdit->OnEnter = [self](QObject*) {
        if (self)
            self->AramaDurumAyarla(true);
    };
    FAramaBtnEdit->OnExit = [self](QObject*) {
        if (self)
            self->AramaDurumAyarla(false);
    };
    FAramaBtnEdit->OnKeyPress = [self](QObject*, QChar& Key) {
        if (self)
            self->AramaEditKeyPress(Key);
    };
    FAramaBtnEdit->installEventFilter(this);
    ui::Connect(FTimerAramaBar, &QTimer::timeout, this, [this] { AramaBarTimer(); });

    if (auto* form = qobject_cast<TForm*>(window())) {
        FForm = form;
        FOldKeyPreview = form->KeyPreview;
        form->KeyPreview = true;
        // A form tells its end before it frees its children (this strip among them), when its events are
        // gone already: nothing is given back then.
        ui::Connect(form, &QObject::destroyed, this, [this] { FForm = nullptr; });
    }

    auto* results = new TF_SmartTabsF(this);
    results->setObjectName(QStringLiteral("F_SmartTabsF"));
    results->FQoSmartTabs = this;
    SetSmartTabsResultsForm(results);
    QoPopupArama->SetFocus = false; // the edit keeps the focus while the list shows

    if (FForm) {
        FFormOldShortCut = FForm->OnShortCut;
        FFormOldOnKeyDown = FForm->OnKeyDown;
        FForm->OnShortCut = FormShortCutHook{self};
        FForm->OnKeyDown = FormKeyDownHook{self};
    }
    SetAramaText();
    UpdateAramaEdit();
}

void TQoSmartTabs::GiveBackFormKeys()
{
    TForm* form = FForm.data();
    FForm = nullptr;
    if (!form)
        return;
    // A handler that somebody put in the strip's place after it stays, with what it relies on.
    if (holdsHookOf<FormShortCutHook>(form->OnShortCut, this))
        form->OnShortCut = std::move(FFormOldShortCut);
    if (holdsHookOf<FormKeyDownHook>(form->OnKeyDown, this)) {
        form->OnKeyDown = std::move(FFormOldOnKeyDown);
        form->KeyPreview = FOldKeyPreview;
    }
}

void TQoSmartTabs::SetQo_MainMenu(TMainMenu* Value)
{
    FMainMenu = Value;
    UpdateAramaEdit();
}

void TQoSmartTabs::UpdateAramaEdit()
{
    const bool visible = FAramaVisible && FMainMenu;
    FAramaBtnEdit->setFixedWidth(visible ? kSearchClosedWidth : 0);
    FAramaBtnEdit->setVisible(visible);
    FAramaBtnEdit->move(width() - 10 - FAramaBtnEdit->width(), (height() - FAramaBtnEdit->height()) / 2);
    update();
}

void TQoSmartTabs::SetAramaText()
{
    const QString word = QoGenelVarsayilan ? QoGenelVarsayilan->_(QStringLiteral("Arama")) : QStringLiteral("Arama");
    FAramaBtnEdit->SetText(word + QStringLiteral("..."));
}

void TQoSmartTabs::RefreshData()
{
    if (QoGenelVarsayilan) {
        const QString file = QoGenelVarsayilan->KisayolDizini() + QStringLiteral("MainMenu_Macro.ini");
        if (QFileInfo::exists(file)) {
            if (!MainMenu_MacroList)
                MainMenu_MacroList = std::make_unique<TStringList>();
            MainMenu_MacroList->Clear();
            MainMenu_MacroList->LoadFromFile(file);
        }
    }
    SetAramaText();
}

void TQoSmartTabs::AramaDurumAyarla(bool AEnable)
{
    if (AEnable) {
        AramaDurum = false;
        FTimerAramaBar->start();
        return;
    }
    HideResults();
    AramaDurum = true;
    FTimerAramaBar->start();
    TForm* main = ui::MainForm();
    TForm* child = main ? main->ActiveMDIChild() : nullptr;
    if (child && child->focusWidget() && QApplication::focusWidget() == FAramaBtnEdit)
        child->focusWidget()->setFocus(Qt::OtherFocusReason);
}

void TQoSmartTabs::AramaBarTimer()
{
    TF_SmartTabsF* results = SmartTabsResultsForm();
    if (!isVisible() || !results || !FAramaBtnEdit->isVisible())
        return;
    QWidget* active = QApplication::focusWidget();
    int w = FAramaBtnEdit->width();
    if (active != FAramaBtnEdit && active != results->JvImageListBox1 && w >= kSearchOpenWidth)
        AramaDurum = true;
    if (!AramaDurum && w >= kSearchOpenWidth)
        return;
    if (AramaDurum && w <= kSearchClosedWidth) {
        FTimerAramaBar->stop(); // closed: nothing to follow until the edit is entered again
        return;
    }
    if (!AramaDurum)
        FAramaBtnEdit->clear();
    const int step = w <= 10 ? 5 : w <= 100 ? 10 : 20;
    w += AramaDurum ? -step : step;
    FAramaBtnEdit->setFixedWidth(w);
    FAramaBtnEdit->move(width() - 10 - w, FAramaBtnEdit->y());
    if (!AramaDurum && w >= kSearchOpenWidth) {
        setSearchColour(FAramaBtnEdit, QColor(0, 128, 255));
        FAramaBtnEdit->setFocus(Qt::OtherFocusReason);
        results->PanelPopupAramaSonuc->resize(w, 275);
    }
    if (AramaDurum && w <= kSearchClosedWidth) {
        SetAramaText();
        HideResults();
        setSearchColour(FAramaBtnEdit, QColor(166, 166, 166));
        FAramaBtnEdit->setCursorPosition(0);
    }
    update();
}

QString TQoSmartTabs::NormalizeText(const QString& Text) const
{
    return QoGenelVarsayilan ? QoGenelVarsayilan->FUPEng(Text) : qo::FUPEng(Text);
}

QString TQoSmartTabs::MenuItemCode(TMenuItem* Item) const
{
    const QString macro = MainMenu_MacroList ? NormalizeText(MainMenu_MacroList->Values(Item->objectName())) : QString();
    if (!macro.trimmed().isEmpty())
        return macro;
    QString caption = Item->Caption();
    for (const QChar c : {u'/', u'-', u'(', u')'})
        caption.replace(c, u' ');
    QString code;
    for (const QString& word : caption.split(u' ', Qt::SkipEmptyParts))
        code += word.at(0);
    return QoGenelVarsayilan ? QoGenelVarsayilan->QoUpperCase(code) : qo::QoUpperCase(code);
}

void TQoSmartTabs::AramaEditChange()
{
    TF_SmartTabsF* results = SmartTabsResultsForm();
    if (!results || !FMainMenu || AramaDurum || FAramaBtnEdit->text().trimmed().isEmpty())
        return;
    QListWidget* list = results->JvImageListBox1;
    list->setUpdatesEnabled(false);
    list->clear();
    list->setUpdatesEnabled(true);
    FSearchText = NormalizeText(FAramaBtnEdit->text()).remove(u' ');
    SearchMenuItems(FMainMenu->Items());
    if (FAramaBtnEdit->width() > kSearchOpenWidth - 1)
        ShowResults();
}

void TQoSmartTabs::SearchMenuItems(TMenuItem* Item)
{
    for (int i = 0; i < Item->Count(); ++i) {
        TMenuItem* child = Item->Items(i);
        if (QoGenelVarsayilan && NormalizeText(MenuItemCode(child)) == FSearchText)
            AddResultItem(child, true);
        QString caption = child->Caption();
        caption.remove(u' ').remove(u'&');
        if (NormalizeText(caption).contains(FSearchText))
            AddResultItem(child, false);
        SearchMenuItems(child);
    }
}

void TQoSmartTabs::AddResultItem(TMenuItem* MenuItem, bool AtTop)
{
    TF_SmartTabsF* results = SmartTabsResultsForm();
    if (!results || !MenuItem || !MenuItem->OnClick)
        return;
    for (const TMenuItem* item = MenuItem; item; item = item->Parent())
        if (!item->Enabled() || !item->Visible())
            return;
    QListWidget* list = results->JvImageListBox1;
    for (int i = 0; i < list->count(); ++i)
        if (results->RowItem(i) == MenuItem)
            return;
    auto* row = new QListWidgetItem(QoGenelVarsayilan ? QoGenelVarsayilan->AccellTemizle(MenuItem->Caption())
                                                             : qo::AccellTemizle(MenuItem->Caption()));
    if (TImageList* images = FMainMenu ? FMainMenu->Images() : nullptr)
        row->setIcon(images->Icon(MenuItem->ImageIndex()));
    row->setData(Qt::UserRole, QVariant::fromValue(results->ItemHandle(MenuItem)));
    row->setSizeHint(QSize(0, 40));
    list->insertItem(AtTop ? 0 : list->count(), row);
    list->setCurrentRow(0);
}

void TQoSmartTabs::ShowResults()
{
    TF_SmartTabsF* results = SmartTabsResultsForm();
    if (!results)
        return;
    if (results->JvImageListBox1->count() > 0 && !FAramaBtnEdit->text().trimmed().isEmpty()) {
        if (!QoPopupArama->PopupForm()) {
            QoPopupArama->ShowPopup(results->PanelPopupAramaSonuc, FAramaBtnEdit, alBottom);
            QoPopupArama->NotClosePopup = true;
        } else if (!QoPopupArama->PopupForm()->isVisible()) {
            QoPopupArama->PopupForm()->show();
            PlaceResults();
        }
    } else if (QoPopupArama->PopupForm())
        QoPopupArama->PopupForm()->hide();
    if (!AramaDurum) {
        // The results' window may take the activation when it shows (it follows).
        FAramaBtnEdit->window()->activateWindow();
        FAramaBtnEdit->setFocus(Qt::OtherFocusReason);
        FAramaBtnEdit->setCursorPosition(FAramaBtnEdit->text().length());
    }
}

void TQoSmartTabs::HideResults()
{
    if (TForm* popup = QoPopupArama->PopupForm())
        popup->hide();
}

void TQoSmartTabs::PlaceResults()
{
    TF_SmartTabsF* results = SmartTabsResultsForm();
    TForm* popup = QoPopupArama->PopupForm();
    if (!results || !popup)
        return;
    QPoint P = QoPopupArama->ControlPositionAyarla(results->PanelPopupAramaSonuc, FAramaBtnEdit, alBottom);
    P = QoPopupArama->PositionTasmaAyarla(P, results->PanelPopupAramaSonuc);
    popup->move(P - QPoint(2, 2));
}

void TQoSmartTabs::AramaEditKeyPress(QChar& Key)
{
    const QString upper = QoGenelVarsayilan ? QoGenelVarsayilan->QoUpperCase(QString(Key)) : qo::QoUpperCase(QString(Key));
    if (upper.size() == 1)
        Key = upper.at(0);
    TF_SmartTabsF* results = SmartTabsResultsForm();
    if (Key == QChar(13)) {
        TForm* popup = QoPopupArama->PopupForm();
        if (results && popup && popup->isVisible() && results->JvImageListBox1->count() > 0)
            results->RunSelectedRow();
        else
            FAramaBtnEdit->selectAll();
        Key = QChar(0);
    } else if (Key == QChar(27))
        HideResults();
}

void TQoSmartTabs::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    if (FOldKeyPreview && FFormOldOnKeyDown)
        FFormOldOnKeyDown(Sender, Key, Shift);
    TF_SmartTabsF* results = SmartTabsResultsForm();
    TForm* popup = QoPopupArama->PopupForm();
    if (!results || !popup || !popup->isVisible() || results->JvImageListBox1->count() == 0
        || QApplication::focusWidget() == results->JvImageListBox1)
        return;
    const bool ctrl = Shift & Qt::ControlModifier;
    const bool steer = Key == Qt::Key_PageUp || Key == Qt::Key_PageDown || Key == Qt::Key_Up || Key == Qt::Key_Down
                       || (ctrl && (Key == Qt::Key_End || Key == Qt::Key_Home));
    if (!steer)
        return;
    QKeyEvent press(QEvent::KeyPress, Key, Shift);
    QApplication::sendEvent(results->JvImageListBox1, &press);
    if (Key == Qt::Key_Up || Key == Qt::Key_Down)
        PostMessage(FMessages->Handle(), WM_SETSEARCHCARET, WPARAM(FAramaBtnEdit->cursorPosition()));
}

void TQoSmartTabs::FormShortCut(int Key, Qt::KeyboardModifiers Shift, bool& Handled)
{
    if (FFormOldShortCut)
        FFormOldShortCut(Key, Shift, Handled);
    if (Key == Qt::Key_Escape && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier
        && QApplication::focusWidget() == FAramaBtnEdit && !AramaDurum) {
        AramaDurumAyarla(false);
        Handled = true; // the key goes no further: no action or control of the form sees it
    }
}

bool TQoSmartTabs::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FAramaBtnEdit && Event->type() == QEvent::MouseButtonPress)
        AramaDurumAyarla(true);
    return QWidget::eventFilter(Watched, Event);
}
