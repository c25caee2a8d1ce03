// Shortcuts of a form's action lists from the shortcut files, and record navigators that copy the
// general component's navigator templates.

#include "QoGenelU.h"

#include "ActnList.h"
#include "DBActns.h"
#include "Forms.h"
#include "GeneralTestSupport.h"
#include "NavigatorTemplates.h"
#include "ImageList.h"
#include "ShortCuts.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

void writeFile(const QString& FileName, const QByteArray& Content)
{
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << FileName.toStdString();
    file.write(Content);
}

QString shortCutOf(const QAction* Action)
{
    return ShortCutToText(Action->shortcut());
}

// Ten hints, "<prefix> 0" to "<prefix> 9".
QStringList numberedHints(const QString& Prefix)
{
    QStringList hints;
    for (int i = 0; i < 10; ++i)
        hints << QStringLiteral("%1 %2").arg(Prefix).arg(i);
    return hints;
}

// A temporary program folder and a general component whose navigator templates carry their own images,
// first image index, hints and captions.
class ShortcutsTest : public ::testing::Test, protected NavigatorTemplates {
protected:
    ShortcutsTest()
    {
        small.SetHints(numberedHints(QStringLiteral("küçük")));
        small.SetCaption(QStringLiteral("küçük şablon"));
        large.SetHints(numberedHints(QStringLiteral("büyük")));
        large.SetCaption(QStringLiteral("büyük şablon"));
        // Gives the large template's buttons their captions.
        g.SetComponent(nullptr, nullptr, &small, &large, nullptr, nullptr, nullptr, dtTimeStamp, nullptr, nullptr);
        for (int i = nbFirst; i <= nbRefresh; ++i)
            small.Buttons(TNavigateBtn(i))->SetCaption(QStringLiteral("k%1").arg(i));
    }

    QString shortCutFolder() { return g.KisayolDizini(); }

    ScopedProgramFolder program;
    TQoGenelCmp g;
};

// A form with an "ActionDS" list of the dataset actions and, created after it, a navigator 33 pixels high.
struct DatasetForm {
    DatasetForm()
    {
        form.setObjectName(QStringLiteral("F_Kayit"));
        list = new TActionList(&form);
        list->setObjectName(QStringLiteral("ActionDS"));
        const auto add = [this](QAction* Action, const char* Name) {
            Action->setObjectName(QLatin1String(Name));
            list->Add(Action);
            return Action;
        };
        prior = add(new TDataSetPrior(&form), "DsPrior");
        next = add(new TDataSetNext(&form), "DsNext");
        insert = add(new TDataSetInsert(&form), "DsInsert");
        del = add(new TDataSetDelete(&form), "DsDelete");
        post = add(new TDataSetPost(&form), "DsPost");
        cancel = add(new TDataSetCancel(&form), "DsCancel");
        refresh = add(new TDataSetRefresh(&form), "DsRefresh");
        edit = add(new TDataSetEdit(&form), "DsEdit");
        for (QAction* action : {prior, next, insert, del, post, cancel, refresh, edit})
            action->setShortcut(TextToShortCut(QStringLiteral("Ctrl+Q")));
        navigator = new TsDBNavigator(&form);
        navigator->setGeometry(0, 0, 250, 33);
    }

    TForm form;
    TActionList* list = nullptr;
    QAction *prior, *next, *insert, *del, *post, *cancel, *refresh, *edit;
    TsDBNavigator* navigator = nullptr;
};

} // namespace

TEST_F(ShortcutsTest, WithoutDatabaseIniTheDatasetActionsTakeTheBuiltInShortcuts)
{
    DatasetForm f;
    g.KisayolAktarNavigator(f.list);
    const std::vector<std::pair<QAction*, QString>> expected = {
        {f.prior, "PgUp"},      {f.next, "PgDn"},   {f.insert, "Ctrl+F2"}, {f.del, "Ctrl+F3"},
        {f.post, "Alt+F2"},     {f.cancel, "F3"},   {f.refresh, ""},
        {f.edit, "Ctrl+Q"}, // not one of the file's actions: kept
    };
    for (const auto& [action, text] : expected)
        EXPECT_EQ(shortCutOf(action), text) << action->objectName().toStdString();
}

TEST_F(ShortcutsTest, DatabaseIniGivesEachDatasetActionItsLineAndNoneForAMissingOne)
{
    writeFile(shortCutFolder() + "Database.ini",
              "PRIOR=Ctrl+Up\r\nnext=Shift+PgDn\r\nINSERT=F9\r\nDELETE=Xyz\r\nCANCEL=Esc\r\nREFRESH=F5\r\n");
    DatasetForm f;
    f.prior->setObjectName(QStringLiteral("DSPRIOR")); // action names are compared without regard to case
    g.KisayolAktarNavigator(f.list);
    const std::vector<std::pair<QAction*, QString>> expected = {
        {f.prior, "Ctrl+Up"},  {f.next, "Shift+PgDn"}, {f.insert, "F9"},
        {f.del, ""},           // a text that names no key
        {f.post, ""},          // no POST line
        {f.cancel, "Esc"},     {f.refresh, "F5"},      {f.edit, "Ctrl+Q"},
    };
    for (const auto& [action, text] : expected)
        EXPECT_EQ(shortCutOf(action), text) << action->objectName().toStdString();
}

