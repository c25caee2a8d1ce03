// TQoGenelCmp: helpers for single controls: page tabs, key filter, enabling groups, status-bar gauges,
// text measuring and shortening, parent look-ups, the hundred-string array and FindComponent.
#include "QoGenelU.h"

#include "Align.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ComponentOwners.h"
#include "Forms.h"
#include "Graphics.h"
#include "PageControl.h"
#include "Pictures.h"
#include "TypInfo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

bool controlHelpersIsForm(const QObject* Obj)
{
    return qobject_cast<const TForm*>(Obj) != nullptr;
}

bool controlHelpersInherits(const QObject* Obj, const QMetaObject& Class)
{
    for (const QMetaObject* mo = Obj->metaObject(); mo; mo = mo->superClass())
        if (mo == &Class)
            return true;
    return false;
}

} // namespace

void TQoGenelCmp::PageControlHideAllTabs(TsPageControl* PageCnt, TsTabSheet* ActiveTab) const
{
    if (!PageCnt)
        return;
    for (int i = 0; i < PageCnt->PageCount(); ++i)
        if (TsTabSheet* sheet = PageCnt->Pages(i))
            sheet->SetTabVisible(false);
    PageCnt->SetActivePage(ActiveTab);
}

void TQoGenelCmp::KeyPressKontrol(QWidget* Form, QChar& Key)
{
    if (Key == u'\'') {
        Key = QChar();
        return;
    }
    if (Key != u'\r')
        return;
    QWidget* active = Form ? Form->focusWidget() : nullptr;
    for (QWidget* w = active; w && w != Form; w = w->parentWidget())
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view() && combo->view()->isVisible())
            return;
    TabMesaj(Form, Key);
}

void TQoGenelCmp::ControlsEnabled(QWidget* ParentControl, bool Enabled) const
{
    if (!ParentControl)
        return;
    const QObject* owner = ui::ownerOf(ParentControl);
    const QString color = QStringLiteral("Color");
    for (QObject* child : ParentControl->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control->isWindow() || (owner && ui::ownerOf(control) != owner))
            continue;
        if (!owner && !ui::components(ParentControl).contains(control))
            continue;
        control->setEnabled(Enabled);
        if (!qobject_cast<QCheckBox*>(control) && ui::IsPublishedProp(control, color))
            ui::SetPropValue(control, color, int(Enabled ? clWindow : clBtnFace));
    }
}

int TQoGenelCmp::ControlGetTopStart(QWidget* Control) const
{
    if (!Control)
        return 0;
    const QString align = QStringLiteral("Align");
    int top = 0;
    for (QObject* c : ui::components(Control)) {
        auto* w = qobject_cast<QWidget*>(c);
        if (w && !w->isHidden() && ui::IsPublishedProp(w, align) && ui::GetPropValue(w, align).toInt() == alTop)
            top += w->height();
    }
    return top;
}

void TQoGenelCmp::StatusBarRefresh(TsStatusBar* StBar) const
{
    if (!StBar)
        return;
    if (StBar->PanelCount() > 0)
        StBar->PanelItems(0)->SetText(StBar->PanelItems(0)->Text());
    StBar->update();
}

void TQoGenelCmp::SBarProgressOlst(TsGauge* QoPBar, TsStatusBar* StBar, int Left, const QString& Statement) const
{
    if (!QoPBar || !StBar)
        return;
    const bool visible = !QoPBar->isHidden();
    QoPBar->hide();
    QoPBar->setParent(StBar);
    QoPBar->SetMaxValue(0);
    QoPBar->setGeometry(Left, 2, StBar->width() - Left, StBar->height() - 2);
    QoPBar->SetForeColor(clBlue);
    QoPBar->SetProgress(0);
    QoPBar->SetStatement(Statement);
    QoPBar->setVisible(visible);
    StBar->update();
}

int TQoGenelCmp::FontCanvasWidthCalc(const QString& AText, const QFont& AFont) const
{
    return ui::TextWidth(AText, AFont);
}

