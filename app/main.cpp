// The backup program.

#include "ProgramMain.h"

int main(int argc, char** argv)
{
    return app::RunProgram(argc, argv);
}
