// Language files and form translation: lookups, the key form, forms translated and restored.

#include "FileSearch.h"
#include "Forms.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A language file in a temporary folder; the component loads it and is not the process-wide one.
class LanguageFile : public ::testing::Test {
protected:
    void SetUp() override { qo::resetGlobalTranslateForTest(); }
    void TearDown() override { qo::resetGlobalTranslateForTest(); }

    // Writes the lines (joined with CR LF) as UTF-8 with a byte-order mark under name and loads them.
    void load(const QString& name, const QStringList& lines)
    {
        const QString file = dir.file(name);
        testing_support::writeBytes(file, "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        search.SetFilename(file);
    }

    testing_support::TempDir dir;
    TFileSearch search;
};

// A small form: texts of every kind the translation handles.
struct Form {
    QDialog window;
    QLabel* label;
    QPushButton* button;
    QToolButton* toolButton;
    QTabWidget* tabs;
    QGroupBox* group;
    QComboBox* combo;
    QComboBox* langCombo;
    QTableWidget* grid;
    QStatusBar* status;
    QLabel* statusPanel;
    QListWidget* list;
    QTreeWidget* tree;

    Form()
    {
        window.setWindowTitle(QStringLiteral("Yedekleme"));
        auto* layout = new QVBoxLayout(&window);
        label = named(new QLabel(QStringLiteral("&Kaydet")), "Label1");
        label->setToolTip(QStringLiteral("Kayıt yapar"));
        button = named(new QPushButton(QStringLiteral("Vazgeç")), "BtnVazgec");
        toolButton = named(new QToolButton, "ToolButton1");
        toolButton->setText(QStringLiteral("Uzun"));
        tabs = named(new QTabWidget, "PageControl1");
        auto* page = named(new QWidget, "TabSheet1");
        tabs->addTab(page, QStringLiteral("Genel"));
        tabs->addTab(named(new QWidget, "TabSheet2"), QStringLiteral("Ayrıntı"));
        group = new QGroupBox(QStringLiteral("Hedef"), page); // inside the tab page
        group->setObjectName(QStringLiteral("GroupBox1"));
        combo = named(new QComboBox, "ComboTIP");
        combo->addItems({QStringLiteral("Günlük"), QStringLiteral("Haftalık"), QStringLiteral("Aylık")});
        combo->setCurrentIndex(1);
        langCombo = named(new QComboBox, "ComboLANG");
        langCombo->addItems({QStringLiteral("Günlük")});
        grid = named(new QTableWidget(1, 2), "Grid1");
        grid->setHorizontalHeaderLabels({QStringLiteral("Adı"), QStringLiteral("Tarih")});
        grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Günlük"))); // data is never translated
        status = named(new QStatusBar, "StatusBar1");
        statusPanel = new QLabel(QStringLiteral("Hazır"));
        status->addWidget(statusPanel);
        list = named(new QListWidget, "ListBox1");
        list->addItems({QStringLiteral("Aylık"), QStringLiteral("Yok")});
        tree = named(new QTreeWidget, "TreeView1");
        tree->setHeaderHidden(true);
        auto* node = new QTreeWidgetItem(tree, {QStringLiteral("Ana Düğüm")});
        new QTreeWidgetItem(node, {QStringLiteral("Alt Düğüm")});
        for (QWidget* w : std::initializer_list<QWidget*>{label, button, toolButton, tabs, combo, langCombo, grid, status, list, tree})
            layout->addWidget(w);
    }

