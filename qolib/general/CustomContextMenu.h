#pragma once
// TCustomContextMenu: a stand-in of the edit context menu of the UI controls, as far as the general
// component uses it: the shared context-menu form and the control-style file "InputStyle.ini" of the
// settings folder (section STYLE_STATE, key ENABLED; 0 switches the styling off). The menu of the UI
// controls replaces it, with its items and styles. User-interface thread.

class QMenu;
class QObject;
class TMemIniFile;

class TCustomContextMenu {
public:
    TCustomContextMenu() = delete;

    // Without a general component (QoGenelVarsayilan) does nothing and returns false. Otherwise creates the
    // shared form once and (re)loads the style file; true when this call created the form.
    static bool Initalize();
    // Frees the shared form and the style file object.
    static void Finalize();

    // Gives every text edit that AComponent owns directly the shared edit menu and its stored style.
    static void AddComponentContextMenu(QObject* AComponent);

    // The shared form (nullptr before Initalize and after Finalize).
    static QMenu* SharedForm();
    // Whether control styling is on (the style file's switch; on when the file says nothing).
    static bool StylingEnabled();
};
