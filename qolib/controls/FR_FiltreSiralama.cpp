#include "FR_FiltreSiralama.h"

#include "CheckBox.h"
#include "QoLangComboBox.h"

#include <QGridLayout>
#include <QLabel>

TFR_FiltreSiralama::TFR_FiltreSiralama(QWidget* AOwner) : TFrame(AOwner)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    auto* label = new QLabel(QStringLiteral("Sıralanacak Alanlar"), this);
    label->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(label, 0, 0, 1, 2);
    for (int k = 1; k <= 5; ++k) {
        auto* combo = new TQoLangComboBox(this);
        combo->setObjectName(QStringLiteral("ComboSIRA%1").arg(k));
        combo->SetStyle(csDropDownList);
        combo->setMinimumWidth(220);
        auto* check = new TsCheckBox(this);
        check->setObjectName(QStringLiteral("CheckTERS%1").arg(k));
        check->setText(QStringLiteral("Ters"));
        grid->addWidget(combo, k, 0);
        grid->addWidget(check, k, 1);
    }
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(6, 1);
}
