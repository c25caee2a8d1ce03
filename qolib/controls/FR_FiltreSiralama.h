#pragma once
// TFR_FiltreSiralama: the sort frame of list forms. It holds the label "Sıralanacak Alanlar" ("Label1"), then
// for k = 1 .. 5 the field combo "ComboSIRA<k>" (TQoLangComboBox, a choice list) and the check box
// "CheckTERS<k>" captioned "Ters" (descending), in that order, one pair per row. It has no code of its own:
// the general component fills, saves and reads it by these names. User-interface thread.

#include "Forms.h"

class TFR_FiltreSiralama : public TFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFR_FiltreSiralama(QWidget* AOwner = nullptr);
};
