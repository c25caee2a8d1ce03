#include "QoGridClasses.h"

#include "ClassRegistry.h"
#include "QODG_FindDialogU.h"
#include "QORXDBGrid.h"

void RegisterQoGridClasses()
{
    RegisterClasses({&TQORXDBGrid::staticMetaObject, &TQODG_FindDialogF::staticMetaObject});
}
