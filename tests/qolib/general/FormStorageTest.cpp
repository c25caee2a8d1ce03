// The form storage FormGoster ties to a form's layout file: placement and stored properties kept across
// openings.

#include "FormStorageTestForms.h"
#include "GeneralTestSupport.h"

#include "CustomContextMenu.h"
#include "IniFiles.h"
#include "QoGenelU.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct StorageOpener {
    ScopedProgramFolder folder;
    TQoGenelCmp genel;
    ~StorageOpener()
    {
        TK_TestF::WithOwnIni = false;
        TK_TestF::NameTaken = false;
        TCustomContextMenu::Finalize();
    }
    std::unique_ptr<TK_TestF> open()
    {
        QPointer<TK_TestF> form;
        genel.FormGoster(TK_TestF::staticMetaObject, form, false, false, {}, {}, nullptr, false, false, nullptr, -1,
                         false, nullptr, {});
        return std::unique_ptr<TK_TestF>(form.data());
    }
    TJvAppIniFileStorage* createdStorage(TK_TestF* Form)
    {
        for (auto* s : Form->findChildren<TJvAppIniFileStorage*>())
            if (s != Form->OwnIni)
                return s;
        return nullptr;
    }
};

TEST(FormStorage, AFormReopensWhereItWasClosedWithItsStoredText)
{
    StorageOpener o;
    const QRect bounds(120, 90, 420, 260);
    QPoint framePos;
    {
        auto form = o.open();
        TJvAppIniFileStorage* storage = o.createdStorage(form.get());
        ASSERT_NE(storage, nullptr);
        EXPECT_EQ(storage->objectName(), QStringLiteral("JvAppIniFileStorage1"));
        EXPECT_EQ(storage->FileName(), o.genel.FormAyarDizini() + QStringLiteral("TK_TestF.ini"));
        EXPECT_EQ(form->Storage->AppStoragePath(), QStringLiteral("K_TestF\\"));
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->setGeometry(bounds);
        QTest::keyClicks(form->Edit1, QStringLiteral("yedek"));
        framePos = form->pos();
        form->Close();
    }
    const TMemIniFile ini(o.genel.FormAyarDizini() + QStringLiteral("TK_TestF.ini"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("K_TestF"), QStringLiteral("Edit1.Text"), QString()), QStringLiteral("yedek"));
    {
        auto form = o.open();
        EXPECT_EQ(form->Edit1->text(), QStringLiteral("yedek"));
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_EQ(form->size(), bounds.size());
        EXPECT_EQ(form->pos(), framePos);
    }
}

TEST(FormStorage, OwnIniStorageTakenNamesAndLostScreens)
{
    {
        StorageOpener o;
        TK_TestF::WithOwnIni = true;
        auto form = o.open();
        EXPECT_EQ(o.createdStorage(form.get()), nullptr); // no second storage
    }
    {
        StorageOpener o;
        TK_TestF::NameTaken = true;
        auto form = o.open();
        TJvAppIniFileStorage* storage = o.createdStorage(form.get());
        ASSERT_NE(storage, nullptr);
        EXPECT_NE(storage->objectName(), QStringLiteral("JvAppIniFileStorage1"));
        EXPECT_EQ(form->Storage->AppStorage(), storage); // still working
    }
    {
        StorageOpener o;
        TMemIniFile ini(o.genel.FormAyarDizini() + QStringLiteral("TK_TestF.ini"));
        for (const auto& [key, value] : {std::pair{"Left", 90000}, {"Top", 90000}, {"Width", 300}, {"Height", 200}})
            ini.WriteInteger(QStringLiteral("K_TestF"), QLatin1String(key), value);
        ini.UpdateFile();
        auto form = o.open();
        const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(primary.contains(form->pos())) << form->x() << "," << form->y();
        EXPECT_EQ(form->size(), QSize(300, 200));
    }
}

} // namespace