TEST_F(ShortcutsTest, TheLargeTemplatesHintsNameTheShortcutsOfTheList)
{
    DatasetForm f;
    g.KisayolAktarNavigator(f.list);
    const QStringList hints = large.Hints();
    ASSERT_EQ(hints.size(), 10);
    const std::vector<std::pair<int, QString>> expected = {
        {0, "büyük 0"},           {1, "küçük 1 (PgUp)"},    {2, "küçük 2 (PgDn)"}, {3, "büyük 3"},
        {4, "küçük 4 (Ctrl+F2)"}, {5, "küçük 5 (Ctrl+F3)"}, {6, "büyük 6"},        {7, "küçük 7 (Alt+F2)"},
        {8, "küçük 8 (F3)"},      {9, "küçük 9 ()"}, // refresh has no shortcut
    };
    for (const auto& [index, hint] : expected)
        EXPECT_EQ(hints.at(index), hint) << index;
    EXPECT_EQ(small.Hints(), numberedHints(QStringLiteral("küçük")));
}

TEST_F(ShortcutsTest, AHintWhoseActionIsMissingFromTheListGetsEmptyBrackets)
{
    DatasetForm f;
    delete f.post;
    large.SetHints(QStringList{QStringLiteral("yalnız bir")}); // a short list grows to hold the hints
    g.KisayolAktarNavigator(f.list);
    const QStringList hints = large.Hints();
    ASSERT_EQ(hints.size(), 10);
    EXPECT_EQ(hints.at(nbFirst), QStringLiteral("yalnız bir"));
    EXPECT_EQ(hints.at(nbLast), QString());
    EXPECT_EQ(hints.at(nbPost), QStringLiteral("küçük 7 ()"));
    EXPECT_EQ(hints.at(nbInsert), QStringLiteral("küçük 4 (Ctrl+F2)"));
}

TEST_F(ShortcutsTest, WithoutBothTemplatesTheHintsStayAsTheyAre)
{
    DatasetForm f;
    g.SetDBNavigator16(nullptr);
    g.KisayolAktarNavigator(f.list);
    EXPECT_EQ(shortCutOf(f.insert), QStringLiteral("Ctrl+F2"));
    EXPECT_EQ(large.Hints(), numberedHints(QStringLiteral("büyük")));
}

TEST_F(ShortcutsTest, ShortCutsIniChangesTheActionsOfTheFormNamedByItsSection)
{
    writeFile(shortCutFolder() + "ShortCuts.ini", "\xEF\xBB\xBF"
                                                  "[F_BASKA]\r\nActionKaydet=F12\r\n"
                                                  "[f_dizin]\r\nactionkaydet=Ctrl+K\r\nActionSil=\r\n");
    struct Case {
        const char* form;
        QString kaydet, sil, yazdir;
    };
    const std::vector<Case> cases = {
        // The section (its name compared without regard to case) changes the stored actions; a missing
        // key keeps the action's shortcut, an empty one clears it.
        {"F_Dizin", "Ctrl+K", "", "Ctrl+P"},
        {"F_Yok", "Ctrl+S", "Ctrl+Del", "Ctrl+P"}, // no section: the form keeps its own
    };
    for (const Case& c : cases) {
        TForm form;
        form.setObjectName(QLatin1String(c.form));
        auto* list = new TActionList(&form);
        list->setObjectName(QStringLiteral("ActionKS"));
        QAction* kaydet = list->NewAction(QStringLiteral("ActionKaydet"));
        kaydet->setShortcut(TextToShortCut(QStringLiteral("Ctrl+S")));
        QAction* sil = list->NewAction(QStringLiteral("ActionSil"));
        sil->setShortcut(TextToShortCut(QStringLiteral("Ctrl+Del")));
        QAction* yazdir = list->NewAction(QStringLiteral("ActionYazdir"));
        yazdir->setShortcut(TextToShortCut(QStringLiteral("Ctrl+P")));
        g.KisayolAktarForm(list);
        EXPECT_EQ(shortCutOf(kaydet), c.kaydet) << c.form;
        EXPECT_EQ(shortCutOf(sil), c.sil) << c.form;
        EXPECT_EQ(shortCutOf(yazdir), c.yazdir) << c.form;
    }
}

TEST_F(ShortcutsTest, WithoutShortCutsIniTheFormKeepsItsShortcuts)
{
    TForm form;
    form.setObjectName(QStringLiteral("F_Dizin"));
    TActionList* list = new TActionList(&form);
    QAction* kaydet = list->NewAction(QStringLiteral("ActionKaydet"));
    kaydet->setShortcut(TextToShortCut(QStringLiteral("Ctrl+S")));
    g.KisayolAktarForm(list);
    EXPECT_EQ(shortCutOf(kaydet), QStringLiteral("Ctrl+S"));
}

