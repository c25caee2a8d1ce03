// TAnaF: the disk report strip and the layout after a resize.
#include "AnaFormU.h"

#include "D_Genel.h"
#include "DiskReportPanel.h"
#include "ExtCtrls.h"
#include "Genel.h"
#include "MemoryDataSet.h"

#include <QResizeEvent>

void TAnaF::WmDiskStatusChanged(TMessage& Message)
{
    Q_UNUSED(Message);
    TJvMemoryData* table = D_Genel->DiskStatus_Ds;
    if (!table->Active())
        table->Open();
    table->EmptyTable();
    D_Genel->LoadDiskStatus();
    if (DiskPanel)
        DiskPanel->UpdatePanel(*table);
}

void TAnaF::resizeEvent(QResizeEvent* Event)
{
    TForm::resizeEvent(Event);
    FormResize(this);
}

void TAnaF::FormResize(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (!ResizeTimer)
        return; // resized before FormCreate: the first layout comes with the first disk status
    ResizeTimer->SetEnabled(false);
    ResizeTimer->SetEnabled(true);
}

void TAnaF::ResizeTimerTimer(QObject* Sender)
{
    Q_UNUSED(Sender);
    ResizeTimer->SetEnabled(false);
    PostMessage(Handle(), WM_DISKSTATUSCHANGED);
}
