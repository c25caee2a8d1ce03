#pragma once
// TF_CCMenuF: the form behind the edits' shared context menu. It holds the menu CustomPopupMenu (the
// edit commands and "Görünüm Ayarı") and the appearance panel PanelFontStyle, in which the user picks a
// background colour and a font for the edit the menu was opened on; a confirmed change is kept in the
// style file (CustomContextMenu.h) under "<owner class>_<edit name>" and shown on the edit at once.
// The colour and font dialogs are Qt's, behind a seam that tests answer. User-interface thread.

#include "Forms.h"
#include "Graphics.h"

#include <QPointer>
#include <functional>
#include <optional>

class QMenu;
class QAction;
class TButton;
class TMemIniFile;
class TsPanel;

namespace qo {
// The colour picker: the colour chosen, or nothing when the user cancelled. The program installs none
// (Qt's colour dialog is shown).
using ColorPickerSeam = std::function<std::optional<TColor>(TColor Current)>;
// The font dialog: the font chosen (name, size, style and colour), or nothing when cancelled. The
// program installs none (Qt's font dialog is shown, with a button that picks the text colour).
using FontPickerSeam = std::function<std::optional<TFontRecord>(const TFontRecord& Current)>;
// Install a seam (an empty one removes it); each returns the previous one.
ColorPickerSeam setColorPickerSeam(ColorPickerSeam Seam);
FontPickerSeam setFontPickerSeam(FontPickerSeam Seam);
// Asks the installed seam, else shows Qt's colour dialog (or font dialog) starting at Current; nothing when
// the user cancelled.
std::optional<TColor> pickColor(TColor Current);
std::optional<TFontRecord> pickFont(const TFontRecord& Current);

// The font colour the styles gave Edit (clWindowText when none did).
TColor editFontColor(const QWidget* Edit);
// Gives Edit's text Color.
void setEditFontColor(QWidget* Edit, TColor Color);
} // namespace qo

class TF_CCMenuF : public TForm {
    Q_OBJECT
public:
    // StyleIni is the shared style file (not owned); it may change between menus (SetStyleIni).
    Q_INVOKABLE explicit TF_CCMenuF(QObject* AOwner = nullptr);
    ~TF_CCMenuF() override;

    void SetStyleIni(TMemIniFile* Value) { StyleIni = Value; }

    // Readies the menu for Edit (a text edit): translates the form again, makes Edit the one the entries
    // act on, takes its section name, font and colour. Returns CustomPopupMenu.
    QMenu* PrepareFor(QWidget* Edit);
    // The edit the menu was last opened on (nullptr once it is gone) and its section.
    QWidget* CustomEdit() const { return FCustomEdit.data(); }
    QString Section() const { return SectionName; }

    // "Görünüm Ayarı": shows PanelFontStyle through the general component's panel dialog; with "Tamam"
    // and a look that differs from the edit's, writes the five keys, saves the file and restyles the edit.
    void GorunumAyari();

    QMenu* CustomPopupMenu = nullptr;
    QAction* ActionGorunumAyari = nullptr;
    TsPanel* PanelFontStyle = nullptr;
    TButton* ColorSelectArkaPlan = nullptr;
    TButton* BtnFont = nullptr;
    TButton* BtnVarsayilan = nullptr;
    TButton* BtnTamam = nullptr;
    TButton* BtnIptal = nullptr;

private:
    void ColorSelectArkaPlanClick();
    void BtnFontClick();
    void BtnVarsayilanClick();
    void showColor();

    QPointer<QWidget> FCustomEdit;
    TMemIniFile* StyleIni = nullptr;
    QString SectionName;
    TColor FColor = clWindow;  // the picker's colour
    TFontRecord FFont;         // the font dialog's font
};