TEST_F(ShortcutsTest, ATallNavigatorCopiesTheLargeTemplateAfterItsHintsGotTheShortcuts)
{
    DatasetForm f;
    for (int i = nbFirst; i <= nbRefresh; ++i) {
        QFont bold = f.navigator->Buttons(TNavigateBtn(i))->font();
        bold.setBold(true);
        f.navigator->Buttons(TNavigateBtn(i))->setFont(bold);
    }
    // The order in which the form's components are walked: the action list first.
    g.KisayolAktarNavigator(f.list);
    g.NavigatorResimAktar(f.navigator);

    EXPECT_EQ(f.navigator->Images(), &largeImages);
    EXPECT_EQ(f.navigator->FirstImageIndex(), 4);
    EXPECT_EQ(f.navigator->Hints(), large.Hints());
    EXPECT_EQ(f.navigator->Hints().at(nbInsert), QStringLiteral("küçük 4 (Ctrl+F2)"));
    EXPECT_EQ(f.navigator->Caption(), QStringLiteral("büyük şablon"));
    for (int i = nbFirst; i <= nbRefresh; ++i) {
        TsNavButton* button = f.navigator->Buttons(TNavigateBtn(i));
        EXPECT_EQ(button->Caption(), large.Buttons(TNavigateBtn(i))->Caption()) << i;
        EXPECT_FALSE(button->Caption().isEmpty()) << i;
        EXPECT_EQ(button->ImageIndex(), 4 + i) << i;
        EXPECT_EQ(button->Images(), &largeImages) << i;
        EXPECT_FALSE(button->font().bold()) << i;
        EXPECT_EQ(button->toolTip(), large.Hints().at(i)) << i;
    }
    EXPECT_EQ(f.navigator->Buttons(nbFirst)->Caption(), QStringLiteral("İlk Kayıt"));
}

TEST_F(ShortcutsTest, TheNavigatorsHeightChoosesItsTemplate)
{
    struct Case {
        int height;
        bool largePresent;
        TImageList* images;   // nullptr: the navigator is left as it was
        int firstImageIndex;
        QString firstCaption; // of the first button
    };
    const std::vector<Case> cases = {
        {33, true, &largeImages, 4, QStringLiteral("İlk Kayıt")},
        {32, true, &smallImages, 2, QStringLiteral("k0")},
        {25, true, &smallImages, 2, QStringLiteral("k0")},
        {33, false, nullptr, 0, QString()}, // no large template: nothing, though the small one is there
        {32, false, &smallImages, 2, QStringLiteral("k0")},
    };
    for (const Case& c : cases) {
        g.SetDBNavigator32(c.largePresent ? &large : nullptr);
        TForm form;
        auto* navigator = new TsDBNavigator(&form);
        navigator->setGeometry(0, 0, 250, c.height);
        g.NavigatorResimAktar(navigator);
        EXPECT_EQ(navigator->Images(), c.images) << c.height << " " << c.largePresent;
        EXPECT_EQ(navigator->FirstImageIndex(), c.firstImageIndex) << c.height << " " << c.largePresent;
        EXPECT_EQ(navigator->Buttons(nbFirst)->Caption(), c.firstCaption) << c.height << " " << c.largePresent;
        EXPECT_EQ(bool(navigator->OnResize), c.images != nullptr) << c.height << " " << c.largePresent;
    }
}

TEST_F(ShortcutsTest, TheButtonsShowTheirCaptionsExactlyWhenTheFirstIsWiderThan82)
{
    DatasetForm f;
    g.NavigatorResimAktar(f.navigator);
    f.form.resize(1000, 200);
    f.form.show();
    // Ten buttons share the width: 830 gives the first one 83 pixels, 820 gives it 82.
    const std::vector<std::pair<int, bool>> cases = {{830, true}, {820, false}, {1000, true}, {250, false}};
    for (const auto& [width, shown] : cases) {
        f.navigator->resize(width, 33);
        ASSERT_TRUE(testing_support::processEventsUntil(
            [&, width = width] { return f.navigator->Buttons(nbFirst)->width() == width / 10; }))
            << width;
        for (int i = nbFirst; i <= nbRefresh; ++i)
            EXPECT_EQ(f.navigator->Buttons(TNavigateBtn(i))->ShowCaption(), shown) << width << " " << i;
    }
}

TEST_F(ShortcutsTest, TheResizeHandlerOutlivingTheComponentDoesNothing)
{
    DatasetForm f;
    f.form.show();
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return f.navigator->Buttons(nbFirst)->width() == 25; }));
    auto component = std::make_unique<TQoGenelCmp>();
    component->SetDBNavigator32(&large);
    component->NavigatorResimAktar(f.navigator);
    ASSERT_TRUE(f.navigator->OnResize);
    EXPECT_FALSE(f.navigator->Buttons(nbFirst)->ShowCaption());
    component.reset();
    f.navigator->resize(900, 33);
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return f.navigator->Buttons(nbFirst)->width() == 90; }));
    EXPECT_FALSE(f.navigator->Buttons(nbFirst)->ShowCaption()); // a live handler would have shown it
}
