// Run-time form layouts: the "_org.rfd" records, the "_cust.rfd" sections applied on Qt layouts, design
// mode's hide-list, the global designer that FormGoster applies.

#include "FormBaseTestTypes.h"
#include "QORTDesigner.h"

#include "CustomContextMenu.h"
#include "Exceptions.h"
#include "IniFiles.h"
#include "QoGenelU.h"

#include <QFile>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct LayoutFixture {
    QTemporaryDir dir;
    TQoRTDesigner designer;
    LayoutFixture() { designer.SetIniDizini(dir.path() + u'/'); }

    std::unique_ptr<TK_LayoutF> form(int DurumKodu = -1)
    {
        std::unique_ptr<TK_LayoutF> f(ui::CreateForm<TK_LayoutF>());
        if (DurumKodu >= 0)
            f->SetFormDurumKodu(qint16(DurumKodu));
        f->resize(400, 400);
        return f;
    }
    void writeCust(const QString& Stem, const QList<std::pair<QString, QStringList>>& Sections)
    {
        TMemIniFile ini(dir.path() + QStringLiteral("/FormDesign/") + Stem + QStringLiteral("_cust.rfd"));
        for (const auto& [section, lines] : Sections)
            for (const QString& line : lines)
                ini.WriteString(section, line.section(u'=', 0, 0), line.section(u'=', 1));
        QDir().mkpath(dir.path() + QStringLiteral("/FormDesign"));
        ini.UpdateFile();
    }
};

