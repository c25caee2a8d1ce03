#pragma once
// A form with the published status that the function library's GetFindForm tests.

#include "Forms.h"

class TFindProbeForm : public TForm {
    Q_OBJECT
    Q_PROPERTY(int FormDurumKodu MEMBER FormDurumKodu)
public:
    using TForm::TForm;
    int FormDurumKodu = 0;
};
