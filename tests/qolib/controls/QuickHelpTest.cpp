// The quick-help button and its window: the page it hands to the browser, its language sections, its
// icon, the handlers that run before the window, links, size, keys and the translation of its texts.

#include "Exceptions.h"
#include "ExecutablePath.h"
#include "FileSearch.h"
#include "ModalFormWatch.h"
#include "QOFormHeader.h"
#include "QoGenelU.h"
#include "QoQuickHelpBtnU.h"
#include "QoQuickHelpFormU.h"
#include "SafeLinks.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

using testing_support::ModalFormWatch;
using testing_support::processEventsUntil;

namespace {

const QString prefix =
    QStringLiteral("<html> <style type=\"text/css\"> body {font-family : \"Tahoma\";} </style> <body> ");

// A loaded help button on a shown window, and the page its window got at the last click.
struct HelpButton {
    HelpButton()
    {
        window.resize(200, 100);
        button = new TQoQuickHelpBtn(&window);
        button->setObjectName(QStringLiteral("QoQuickHelpBtn1"));
        button->setGeometry(10, 10, 23, 23);
        window.show();
    }
    void load() { button->Loaded(); }
    // Clicks the button and closes the window that opens; false when none opened within a second.
    bool clickAndRead(const std::function<void(TQoQuickHelpFormF*)>& Look = {})
    {
        page.clear();
        bool opened = false;
        QTimer guard; // a window that should not have opened is closed all the same
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { testing_support::closeModalWidgets(); });
        guard.start(3000);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TQoQuickHelpFormF* form = qo::shownQuickHelpForm();
            if (!form || !form->isVisible() || opened)
                return;
            opened = true;
            page = form->Html();
            if (Look)
                Look(form);
            if (form->isVisible())
                form->Close();
        });
        poll.start(10);
        QTest::mouseClick(button, Qt::LeftButton);
        processEventsUntil([&] { return opened; }, 300);
        return opened;
    }
    QWidget window;
    TQoQuickHelpBtn* button;
    QString page;
};

} // namespace

TEST(QuickHelp, APlainTextIsWrappedInATahomaPageAndAnHtmlPageIsKept)
{
    HelpButton help;
    help.load();
    help.button->Qo_Html()->Add(QStringLiteral("Yedeklenecek <b>klasör</b>"));
    ASSERT_TRUE(help.clickAndRead());
    EXPECT_EQ(help.page, prefix + QStringLiteral(" Yedeklenecek <b>klasör</b>\r\n  </body> </html>"));

    const QString page = QStringLiteral("<HtMl><body>Kendi sayfası</body></hTmL>");
    help.button->SetQo_Html({page});
    ASSERT_TRUE(help.clickAndRead());
    EXPECT_EQ(help.page, page + QStringLiteral("\r\n"));
}

TEST(QuickHelp, LanguageSectionsAreExtractedOnceAndReplacedInLowerCaseTagsOnly)
{
    HelpButton help;
    help.load();
    help.button->SetQo_Html({QStringLiteral("<lng>Kaynak</lng> ve <lng>Kaynak</lng>, <lng>kaynak</lng>"),
                             QStringLiteral("<LNG>Hedef</LNG> sonu")});
    EXPECT_EQ(help.button->Qo_HtmlStringsLines(), QStringList({QStringLiteral("Kaynak"), QStringLiteral("Hedef")}));

    ASSERT_TRUE(help.clickAndRead()); // left as extracted: the tags go, the texts stay
    EXPECT_TRUE(help.page.contains(QStringLiteral(" Kaynak ve Kaynak, <lng>kaynak</lng>\r\n<LNG>Hedef</LNG> sonu")))
        << help.page.toStdString();

    help.button->SetQo_HtmlStrings({QStringLiteral("Source"), QStringLiteral("Target")});
    ASSERT_TRUE(help.clickAndRead());
    EXPECT_TRUE(help.page.contains(QStringLiteral(" Source ve Source, <lng>kaynak</lng>\r\n<LNG>Hedef</LNG> sonu")))
        << help.page.toStdString();

    // Every change of the text extracts again; a text without both tags has no sections.
    help.button->Qo_Html()->Add(QStringLiteral("<lng>Yeni</lng>"));
    EXPECT_EQ(help.button->Qo_HtmlStringsLines(),
              QStringList({QStringLiteral("Kaynak"), QStringLiteral("Hedef"), QStringLiteral("Yeni")}));
    help.button->SetQo_Html({QStringLiteral("<lng>yarım")});
    EXPECT_TRUE(help.button->Qo_HtmlStringsLines().isEmpty());
}

