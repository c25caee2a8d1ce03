// qofendralu: the cloud helper. Its only argument is the parameter file's path.

#include "Fendralu.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return helpers::runHelper(app.arguments().mid(1), [](const helpers::ProtocolValues& parameters, const QString& parameterFile) {
        return fendralu::runCommand(parameters, parameterFile);
    });
}
