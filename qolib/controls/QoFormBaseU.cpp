#include "QoFormBaseU.h"

#include "QoGenelU.h"
#include "QoLangComboBox.h"

#include <QFont>
#include <QMdiSubWindow>

namespace {

// A component of Owner named Name (the inside of frames searched as well), exact name first.
QObject* formBaseComponent(const QObject* Owner, const QString& Name)
{
    const QList<QObject*> found = Owner->findChildren<QObject*>(Name);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TQoFormBaseF::TQoFormBaseF(QObject* AOwner) : TForm(AOwner)
{
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
}

void TQoFormBaseF::SetFormPrefix(const QString& Value)
{
    FFormPrefix = Value;
    PrefixChange();
}

void TQoFormBaseF::SetFormDurumKodu(qint16 Value)
{
    if (Value == FFormDurumKodu)
        return;
    FFormDurumKodu = Value;
    DurumKoduChange();
}

TQoGenelCmp* TQoFormBaseF::QoGenelB() const
{
    return FQoGenelB.data();
}

void TQoFormBaseF::SetQoGenelB(TQoGenelCmp* Value)
{
    FQoGenelB = Value;
}

QString TQoFormBaseF::GetTanim() const
{
    return QStringLiteral("TQoFormBaseF: önek, durum kodu ve sıralama kutusu olan temel form");
}

void TQoFormBaseF::FormCreate(QObject*)
{
    SetFormDurumKodu(-1);
    QoFormLoaded = false;
    FNesneOzellestirmeYuklendi = false;
}

TQoLangComboBox* TQoFormBaseF::GetComboSIRA() const
{
    if (QObject* frame = formBaseComponent(this, QStringLiteral("FR_FilterSort1")))
        if (auto* combo = qobject_cast<TQoLangComboBox*>(formBaseComponent(frame, QStringLiteral("ComboSIRA1"))))
            return combo;
    return qobject_cast<TQoLangComboBox*>(formBaseComponent(this, QStringLiteral("ComboSIRA1")));
}

void TQoFormBaseF::CreateParams()
{
    FParamsCreated = true;
    const bool noTitle = FQoGenelB && FQoGenelB->FormGosterimTipi == TQoGenelCmp::afgtSigdirBaslikGizle;
    // An MDI child's title bar is its sub-window's.
    QWidget* frame = SubWindow() ? static_cast<QWidget*>(SubWindow()) : isWindow() ? this : nullptr;
    if (frame && noTitle != frame->windowFlags().testFlag(Qt::FramelessWindowHint))
        frame->setWindowFlag(Qt::FramelessWindowHint, noTitle);
}

void TQoFormBaseF::setVisible(bool Visible)
{
    if (Visible && !FParamsCreated)
        CreateParams();
    TForm::setVisible(Visible);
}
