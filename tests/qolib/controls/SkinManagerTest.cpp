// The skin manager on the running application (offscreen): its settings file per computer, the palette it
// applies and gives back, the style sheets of its folder, and its settings dialog driven as a user does.

#include "sSkinManagerQO.h"

#include "ComboBox.h"
#include "ComboEdit.h"
#include "Buttons.h"
#include "IniFiles.h"
#include "Messages.h"
#include "ModalFormWatch.h"
#include "QoGenelSystem.h"
#include "QoGenelU.h"
#include "QoSkinSetting.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A settings folder of its own; the application's look is the same again after each test.
class SkinManager : public ::testing::Test {
protected:
    QString folder() const { return dir.path() + u'/'; }
    QString skinFile() const { return folder() + QStringLiteral("Skin_") + qo::GetMachine() + QStringLiteral(".ini"); }
    void writeSettings(const QString& Path, const QList<std::pair<QString, QString>>& Values)
    {
        TMemIniFile ini(Path);
        for (const auto& [key, value] : Values)
            ini.WriteString(QStringLiteral("SKIN"), key, value);
        ini.UpdateFile();
    }
    QString fileText() const { return QString::fromUtf8(testing_support::readBytes(skinFile())); }

    void TearDown() override { EXPECT_EQ(QApplication::palette(), originalPalette); }

    testing_support::TempDir dir;
    const QPalette originalPalette = QApplication::palette();
};

int windowHue(QWidget& Window)
{
    const QImage picture = Window.grab().toImage();
    return picture.pixelColor(picture.width() / 2, picture.height() / 2).toHsv().hsvHue();
}

int hueDistance(int A, int B)
{
    const int d = std::abs(A - B) % 360;
    return std::min(d, 360 - d);
}

TEST_F(SkinManager, WithoutItsOwnFileSkinningFollowsDefaultActive)
{
    // A file of another computer is not read.
    writeSettings(folder() + QStringLiteral("Skin_BASKA-MAKINE.ini"), {{QStringLiteral("ACTIVE"), QStringLiteral("1")},
                                                                      {QStringLiteral("NAME"), QStringLiteral("Gece (internal)")}});
    for (const bool defaultActive : {false, true}) {
        SCOPED_TRACE(defaultActive);
        TsSkinManagerQO manager;
        EXPECT_FALSE(manager.DefaultActive);
        manager.DefaultActive = defaultActive;
        manager.SetIniDizini(dir.path()); // the trailing "/" is added
        EXPECT_EQ(manager.GetFileName(), skinFile());
        EXPECT_EQ(manager.Active(), defaultActive);
        EXPECT_EQ(manager.SkinName(), QStringLiteral("Topaz (internal)"));
        EXPECT_EQ(manager.SkinDirectory(), QStringLiteral("/ZEPRALON/SKINS"));
        EXPECT_EQ(QApplication::palette() == manager.SkinPalette(), defaultActive);
        EXPECT_EQ(QApplication::palette() == originalPalette, !defaultActive);
    }
    EXPECT_EQ(QApplication::palette(), originalPalette); // the manager gave it back
}

TEST_F(SkinManager, TheHueTurnsAWindowsBackgroundAndAFolderSheetIsListedAndApplied)
{
    writeSettings(skinFile(), {{QStringLiteral("ACTIVE"), QStringLiteral("1")}, {QStringLiteral("SKINDIR"), dir.path()}});
    testing_support::writeBytes(folder() + QStringLiteral("Mavi.qss"), "QLabel#SkinProbe { color: rgb(1, 2, 3); }");
    TsSkinManagerQO manager;
    manager.SetIniDizini(folder());
    ASSERT_TRUE(manager.Active());
    EXPECT_EQ(manager.SkinNames(), TsSkinManagerQO::InternalSkins() + QStringList{QStringLiteral("Mavi")});

    QWidget window;
    window.resize(40, 40);
    window.setAutoFillBackground(true);
    window.show(); // a window that exists takes the application's palette changes
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int before = windowHue(window);
    ASSERT_GE(before, 0); // the skin's window colour has a hue
    manager.SetHueOffset(120);
    EXPECT_LE(hueDistance(windowHue(window), before + 120), 2);
    manager.SetSaturation(-100);
    EXPECT_EQ(windowHue(window), -1); // no saturation left: grey

    manager.SetSkinName(QStringLiteral("Mavi"));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("rgb(1, 2, 3)")));
    manager.SetActive(false);
    EXPECT_EQ(qApp->styleSheet(), QString());
    EXPECT_EQ(QApplication::palette(), originalPalette);
}