TEST(QuickHelp, TheProgramFolderMarkerBecomesTheFolderWithSlashes)
{
    testing_support::TempDir dir;
    qo::setExecutablePath(dir.file(QStringLiteral("prog")));
    HelpButton help;
    help.load();
    help.button->SetQo_Html({QStringLiteral("<img src=\"#FPATH#Images/kaynak.png\"> #fpath#")});
    ASSERT_TRUE(help.clickAndRead());
    qo::setExecutablePath(QString());
    EXPECT_TRUE(help.page.contains(QStringLiteral("<img src=\"") + dir.path() + QStringLiteral("/Images/kaynak.png\"> #fpath#")))
        << help.page.toStdString();
}

TEST(QuickHelp, TheIconFollowsTheButtonSize)
{
    HelpButton help;
    EXPECT_EQ(help.button->IconSize(), 16);
    EXPECT_EQ(help.button->iconSize(), QSize(16, 16));
    EXPECT_FALSE(help.button->icon().pixmap(16, 16).isNull());
    help.button->resize(40, 40);
    EXPECT_EQ(help.button->IconSize(), 32);
    EXPECT_EQ(help.button->iconSize(), QSize(32, 32));
    EXPECT_EQ(help.button->icon().availableSizes(), QList<QSize>({QSize(32, 32)}));
    help.button->resize(40, 31);
    EXPECT_EQ(help.button->IconSize(), 16);
}

TEST(QuickHelp, APressHandlerDecidesWhatTheFollowingClickShows)
{
    HelpButton help;
    help.load();
    help.button->OnMouseDown = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        TStringList* html = help.button->Qo_Html();
        html->Clear();
        html->Add(QStringLiteral("<ul>"));
        html->Add(QStringLiteral("<li><b>Formüle göre sonraki 20 yedekleme;</b></li>"));
        html->Add(QStringLiteral("<li>15.12.2026 03:00</li>"));
        html->Add(QStringLiteral("<li>16.12.2026 03:00</li>"));
    };
    ASSERT_TRUE(help.clickAndRead());
    EXPECT_EQ(help.page, prefix + QStringLiteral(" <ul>\r\n<li><b>Formüle göre sonraki 20 yedekleme;</b></li>\r\n"
                                                  "<li>15.12.2026 03:00</li>\r\n<li>16.12.2026 03:00</li>\r\n  </body> </html>"));

    // The silent abort in the press handler: no window.
    help.button->OnMouseDown = [](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { Abort(); };
    EXPECT_FALSE(help.clickAndRead());
}

TEST(QuickHelp, TheClickHandlerRunsBeforeTheWindowAndMayChangeItsTexts)
{
    HelpButton help;
    help.button->SetQo_Html({QStringLiteral("<lng>Kaynak</lng>")});
    int clicks = 0;
    help.button->OnClick = [&](QObject* Sender) {
        EXPECT_EQ(Sender, help.button);
        EXPECT_EQ(qo::shownQuickHelpForm(), nullptr);
        ++clicks;
        help.button->SetQo_HtmlStrings({QStringLiteral("Source")});
        help.button->Qo_Title = QStringLiteral("Kaynak klasör");
    };
    help.load();
    bool headerShown = false;
    ASSERT_TRUE(help.clickAndRead([&](TQoQuickHelpFormF* form) {
        headerShown = form->QOFormHeader1->isVisible() && form->QOFormHeader1->Title() == QStringLiteral("Kaynak klasör");
    }));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(headerShown);
    EXPECT_TRUE(help.page.contains(QStringLiteral(" Source\r\n"))) << help.page.toStdString();

    help.button->Qo_TitlePanel = false;
    headerShown = true;
    ASSERT_TRUE(help.clickAndRead([&](TQoQuickHelpFormF* form) { headerShown = form->QOFormHeader1->isVisible(); }));
    EXPECT_FALSE(headerShown);
}

