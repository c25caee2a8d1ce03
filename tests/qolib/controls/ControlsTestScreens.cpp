// The controls' tests run on two offscreen monitors (screens.json): the platform option is set before the
// test main starts the application.

#include <QByteArray>

#include <cstdlib>

namespace {

[[maybe_unused]] const bool screensChosen = [] {
    const QByteArray platform = QByteArray("offscreen:configfile=") + QO_TEST_SCREEN_FILE;
    return setenv("QT_QPA_PLATFORM", platform.constData(), 1) == 0;
}();

} // namespace
