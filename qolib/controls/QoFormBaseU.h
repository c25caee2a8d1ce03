#pragma once
// TQoFormBaseF: the base form of the library's forms. It carries a form prefix and a state code with
// change hooks for descendants, shows no title bar (an MDI child: its sub-window none) when its general
// component fits forms without one (afgtSigdirBaslikGizle), and finds a form's sort combo. Font Tahoma, 8 points. User-interface thread.

#include "Forms.h"

#include <QPointer>
#include <QString>

class TQoGenelCmp;
class TQoLangComboBox;

class TQoFormBaseF : public TForm {
    Q_OBJECT
    Q_MOC_INCLUDE("QoGenelU.h")
    Q_PROPERTY(QString FormPrefix READ FormPrefix WRITE SetFormPrefix)
    Q_PROPERTY(qint16 FormDurumKodu READ FormDurumKodu WRITE SetFormDurumKodu)
    Q_PROPERTY(bool NesneOzellestirmeYuklendi READ NesneOzellestirmeYuklendi WRITE SetNesneOzellestirmeYuklendi)
    Q_PROPERTY(TQoGenelCmp* QoGenelB READ QoGenelB WRITE SetQoGenelB)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    // OnCreate is FormCreate; a descendant that sets its own OnCreate calls FormCreate from it.
    Q_INVOKABLE explicit TQoFormBaseF(QObject* AOwner = nullptr);

    QString FormPrefix() const { return FFormPrefix; }
    // Stores the prefix and calls PrefixChange (on every write).
    void SetFormPrefix(const QString& Value);
    qint16 FormDurumKodu() const { return FFormDurumKodu; }
    // Stores the code and calls DurumKoduChange when it differs from the current one.
    void SetFormDurumKodu(qint16 Value);
    bool NesneOzellestirmeYuklendi() const { return FNesneOzellestirmeYuklendi; }
    void SetNesneOzellestirmeYuklendi(bool Value) { FNesneOzellestirmeYuklendi = Value; }
    // The general component the form works with (may be empty; held weakly).
    TQoGenelCmp* QoGenelB() const;
    void SetQoGenelB(TQoGenelCmp* Value);
    QString About() const { return QStringLiteral("s1.00"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    bool QoFormLoaded = false;

    // The create handler: FormDurumKodu := -1 (calling DurumKoduChange when it changes), QoFormLoaded and
    // NesneOzellestirmeYuklendi := false.
    void FormCreate(QObject* Sender);
    // The combo "ComboSIRA1" inside the form's component "FR_FilterSort1" when that exists, else the
    // form's own "ComboSIRA1"; nullptr when there is none.
    TQoLangComboBox* GetComboSIRA() const;

    // Descendants' hooks (empty here).
    virtual void DurumKoduChange() {}
    virtual void PrefixChange() {}

    // Applies the window parameters (the title bar) now; done anyway before the window is first shown.
    void CreateParams();

    void setVisible(bool Visible) override;

private:
    QString FFormPrefix;
    qint16 FFormDurumKodu = 0;
    bool FNesneOzellestirmeYuklendi = false;
    QPointer<TQoGenelCmp> FQoGenelB;
    bool FParamsCreated = false;
};