QString TQoGenelCmp::GetEllipsisString(const QFont& Font, const QString& Text, int Width) const
{
    const int room = Width - 1;
    const QString padded = Text + QStringLiteral("    ");
    if (ui::TextWidth(padded, Font) <= room)
        return padded;
    const QString dots = QStringLiteral("...");
    const int sep = qMax(Text.lastIndexOf(u'/'), Text.lastIndexOf(u'\\'));
    const QString tail = sep >= 0 ? Text.mid(sep) : Text;
    QString head = sep >= 0 ? Text.left(sep) : QString();
    // Shorten the part before the file name first, then the file name from its start.
    while (!head.isEmpty() && ui::TextWidth(head + dots + tail, Font) > room)
        head.chop(1);
    if (!head.isEmpty())
        return head + dots + tail;
    QString rest = tail;
    while (!rest.isEmpty() && ui::TextWidth(dots + rest, Font) > room)
        rest.remove(0, 1);
    return dots + rest;
}

QObject* TQoGenelCmp::ComponentParentBulClass(QObject* ActiveComp, const QMetaObject& CompClass) const
{
    for (QObject* p = ActiveComp ? ActiveComp->parent() : nullptr; p && !controlHelpersIsForm(p); p = p->parent())
        if (controlHelpersInherits(p, CompClass))
            return p;
    return nullptr;
}

bool TQoGenelCmp::ComponentParentBulComp(QObject* ActiveComp, QObject* ParentComponent) const
{
    for (QObject* p = ActiveComp ? ActiveComp->parent() : nullptr; p && !controlHelpersIsForm(p); p = p->parent())
        if (p == ParentComponent)
            return true;
    return false;
}

void TQoGenelCmp::SetStringArrayYuz(TStringArrayYuz& Array, const QStringList& Values, bool Clear)
{
    if (Clear)
        Array.fill(QString());
    for (const QString& value : Values) {
        auto free = std::find_if(Array.begin(), Array.end(), [](const QString& s) { return s.isEmpty(); });
        if (free == Array.end())
            return;
        *free = value;
    }
}

QObject* TQoGenelCmp::FindComponent(QObject* Control, const QString& AName) const
{
    if (!Control)
        return nullptr;
    for (QObject* c : ui::components(Control)) {
        if (qobject_cast<TFrame*>(c)) {
            if (QObject* inside = FindComponent(c, AName))
                return inside;
            continue;
        }
        if (c->objectName() == AName)
            return c;
    }
    return nullptr;
}

namespace {

// Shows View (already holding its copy of the picture) in a modal preview sized for PictureSize.
void showPicturePreview(TForm& Form, QWidget* View, const QSize& PictureSize)
{
    Form.SetBorderIcons(biSystemMenu);
    if (TForm* main = ui::MainForm())
        Form.SetCaption(main->Caption());
    auto* layout = new QVBoxLayout(&Form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(View);
    // Esc closes the preview through a cancel button too small to see.
    auto* cancel = new TButton(&Form);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    cancel->setGeometry(0, 0, 1, 1);
    cancel->lower();
    const QScreen* screen = ui::MainForm() ? ui::MainForm()->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The window, frame included, stays within the work area: the frame is known once the window exists.
    Form.winId();
    const QMargins frame = Form.windowHandle() ? Form.windowHandle()->frameMargins() : QMargins();
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize most = work.size() - frameSize;
    const QSize client(qBound(std::min(300, most.width()), PictureSize.width(), most.width()),
                       qBound(std::min(300, most.height()), PictureSize.height(), most.height()));
    const QSize outer = client + frameSize;
    Form.setFixedSize(client);
    Form.move(work.left() + (work.width() - outer.width()) / 2, work.top() + (work.height() - outer.height()) / 2);
    Form.ShowModal();
}

} // namespace

void TQoGenelCmp::FotoGoster(TImage* Image) const
{
    if (!Image)
        return;
    TForm form;
    auto* view = new TImage(&form);
    view->SetCenter(true);
    view->SetProportional(true);
    view->Picture()->Assign(Image->Picture());
    showPicturePreview(form, view, QSize(view->Picture()->Width(), view->Picture()->Height()));
}

void TQoGenelCmp::FotoGoster32(TImage32* Image) const
{
    if (!Image)
        return;
    TForm form;
    auto* view = new TImage32(&form);
    view->SetResamplerClassName(QStringLiteral("TLinearResampler"));
    view->SetScaleMode(smOptimalScaled);
    view->Bitmap()->Assign(Image->Bitmap());
    showPicturePreview(form, view, QSize(view->Bitmap()->Width(), view->Bitmap()->Height()));
}
