// Paints the smart tab strip with 40 tabs in scroll mode 1,000 times and a QTabBar with 40 tabs as many times
// with repaint(), both 1000 x 28 on one shown window, in the same run, and prints both times and their
// ratio (the target is at most 3). Runs offscreen unless QT_QPA_PLATFORM says otherwise.
//
//   bench_smart_tabs [paints]

#include "QoSmartTabs.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

template <class Paint>
double smartTabsBenchSeconds(int Paints, Paint&& DoPaint)
{
    const auto Start = std::chrono::steady_clock::now();
    for (int I = 0; I < Paints; ++I)
        DoPaint();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    const int Paints = argc > 1 ? std::atoi(argv[1]) : 1000;

    QWidget Window;
    auto* Strip = new TQoSmartTabs(&Window);
    Strip->setGeometry(0, 0, 1000, 28);
    auto* Plain = new QTabBar(&Window);
    Plain->setGeometry(0, 40, 1000, 28);
    Plain->setUsesScrollButtons(true);
    Plain->setTabsClosable(true);
    for (int I = 0; I < 40; ++I) {
        const QString Caption = QStringLiteral("Yedekleme Görevi %1").arg(I + 1);
        Strip->AddTab(Caption);
        Plain->addTab(Caption);
    }
    Strip->SetActiveTab(20);
    Plain->setCurrentIndex(20);
    Window.resize(1000, 80);
    Window.show();
    if (!QTest::qWaitForWindowExposed(&Window))
        return 1;

    const double Ours = smartTabsBenchSeconds(Paints, [&] { Strip->repaint(); });
    const double Theirs = smartTabsBenchSeconds(Paints, [&] { Plain->repaint(); });
    std::printf("TQoSmartTabs: %d paints, %.3f s\n", Paints, Ours);
    std::printf("QTabBar: %d paints, %.3f s\n", Paints, Theirs);
    std::printf("ratio: %.2f (target at most 3)\n", Theirs > 0 ? Ours / Theirs : 0.0);
    return 0;
}
