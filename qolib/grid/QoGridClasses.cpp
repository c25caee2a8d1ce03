#include "QoGridClasses.h"

#include "ClassRegistry.h"
#include "DBGCustomize.h"
#include "DizaynAnaU.h"
#include "K_QoRXDBGridTamEkranU.h"
#include "K_QoRxDBGridGenelU.h"
#include "QODG_FindDialogU.h"
#include "QODG_TabOrderU.h"
#include "Qo_SecCiktiU.h"
#include "QORXDBGrid.h"

void RegisterQoGridClasses()
{
    RegisterClasses({&TQORXDBGrid::staticMetaObject, &TQODG_FindDialogF::staticMetaObject,
                     &TQoRxDBGridPopup::staticMetaObject, &TK_QoRxDBGridGenelF::staticMetaObject,
                     &TQODG_TabOrderF::staticMetaObject, &TCustomizeForm::staticMetaObject,
                     &TK_QoRXDBGridTamEkranF::staticMetaObject, &TQo_SecCiktiF::staticMetaObject});
    RegisterDizaynAnaFunctions();
}
