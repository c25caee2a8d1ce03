// Pasting and the edit context menu: every paste through the one step, the Turkish menu on every kind of
// text edit, copying in password mode, an edit's own menu, and edit masks.

#include "ComboBox.h"
#include "EditContextMenu.h"
#include "Edits.h"
#include "Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const QStringList kTurkishMenu = {"Geri Al", "-", "Kes", "Kopyala", "Yapıştır", "Sil", "-", "Tümünü Seç"};

// An edit whose paste step counts and records what reaches it.
class TCountingEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
    QStringList pasted;
    void PasteText(const QString& Text) override
    {
        pasted << Text;
        TCustomEdit::PasteText(Text.toUpper());
    }
};

// Asks Widget for its context menu and returns the popup that opened (nullptr when none did).
QMenu* openContextMenu(QWidget* Widget)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3), Widget->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(Widget, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QStringList entries(const QMenu* Menu)
{
    QStringList list;
    for (const QAction* a : Menu->actions())
        list << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return list;
}

QAction* entry(const QMenu* Menu, const QString& Text)
{
    for (QAction* a : Menu->actions())
        if (a->text() == Text)
            return a;
    return nullptr;
}

// Closes the open popup menus.
void closeMenus()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QCoreApplication::processEvents();
}

struct ShownForm {
    TForm form;
    ShownForm() { new QVBoxLayout(&form); }
    template <class T>
    T* add(T* Widget)
    {
        form.layout()->addWidget(Widget);
        return Widget;
    }
    void show()
    {
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
};

} // namespace

TEST(Paste, EveryWayOfPastingReachesThePasteStepOnce)
{
    ShownForm f;
    auto* edit = f.add(new TCountingEdit(&f.form));
    f.show();
    edit->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("ab"));

    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->pasted, QStringList({"ab"}));
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->pasted.size(), 2);

    QMenu* menu = openContextMenu(edit);
    ASSERT_NE(menu, nullptr);
    entry(menu, QStringLiteral("Yapıştır"))->trigger();
    closeMenus();
    EXPECT_EQ(edit->pasted.size(), 3);

    auto* data = new QMimeData;
    data->setText(QStringLiteral("cd"));
    const QPoint at(2, 2);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
    EXPECT_TRUE(drop.isAccepted());
    delete data;
    EXPECT_EQ(edit->pasted, QStringList({"ab", "ab", "ab", "cd"}));
    EXPECT_EQ(edit->Text().size(), 8); // what the step made of each paste, nothing more
    EXPECT_EQ(edit->Text().toUpper(), edit->Text());

    edit->SetReadOnly(true);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text().size(), 8); // the step takes nothing into a read-only edit
}

TEST(EditMenu, EveryKindOfTextEditShowsTheTurkishEntries)
{
    ShownForm f;
    auto* edit = f.add(new TCustomEdit(&f.form));
    auto* plain = f.add(new QLineEdit(&f.form));
    auto* combo = f.add(new TsComboBox(&f.form));
    auto* memo = f.add(new TCustomMemo(&f.form));
    auto* plainText = f.add(new QPlainTextEdit(&f.form));
    auto* spin = f.add(new QSpinBox(&f.form));
    f.show();
    const QList<std::pair<const char*, QWidget*>> targets = {
        {"TCustomEdit", edit},
        {"QLineEdit", plain},
        {"editable combo", combo->lineEdit()},
        {"TCustomMemo", memo->viewport()},
        {"QPlainTextEdit", plainText->viewport()},
        {"spin box", spin->findChild<QLineEdit*>()},
    };
    for (const auto& [name, widget] : targets) {
        SCOPED_TRACE(name);
        ASSERT_NE(widget, nullptr);
        QMenu* menu = openContextMenu(widget);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(entries(menu), kTurkishMenu);
        closeMenus();
    }
}

