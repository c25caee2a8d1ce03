// Error notifications of automatic runs: messenger command files, SMS and mail, at most one per period.

#include "D_Genel.h"

void TD_Genel::HataBildirimGonder(const QString& Mesaj)
{
    Q_UNUSED(Mesaj);
}
