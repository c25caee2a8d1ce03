// Work that waits on a peer runs beside the user-interface thread (ui::RunInBackground), which serves its
// events meanwhile; the window that waits takes no input and stays open.

#include "BackgroundWork.h"
#include "Exceptions.h"
#include "Forms.h"

#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Waits on a worker thread, up to 10 s, until Flag is set; true when it was.
bool waitOnWorker(const std::atomic<bool>& Flag)
{
    for (int i = 0; i < 1000 && !Flag; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Flag;
}

} // namespace

TEST(BackgroundWork, TheCallerServesItsEventsWhileTheWorkWaitsAndItsWindowTakesNoInput)
{
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new QLineEdit(&form);
    layout->addWidget(edit);
    form.show();
    edit->setFocus();
    ASSERT_TRUE(form.isEnabled());

    // The work goes on only once a timer of the calling thread has fired: it cannot end unless that thread
    // serves its events while it waits.
    std::atomic<bool> timerFired{false};
    bool enabledMeanwhile = true, closedMeanwhile = true;
    QTimer::singleShot(0, &form, [&] {
        enabledMeanwhile = form.isEnabled();
        form.close();
        closedMeanwhile = !form.isVisible();
        timerFired = true;
    });
    bool served = false;
    ui::RunInBackground(edit, [&] { served = waitOnWorker(timerFired); });
    EXPECT_TRUE(served);
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_FALSE(closedMeanwhile);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(form.focusWidget(), edit);

    // The work's error is the caller's.
    EXPECT_THROW(ui::RunInBackground(nullptr, [] { throw EInOutError(QStringLiteral("Sunucu yanıt vermedi.")); }),
                 EInOutError);
    EXPECT_TRUE(form.isEnabled());
}
