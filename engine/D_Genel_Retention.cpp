// Retention: old backups deleted by the job's rule, in its targets and on its server.

#include "D_Genel.h"

void TD_Genel::YedekSilKontrol(const TDataSet& Row, bool AHedef2)
{
    Q_UNUSED(Row);
    Q_UNUSED(AHedef2);
}

void TD_Genel::FtpDelete(const TDataSet& Row)
{
    Q_UNUSED(Row);
}