TEST_F(SkinManager, TheDialogOpensByMessageAppliesAtOnceAndTamamStoresEveryKey)
{
    const QString skins = folder() + QStringLiteral("skins");
    ASSERT_TRUE(QDir().mkpath(skins));
    testing_support::writeBytes(skins + QStringLiteral("/Kurumsal.qss"), "QWidget {}");
    TQoGenelCmp g;
    TsSkinManagerQO manager;
    manager.QoGenel1 = &g;
    manager.SetIniDizini(folder());
    const bool effectsBefore = QApplication::isEffectEnabled(Qt::UI_AnimateMenu);

    QStringList shown;
    QStringList listed;
    bool appliedAtOnce = false;
    bool animationsOn = false;
    testing_support::ModalFormWatch watch([] { return qobject_cast<TQoSkinSettingF*>(QApplication::activeModalWidget()); },
                                          [&](QWidget* w) {
        auto* f = static_cast<TQoSkinSettingF*>(w);
        shown << QString::number(f->CheckTema->isChecked()) << f->ComboTEMA->Text() << f->EditDizin->text()
              << QString::number(f->TrackRenk->maximum()) << QString::number(f->TrackRenk->tickInterval())
              << QString::number(f->TrackDoygunluk->minimum()) << QString::number(f->EditDizin->ReadOnly());
        f->CheckTema->click();
        // The folder through the folder picker, as a user picks it.
        testing_support::ModalFormWatch picker([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
                                               [&](QWidget* d) {
                                                   auto* dialog = static_cast<QFileDialog*>(d);
                                                   dialog->setDirectory(skins);
                                                   static_cast<QDialog*>(dialog)->accept();
                                               });
        f->EditDizin->Button()->click();
        listed = f->ComboTEMA->Items().ToStringList();
        f->TrackRenk->setValue(90);
        QTest::mouseRelease(f->TrackRenk, Qt::LeftButton);
        QCoreApplication::processEvents();
        appliedAtOnce = manager.Active() && manager.HueOffset() == 90 && f->LabelRenk->text() == QStringLiteral("90") &&
                        QApplication::palette() == manager.SkinPalette();
        f->CheckAnimasyon->click();
        animationsOn = QApplication::isEffectEnabled(Qt::UI_AnimateMenu) && manager.AnimDialogHide;
        f->CheckGolge->click();
        QTest::keyClick(f, Qt::Key_Escape); // "Tamam" is the Cancel button too: Esc stores
    });
    // An unknown handle opens nothing; the manager's opens its dialog.
    PostMessage(g.Handle, 0x1418, manager.SettingsHandle() + 1000, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(watch.answered());
    PostMessage(g.Handle, 0x1418, manager.SettingsHandle(), 0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(watch.answered());

    EXPECT_EQ(shown, QStringList({"0", QStringLiteral("Topaz (internal)"), QStringLiteral("/ZEPRALON/SKINS"), "360", "36",
                                  "-100", "1"}));
    EXPECT_EQ(listed, TsSkinManagerQO::InternalSkins() + QStringList{QStringLiteral("Kurumsal")});
    EXPECT_TRUE(appliedAtOnce);
    EXPECT_TRUE(animationsOn);
    const TMemIniFile ini(skinFile());
    const QString s = QStringLiteral("SKIN");
    EXPECT_TRUE(ini.ReadBool(s, QStringLiteral("ACTIVE"), false));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("NAME"), {}), QStringLiteral("Topaz (internal)"));
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("HUE"), 0), 90);
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("SATURATION"), {}), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("SKINDIR"), {}), skins);
    EXPECT_TRUE(ini.ReadBool(s, QStringLiteral("WINDOWANIMATION"), false));
    EXPECT_TRUE(ini.ReadBool(s, QStringLiteral("EXTENDEDBORDERS"), false));
    manager.SetWindowAnimation(effectsBefore);
}

TEST_F(SkinManager, KapatLoadsTheStoredSettingsAgain)
{
    writeSettings(skinFile(), {{QStringLiteral("ACTIVE"), QStringLiteral("1")}, {QStringLiteral("HUE"), QStringLiteral("30")}});
    TsSkinManagerQO manager;
    manager.SetIniDizini(folder());
    const QPalette stored = QApplication::palette();
    ASSERT_EQ(manager.HueOffset(), 30);
    bool changed = false;
    testing_support::ModalFormWatch watch([] { return qobject_cast<TQoSkinSettingF*>(QApplication::activeModalWidget()); },
                                          [&](QWidget* w) {
                                              auto* f = static_cast<TQoSkinSettingF*>(w);
                                              f->TrackRenk->setValue(200);
                                              QTest::mouseRelease(f->TrackRenk, Qt::LeftButton);
                                              QCoreApplication::processEvents();
                                              changed = manager.HueOffset() == 200 && QApplication::palette() != stored;
                                              f->BtnKapat->click();
                                          });
    manager.Customize();
    ASSERT_TRUE(watch.answered());
    EXPECT_TRUE(changed);
    EXPECT_EQ(manager.HueOffset(), 30);
    EXPECT_EQ(QApplication::palette(), stored);
    EXPECT_TRUE(fileText().contains(QStringLiteral("HUE=30")));
}

} // namespace