TEST(QuickHelp, EscClosesTheWindowAlsoOverAModalForm)
{
    TForm modal;
    modal.resize(300, 200);
    auto* button = new TQoQuickHelpBtn(&modal);
    button->SetQo_Html({QStringLiteral("Yardım")});
    button->Loaded();
    bool closedByEsc = false;
    ModalFormWatch outer([&](QWidget*) {
        ModalFormWatch inner(
            [] { return static_cast<QWidget*>(qo::shownQuickHelpForm()); },
            [&](QWidget* form) {
                ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == form; }, 2000));
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_Escape);
                closedByEsc = processEventsUntil([&] { return !form->isVisible(); }, 2000);
            });
        button->click();
        modal.Close();
    });
    modal.ShowModal();
    EXPECT_TRUE(outer.answered());
    EXPECT_TRUE(closedByEsc);
}

TEST(QuickHelp, OnlyWebAndMailLinksAreHandedOnAndThePageStays)
{
    QStringList opened;
    const qo::ShellExecSeam old = qo::setShellExecSeam([&](const QString& FileName, const QString&) {
        opened.append(FileName);
        return true;
    });
    HelpButton help;
    help.load();
    help.button->SetQo_Html({QStringLiteral("<a href=\"https://example.org/yardim\">yardım</a>")});
    QString after;
    ASSERT_TRUE(help.clickAndRead([&](TQoQuickHelpFormF* form) {
        emit form->EmbeddedWB1->anchorClicked(QUrl(QStringLiteral("https://example.org/yardim")));
        emit form->EmbeddedWB1->anchorClicked(QUrl(QStringLiteral("file:///usr/bin/xterm")));
        emit form->EmbeddedWB1->anchorClicked(QUrl(QStringLiteral("mailto:destek@example.org")));
        QApplication::processEvents();
        after = form->EmbeddedWB1->toPlainText();
        EXPECT_TRUE(form->EmbeddedWB1->source().isEmpty());
    }));
    qo::setShellExecSeam(old);
    EXPECT_EQ(opened, QStringList({QStringLiteral("https://example.org/yardim"), QStringLiteral("mailto:destek@example.org")}));
    EXPECT_EQ(after.trimmed(), QStringLiteral("yardım"));
}

TEST(QuickHelp, ALongTextGrowsTheWindowToTheWorkAreaWithAScrollBar)
{
    HelpButton help;
    help.load();
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines.append(QStringLiteral("<p>Satır %1</p>").arg(i));
    help.button->SetQo_Html(lines);
    QRect bounds;
    bool scrollBar = false;
    ASSERT_TRUE(help.clickAndRead([&](TQoQuickHelpFormF* form) {
        QApplication::processEvents();
        bounds = form->frameGeometry();
        scrollBar = form->EmbeddedWB1->verticalScrollBar()->isVisible();
    }));
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(bounds.height(), work.height());
    EXPECT_EQ(bounds.top(), work.top());
    EXPECT_EQ(bounds.left(), work.left() + (work.width() - bounds.width()) / 2);
    EXPECT_TRUE(scrollBar);

    // A short text keeps the minimum size, centred.
    help.button->SetQo_Html({QStringLiteral("Kısa")});
    ASSERT_TRUE(help.clickAndRead([&](TQoQuickHelpFormF* form) { bounds = form->frameGeometry(); }));
    EXPECT_EQ(bounds.size(), QSize(600, 490));
    EXPECT_EQ(bounds.topLeft(), QPoint((work.width() - 600) / 2, (work.height() - 490) / 2));
}

TEST(QuickHelp, TheTranslationTranslatesTheSectionsAndTheTitle)
{
    testing_support::TempDir dir;
    qo::setExecutablePath(dir.file(QStringLiteral("prog")));
    const QString file = dir.file(QStringLiteral("english.lng"));
    testing_support::writeBytes(file, QStringLiteral("; language\r\nYardım satırı=Help line\r\nYardım=Help\r\n").toUtf8());
    TFileSearch search;
    search.SetFilename(file);
    TQoGenelCmp g;
    g.SetFileSearch(&search);

    QDialog form;
    auto* help = new TQoQuickHelpBtn(&form);
    help->setObjectName(QStringLiteral("QuickHelp1"));
    help->SetQo_HtmlStrings({QStringLiteral("Yardım satırı"), QStringLiteral("<b>sabit</b>")});
    help->Qo_Title = QStringLiteral("Yardım");
    g.ControlDilYukle(&form);
    qo::setExecutablePath(QString());
    EXPECT_EQ(help->Qo_HtmlStringsLines(), QStringList({QStringLiteral("Help line"), QStringLiteral("<b>sabit</b>")}));
    EXPECT_EQ(help->Qo_Title, QStringLiteral("Help"));
}
