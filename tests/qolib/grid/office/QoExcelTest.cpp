// The spreadsheet component on a real office program through the bridge: files it creates and saves, the
// connection's life (one office per connection, nothing left after it, the office ending with a killed bridge),
// reading with the Turkish conventions, the data password, sheets, errors and the safe start of the office.

#include "OfficeFixture.h"

#include "DebugCapture.h"
#include "Exceptions.h"
#include "QoGenelText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>

using office_tests::processesMentioning;

class SpreadsheetComponent : public office_tests::OfficeFixture {};

namespace {

// A flat OpenDocument spreadsheet with three sheets, each holding its own name in A1.
void writeThreeSheets(const QString& File)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>)";
    for (const char* name : {"Birinci", "İkinci", "Üçüncü"})
        xml += QByteArray("<table:table table:name=\"") + name +
               "\"><table:table-row><table:table-cell office:value-type=\"string\"><text:p>" + name +
               "</text:p></table:table-cell></table:table-row></table:table>";
    xml += "</office:spreadsheet></office:body></office:document>\n";
    testing_support::writeBytes(File, xml);
}

// The office keeps its pipes in /tmp whatever TMPDIR says; one it ends cleanly the bridge removes, but an office
// killed with its bridge (a test does it on purpose), or still ending when a conversion's clean-up looked, leaves
// its pipe. At the end of the program every pipe that came meanwhile and that no process holds any more goes,
// waiting up to 10 s for offices still ending.
class OfficePipeSweep : public ::testing::Environment {
public:
    void SetUp() override { FBefore = xls_readers::officePipes(); }
    void TearDown() override
    {
        for (int i = 0; i < 50; ++i) {
            xls_readers::removeLeftOfficePipes(FBefore);
            bool left = false;
            for (const QString& name : xls_readers::officePipes())
                left = left || !FBefore.contains(name);
            if (!left)
                return;
            QThread::msleep(200);
        }
    }

private:
    QStringList FBefore;
};

[[maybe_unused]] ::testing::Environment* const kOfficePipeSweep =
    ::testing::AddGlobalTestEnvironment(new OfficePipeSweep);

} // namespace

// ---------------------------------------------------------------- the snapshot's text

