// The about box: what Execute shows and translates, the team reveal line by line, the link labels and Esc.

#include "AboutU.h"
#include "Buttons.h"
#include "ExecutablePath.h"
#include "FileSearch.h"
#include "ModalFormWatch.h"
#include "Panel.h"
#include "QOAbout.h"
#include "QoGenelU.h"
#include "SafeLinks.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::ModalFormWatch;
using testing_support::processEventsUntil;

namespace {

// Runs Execute of About and Look on the window once it shows; Look closes it or it is closed after.
bool executeAndLook(TQOAbout& About, const std::function<void(TAboutF*)>& Look)
{
    ModalFormWatch watch([&](QWidget* form) {
        auto* about = qobject_cast<TAboutF*>(form);
        ASSERT_NE(about, nullptr);
        Look(about);
        if (about->isVisible())
            about->Close();
    });
    About.Execute();
    return watch.answered();
}

QStringList builtInTeam()
{
    TAboutF plain;
    return plain.MemoTeam->toPlainText().split(u'\n');
}

} // namespace

TEST(About, ExecuteShowsTheProgramAndTranslatesTheWindow)
{
    testing_support::TempDir dir;
    qo::setExecutablePath(dir.file(QStringLiteral("prog")));
    const QString file = dir.file(QStringLiteral("english.lng"));
    testing_support::writeBytes(file, QStringLiteral("; language\r\nTamam=OK\r\n").toUtf8());
    TFileSearch search;
    search.SetFilename(file);
    TQoGenelCmp g;
    g.SetFileSearch(&search);

    TQOAbout about;
    about.QoGenel = &g;
    about.ProgramName = QStringLiteral("ZEPRALON Yedekleme");
    about.ProgramVersion = QStringLiteral("Sürüm 3.2.1");
    about.Caption = QStringLiteral("Hakkında");
    EXPECT_EQ(about.About(), QStringLiteral("s1.04"));
    QString title, version, caption, ok, warning, freshWarning;
    ASSERT_TRUE(executeAndLook(about, [&](TAboutF* form) {
        title = form->LabelTitle->text();
        version = form->LabelVersion->text();
        caption = form->windowTitle();
        ok = form->ButtonTamam->text();
        warning = form->PanelUyari->text();
        EXPECT_EQ(form->size(), QSize(530, 570));
        EXPECT_TRUE(form->LabelTeam->isHidden());
        EXPECT_TRUE(form->ImageZEPRALON->pixmap().width() > 0);
    }));
    qo::setExecutablePath(QString());
    freshWarning = TAboutF().PanelUyari->text();
    EXPECT_EQ(title, QStringLiteral("ZEPRALON Yedekleme"));
    EXPECT_EQ(version, QStringLiteral("Sürüm 3.2.1"));
    EXPECT_EQ(caption, QStringLiteral("Hakkında"));
    EXPECT_EQ(ok, QStringLiteral("OK"));
    EXPECT_EQ(warning, freshWarning); // an empty warning leaves the text as it was

    about.UyariMetni = QStringLiteral("Deneme sürümüdür.");
    about.QoGenel = nullptr;
    ASSERT_TRUE(executeAndLook(about, [&](TAboutF* form) { warning = form->PanelUyari->text(); }));
    EXPECT_EQ(warning, QStringLiteral("Deneme sürümüdür."));
}

TEST(About, TheTeamIsRevealedLineByLineAndThePanelClosesAfterTheLast)
{
    TQOAbout about;
    about.SetTeam({QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Mehmet Kaya")});
    const QStringList expected = builtInTeam() + about.TeamLines();
    QStringList shown;
    bool hiddenWhileRevealing = false;
    QString labelWhileRevealing;
    bool backAfterLast = false;
    bool stoppedByClick = false;
    ASSERT_TRUE(executeAndLook(about, [&](TAboutF* form) {
        form->LabelTeamClick();
        hiddenWhileRevealing = form->ImageZEPRALON->isHidden() && form->ButtonTamam->isHidden();
        labelWhileRevealing = form->LabelTeam->text();
        EXPECT_TRUE(form->TimerTeam->isActive());
        EXPECT_EQ(form->TimerTeam->interval(), 1000);
        shown.append(form->PanelTeamText->text());
        while (form->PanelTeam->isVisibleTo(form) && shown.size() <= expected.size()) {
            form->TimerTeamTimer();
            if (form->PanelTeam->isVisibleTo(form))
                shown.append(form->PanelTeamText->text());
        }
        backAfterLast = form->PanelTeam->isHidden() && form->LabelTeam->text() == QStringLiteral("Yazılım Ekibi") &&
                        !form->ButtonTamam->isHidden() && !form->ImageZEPRALON->isHidden() &&
                        !form->TimerTeam->isActive();

        // A second click while the panel shows ends the reveal at once.
        form->LabelTeamClick();
        form->TimerTeamTimer();
        form->LabelTeamClick();
        stoppedByClick = form->PanelTeam->isHidden() && !form->ButtonTamam->isHidden() && !form->TimerTeam->isActive() &&
                         form->CurrentIndex() == 0;
    }));
    EXPECT_TRUE(hiddenWhileRevealing);
    EXPECT_EQ(labelWhileRevealing, QStringLiteral("Gizle"));
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(backAfterLast);
    EXPECT_TRUE(stoppedByClick);
}

TEST(About, ALinkLabelOpensItsCaptionAndEscClosesTheWindow)
{
    QStringList opened;
    const qo::ShellExecSeam old = qo::setShellExecSeam([&](const QString& FileName, const QString&) {
        opened.append(FileName);
        return true;
    });
    TQOAbout about;
    QString caption;
    bool closedByEsc = false;
    ASSERT_TRUE(executeAndLook(about, [&](TAboutF* form) {
        caption = form->LinkLabel1->text();
        QTest::mouseClick(form->LinkLabel1, Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == form; }, 2000));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_Escape);
        closedByEsc = processEventsUntil([&] { return !form->isVisible(); }, 2000);
    }));
    qo::setShellExecSeam(old);
    EXPECT_EQ(opened, QStringList({caption}));
    EXPECT_TRUE(caption.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(closedByEsc);
}
