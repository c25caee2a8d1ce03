// qomirtosel: the split-zip helper. Its only argument is the parameter file's path.

#include "Mirtosel.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return helpers::runHelper(app.arguments().mid(1), mirtosel::runCommand);
}
