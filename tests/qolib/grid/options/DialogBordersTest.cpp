// The grid's dialogs whose Parts give them a fixed border keep the size of their contents: the find, tab-order,
// customise and selected-output dialogs, as the grid opens them.

#include "GridOptionsFixture.h"

#include "DBGCustomize.h"
#include "QODG_FindDialogU.h"
#include "QODG_TabOrderU.h"
#include "Qo_SecCiktiU.h"

#include "ModalFormWatch.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>

using grid_options::GridForm;
using testing_support::ModalFormWatch;

namespace {

// Window cannot be resized and shows its contents at their size.
void expectFixed(QWidget* Window, const char* What)
{
    SCOPED_TRACE(What);
    ASSERT_TRUE(Window);
    EXPECT_EQ(Window->minimumSize(), Window->maximumSize());
    EXPECT_EQ(Window->size(), Window->minimumSize());
    // A resize the user asks for changes nothing.
    const QSize before = Window->size();
    Window->resize(before * 2);
    EXPECT_EQ(Window->size(), before);
}

// Runs Open, which shows a modal window, and Check on it, then closes it.
void onModal(const std::function<void()>& Open, const std::function<void(QWidget*)>& Check)
{
    ModalFormWatch watch([&](QWidget* Form) {
        Check(Form);
        Form->close();
    });
    Open();
    EXPECT_TRUE(watch.answered());
}

} // namespace

TEST(GridDialogBorders, TheFindTabOrderCustomiseAndSelectedOutputDialogsCannotBeResized)
{
    GridForm f;
    f.grid->ExecuteFindDialog();
    TQODG_FindDialogF* find = TQODG_FindDialogF::Instance();
    ASSERT_TRUE(find && find->isVisible());
    expectFixed(find, "find");
    find->close();

    onModal([&] { f.grid->ExecuteTabOrderDialog(); }, [](QWidget* Form) { expectFixed(Form, "tab order"); });
    onModal([&] { f.grid->Customize(); }, [](QWidget* Form) { expectFixed(Form, "customise"); });
    onModal([&] { f.grid->SeciliCikti(); }, [](QWidget* Form) { expectFixed(Form, "selected output"); });
}