TEST(OfficeSnapshotCsv, ReadsTheSheetsTextExportCellByCell)
{
    struct Case {
        const char* name;
        QString text;
        QList<QStringList> rows;
    };
    const QList<Case> cases{
        {"plain", QStringLiteral("a,b\nc,d\n"), {{"a", "b"}, {"c", "d"}}},
        {"empty cells and rows", QStringLiteral(",x,\n,,\n"), {{"", "x", ""}, {"", "", ""}}},
        {"quoted separator, quotes and line break",
         QStringLiteral("\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\"\n"),
         {{"a,b", "say \"hi\"", "two\nlines"}}},
        {"CR LF line ends", QStringLiteral("1,2\r\n3,4\r\n"), {{"1", "2"}, {"3", "4"}}},
        {"Turkish letters", QStringLiteral("İstanbul,Şğüöç ₺\n"), {{QStringLiteral("İstanbul"), QStringLiteral("Şğüöç ₺")}}},
        {"no line end at the end", QStringLiteral("a,b"), {{"a", "b"}}},
        {"unterminated quote ends with the text", QStringLiteral("\"a,\nb"), {{"a,\nb"}}},
        {"nothing", QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qo::ParseSnapshotCsv(c.text), c.rows) << c.name;
}

// ---------------------------------------------------------------- files and the connection

TEST_F(SpreadsheetComponent, AMissingFileIsStoredAtOnceAndSaveAsWritesTheFormatTheNameSays)
{
    const QString created = file(QStringLiteral("yeni.xlsx"));
    auto excel = connected(created);
    ASSERT_TRUE(QFileInfo::exists(created));
    // A zip's local headers name its parts: enough to tell the kinds apart.
    EXPECT_TRUE(testing_support::readBytes(created).contains("xl/workbook.xml")) << "an Office Open XML file";

    excel->SetDeger3(1, 1, QStringLiteral("Yedekleme Adı ₺ İstanbul"));
    excel->SetDegerExt(2, 1, 1234.5, QString());
    struct Saved {
        const char* name;
        QByteArray marker;
    };
    for (const Saved& s : {Saved{"kopya.ods", "application/vnd.oasis.opendocument.spreadsheet"},
                           Saved{"kopya.xlsx", "xl/workbook.xml"}, Saved{"kopya.xls", QByteArray()}}) {
        const QString target = file(QString::fromLatin1(s.name));
        excel->SaveAs(target);
        ASSERT_TRUE(QFileInfo::exists(target)) << s.name;
        if (!s.marker.isEmpty()) {
            EXPECT_TRUE(testing_support::readBytes(target).contains(s.marker)) << s.name;
        }
        const QList<QStringList> rows = office_checks::shownCells(target, dir.path());
        ASSERT_FALSE(rows.isEmpty()) << s.name;
        EXPECT_EQ(rows[0], (QStringList{QStringLiteral("Yedekleme Adı ₺ İstanbul"), QStringLiteral("1234.5")}))
            << s.name;
    }
    bool ok = false;
    const QJsonObject dump = xls_readers::xlrdDump(file(QStringLiteral("kopya.xls")), ok);
    EXPECT_TRUE(ok) << "xlrd opens the .xls file";
    EXPECT_FALSE(dump.isEmpty());
    EXPECT_TRUE(excel->Active());
}

TEST_F(SpreadsheetComponent, ConnectingTwiceStartsOneOfficeAndTwoComponentsWorkSideBySide)
{
    auto first = connected(file(QStringLiteral("bir.ods")));
    const qint64 office = first->OfficeProcessId();
    const qint64 bridge = first->Bridge()->processId();
    ASSERT_NE(office, 0);
    first->SetActive(true);
    EXPECT_EQ(first->OfficeProcessId(), office);
    EXPECT_EQ(first->Bridge()->processId(), bridge);

    auto second = connected(file(QStringLiteral("iki.ods")));
    EXPECT_NE(second->OfficeProcessId(), office);
    first->SetDeger3(1, 1, QStringLiteral("birinci"));
    second->SetDeger3(1, 1, QStringLiteral("ikinci"));
    EXPECT_EQ(first->GetStrValue(1, 1), QStringLiteral("birinci"));
    EXPECT_EQ(second->GetStrValue(1, 1), QStringLiteral("ikinci"));
}

TEST_F(SpreadsheetComponent, DisconnectingEndsTheOfficeAndRemovesItsPrivateFolder)
{
    auto excel = connected(file(QStringLiteral("kapat.ods")));
    const qint64 office = excel->OfficeProcessId();
    const QString folder = excel->OfficeFolder();
    ASSERT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(testing_support::fileMode(folder), 0700);
    EXPECT_FALSE(processesMentioning(folder).isEmpty());

    excel->SetActive(false);
    EXPECT_TRUE(testing_support::processEnded(office, 30000));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(processesMentioning(folder).isEmpty());
    EXPECT_EQ(excel->Bridge(), nullptr);
    EXPECT_TRUE(excel->WorkSheet().isEmpty());
}

TEST_F(SpreadsheetComponent, KillingTheBridgeEndsItsOffice)
{
    auto excel = connected(file(QStringLiteral("olum.ods")));
    const qint64 office = excel->OfficeProcessId();
    const QString folder = excel->OfficeFolder();
    ASSERT_EQ(::kill(pid_t(excel->Bridge()->processId()), SIGKILL), 0);
    EXPECT_TRUE(testing_support::processEnded(office, 30000));
    // The office's own children share its end.
    for (int i = 0; i < 300 && !processesMentioning(folder).isEmpty(); ++i)
        QThread::msleep(100);
    EXPECT_TRUE(processesMentioning(folder).isEmpty());
    // The component notices the dead bridge when it is used, and disconnecting is quiet.
    EXPECT_THROW(excel->SetDeger3(1, 1, QStringLiteral("x")), Exception);
    EXPECT_NO_THROW(excel->SetActive(false));
}

// ---------------------------------------------------------------- reading

TEST_F(SpreadsheetComponent, ReadsNumbersWithTheDecimalSeparatorOfTheFormatSettings)
{
    auto excel = connected(file(QStringLiteral("oku.ods")));
    struct Case {
        QString text;
        int integer;
    };
    const QList<Case> cases{{QStringLiteral("12,50"), 1250}, {QStringLiteral("1.234"), 1},
                            {QStringLiteral("12,5"), 125},   {QStringLiteral("-5"), 0},
                            {QString(), 0},                  {QStringLiteral("99999999999"), 0}};
    for (int i = 0; i < cases.size(); ++i)
        excel->SetDeger3(1, i + 1, cases[i].text);
    excel->SetDeger3(2, 1, QStringLiteral("1.234,56 TL"));
    excel->SetDeger3(2, 2, QStringLiteral("-7,5"));
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(excel->GetIntValue(1, i + 1), cases[i].integer) << cases[i].text.toStdString();
    EXPECT_DOUBLE_EQ(excel->GetExtValue(2, 1), 1234.56);
    EXPECT_DOUBLE_EQ(excel->GetExtValue(2, 2), -7.5);
    EXPECT_DOUBLE_EQ(excel->GetExtValue(2, 3), 0.0);
}

TEST_F(SpreadsheetComponent, TheSnapshotGivesEachCellAsTheOfficeShowsIt)
{
    auto excel = connected(file(QStringLiteral("gorunen.ods")));
    excel->SetDegerExt(1, 1, 1234.5, QString());
    excel->SetHucreFormati(1, 1, hfPara);
    excel->SetDegerExt(2, 1, 45000, QString());
    excel->SetHucreFormati(2, 1, hfTarih);
    excel->SetDegerExt(3, 1, 0.125, QString());
    excel->SetDeger3(1, 2, QStringLiteral("virgül, \"tırnak\" ve\nsatır"));
    excel->SetDeger3(2, 2, QStringLiteral("İĞÜŞÖÇ ığüşöç ₺"));
    excel->SetDeger3(3, 4, QStringLiteral("son"));

    EXPECT_EQ(excel->UsedRows(), 4);
    EXPECT_EQ(excel->UsedColums(), 3);
    for (int row = 1; row <= 5; ++row)
        for (int column = 1; column <= 4; ++column)
            EXPECT_EQ(excel->GetStrValue(column, row), officeText(*excel, column, row)) << column << "," << row;
    EXPECT_EQ(excel->GetStrValue(2, 2), QStringLiteral("İĞÜŞÖÇ ığüşöç ₺"));

    // A write through the component is seen by the next read.
    excel->SetDeger3(2, 2, QStringLiteral("yeni"));
    EXPECT_EQ(excel->GetStrValue(2, 2), QStringLiteral("yeni"));
}

TEST_F(SpreadsheetComponent, TheDataPasswordEnciphersTheTableWritersAndDeciphersEveryRead)
{
    auto excel = connected(file(QStringLiteral("sifre.ods")));
    excel->SetVeriSifre(QStringLiteral("pw"));
    excel->SetDeger2(1, 1, QStringLiteral("gizli değer"));
    excel->SetDeger3(1, 2, QStringLiteral("açık"));
    excel->SetValue(1, 3, QStringLiteral("düz"));

    const QString stored = officeText(*excel, 1, 1);
    EXPECT_NE(stored, QStringLiteral("gizli değer"));
    EXPECT_EQ(qo::MadSifreCoz(stored, QStringLiteral("pw")), QStringLiteral("gizli değer"));
    EXPECT_EQ(officeText(*excel, 1, 2), QStringLiteral("açık"));
    EXPECT_EQ(officeText(*excel, 1, 3), QStringLiteral("düz"));
    EXPECT_EQ(excel->GetStrValue(1, 1), QStringLiteral("gizli değer"));
    EXPECT_THROW(excel->GetStrValue(1, 2), EConvertError);

    // The record form of SetValue enciphers as the table's writers do.
    excel->SetValue(1, 4, QStringLiteral("kayıtla"), THucreOzellikRec{});
    EXPECT_EQ(qo::MadSifreCoz(officeText(*excel, 1, 4), QStringLiteral("pw")), QStringLiteral("kayıtla"));
}

TEST_F(SpreadsheetComponent, OnSetValueMayChangeTheValueOrSkipTheCell)
{
    auto excel = connected(file(QStringLiteral("olay.ods")));
    QList<std::pair<int, QString>> seen;
    excel->OnSetValue = [&seen](int aSutun, int aSatir, THucreOzellikRec& aHucreOzellik, QString& aValue,
                                bool& aYazilsin) {
        seen.append({aSatir, aValue});
        EXPECT_EQ(aSutun, 2);
        EXPECT_EQ(aHucreOzellik.Font.Name, QStringLiteral("Tahoma")); // from HucreOzellik
        if (aValue == QLatin1String("atla"))
            aYazilsin = false;
        else
            aValue += u'!';
    };
    excel->SetValue(2, 1, QStringLiteral("yaz"));
    excel->SetValue(2, 2, QStringLiteral("atla"));
    EXPECT_EQ(seen, (QList<std::pair<int, QString>>{{1, QStringLiteral("yaz")}, {2, QStringLiteral("atla")}}));
    EXPECT_EQ(excel->GetStrValue(2, 1), QStringLiteral("yaz!"));
    EXPECT_EQ(excel->GetStrValue(2, 2), QString());
}

// ---------------------------------------------------------------- sheets

TEST_F(SpreadsheetComponent, SheetsAreChosenByNameAndNumberAndDeletedByIndex)
{
    const QString book = file(QStringLiteral("sayfalar.fods"));
    writeThreeSheets(book);
    auto excel = connected(book, 2);
    EXPECT_EQ(excel->WorkSheet(), QStringLiteral("İkinci"));
    EXPECT_EQ(excel->GetStrValue(1, 1), QStringLiteral("İkinci"));

    excel->SayfaSec(QStringLiteral("Üçüncü"));
    EXPECT_EQ(excel->WorkSheet(), QStringLiteral("Üçüncü"));
    EXPECT_EQ(excel->GetStrValue(1, 1), QStringLiteral("Üçüncü"));

    excel->AddSheet(QStringLiteral("Yeni"));
    excel->DeleteSheet(0);
    const QString saved = file(QStringLiteral("kalan.ods"));
    excel->SaveAs(saved);
    excel->SetActive(false);

    for (int sheet = 1; sheet <= 2; ++sheet) {
        auto reread = connected(saved, sheet);
        EXPECT_EQ(reread->GetStrValue(1, 1), sheet == 1 ? QStringLiteral("İkinci") : QStringLiteral("Üçüncü"));
    }
    EXPECT_THROW(connected(saved, 3), EOleException) << "two sheets are left: no \"Yeni\", no \"Birinci\"";
}

// ---------------------------------------------------------------- errors

TEST_F(SpreadsheetComponent, OperationsWithoutAConnectionRaiseTheirTexts)
{
    TQoExcel excel;
    const QString notConnected = QStringLiteral("Baglanti Kurulmadı...");
    const auto message = [](const std::function<void()>& Call) {
        try {
            Call();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("(nothing raised)");
    };
    EXPECT_EQ(message([&] { excel.GetStrValue(1, 1); }), notConnected);
    EXPECT_EQ(message([&] { excel.UsedRows(); }), notConnected);
    EXPECT_EQ(message([&] { excel.UsedColums(); }), notConnected);
    EXPECT_EQ(message([&] { excel.IsActive(); }), QStringLiteral("Bağlantı Kurulamadı..."));
    for (const auto& call : std::initializer_list<std::function<void()>>{
             [&] { excel.SetDeger2(1, 1, QStringLiteral("x")); }, [&] { excel.SetFontBold(1, 1, true); },
             [&] { excel.Save(); }, [&] { excel.SayfaSec(QStringLiteral("x")); }})
        EXPECT_EQ(message(call), QStringLiteral("Invalid variant operation"));
    EXPECT_EQ(message([&] { excel.AddSheet(QStringLiteral("x")); }), QStringLiteral("Invalid variant operation"));
    excel.SetExcelTuru(OOExcel);
    EXPECT_NO_THROW(excel.AddSheet(QStringLiteral("x")));
}

TEST_F(SpreadsheetComponent, ConnectingWithoutTheProgramFailsAndLeavesActiveFalse)
{
    struct Case {
        const char* name;
        TExcelTuru kind;
        QString script;
        QString office;
        QString text;
    };
    const QString missing = QStringLiteral(
        "Sınıf kayıtlı değil: com.sun.star.ServiceManager (LibreOffice Calc ve python3-uno gerekli)");
    const QList<Case> cases{
        {"the other kind", MSExcel, QString::fromUtf8(QO_OFFICEBRIDGE_SCRIPT), QString(),
         QStringLiteral("Sınıf kayıtlı değil: Excel.Application")},
        {"no office program", OOExcel, QString::fromUtf8(QO_OFFICEBRIDGE_SCRIPT), file(QStringLiteral("yok/soffice")),
         missing},
        {"no bridge script", OOExcel, file(QStringLiteral("yok/officebridge.py")), QString(), missing},
    };
    for (const Case& c : cases) {
        qo::OfficeBridge::setScriptPathForTests(c.script);
        qo::OfficeBridge::setOfficeProgramForTests(c.office);
        TQoExcel excel;
        excel.SetExcelTuru(c.kind);
        excel.SetDosyaAdi(file(QStringLiteral("yok.xlsx")));
        try {
            excel.SetActive(true);
            ADD_FAILURE() << c.name << ": connected";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.text) << c.name;
        }
        EXPECT_FALSE(excel.Active()) << c.name;
        EXPECT_EQ(excel.Bridge(), nullptr) << c.name;
        EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("yok.xlsx")))) << c.name;
    }
}

