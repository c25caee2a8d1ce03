#include "CustomMessageDialog.h"

#include "DialogParent.h"
#include "QoMessageBox.h"

#include <QPushButton>

TMessageForm::TMessageForm(QWidget* AOwner) : QMessageBox(AOwner)
{
    setObjectName(QStringLiteral("MessageForm"));
}

int TMessageForm::ModalResult() const
{
    for (const auto& [button, result] : FButtons)
        if (clickedButton() == button)
            return result;
    return 0;
}

QPushButton* TMessageForm::ButtonOf(int Result) const
{
    for (const auto& [button, result] : FButtons)
        if (result == Result)
            return button;
    return nullptr;
}

std::unique_ptr<TMessageForm> CreateCustomMessageDialog(TMsgDlgType DlgType, const QString& Caption, const QString& Msg,
                                                        int DefaultResult, const QList<int>& ButtonResults,
                                                        const QStringList& ButtonCaptions)
{
    auto form = std::make_unique<TMessageForm>(qo::dialogParent());
    form->setWindowTitle(Caption);
    form->setText(Msg);
    switch (DlgType) {
    case mtWarning: form->setIcon(QMessageBox::Warning); break;
    case mtError: form->setIcon(QMessageBox::Critical); break;
    case mtInformation: form->setIcon(QMessageBox::Information); break;
    case mtConfirmation: form->setIcon(QMessageBox::Question); break;
    case mtCustom: form->setIcon(QMessageBox::NoIcon); break;
    }
    for (int i = 0; i < ButtonCaptions.size(); ++i) {
        QPushButton* button = form->addButton(ButtonCaptions.at(i), QMessageBox::ActionRole);
        button->setAutoDefault(false);
        form->FButtons.append({button, ButtonResults.value(i, 0)});
    }
    if (QPushButton* button = form->ButtonOf(DefaultResult)) {
        form->setDefaultButton(button);
        button->setFocus();
    }
    if (QPushButton* cancel = form->ButtonOf(qo::IDCANCEL))
        form->setEscapeButton(cancel);
    else
        qo::ignoreEscapeKey(*form);
    return form;
}
