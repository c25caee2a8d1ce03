// The data grid's layout files in a temporary program folder: the design layout written when the
// general component is handed over, the user's layout applied on top, the edge cases of reading a user
// file, the digest-named layout and the tab-order file.

#include "QORXDBGrid.h"

#include "DataSource.h"
#include "Encoding.h"
#include "ExecutablePath.h"
#include "Forms.h"
#include "HelperQo.h"
#include "MemoryDataSet.h"
#include "QoGenelU.h"
#include "TestSupport.h"

#include "AnaFormForTests.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <memory>
#include <vector>


namespace {

const QStringList Fields{"A", "B", "C", "D", "E"};

// A program folder with a general component, and a TAnaF form with a grid QORXDBGrid1 over a memory table
// of the fields A to E (one column each, 64 wide).
struct LayoutForm {
    testing_support::TempDir dir;
    TQoGenelCmp genel;
    TJvMemoryData table;
    TDataSource source;
    std::unique_ptr<TAnaF> form;
    TQORXDBGrid* grid = nullptr;
    int customized = 0;

    LayoutForm() { qo::setExecutablePath(dir.file(QStringLiteral("prog"))); }
    ~LayoutForm()
    {
        form.reset();
        qo::setExecutablePath(QString());
    }

    QString gridFolder() const { return dir.path() + QStringLiteral("/Settings/Ini/Grid/"); }
    void write(const QString& name, const QByteArray& text)
    {
        QDir().mkpath(gridFolder());
        testing_support::writeBytes(gridFolder() + name, text);
    }
    // A new form whose grid gets the general component.
    void open()
    {
        form = std::make_unique<TAnaF>();
        auto* layout = new QVBoxLayout(form.get());
        grid = new TQORXDBGrid(form.get());
        grid->setObjectName(QStringLiteral("QORXDBGrid1"));
        layout->addWidget(grid);
        for (const QString& f : Fields)
            grid->Columns()->Add()->SetFieldName(f);
        if (!table.Active()) {
            for (const QString& f : Fields)
                table.FieldDefs().Add(f, ftString, 20);
            table.Open();
        }
        source.SetDataSet(&table);
        grid->SetDataSource(&source);
        grid->SetRowsHeight(20);
        grid->SetFixedCols(1);
        grid->OnCustomize = [this](QObject*) { ++customized; };
        grid->SetQoGenel1(&genel);
    }
    QStringList order() const
    {
        QStringList names;
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            names << grid->Columns()->Items(i)->FieldName();
        return names;
    }
    TColumn* column(const QString& name) const
    {
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            if (grid->Columns()->Items(i)->FieldName() == name)
                return grid->Columns()->Items(i);
        return nullptr;
    }
};

// A legacy layout record (492 bytes) for a column: title caption, field name, width, column colour,
// bold column font.
QByteArray legacyRecord(const QString& Caption, const QString& FieldName, int Width, quint32 Color)
{
    QByteArray r(492, '\0');
    auto put = [&r](int at, const QString& text) {
        const QByteArray bytes = rtl::toCp1254(text);
        r[at] = char(bytes.size());
        r.replace(at + 1, bytes.size(), bytes);
    };
    auto put32 = [&r](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            r[at + i] = char(v >> (8 * i));
    };
    put(0, QStringLiteral("Tahoma"));
    r[52] = 9;
    put(64, Caption);
    put(115, QStringLiteral("Arial"));
    r[166] = 10;
    r[172] = char(fsBold);
    put32(176, Color);
    put32(180, quint32(Width));
    r[184] = 1;
    put(185, FieldName);
    return r;
}

// Opens Table with a text field per column (its name and size) and Rows rows holding each column's text.
struct TextColumn {
    const char* Field;
    int Size;
    QString Text;
};
void fillTextTable(TJvMemoryData& Table, const std::vector<TextColumn>& Columns, int Rows)
{
    for (const TextColumn& c : Columns)
        Table.FieldDefs().Add(QString::fromLatin1(c.Field), ftString, c.Size);
    Table.Open();
    for (int i = 0; i < Rows; ++i) {
        Table.Append();
        for (const TextColumn& c : Columns)
            Table.FieldByName(QString::fromLatin1(c.Field))->SetAsString(c.Text);
        Table.Post();
    }
}

} // namespace

