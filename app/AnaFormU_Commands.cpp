// TAnaF: the filter bar, the job commands, the main menu and the version check.
#include "AnaFormU.h"

void TAnaF::FillGroupFilter()
{
}
