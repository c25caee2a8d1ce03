#pragma once
// TCustomContextMenu: the edits' shared context menu and their styles. Every text edit on a form that
// the general component shows gets one shared menu (the edit commands and "Görünüm Ayarı", TF_CCMenuF)
// and the background colour and font stored for it in "InputStyle.ini" of the settings folder: one
// section "<owner class>_<edit name>" with COLOR, FONT_COLOR (signed 32-bit TColor), FONT_SIZE,
// FONT_NAME and FONT_STYLE (bold 1, italic 2, underline 4, strike-out 8); section STYLE_STATE, key
// ENABLED 0 switches menu and styles off. The shared state is one per program. User-interface thread.

#include <QString>

class QObject;
class QWidget;
class TF_CCMenuF;


class TCustomContextMenu {
public:
    TCustomContextMenu() = delete;

    // Without a general component (QoGenelVarsayilan) does nothing and returns false. Otherwise creates the
    // shared form once and (re)loads the style file from the component's settings folder; true when this
    // call created the form.
    static bool Initalize();
    // Frees the shared form and the style file object; the edits it equipped get the program's menu back.
    static void Finalize();

    // Initialises on first use and reloads the style file when the settings folder of QoGenelVarsayilan
    // changed (another login user). With styling on, every text edit that AComponent owns directly (an
    // edit inside a frame belongs to the frame) and that has no PopupMenu of its own gets the shared menu
    // and its stored style. Nothing without a general component.
    static void AddComponentContextMenu(QObject* AComponent);
    // With styling on and the edit's section present, sets its colour, font colour, size, name and style
    // from the section, each defaulting to the edit's current one. (Qt's edits have no auto-size.)
    static void LoadCompStyle(QWidget* ACustomEdit);
    // "<class name of the edit's owner>_<edit name>".
    static QString SectionNameOf(const QWidget* ACustomEdit);

    // The shared form (nullptr before Initalize and after Finalize).
    static TF_CCMenuF* SharedForm();
    // Whether control styling is on (the style file's switch; on when the file says nothing).
    static bool StylingEnabled();
};
