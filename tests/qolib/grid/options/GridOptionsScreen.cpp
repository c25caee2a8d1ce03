// The option form's tests run on one offscreen screen of 1920 x 1080 (screen.json): the platform option is
// set before the test main starts the application.

#include <QByteArray>

#include <cstdlib>

namespace {

[[maybe_unused]] const bool gridScreenChosen = [] {
    const QByteArray platform = QByteArray("offscreen:configfile=") + QO_TEST_SCREEN_FILE;
    return setenv("QT_QPA_PLATFORM", platform.constData(), 1) == 0;
}();

} // namespace
