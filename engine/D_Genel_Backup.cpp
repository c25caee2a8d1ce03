// The job run frame: the routine of each backup kind, targets, free space, history and the queue insert.

#include "D_Genel.h"

void TD_Genel::Yedekle(const TDataSet& Dataset)
{
    Q_UNUSED(Dataset);
}
