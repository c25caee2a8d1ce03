#pragma once
// TQoRTDesigner: applies the layouts users customised at run time. In the folder "FormDesign/" under
// IniDizini, a form's "<stem>_cust.rfd" (a UTF-8 ini file, one section per control: "Parent", "Left", "Top",
// "Width", "Height", "Visible") moves, resizes or hides its controls; "<stem>_org.rfd" records, before that,
// each control's initial parent and visibility (12-byte records: control, parent, visible), so that a control
// moved out of a hidden container stays hidden. The stem is the form's class name, plus "_" and its
// FormDurumKodu when it publishes one. The identities in "_org.rfd" are 32-bit numbers this service gives
// the objects it records; they mean something only in the run that wrote them.
//
// On Qt layouts: a section that sets any of "Parent", "Left", "Top", "Width", "Height" takes the control
// out of the layout it stands in and places it at the stored bounds in its (new) parent, raised; "Visible"
// alone leaves the layout alone. A control's parent is its nearest parent that is a component of the form;
// a tab sheet counts as visible by its tab. The first designer made is the global one until it is destroyed:
// FormGoster runs SaveOrgLayout and LoadCustLayout on every form it creates while it exists.
// User-interface thread.

#include "QoFormLayoutService.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QListWidget;
class QWidget;

class TQoRTDesigner : public QObject, public qo::IFormLayoutService {
    Q_OBJECT
    Q_PROPERTY(QString IniDizini READ IniDizini WRITE SetIniDizini)
    Q_PROPERTY(bool DesignMode READ DesignMode WRITE SetDesignMode)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    // One record of "_org.rfd".
    struct TOrgRecord {
        quint32 Control = 0;
        quint32 Parent = 0;
        bool Visible = false;
    };

    Q_INVOKABLE explicit TQoRTDesigner(QObject* AOwner = nullptr);
    ~TQoRTDesigner() override;

    // The global designer (the first one made, while it exists); nullptr when there is none.
    static TQoRTDesigner* Global();

    QString IniDizini() const { return FIniDizini; }
    void SetIniDizini(const QString& Value) { FIniDizini = Value; }
    // In design mode hidden controls are listed (the hide-list) instead of being hidden.
    bool DesignMode() const { return FDesignMode; }
    void SetDesignMode(bool Value) { FDesignMode = Value; }
    QString About() const { return QStringLiteral("s1.00"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    // The controls collected in design mode, each once, in the order met.
    QList<QWidget*> HideList() const;
    // A designer window's list of hidden controls, refreshed whenever the hide-list grows ("1 - Edit1").
    void SetHiddenListBox(QListWidget* Value);

    // Deletes and rewrites Form's "_org.rfd" with one record per control among its components. Raises
    // EAssertionFailed "Not assigned IniDizini" for a blank IniDizini, the file errors when it cannot write.
    void SaveOrgLayout(QWidget* Form);
    // Applies Form's "_cust.rfd" when it exists (with the records of its "_org.rfd"). Raises as SaveOrgLayout,
    // EFOpenError when "_org.rfd" cannot be read.
    void LoadCustLayout(QWidget* Form);
    // The folder and the file stem of Form ("<IniDizini>FormDesign/TK_TestF_3").
    QString FileStem(const QWidget* Form);

    // The whole records of Bytes (size div 12); a trailing partial record is ignored.
    static QList<TOrgRecord> ParseOrgRecords(const QByteArray& Bytes);

    void ApplyFormLayout(QWidget* Form) override;

private:
    quint32 identity(QObject* Obj);
    QObject* objectOf(quint32 Id) const;
    void addHidden(QWidget* Control);
    void refreshHiddenList();
    void checkIniDizini() const;

    QString FIniDizini;
    bool FDesignMode = false;
    QList<QPointer<QWidget>> FHideList;
    QPointer<QListWidget> FHiddenList;
    QHash<const QObject*, quint32> FIds;
    QHash<quint32, QPointer<QObject>> FObjects;
    quint32 FNextId = 1;
};
