// How handlers run: through ui::Connect a refusal (the silent abort) ends in the handler's guard and any other
// error reaches the application's handler once, nothing passing through Qt's signal code.

#include "Application.h"
#include "Buttons.h"
#include "Exceptions.h"
#include "Forms.h"
#include "ReportedErrors.h"

#include <QAction>
#include <QScopeGuard>

#include <gtest/gtest.h>

using testing_support::ReportedErrors;

TEST(Handlers, ARefusalEndsInTheHandlersGuardAndOtherErrorsReachTheApplicationOnce)
{
    ReportedErrors reported;
    TButton button;
    QAction action;
    std::function<void()> failure;
    int runs = 0;
    ui::Connect(&button, &QPushButton::clicked, &button, [&] {
        ++runs;
        failure();
    });
    ui::Connect(&action, &QAction::triggered, &action, [&](bool Checked) {
        EXPECT_FALSE(Checked);
        ++runs;
        failure();
    });
    const struct {
        const char* what;
        std::function<void()> raise;
        QStringList reported;
    } cases[] = {
        {"a refusal", [] { Abort(); }, {}},
        {"an error", [] { throw Exception(QStringLiteral("Kayıt kilitli.")); }, {QStringLiteral("Kayıt kilitli.")}},
        {"none", [] {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        failure = c.raise;
        for (const std::function<void()>& fire : {std::function<void()>([&] { button.click(); }),
                                                  std::function<void()>([&] { action.trigger(); })}) {
            runs = 0;
            reported.texts.clear();
            EXPECT_NO_THROW(fire());
            EXPECT_EQ(runs, 1);
            EXPECT_EQ(reported.texts, c.reported);
        }
    }

    // A probe stands for a handler that raises, before the handler.
    failure = [] {};
    ui::SetSlotProbe([] { throw Exception(QStringLiteral("Deneme")); });
    const auto noProbe = qScopeGuard([] { ui::SetSlotProbe(nullptr); });
    runs = 0;
    reported.texts.clear();
    EXPECT_NO_THROW(button.click());
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(reported.texts, QStringList{QStringLiteral("Deneme")});
}
