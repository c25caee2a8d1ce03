// Steps the painted progress bar 10,000 times with the position shown in its text (every step changes the
// text, so every step paints) and steps a QProgressBar of the same size as many times with repaint(), in
// the same run, and prints both times and their ratio. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
//
//   bench_progress [steps]

#include "QOProgress.h"

#include <QApplication>
#include <QProgressBar>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

template <class Step>
double progressBenchSeconds(int Steps, Step&& DoStep)
{
    const auto Start = std::chrono::steady_clock::now();
    for (int I = 1; I <= Steps; ++I)
        DoStep(I);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    const int Steps = argc > 1 ? std::atoi(argv[1]) : 10000;

    QWidget Window;
    auto* Bar = new TQOProgress(&Window);
    Bar->setGeometry(10, 10, 400, 22);
    Bar->SetMax(Steps);
    Bar->ShowPosition = true;
    Bar->SetStatement(QStringLiteral("Excel e Aktarılıyor... "));
    auto* Plain = new QProgressBar(&Window);
    Plain->setGeometry(10, 40, 400, 22);
    Plain->setRange(0, Steps);
    Plain->setFormat(QStringLiteral("Excel e Aktarılıyor...  (%v/%m) %p%"));
    Window.resize(420, 80);
    Window.show();
    if (!QTest::qWaitForWindowExposed(&Window))
        return 1;

    const int PaintsBefore = Bar->PaintCount();
    const double Ours = progressBenchSeconds(Steps, [&](int I) { Bar->SetPosition(I); });
    const int Paints = Bar->PaintCount() - PaintsBefore;
    const double Theirs = progressBenchSeconds(Steps, [&](int I) {
        Plain->setValue(I);
        Plain->repaint();
    });
    std::printf("TQOProgress: %d steps, %d paints, %.3f s\n", Steps, Paints, Ours);
    std::printf("QProgressBar: %d steps, %.3f s\n", Steps, Theirs);
    std::printf("ratio: %.2f\n", Theirs > 0 ? Ours / Theirs : 0.0);
    return 0;
}
