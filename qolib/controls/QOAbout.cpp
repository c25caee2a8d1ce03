#include "QOAbout.h"

#include "AboutU.h"
#include "QoGenelU.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <memory>

TQOAbout::TQOAbout(QObject* AOwner) : QObject(AOwner) {}

TQOAbout::~TQOAbout() = default;

QString TQOAbout::GetTanim() const
{
    return QStringLiteral("TQOAbout: programın hakkında penceresini gösterir");
}

void TQOAbout::SetTeam(const QStringList& Value)
{
    FTeam.Clear();
    FTeam.AddStrings(Value);
}

void TQOAbout::Execute()
{
    std::unique_ptr<TAboutF> form(ui::CreateForm<TAboutF>());
    form->QOAbout1 = this;
    form->LabelTitle->setText(ProgramName);
    form->LabelVersion->setText(ProgramVersion);
    if (!UyariMetni.isEmpty())
        form->PanelUyari->setText(UyariMetni);
    form->SetCaption(Caption);
    for (int i = 0; i < FTeam.Count(); ++i)
        form->MemoTeam->appendPlainText(FTeam[i]);
    if (TQoGenelCmp* g = QoGenel ? QoGenel : QoGenelVarsayilan)
        g->ControlDilYukle(form.get());
    form->ShowModal();
}