    template <class W>
    static W* named(W* w, const char* name)
    {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    QStringList texts() const
    {
        QStringList t{window.windowTitle(), label->text(), label->toolTip(), button->text(), toolButton->text(), tabs->tabText(0),
                      tabs->tabText(1), group->title(), grid->horizontalHeaderItem(0)->text(), grid->horizontalHeaderItem(1)->text(),
                      grid->item(0, 0)->text(), statusPanel->text(), tree->topLevelItem(0)->text(0),
                      tree->topLevelItem(0)->child(0)->text(0)};
        for (QComboBox* c : {combo, langCombo})
            for (int i = 0; i < c->count(); ++i)
                t << c->itemText(i);
        for (int i = 0; i < list->count(); ++i)
            t << list->item(i)->text();
        return t;
    }
};

const QStringList kEnglish = {
    QStringLiteral("; English"),
    QStringLiteral("Yedekleme=Backup"),
    QStringLiteral("Kaydet=Save"),
    QStringLiteral("Kayıt yapar=Saves the record"),
    QStringLiteral("Vazgeç=Cancel"),
    QStringLiteral("Uzun=A very long caption"),
    QStringLiteral("Genel=General"),
    QStringLiteral("Ayrıntı=Details"),
    QStringLiteral("Hedef=Target"),
    QStringLiteral("Günlük=Daily"),
    QStringLiteral("Haftalık=Weekly"),
    QStringLiteral("Aylık=Monthly"),
    QStringLiteral("Adı=Name"),
    QStringLiteral("Tarih=Date"),
    QStringLiteral("Hazır=Ready"),
    QStringLiteral("Ana Düğüm=Root node"),
    QStringLiteral("Alt Düğüm=Child node"),
};

} // namespace

TEST_F(LanguageFile, KeysMatchOnlyAtTheStartOfALineAfterTheFirst)
{
    load(QStringLiteral("english.lng"), {QStringLiteral("Kaydet=Save"), QStringLiteral("Sil=Delete"), QStringLiteral("x Ekle=Add")});
    EXPECT_EQ(search.Find(QStringLiteral("Kaydet"), true), QStringLiteral("Kaydet"));
    EXPECT_EQ(search.Find(QStringLiteral("Kaydet"), false), QString());
    EXPECT_EQ(search.Find(QStringLiteral("Sil"), false), QStringLiteral("Delete"));
    EXPECT_EQ(search.DonusDegeri(), QStringLiteral("Delete"));
    EXPECT_EQ(search.Find(QStringLiteral("Ekle"), false), QString());

    load(QStringLiteral("english.lng"), {QStringLiteral("; header"), QStringLiteral("Kaydet=Save")});
    EXPECT_EQ(search.Find(QStringLiteral("Kaydet"), true), QStringLiteral("Save"));
}

TEST_F(LanguageFile, LookupRules)
{
    load(QStringLiteral("english.lng"), {QStringLiteral("-"), QStringLiteral("Boş="), QStringLiteral("Kayıt=Record"),
                                         QStringLiteral("Kayıt=Second record"), QStringLiteral("KAYDET=Save"),
                                         QStringLiteral("ŞUBE=Branch"), QStringLiteral("Ayar"), QStringLiteral("Kaydet2=")});
    // An empty translation counts as none; so does a line without "=".
    EXPECT_EQ(search.Find(QStringLiteral("Boş"), true), QStringLiteral("Boş"));
    EXPECT_EQ(search.Find(QStringLiteral("Ayar"), false), QString());
    // The first of equal keys wins.
    EXPECT_EQ(search.Find(QStringLiteral("Kayıt"), true), QStringLiteral("Record"));
    // Exact case by default; case-blind for A to Z only when switched off.
    EXPECT_EQ(search.Find(QStringLiteral("kaydet"), false), QString());
    search.SetCaseSensitive(false);
    EXPECT_EQ(search.Find(QStringLiteral("kaydet"), false), QStringLiteral("Save"));
    EXPECT_EQ(search.Find(QStringLiteral("şUBE"), false), QString());
    EXPECT_EQ(search.Find(QStringLiteral("Şube"), false), QStringLiteral("Branch"));
    // A separator of the character 0 gives no translation.
    search.SetAyirac(QChar(0));
    EXPECT_EQ(search.Find(QStringLiteral("ŞUBE"), true), QStringLiteral("ŞUBE"));
}

TEST_F(LanguageFile, FindFromAndFindNextWalkTheMatches)
{
    load(QStringLiteral("english.lng"), {QStringLiteral("a=1"), QStringLiteral("b=2"), QStringLiteral("b=3")});
    search.SetPattern(QStringLiteral("\nb="));
    const int first = search.FindFrom(0);
    EXPECT_EQ(first, 4); // "a=1\r" precedes the line feed
    EXPECT_EQ(search.DonusDegeri(), QStringLiteral("2"));
    EXPECT_EQ(search.FindNext(), 9);
    EXPECT_EQ(search.DonusDegeri(), QStringLiteral("3"));
    EXPECT_EQ(search.FindNext(), -1);
    search.SetPattern(QString());
    EXPECT_EQ(search.FindFrom(0), -1);
}

TEST_F(LanguageFile, KeyFormAndTranslateOfOneText)
{
    EXPECT_EQ(TFileSearch::EncodeKey(QStringLiteral("&A=B'C\r\nD\rE\nF&G")), QStringLiteral("A^EB^TC^MD^ME^MF&G"));
    EXPECT_EQ(TFileSearch::DecodeKey(QStringLiteral("X^MY^T^E")), QStringLiteral("X\r\nY'="));

    load(QStringLiteral("english.lng"), {QString(), QStringLiteral("Ürün=Product"), QStringLiteral("Çık=E&xit ^Tnow^T")});
    EXPECT_EQ(search.Translate(QStringLiteral("Ürün")), QStringLiteral("Product"));
    EXPECT_EQ(search.Translate(QStringLiteral("Çık")), QStringLiteral("Exit ^Tnow^T"));
    EXPECT_EQ(search.Translate(QStringLiteral("Y&ok^Mdeğil")), QStringLiteral("Yok^Mdeğil"));
}

TEST_F(LanguageFile, LanguageOfAFileName)
{
    const std::vector<std::pair<QString, int>> cases = {
        {QStringLiteral("/x/ENGLISH.lng"), 1}, {QStringLiteral("german.lng"), 2}, {QStringLiteral("french.lng"), 3},
        {QStringLiteral("russian.lng"), 4}, {QStringLiteral("azerbaycan.lng"), 5}, {QStringLiteral("arabic.lng"), 6},
        {QStringLiteral("albanian.lng"), 7}, {QStringLiteral("nederlands.lng"), 8}, {QStringLiteral("norsk.lng"), 9},
        {QStringLiteral("türkçe.lng"), 0}, {QStringLiteral("turkce.lng"), 0}, {QString(), 0}, {QStringLiteral("klingon.lng"), 0}};
    for (const auto& [name, index] : cases)
        EXPECT_EQ(TFileSearch::LanguageIndex(name), index) << name.toStdString();
    search.SetFilename(dir.file(QStringLiteral("norsk.lng"))); // missing: empty block, language kept
    EXPECT_EQ(search.IsLanguage(), 9);
    EXPECT_EQ(search.GetLanguageName(), QStringLiteral("Norveçce"));
    EXPECT_EQ(search.Find(QStringLiteral("x"), true), QStringLiteral("x"));
}

TEST_F(LanguageFile, TheFirstComponentIsTheProcessWideTranslateUntilItGoes)
{
    {
        TFileSearch first;
        TFileSearch second;
        EXPECT_EQ(GlobalTranslate(), static_cast<ITranslate*>(&first));
    }
    EXPECT_EQ(GlobalTranslate(), nullptr);
}

TEST_F(LanguageFile, EightThreadsLookUpAtOnce)
{
    QStringList lines{QStringLiteral("; header")};
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("Metin %1=Text %2").arg(i).arg(i * 7);
    load(QStringLiteral("english.lng"), lines);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 300; ++round) {
                const int i = (round * 13 + t * 31) % 450;
                const QString expected = i < 400 ? QStringLiteral("Text %1").arg(i * 7) : QStringLiteral("Metin %1").arg(i);
                if (search.Find(QStringLiteral("Metin %1").arg(i), true) != expected)
                    ++wrong;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(LanguageFile, AFormIsTranslatedAndRestored)
{
    Form form;
    const QStringList original = form.texts();
    load(QStringLiteral("english.lng"), kEnglish);
    search.SetActCapMaxLen(10);
    search.Translate(&form.window, true);

    EXPECT_EQ(form.window.windowTitle(), QStringLiteral("Backup"));
    EXPECT_EQ(form.label->text(), QStringLiteral("Save"));
    EXPECT_EQ(form.label->toolTip(), QStringLiteral("Saves the record"));
    EXPECT_EQ(form.button->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(form.toolButton->text(), QStringLiteral("A very l.."));
    EXPECT_EQ(form.tabs->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(form.tabs->tabText(1), QStringLiteral("Details"));
    EXPECT_EQ(form.group->title(), QStringLiteral("Target"));
    EXPECT_EQ(form.combo->itemText(0), QStringLiteral("Daily"));
    EXPECT_EQ(form.combo->itemText(2), QStringLiteral("Monthly"));
    EXPECT_EQ(form.combo->currentIndex(), 1);
    EXPECT_EQ(form.langCombo->itemText(0), QStringLiteral("Günlük"));
    EXPECT_EQ(form.grid->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    EXPECT_EQ(form.grid->horizontalHeaderItem(1)->text(), QStringLiteral("Date"));
    EXPECT_EQ(form.grid->item(0, 0)->text(), QStringLiteral("Günlük"));
    EXPECT_EQ(form.statusPanel->text(), QStringLiteral("Ready"));
    EXPECT_EQ(form.list->item(0)->text(), QStringLiteral("Monthly"));
    EXPECT_EQ(form.list->item(1)->text(), QStringLiteral("Yok"));
    EXPECT_EQ(form.tree->topLevelItem(0)->text(0), QStringLiteral("Root node"));
    EXPECT_EQ(form.tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Child node"));
    EXPECT_EQ(form.button->font().family(), QStringLiteral("Tahoma"));
    ASSERT_NE(form.window.findChild<TFormTrsObject*>(QStringLiteral("TranslatedObject1")), nullptr);

    search.ToOrginal(&form.window);
    EXPECT_EQ(form.texts(), original);
    EXPECT_EQ(form.label->text(), QStringLiteral("&Kaydet")); // back with its accelerator
    EXPECT_EQ(form.combo->currentIndex(), 1);
}

TEST_F(LanguageFile, AFormCanBeTranslatedAgainIntoAnotherLanguage)
{
    Form form;
    const QStringList original = form.texts();
    load(QStringLiteral("english.lng"), kEnglish);
    search.Translate(&form.window, true);
    load(QStringLiteral("german.lng"), {QStringLiteral(";"), QStringLiteral("Vazgeç=Abbrechen"), QStringLiteral("Günlük=Täglich")});
    search.Translate(&form.window, true);
    EXPECT_EQ(form.button->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(form.combo->itemText(0), QStringLiteral("Täglich"));
    EXPECT_EQ(form.group->title(), QStringLiteral("Hedef"));
    search.ToOrginal(&form.window);
    EXPECT_EQ(form.texts().mid(2), original.mid(2));
}

TEST_F(LanguageFile, CaptionsLoseTheirAccelAndLineBreaksUseMarkers)
{
    QDialog window;
    auto* a = new QLabel(QStringLiteral("&Kaydet"), &window);
    a->setObjectName(QStringLiteral("LabelA"));
    auto* b = new QLabel(QStringLiteral("&Sil"), &window);
    b->setObjectName(QStringLiteral("LabelB"));
    auto* c = new QLabel(QStringLiteral("Birinci\r\nİkinci"), &window);
    c->setObjectName(QStringLiteral("LabelC"));
    auto* d = new QLabel(QStringLiteral("a=b"), &window);
    d->setObjectName(QStringLiteral("LabelD"));
    auto* unnamed = new QLabel(QStringLiteral("Kaydet"), &window);
    load(QStringLiteral("english.lng"),
         {QString(), QStringLiteral("Kaydet=Save"), QStringLiteral("Birinci^Mİkinci=First^MSecond"), QStringLiteral("a^Eb=x^Ey")});
    search.DilDosyasiYukle(&window, false);
    EXPECT_EQ(a->text(), QStringLiteral("Save"));
    EXPECT_EQ(b->text(), QStringLiteral("Sil")); // no line for it, but the "&" is gone
    EXPECT_EQ(c->text(), QStringLiteral("First\r\nSecond"));
    EXPECT_EQ(d->text(), QStringLiteral("x=y"));
    EXPECT_EQ(unnamed->text(), QStringLiteral("Kaydet"));
    EXPECT_EQ(window.findChild<TFormTrsObject*>(), nullptr); // nothing recorded without BackupOriginal
}

TEST_F(LanguageFile, TheTurkishFileOnlyLooksUpComboItems)
{
    Form form;
    const QFont font = form.button->font();
    load(QStringLiteral("türkçe.lng"), {QString(), QStringLiteral("Vazgeç=İptal"), QStringLiteral("Günlük=Her gün")});
    search.Translate(&form.window, true);
    EXPECT_EQ(form.button->text(), QStringLiteral("Vazgeç"));
    EXPECT_EQ(form.button->font(), font);
    EXPECT_EQ(form.combo->itemText(0), QStringLiteral("Her gün"));
    EXPECT_EQ(form.langCombo->itemText(0), QStringLiteral("Her gün"));
    EXPECT_EQ(form.combo->currentIndex(), 1);

    // "turkce.lng" is Turkish too, but translates forms like any other file.
    load(QStringLiteral("turkce.lng"), {QString(), QStringLiteral("Vazgeç=İptal")});
    EXPECT_EQ(search.IsLanguage(), 0);
    search.Translate(&form.window, false);
    EXPECT_EQ(form.button->text(), QStringLiteral("İptal"));
}

TEST_F(LanguageFile, FramesAreTranslatedButNotRecorded)
{
    QDialog window;
    auto* frame = new TFrame(&window);
    frame->setObjectName(QStringLiteral("FR_Test1"));
    auto* inner = new QLabel(QStringLiteral("Kaydet"), frame);
    inner->setObjectName(QStringLiteral("Label1"));
    auto* outer = new QLabel(QStringLiteral("Kaydet"), &window);
    outer->setObjectName(QStringLiteral("Label2"));
    load(QStringLiteral("english.lng"), {QString(), QStringLiteral("Kaydet=Save")});
    search.Translate(&window, true);
    EXPECT_EQ(inner->text(), QStringLiteral("Save"));
    EXPECT_EQ(outer->text(), QStringLiteral("Save"));
    search.ToOrginal(&window);
    EXPECT_EQ(inner->text(), QStringLiteral("Save"));
    EXPECT_EQ(outer->text(), QStringLiteral("Kaydet"));
}

