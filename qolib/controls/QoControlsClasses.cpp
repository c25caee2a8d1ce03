#include "QoControlsClasses.h"

#include "ClassRegistry.h"
#include "FR_FiltreSiralama.h"
#include "QOAbout.h"
#include "QoAdminUserStoreListU.h"
#include "QOAlphaControl.h"
#include "QORTDesigner.h"
#include "QoCheckListBox.h"
#include "QoChromeTabs.h"
#include "QoDBComboBox.h"
#include "QoDBEdit.h"
#include "QoEdit.h"
#include "QoFFormExtPopup.h"
#include "QoFiltreEdit.h"
#include "QoFormBaseU.h"
#include "QoJvTabMenu.h"
#include "QoLangComboBox.h"
#include "QoPopupU.h"
#include "QoQuickHelpBtnU.h"
#include "QoQuickHelpFormU.h"

void RegisterQoControlsClasses()
{
    RegisterClasses({
        &TQoFormBaseF::staticMetaObject,
        &TQoChromeTabs::staticMetaObject,
        &TQoJvTabMenu::staticMetaObject,
        &TQoRTDesigner::staticMetaObject,
        &TQOAbout::staticMetaObject,
        &TsBitBtnQO::staticMetaObject,
        &TQoCheckListBox::staticMetaObject,
        &TQoDBComboBox::staticMetaObject,
        &TQoEditButton::staticMetaObject,
        &TQoDBCustomEdit::staticMetaObject,
        &TQoDBBtnEdit::staticMetaObject,
        &TQoDBTimeEdit::staticMetaObject,
        &TQoBtnEdit::staticMetaObject,
        &TQoTimeEdit::staticMetaObject,
        &TQoFiltreEdit::staticMetaObject,
        &TQoFiltreComboBox::staticMetaObject,
        &TQoFiltreLangCombo::staticMetaObject,
        &TQoFiltreDateEdit::staticMetaObject,
        &TQoFiltreCalcEdit::staticMetaObject,
        &TQoFiltreTimeEdit::staticMetaObject,
        &TQoFiltreCustom::staticMetaObject,
        &TFR_FiltreSiralama::staticMetaObject,
        &TQoFFormExtPopup::staticMetaObject,
        &TQoLangComboBox::staticMetaObject,
        &TQoPopup::staticMetaObject,
        &TQoQuickHelpBtn::staticMetaObject,
        &TQoQuickHelpFormF::staticMetaObject,
        &TK_AdminUserStoreListF::staticMetaObject,
    });
}