TEST(EditMenu, EntriesFollowTheEditsStateAndCopyRefusesInPasswordMode)
{
    ShownForm f;
    auto* edit = f.add(new TCustomEdit(&f.form));
    f.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("önce"));

    // Empty: only "Yapıştır" (the clipboard holds text).
    QMenu* menu = openContextMenu(edit);
    ASSERT_NE(menu, nullptr);
    QStringList enabled;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator() && a->isEnabled())
            enabled << a->text();
    EXPECT_EQ(enabled, QStringList({"Yapıştır"}));
    closeMenus();

    edit->SetText(QStringLiteral("gizli"));
    edit->selectAll();
    menu = openContextMenu(edit);
    entry(menu, QStringLiteral("Kopyala"))->trigger();
    closeMenus();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("gizli"));

    QGuiApplication::clipboard()->setText(QStringLiteral("önce"));
    edit->SetPasswordChar(u'*');
    edit->selectAll();
    menu = openContextMenu(edit);
    EXPECT_FALSE(entry(menu, QStringLiteral("Kopyala"))->isEnabled());
    EXPECT_FALSE(entry(menu, QStringLiteral("Kes"))->isEnabled());
    entry(menu, QStringLiteral("Kopyala"))->trigger(); // even when run anyway
    entry(menu, QStringLiteral("Kes"))->trigger();
    closeMenus();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("önce"));

    edit->SetPasswordChar(QChar());
    edit->selectAll();
    menu = openContextMenu(edit);
    entry(menu, QStringLiteral("Sil"))->trigger();
    closeMenus();
    EXPECT_EQ(edit->Text(), QString());
}

TEST(EditMenu, AnEditsOwnMenuWinsOverTheProvidersAndTheProgramsMenu)
{
    ShownForm f;
    auto* own = f.add(new TCustomEdit(&f.form));
    auto* equipped = f.add(new QLineEdit(&f.form));
    auto* other = f.add(new QLineEdit(&f.form));
    f.show();
    QMenu ownMenu;
    ownMenu.addAction(QStringLiteral("Benim"));
    own->SetPopupMenu(&ownMenu);
    QMenu providerMenu;
    providerMenu.addAction(QStringLiteral("Görünüm Ayarı"));
    const ui::TEditMenuProvider previous = ui::SetEditMenuProvider([&](QWidget* e) -> QMenu* {
        return e == equipped || e == own ? &providerMenu : nullptr;
    });

    EXPECT_EQ(openContextMenu(own), &ownMenu);
    closeMenus();
    EXPECT_EQ(openContextMenu(equipped), &providerMenu);
    closeMenus();
    QMenu* menu = openContextMenu(other);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries(menu), kTurkishMenu);
    closeMenus();
    ui::SetEditMenuProvider(previous);
}

TEST(EditMasks, TheLibrarysNotationShowsBlanksAndReadsThemAsBlanks)
{
    ShownForm f;
    auto* edit = f.add(new TCustomEdit(&f.form));
    f.show();
    edit->SetEditMask(QStringLiteral("!99:99;1;_"));
    EXPECT_EQ(edit->inputMask(), QStringLiteral("00:00;_"));
    EXPECT_EQ(edit->displayText(), QStringLiteral("__:__"));
    EXPECT_EQ(edit->Text(), QStringLiteral("  :  "));

    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_7);
    edit->setCursorPosition(3);
    QTest::keyClick(edit, Qt::Key_3);
    EXPECT_EQ(edit->displayText(), QStringLiteral("7_:3_"));
    EXPECT_EQ(edit->Text(), QStringLiteral("7 :3 "));

    // Literals left out of the text, an escaped literal, case folding.
    const struct {
        const char* mask;
        const char* qtMask;
    } masks[] = {
        {"!99:99;0;_", "00:00;_"},
        {"000/00;1; ", "999.99; "}, // the date separator of the (Turkish) format settings
        {">LL\\-0;1;_", ">AA-9;_"},
        {"", ""},
    };
    for (const auto& m : masks)
        EXPECT_EQ(ParseEditMask(QString::fromUtf8(m.mask)).QtMask, QString::fromUtf8(m.qtMask)) << m.mask;
    edit->SetEditMask(QStringLiteral("!99:99;0;_"));
    edit->SetText(QStringLiteral("1234"));
    EXPECT_EQ(edit->displayText(), QStringLiteral("12:34"));
    EXPECT_EQ(edit->Text(), QStringLiteral("1234"));
}
