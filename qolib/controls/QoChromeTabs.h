#pragma once
// TQoChromeTabs: a tab strip for the open forms of an MDI main form (top-level forms work too). Each tab
// holds its object (normally a form) weakly. Choosing a tab brings its form forward (ui::ActivateForm)
// unless NotTabActiveChange is set; the close button and the middle button alone (no key held) ask the
// form to close (ui::PostClose): the tab goes only when the form's close goes through (its nested
// TFormEventControl), never on the press itself. Loaded sets the strip up (unless the program's path
// holds "dravinsel") and takes over the application's OnShortCut to run the shortcuts of MainMenu, a menu
// that is not the main form's own; the destructor gives the previous handler back. User-interface thread.

#include "Menus.h"

#include <QPointer>
#include <QTabBar>

#include <functional>

class TForm;
class TQOFormHeader;

class TQoChromeTabs : public QTabBar {
    Q_OBJECT
    Q_PROPERTY(TMainMenu* MainMenu READ MainMenu WRITE SetMainMenu)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    Q_INVOKABLE explicit TQoChromeTabs(QWidget* AOwner = nullptr);
    ~TQoChromeTabs() override;

    // Keeps a form's tab in step with the form: made by AddForm and owned by the form.
    class TFormEventControl;

    // The menu whose shortcuts the strip runs (held weakly).
    TMainMenu* MainMenu() const { return FMainMenu.data(); }
    void SetMainMenu(TMainMenu* Value) { FMainMenu = Value; }
    QString About() const { return QStringLiteral("s1.00"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    // While set, choosing a tab brings no form forward.
    bool NotTabActiveChange = false;

    // Sets the strip up (see above); a strip made by code gets it only when its maker calls it.
    Q_INVOKABLE void Loaded();
    // Gives AForm a tab (titled after its header "QoFormHeader1", else its caption) and makes it the
    // active tab, which brings the form forward; nothing when a tab holds AForm already.
    Q_INVOKABLE void AddForm(TForm* AForm);
    // Adds a tab titled ACapiton holding AObject; its index. The tab goes when AObject is freed.
    int AddObject(const QString& ACapiton, QObject* AObject);
    // The index of the first tab holding AObject; -1 when none does.
    int FindTab(const QObject* AObject) const;
    // The object tab Index holds; nullptr when gone or out of range.
    QObject* TabObject(int Index) const;
    // Retitles AObject's tab; false when it has none.
    bool ReplaceTitle(const QString& ACapiton, const QObject* AObject);
    // Makes AObject's tab the active one; false when it has none.
    bool ActiveTabObj(const QObject* AObject);
    // The application's shortcut handler while Loaded's hook holds: the previous handler first, then (with
    // MainMenu set, no modal window open and MainMenu not the main form's menu) the first enabled, visible
    // item holding the key, depth first in menu order, runs its OnClick and takes the key.
    void OnShortCut(int Key, Qt::KeyboardModifiers Shift, bool& Handled);

protected:
    QSize tabSizeHint(int Index) const override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    // A tab's data: its object, and the address it had (to find the tab once the object is going).
    struct TabEntry {
        QPointer<QObject> object;
        const QObject* key = nullptr;
    };

    void activeTabChanged(int Index);
    void closeRequested(int Index);

    QPointer<TMainMenu> FMainMenu;
    std::function<void(int, Qt::KeyboardModifiers, bool&)> FOldShortCut;
    bool FOnLoaded = false;
    int FMinTabWidth = 0;
};

class TQoChromeTabs::TFormEventControl : public QObject {
    Q_OBJECT
public:
    // Takes over AForm's OnActivate, OnShow and OnClose (calling the previous ones first) and its header's
    // OnTitleChange, adds the form's tab and activates it.
    TFormEventControl(TForm* AForm, TQoChromeTabs* AStrip);

private:
    QString title() const;

    TForm* FForm;
    QPointer<TQoChromeTabs> FQoChromeTabs;
    QPointer<TQOFormHeader> FQoFormHeader;
};
