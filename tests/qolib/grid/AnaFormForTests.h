#pragma once
// The main form's class of the grid tests, whose name names the grid's layout and chart option files.

#include "Forms.h"

class TAnaF : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
};