TEST(RTDesigner, AppliesCustomisedLayoutsAsATableOfCases)
{
    struct Case {
        const char* what;
        QList<std::pair<QString, QStringList>> sections;
        std::function<void(TK_LayoutF&)> prepare;
        std::function<void(TK_LayoutF&)> check;
    };
    const Case cases[] = {
        {"no file: the design layout stays", {}, nullptr,
         [](TK_LayoutF& f) {
             EXPECT_EQ(f.Edit1->parentWidget(), f.Panel1);
             EXPECT_TRUE(f.Panel1->layout()->indexOf(f.Edit1) >= 0);
         }},
        {"a section for a missing control is ignored", {{"Nothing1", {"Visible=0", "Left=5"}}}, nullptr,
         [](TK_LayoutF& f) { EXPECT_TRUE(f.Panel1->layout()->indexOf(f.Edit1) >= 0); }},
        {"a Parent naming a missing component leaves the control where it is",
         {{"Edit1", {"Parent=Panel9", "Left=7", "Top=8", "Width=90", "Height=21"}}}, nullptr,
         [](TK_LayoutF& f) {
             EXPECT_EQ(f.Edit1->parentWidget(), f.Panel1);
             EXPECT_EQ(f.Edit1->geometry(), QRect(7, 8, 90, 21));
         }},
        {"moved onto another panel at the stored bounds",
         {{"Edit1", {"Parent=Panel2", "Left=11", "Top=12", "Width=100", "Height=22"}}}, nullptr,
         [](TK_LayoutF& f) {
             EXPECT_EQ(f.Edit1->parentWidget(), f.Panel2);
             EXPECT_EQ(f.Edit1->geometry(), QRect(11, 12, 100, 22));
             EXPECT_EQ(f.Panel1->layout()->indexOf(f.Edit1), -1);
             EXPECT_FALSE(f.Edit1->isHidden());
         }},
        {"moved out of a sheet whose tab is hidden: stays hidden",
         {{"Edit2", {"Parent=Panel2", "Left=1", "Top=1"}}}, [](TK_LayoutF& f) { f.Sheet->SetTabVisible(false); },
         [](TK_LayoutF& f) {
             EXPECT_EQ(f.Edit2->parentWidget(), f.Panel2);
             EXPECT_TRUE(f.Edit2->isHidden());
         }},
        {"moved out of a shown sheet: shown", {{"Edit2", {"Parent=Panel2"}}}, nullptr,
         [](TK_LayoutF& f) {
             EXPECT_EQ(f.Edit2->parentWidget(), f.Panel2);
             EXPECT_FALSE(f.Edit2->isHidden());
         }},
        {"Visible false hides and leaves the layout alone", {{"Edit1", {"Visible=0"}}}, nullptr,
         [](TK_LayoutF& f) {
             EXPECT_TRUE(f.Edit1->isHidden());
             EXPECT_TRUE(f.Panel1->layout()->indexOf(f.Edit1) >= 0);
         }},
        {"a hidden sheet by its tab", {{"TabSheet1", {"Visible=0"}}}, nullptr,
         [](TK_LayoutF& f) { EXPECT_FALSE(f.Sheet->TabVisible()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutFixture fx;
        auto f = fx.form();
        if (c.prepare)
            c.prepare(*f);
        fx.writeCust(QStringLiteral("TK_LayoutF_-1"), c.sections);
        if (c.sections.isEmpty())
            QFile::remove(fx.dir.path() + QStringLiteral("/FormDesign/TK_LayoutF_-1_cust.rfd"));
        fx.designer.ApplyFormLayout(f.get());
        c.check(*f);
    }
}

TEST(RTDesigner, FileNamesRecordsAndTheBlankFolderAssertion)
{
    LayoutFixture fx;
    auto f = fx.form(3);
    fx.writeCust(QStringLiteral("TK_LayoutF_3"), {{"Edit1", {"Visible=0"}}});
    fx.designer.ApplyFormLayout(f.get());
    EXPECT_TRUE(f->Edit1->isHidden()); // "_3" file read
    QFile org(fx.dir.path() + QStringLiteral("/FormDesign/TK_LayoutF_3_org.rfd"));
    ASSERT_TRUE(org.open(QIODevice::ReadOnly));
    const QByteArray bytes = org.readAll();
    EXPECT_EQ(bytes.size(), 6 * 12); // Panel1, Edit1, Panel2, PageControl1, TabSheet1, Edit2
    const auto records = TQoRTDesigner::ParseOrgRecords(bytes);
    ASSERT_EQ(records.size(), 6);
    EXPECT_EQ(records[1].Parent, records[0].Control); // Edit1 on Panel1
    EXPECT_TRUE(records[0].Visible);

    TQoRTDesigner blank;
    try {
        blank.SaveOrgLayout(f.get());
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Not assigned IniDizini"));
    }
    EXPECT_THROW(blank.LoadCustLayout(f.get()), EAssertionFailed);
}

TEST(RTDesigner, DesignModeListsHiddenControlsWithTheirRecordedVisibility)
{
    LayoutFixture fx;
    fx.designer.SetDesignMode(true);
    QListWidget list;
    fx.designer.SetHiddenListBox(&list);
    auto f = fx.form();
    fx.writeCust(QStringLiteral("TK_LayoutF_-1"), {{"Edit1", {"Visible=0"}}, {"Panel2", {"Visible=0"}}});
    fx.designer.ApplyFormLayout(f.get());
    EXPECT_FALSE(f->Edit1->isHidden()); // recorded visible
    EXPECT_EQ(fx.designer.HideList(), (QList<QWidget*>{f->Edit1, f->Panel2}));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("1 - Edit1"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("2 - Panel2"));
    EXPECT_EQ(list.currentRow(), 0);
    fx.designer.ApplyFormLayout(f.get()); // each control once
    EXPECT_EQ(list.count(), 2);
}

TEST(RTDesigner, TruncatedAndRandomOrgFilesNeverCrashTheReading)
{
    EXPECT_TRUE(TQoRTDesigner::ParseOrgRecords(QByteArray(11, 'x')).isEmpty());
    EXPECT_EQ(TQoRTDesigner::ParseOrgRecords(QByteArray(25, '\1')).size(), 2);
    LayoutFixture fx;
    auto f = fx.form();
    fx.writeCust(QStringLiteral("TK_LayoutF_-1"), {{"Edit1", {"Parent=Panel2"}}, {"Edit2", {"Parent=Panel2"}}});
    QRandomGenerator random(59);
    const QString orgName = fx.dir.path() + QStringLiteral("/FormDesign/TK_LayoutF_-1_org.rfd");
    for (int round = 0; round < 20; ++round) {
        QByteArray bytes(int(random.bounded(100)), '\0');
        for (char& b : bytes)
            b = char(random.bounded(256));
        QFile out(orgName);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        EXPECT_NO_THROW(fx.designer.LoadCustLayout(f.get()));
    }
}

TEST(RTDesigner, FormGosterAppliesTheGlobalDesignersLayoutWhileItExists)
{
    TQoGenelCmp genel;
    auto designer = std::make_unique<TQoRTDesigner>();
    TQoRTDesigner second; // not the global one
    EXPECT_EQ(TQoRTDesigner::Global(), designer.get());
    QTemporaryDir dir;
    designer->SetIniDizini(dir.path() + u'/');
    QDir().mkpath(dir.path() + QStringLiteral("/FormDesign"));
    {
        TMemIniFile ini(dir.path() + QStringLiteral("/FormDesign/TK_LayoutF_3_cust.rfd"));
        ini.WriteBool(QStringLiteral("Edit1"), QStringLiteral("Visible"), false);
        ini.UpdateFile();
    }
    const auto open = [&] {
        QPointer<TK_LayoutF> form;
        genel.FormGoster(TK_LayoutF::staticMetaObject, form, false, false, {}, {}, nullptr, false, false, nullptr, 3,
                         false, nullptr, {});
        return std::unique_ptr<TK_LayoutF>(form.data());
    };
    {
        auto form = open();
        EXPECT_EQ(form->FormDurumKodu(), 3);
        EXPECT_TRUE(form->Edit1->isHidden());
    }
    designer.reset();
    EXPECT_EQ(TQoRTDesigner::Global(), nullptr);
    {
        auto form = open();
        EXPECT_FALSE(form->Edit1->isHidden());
    }
    TCustomContextMenu::Finalize();
}

} // namespace
