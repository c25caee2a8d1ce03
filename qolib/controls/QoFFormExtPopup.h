#pragma once
// Unit QoFFormExtPopup: TQoFFormExtPopup keeps named sets of filter criteria of filter forms in the ini file
// KriterDosyaAdi (one section per set: the form's class name, its FormPrefix, "|" and the set's name; the key
// "DefaultChecked" 1 marks a set loaded when the form's filter settings load). Its PopupMenu is the drop-down
// menu of the forms' filter-options button: rebuilt each time it is about to show, for the form of the
// control it drops from (the menu's PopupComponent), it offers saving the form's criteria under a new name
// and, per saved set of that form, loading, overwriting, the opening flag and deleting. The general component
// reads the menu by the property name "PopupMenu". User-interface thread.

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TPopupMenu;
class TQoGenelCmp;

class TQoFFormExtPopup : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("Menus.h")
    Q_MOC_INCLUDE("QoGenelU.h")
    Q_PROPERTY(TQoGenelCmp* QoGenel READ QoGenel WRITE SetQoGenel)
    Q_PROPERTY(QString KriterAdi READ KriterAdi WRITE SetKriterAdi)
    Q_PROPERTY(TPopupMenu* PopupMenu READ PopupMenu)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    // Makes the pop-up menu (owned by this component).
    Q_INVOKABLE explicit TQoFFormExtPopup(QObject* AOwner = nullptr);
    ~TQoFFormExtPopup() override;

    // The general component that gives the settings folder and loads criteria; QoGenelVarsayilan when
    // none is set (or the one set is gone).
    TQoGenelCmp* QoGenel() const;
    void SetQoGenel(TQoGenelCmp* Value) { FQoGenel = Value; }
    // The name the creator gives; part of the file name.
    QString KriterAdi() const { return FKriterAdi; }
    void SetKriterAdi(const QString& Value) { FKriterAdi = Value; }
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    QString About() const { return QStringLiteral("s1.00"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    // IniDizini + "FFormKriter_" + KriterAdi + ".ini"; empty without a general component.
    Q_INVOKABLE QString KriterDosyaAdi() const;
    // Loads, in file order, every set of Form (its section name holds class name + FormPrefix + "|") whose
    // "DefaultChecked" is 1. Nothing for a missing file or a null Form. Errors of loading reach the caller.
    Q_INVOKABLE void VarsayilanKriterYukle(QWidget* Form);
    // The sections of KriterDosyaAdi that belong to Form, in file order.
    QStringList FormSections(QWidget* Form) const;

private:
    void rebuildMenu();

    QPointer<TQoGenelCmp> FQoGenel;
    QString FKriterAdi;
    TPopupMenu* FPopupMenu = nullptr;
};
