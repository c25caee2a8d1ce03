// The main form's side of the job editor.
#include "AnaFormU.h"

#include "IBCustomDataSet.h"
#include "K_YedeklemeU.h"

void TAnaF::RefreshJobEditor()
{
    auto* editor = qobject_cast<TK_YedeklemeF*>(K_YedeklemeF.data());
    if (!editor)
        return;
    try {
        const TDataSetState state = editor->Yedek_Ds->State();
        if (state != dsEdit && state != dsInsert)
            editor->Yedek_Ds->Refresh();
    } catch (...) {
        // The editor keeps showing the job as it was read.
    }
}