TEST(GridLayoutFiles, ALegacyRecordFileIsAppliedWhenItsCountFitsAndReplacedByALayoutFile)
{
    struct Case {
        const char* name;
        int records;
        int extraBytes;
        bool applied;
    } const cases[] = {
        {"one record per column", 5, 0, true},
        {"one record too few", 4, 0, false},
        {"a trailing partial record", 5, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutForm f;
        QByteArray file;
        for (int i = 0; i < c.records; ++i)
            file += legacyRecord(QStringLiteral("Başlık %1").arg(i), Fields[(i + 1) % 5], 40 + i, i == 0 ? 0 : 0x00FF00);
        file += QByteArray(c.extraBytes, '\x07');
        f.write(QStringLiteral("TAnaF_QORXDBGrid1.ini"), file);
        f.open();
        EXPECT_FALSE(QFile::exists(f.gridFolder() + QStringLiteral("TAnaF_QORXDBGrid1.ini")));
        const QString agr = QString::fromUtf8(
            testing_support::readBytes(f.gridFolder() + QStringLiteral("TAnaF_QORXDBGrid1.agr")));
        ASSERT_FALSE(agr.isEmpty());
        if (c.applied) {
            EXPECT_EQ(f.order(), (QStringList{"B", "C", "D", "E", "A"}));
            TColumn* first = f.grid->Columns()->Items(0);
            EXPECT_EQ(first->Title()->Caption(), QStringLiteral("Başlık 0"));
            EXPECT_EQ(first->Title()->Font().Name, QStringLiteral("Tahoma"));
            EXPECT_EQ(first->Width(), 40);
            EXPECT_EQ(first->Color(), clWindow);
            EXPECT_EQ(f.grid->Columns()->Items(1)->Color(), TColor(0x00FF00));
            EXPECT_EQ(first->Font().Style, fsBold);
            EXPECT_TRUE(agr.contains(QStringLiteral("[B]\r\nINDEX=0\r\nCOLOR=clWindow\r\nVISIBLE=1\r\nWIDTH=40")))
                << agr.toStdString();
        } else {
            EXPECT_EQ(f.order(), Fields);
            EXPECT_TRUE(agr.contains(QStringLiteral("[A]\r\nINDEX=0\r\nCOLOR=clWindow\r\nVISIBLE=1\r\nWIDTH=64")))
                << agr.toStdString();
        }
    }
}

TEST(GridLayoutFiles, ALegacyLengthByteAboveItsFieldsSizeReadsTheFieldsSize)
{
    LayoutForm f;
    QByteArray file;
    for (int i = 0; i < 5; ++i)
        file += legacyRecord(QString(), Fields[i], 64, 0);
    file[64] = char(255); // the first title caption: 50 'X' and the rest of the record behind
    file.replace(65, 50, QByteArray(50, 'X'));
    f.write(QStringLiteral("TAnaF_QORXDBGrid1.ini"), file);
    f.open();
    EXPECT_EQ(f.grid->Columns()->Items(0)->Title()->Caption(), QString(50, QLatin1Char('X')));
    EXPECT_EQ(f.order(), Fields);
}

TEST(GridLayoutFiles, RandomLegacyAndLayoutFilesLoadWithoutHarm)
{
    LayoutForm f;
    f.open();
    QRandomGenerator random(29);
    const QString legacy = f.gridFolder() + QStringLiteral("R.ini");
    const QString layout = f.gridFolder() + QStringLiteral("R2.agr");
    for (int run = 0; run < 50; ++run) {
        // Sizes around five records, so that most files are read.
        QByteArray bytes(492 * 5 + int(random.bounded(400)), '\0');
        for (char& b : bytes)
            b = char(random.bounded(256));
        testing_support::writeBytes(legacy, bytes);
        f.grid->Load(legacy);
        EXPECT_FALSE(QFile::exists(legacy));
        QByteArray text = "[A]\r\nINDEX=" + QByteArray::number(random.bounded(-2, 9)) + "\r\n";
        text += bytes.left(int(random.bounded(300)));
        testing_support::writeBytes(layout, text);
        f.grid->Load(layout);
        EXPECT_EQ(f.grid->Columns()->Count(), 5);
    }
}

TEST(GridLayoutFiles, HandingTheGeneralComponentWritesTheDesignLayoutAndAppliesTheUsers)
{
    LayoutForm f;
    f.write(QStringLiteral("TAnaF_QORXDBGrid1.agr"), "[B]\r\nINDEX=4\r\nVISIBLE=1\r\n[C]\r\nINDEX=2\r\nVISIBLE=0\r\n");
    f.open();
    const QByteArray design = testing_support::readBytes(f.gridFolder() + QStringLiteral("TAnaF_QORXDBGrid1_o.agr"));
    ASSERT_TRUE(design.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(design.mid(3));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[A]\r\nINDEX=0\r\nCOLOR=clWindow\r\nVISIBLE=1\r\nWIDTH=64\r\nFONT_NAME=")))
        << text.toStdString();
    const QStringList keys{"INDEX", "COLOR", "VISIBLE", "WIDTH", "FONT_NAME", "FONT_COLOR", "FONT_SIZE",
                           "FONT_BOLD", "FONT_ITALIC", "FONT_UNDERLINE", "FONT_STRIKEOUT"};
    qsizetype at = 0;
    for (const QString& field : Fields) {
        at = text.indexOf(QStringLiteral("[%1]").arg(field), at);
        ASSERT_GE(at, 0) << field.toStdString();
        for (const QString& key : keys) {
            at = text.indexOf(QStringLiteral("\r\n%1=").arg(key), at);
            ASSERT_GE(at, 0) << key.toStdString();
        }
    }
    EXPECT_GT(text.indexOf(QStringLiteral("[SELFGRID]\r\nFIXEDCOLS=1\r\nROWSHEIGHT=20")), at);
    // The user's file on top, section by section: B moved last, then C to position 2 and hidden.
    EXPECT_EQ(f.order(), (QStringList{"A", "D", "C", "E", "B"}));
    EXPECT_FALSE(f.column("C")->Visible());
    EXPECT_EQ(f.customized, 1);
    EXPECT_EQ(f.grid->FUserColVisible.Values(QStringLiteral("C")), QStringLiteral("0"));
    EXPECT_EQ(f.grid->FUserColVisible.Values(QStringLiteral("B")), QStringLiteral("1"));
}

TEST(GridLayoutFiles, EdgeCasesOfAUsersFile)
{
    struct Case {
        const char* name;
        const char* file;
        std::function<void(LayoutForm&)> check;
    } const cases[] = {
        {"a field the grid no longer shows is skipped and kept", "[X]\r\nINDEX=0\r\nWIDTH=7\r\n[A]\r\nWIDTH=90\r\n",
         [](LayoutForm& f) {
             EXPECT_EQ(f.column("A")->Width(), 90);
             f.grid->Save(f.grid->GetIniFileNameUser());
             const QString saved = QString::fromUtf8(
                 testing_support::readBytes(f.gridFolder() + QStringLiteral("TAnaF_QORXDBGrid1.agr")));
             EXPECT_TRUE(saved.contains(QStringLiteral("[X]\r\nINDEX=0\r\nWIDTH=7"))) << saved.toStdString();
         }},
        {"INDEX 99 moves last", "[A]\r\nINDEX=99\r\n",
         [](LayoutForm& f) { EXPECT_EQ(f.order(), (QStringList{"B", "C", "D", "E", "A"})); }},
        {"INDEX below 0 stops the reading", "[A]\r\nWIDTH=90\r\n[B]\r\nINDEX=-1\r\nWIDTH=91\r\n[C]\r\nWIDTH=92\r\n"
                                            "[SELFGRID]\r\nFIXEDCOLS=3\r\nROWSHEIGHT=40\r\n",
         [](LayoutForm& f) {
             EXPECT_EQ(f.column("A")->Width(), 90);
             EXPECT_EQ(f.column("B")->Width(), 64);
             EXPECT_EQ(f.column("C")->Width(), 64);
             EXPECT_EQ(f.grid->FixedCols(), 1);
             EXPECT_EQ(f.grid->RowsHeight(), 20);
         }},
        {"black, bold 2 and a missing font colour", "[A]\r\nCOLOR=clBlack\r\nFONT_BOLD=2\r\nFONT_ITALIC=1\r\n",
         [](LayoutForm& f) {
             EXPECT_EQ(f.column("A")->Color(), clWindow);
             EXPECT_EQ(f.column("A")->Font().Style, fsItalic);
             EXPECT_EQ(f.column("A")->Font().Color, clWindow);
         }},
        {"ROWSHEIGHT 0 leaves the height", "[SELFGRID]\r\nFIXEDCOLS=2\r\nROWSHEIGHT=0\r\n",
         [](LayoutForm& f) {
             EXPECT_EQ(f.grid->RowsHeight(), 20);
             EXPECT_TRUE(f.grid->AutoSizeRows());
             EXPECT_EQ(f.grid->FixedCols(), 2);
         }},
        {"no SELFGRID leaves FixedCols", "[A]\r\nWIDTH=90\r\n",
         [](LayoutForm& f) {
             EXPECT_EQ(f.grid->FixedCols(), 1);
             EXPECT_TRUE(f.grid->AutoSizeRows());
         }},
        {"SELFGRID without FIXEDCOLS sets 0", "[SELFGRID]\r\nROWSHEIGHT=33\r\n",
         [](LayoutForm& f) {
             EXPECT_EQ(f.grid->FixedCols(), 0);
             EXPECT_EQ(f.grid->RowsHeight(), 33);
             EXPECT_FALSE(f.grid->AutoSizeRows());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutForm f;
        f.write(QStringLiteral("TAnaF_QORXDBGrid1.agr"), c.file);
        f.open();
        c.check(f);
    }
}

TEST(GridLayoutFiles, TheDesignFileLeavesTheUsersVisibilityListAndTheSuffixSwitchesFiles)
{
    LayoutForm f;
    f.write(QStringLiteral("TAnaF_QORXDBGrid1.agr"), "[A]\r\nVISIBLE=0\r\n");
    f.write(QStringLiteral("TAnaF_QORXDBGrid1X.agr"), "[B]\r\nWIDTH=77\r\n");
    f.open();
    EXPECT_FALSE(f.column("A")->Visible());
    f.grid->Load(f.grid->GetIniFileNameOrj());
    EXPECT_TRUE(f.column("A")->Visible());
    EXPECT_EQ(f.grid->FUserColVisible.Values(QStringLiteral("A")), QStringLiteral("0"));

    f.customized = 0;
    f.grid->SetQO_IniEkParam(QString());
    EXPECT_EQ(f.customized, 0);
    f.column("A")->SetVisible(false);
    f.grid->SetQO_IniEkParam(QStringLiteral("X"));
    EXPECT_EQ(f.customized, 1);
    EXPECT_TRUE(f.column("A")->Visible()); // the design layout first
    EXPECT_EQ(f.column("B")->Width(), 77);
    EXPECT_TRUE(QFile::exists(f.gridFolder() + QStringLiteral("TAnaF_QORXDBGrid1X_o.agr")));
}

TEST(GridLayoutFiles, LoadMD5ReadsTheDigestNamedFile)
{
    LayoutForm f;
    f.open();
    const QString digest = f.grid->GetColumnsMD5();
    EXPECT_EQ(digest, TUtils::MD5(QStringLiteral("ABCDE")));
    EXPECT_EQ(digest.size(), 32);
    EXPECT_EQ(digest, digest.toUpper());
    f.write(QStringLiteral("TAnaF_%1_QORXDBGrid1.agr").arg(digest), "[E]\r\nWIDTH=55\r\n");
    f.customized = 0;
    f.grid->LoadMD5();
    EXPECT_EQ(f.column("E")->Width(), 55);
    EXPECT_EQ(f.customized, 1);
}

TEST(GridLayoutFiles, TheTabOrderFileSwitchesTheCustomOrderWhereTheGridAllowsIt)
{
    const struct {
        const char* content;
        bool allowed; // Qo_CustomTabOrder
        bool on;
    } table[] = {
        {"1\nB\nA\n", true, true},
        {"1\nB\nA\n", false, false},
        {"0\nB\n", true, false},
        {"", true, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(::testing::Message() << row.content << (row.allowed ? " allowed" : " not allowed"));
        LayoutForm f;
        f.write(QStringLiteral("TAnaF_QORXDBGrid1_TabOrder.ini"), row.content);
        f.open();
        f.grid->SetQo_CustomTabOrder(row.allowed);
        EXPECT_EQ(f.grid->GetIsCustomTabOrder(), row.on);
        if (row.on) {
            EXPECT_EQ(f.grid->Qo_CustTabOrderList().Text(), QStringLiteral("B\r\nA\r\n"));
        }
    }
}

TEST(GridLayoutFiles, WithoutAStoredWidthTheColumnsFitTheWindowAndTheLongTextTakesTheRest)
{
    const QString name = QStringLiteral("Muhasebe Belgeleri Günlük Yedeği");
    const QString message = QStringLiteral("Bulut sunucusuna gönderim başarısız oldu: hesabınızdaki boş alan yedek "
                                           "dosyasının boyutundan küçük; eski yedekleri silerek yeniden deneyiniz.");
    const struct {
        const char* Name;
        QByteArray UserLayout; // the user's file, none when empty
        bool Fits;
    } cases[] = {
        {"no user's layout", {}, true},
        {"a user's layout with the default widths", "[ADI]\r\nWIDTH=64\r\n[MESAJ]\r\nWIDTH=64\r\n", true},
        {"a user's layout with widths of its own", "[ADI]\r\nWIDTH=90\r\n[MESAJ]\r\nWIDTH=120\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        testing_support::TempDir dir;
        qo::setExecutablePath(dir.file(QStringLiteral("prog")));
        if (!c.UserLayout.isEmpty()) {
            QDir().mkpath(dir.path() + QStringLiteral("/Settings/Ini/Grid"));
            testing_support::writeBytes(dir.path() + QStringLiteral("/Settings/Ini/Grid/TAnaF_QORXDBGrid1.agr"),
                                        c.UserLayout);
        }
        TQoGenelCmp genel;
        TJvMemoryData table;
        fillTextTable(table, {{"ADI", 50, name}, {"MESAJ", 250, message}}, 3);
        TDataSource source;
        source.SetDataSet(&table);
        TAnaF form;
        auto* layout = new QVBoxLayout(&form);
        auto* grid = new TQORXDBGrid(&form);
        grid->setObjectName(QStringLiteral("QORXDBGrid1"));
        layout->addWidget(grid);
        for (const char* field : {"ADI", "MESAJ"}) {
            TColumn* column = grid->Columns()->Add();
            column->SetFieldName(QString::fromLatin1(field));
            column->Title()->SetCaption(QString::fromLatin1(field).toLower());
        }
        grid->SetDataSource(&source);
        form.resize(900, 300);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        grid->SetQoGenel1(&genel);
        testing_support::processEventsUntil([] { return false; }, 100);

        EXPECT_EQ(grid->AutoFitColumns(), c.Fits);
        const auto width = [grid](int Index) { return grid->Columns()->Items(Index)->Width(); };
        // A user's file gives the columns its fonts (the class library's font where it names none).
        const int nameWidth = QFontMetrics(grid->Columns()->Items(0)->Font().ToQFont()).horizontalAdvance(name);
        if (!c.Fits) {
            EXPECT_EQ(width(0), 90);
            EXPECT_EQ(width(1), 120);
        } else {
            // Wide enough for all: the name whole, the message column has the rest of the width.
            EXPECT_GT(width(0), nameWidth);
            EXPECT_LT(width(0), nameWidth + 20);
            EXPECT_EQ(width(0) + width(1), grid->viewport()->width());
            // Narrower: the message column gives up its room first, down to 120 pixels.
            form.resize(nameWidth + 200, 300);
            testing_support::processEventsUntil([] { return false; }, 100);
            EXPECT_GT(width(0), nameWidth);
            EXPECT_GE(width(1), 120);
            EXPECT_EQ(width(0) + width(1), grid->viewport()->width());
            // Narrower still: the message gives up more, down to its title, before the name gives up any.
            form.resize(nameWidth + 120, 300);
            testing_support::processEventsUntil([] { return false; }, 100);
            EXPECT_GT(width(0), nameWidth);
            EXPECT_LT(width(1), 120);
            EXPECT_EQ(width(0) + width(1), grid->viewport()->width());
            form.resize(150, 300);
            testing_support::processEventsUntil([] { return false; }, 100);
            EXPECT_LT(width(0), nameWidth);
            EXPECT_GT(width(1), grid->fontMetrics().horizontalAdvance(QStringLiteral("mesaj")));
            EXPECT_LT(width(1), grid->fontMetrics().horizontalAdvance(QStringLiteral("mesaj")) + 40);
        }
        qo::setExecutablePath(QString());
    }
}


// A grid of one-line cells fits paths to their file names (the cells keep the names, ui::ElideText) and gives
// the messages the width the other columns leave; where that is short, the long texts share what the other
// columns leave, and a grid of wrapped cells shares it among the long texts.
TEST(GridLayoutFiles, PathsNarrowToTheirNamesFirstAndTheMessagesTakeTheWidthThatIsLeft)
{
    const QString name = QStringLiteral("Muhasebe Belgeleri Günlük Yedeği");
    const QString message = QStringLiteral("Bulut sunucusuna gönderim başarısız oldu: hesabınızdaki boş alan yedek "
                                           "dosyasının boyutundan küçük; eski yedekleri silerek yeniden deneyiniz.");
    const QString path = QStringLiteral("/home/yedek/Şirket Belgeleri/Muhasebe Bölümü/Muhasebe Belgeleri_2024.zip");
    const QString server = QStringLiteral("Şirket Bulutu");
    TJvMemoryData table;
    const std::vector<TextColumn> fields = {
        {"ADI", 50, name}, {"MESAJ", 250, message}, {"DOSYA", 200, path}, {"SUNUCU", 100, server}};
    fillTextTable(table, fields, 3);
    TDataSource source;
    source.SetDataSet(&table);
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* grid = new TQORXDBGrid(&form);
    layout->addWidget(grid);
    for (const TextColumn& field : fields)
        grid->Columns()->Add()->SetFieldName(QString::fromLatin1(field.Field));
    grid->SetDataSource(&source);
    const QFontMetrics cells(grid->font());
    const auto width = [grid](int Index) { return grid->Columns()->Items(Index)->Width(); };
    const int nameWidth = cells.horizontalAdvance(name);
    const int fileName = cells.horizontalAdvance(ui::PathTail(path));
    const int serverWidth = cells.horizontalAdvance(server);
    form.resize(nameWidth + fileName + serverWidth + 300, 300);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    grid->FitColumnsToWindow();
    int room = grid->viewport()->width();
    EXPECT_GT(width(0), nameWidth);                              // the name whole
    EXPECT_GE(width(2), fileName);                               // the path's file name whole
    EXPECT_LT(width(2), cells.horizontalAdvance(path));          // not the whole path
    EXPECT_GT(width(3), serverWidth);                            // the server whole
    EXPECT_EQ(width(0) + width(1) + width(2) + width(3), room);  // the messages take the rest
    EXPECT_GT(width(1), width(3));

    // Less room: the name keeps its width, the long texts share what it leaves, the path below its name.
    form.resize(nameWidth + 360, 300);
    testing_support::processEventsUntil([] { return false; }, 100);
    grid->FitColumnsToWindow();
    room = grid->viewport()->width();
    EXPECT_GT(width(0), nameWidth);
    EXPECT_NEAR(width(1), width(2), 1);
    EXPECT_LT(width(2), fileName);
    EXPECT_GE(width(3), std::min(serverWidth, width(1) - 1));
    EXPECT_EQ(width(0) + width(1) + width(2) + width(3), room);

    // Wrapped cells show the path on its lines: the long texts share the room as they always did.
    grid->SetWordWrap(true);
    grid->FitColumnsToWindow();
    EXPECT_EQ(width(0) + width(1) + width(2) + width(3), room);
    EXPECT_NEAR(width(1), width(2), 1);
}