TEST_F(SpreadsheetComponent, AFileTheOfficeCannotReadFailsWithItsTextAndLeavesActiveFalse)
{
    const QString text = file(QStringLiteral("metin.xlsx"));
    testing_support::writeBytes(text, QByteArray("Bu bir metin dosyası, çalışma kitabı değil.\n"));
    TQoExcel excel;
    excel.SetExcelTuru(OOExcel);
    excel.SetDosyaAdi(text);
    try {
        excel.SetActive(true);
        ADD_FAILURE() << "connected";
    } catch (const EOleException& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_FALSE(excel.Active());
}

TEST_F(SpreadsheetComponent, AFileInAFolderWithURLCharactersOpensAndSaves)
{
    const QString folder = file(QStringLiteral("odd dir #1 %20 Şğ"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString book = folder + QStringLiteral("/kitap #2.ods");
    {
        auto excel = connected(book);
        excel->SetDeger3(1, 1, QStringLiteral("kayıt"));
        excel->Save();
    }
    auto excel = connected(book);
    EXPECT_EQ(excel->GetStrValue(1, 1), QStringLiteral("kayıt"));
    const QString copy = folder + QStringLiteral("/kopya %41.xlsx");
    excel->SaveAs(copy);
    EXPECT_TRUE(QFileInfo::exists(copy));
}

// ---------------------------------------------------------------- the office's start

TEST_F(SpreadsheetComponent, TheOfficeStartsWithoutAShellOnAPrivateProfileAndLoadsWithoutMacrosOrLinks)
{
    testing_support::CapturedDebugChannel channel(true);
    const QString book = file(QStringLiteral("guvenli.ods"));
    auto excel = connected(book);
    excel->Save();
    excel->SetActive(false);
    excel->SetActive(true);

    QStringList loads;
    for (const QString& record : channel.records)
        if (record.contains(QStringLiteral(" load ")))
            loads << record;
    ASSERT_EQ(loads.size(), 2) << channel.records.join(u'\n').toStdString();
    for (const QString& load : loads) {
        EXPECT_TRUE(load.contains(QStringLiteral("MacroExecutionMode=0"))) << load.toStdString();
        EXPECT_TRUE(load.contains(QStringLiteral("UpdateDocMode=0"))) << load.toStdString();
    }

    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(excel->OfficeProcessId()));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    const QList<QByteArray> arguments = cmdline.readAll().split('\0');
    const QString program = QFileInfo(QString::fromLocal8Bit(arguments.value(0))).fileName();
    EXPECT_FALSE(program == QLatin1String("sh") || program == QLatin1String("bash") || program == QLatin1String("dash"))
        << program.toStdString();
    EXPECT_FALSE(arguments.contains("-c"));
    const QByteArray profile = "-env:UserInstallation=file://" + QFile::encodeName(excel->OfficeFolder()) + "/profile";
    EXPECT_TRUE(arguments.contains(profile)) << profile.constData();
    EXPECT_TRUE(excel->OfficeFolder().startsWith(dir.path()));
}
