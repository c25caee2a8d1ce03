#include "QoGenelClasses.h"

#include "ClassRegistry.h"
#include "F_CCMenuU.h"
#include "QOFormHeader.h"
#include "QOSurumKontrol.h"
#include "SurumKontrolU7.h"

void RegisterQoGenelClasses()
{
    RegisterClasses({&TQOFormHeader::staticMetaObject, &TF_CCMenuF::staticMetaObject,
                     &TQOSurumKontrol::staticMetaObject, &TSurumKontrolF::staticMetaObject});
}
