#include "QoDualListDialog.h"

#include "ComponentOwners.h"
#include "DialogParent.h"
#include "QOFormHeader.h"
#include "QoDualListBoxU.h"
#include "QoGenelU.h"
#include "Buttons.h"

#include <QLabel>

#include <memory>

TQoDualListDialog::TQoDualListDialog(QObject* AOwner) : QObject(AOwner) {}

QString TQoDualListDialog::GetTanim() const
{
    return QStringLiteral("TQoDualListDialog: Zepralon, iki liste arasında öğe taşıma penceresi");
}

void TQoDualListDialog::SetList1(const QStringList& Value)
{
    FList1.Clear();
    FList1.AddStrings(Value);
}

void TQoDualListDialog::SetList2(const QStringList& Value)
{
    FList2.Clear();
    FList2.AddStrings(Value);
}

bool TQoDualListDialog::Execute()
{
    std::unique_ptr<TQoDualListBoxF> Form(ui::CreateForm<TQoDualListBoxF>());
    // Over the running window, so that it takes keys while a modal form is open.
    Form->setParent(qo::dialogParent(), Form->windowFlags());
    Form->QoDualListDialog = this;
    if (TForm* Main = ui::MainForm())
        Form->SetCaption(Main->Caption());
    Form->QOFormHeader1->SetTitle(Title);
    Form->Label1->setText(Label1Caption);
    Form->Label2->setText(Label2Caption);
    Form->OkBtn->setText(Caption_BtnOK);
    Form->CancelBtn->setText(Caption_BtnCnc);
    Form->SetItems(Form->ListBox1, FList1.ToStringList());
    Form->SetItems(Form->ListBox2, FList2.ToStringList());
    if (TQoGenelCmp* G = QoGenel ? QoGenel : QoGenelVarsayilan)
        G->ControlDilYukle(Form.get());
    Form->SetButtons();
    const bool Ok = Form->ShowModal() == mrOk;
    if (Ok) {
        SetList1(TQoDualListBoxF::Items(Form->ListBox1));
        SetList2(TQoDualListBoxF::Items(Form->ListBox2));
    }
    return Ok;
}
