// Translation through the general component: `_`, the key form, translating controls (the in-house
// controls included), the Turkish-interface test, the first-start language and the developers' tools.

#include "QoGenelU.h"

#include "FileSearch.h"
#include "Forms.h"
#include "GeneralTestSupport.h"
#include "IniFiles.h"
#include "QOFormHeader.h"
#include "QoStorage.h"
#include "DBNavigator.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class Translation : public ::testing::Test {
protected:
    // A language file of the given lines (after a first line that never matches) handed to the component.
    void useLanguage(const QString& name, const QStringList& lines)
    {
        const QString file = program.dir.file(name);
        testing_support::writeBytes(file, ("; language\r\n" + lines.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
        search.SetFilename(file);
        g.SetFileSearch(&search);
    }

    ScopedProgramFolder program;
    TFileSearch search;
    TQoGenelCmp g;
};

} // namespace

TEST_F(Translation, WithoutALanguageFileTextsComeBackDecoded)
{
    EXPECT_EQ(g._(QStringLiteral("&Dosya")), QStringLiteral("&Dosya"));
    EXPECT_EQ(g._(QStringLiteral("Satır^Mİki ^Ttırnak^T")), QStringLiteral("Satır\r\nİki 'tırnak'"));
    EXPECT_TRUE(g.TurkceAraYuz());
}

TEST_F(Translation, TheFreeTranslationFollowsTheDefaultComponent)
{
    ASSERT_EQ(QoGenelVarsayilan, &g);
    useLanguage(QStringLiteral("english.lng"), {QStringLiteral("Kaydet=Save")});
    EXPECT_EQ(qo::DefaultLanguage(), &search);
    EXPECT_EQ(qo::Translate(QStringLiteral("&Kaydet")), QStringLiteral("Save"));
    EXPECT_EQ(qo::Translate(QStringLiteral("&Kaydet^T"), nullptr), QStringLiteral("&Kaydet'"));

    qo::resetQoGenelVarsayilanForTest(); // no general component: texts stay exactly as they are
    EXPECT_EQ(qo::DefaultLanguage(), nullptr);
    EXPECT_EQ(qo::Translate(QStringLiteral("&Kaydet^M")), QStringLiteral("&Kaydet^M"));
}

TEST_F(Translation, WithALanguageFileMissingEntriesLoseTheirAccelerators)
{
    useLanguage(QStringLiteral("english.lng"),
                {QStringLiteral("Dosya Aç=Open File"), QStringLiteral("Kaydet=Save"), QStringLiteral("Bir^MIki=One^MTwo"),
                 QStringLiteral("Don^Tt=Do^Tnt"), QStringLiteral("A^EB=matched with the marker"), QStringLiteral("C=D=equals")});
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("&Dosya"), QStringLiteral("Dosya")},
        {QStringLiteral("&Dosya &Aç"), QStringLiteral("Open File")},
        {QStringLiteral("Kaydet"), QStringLiteral("Save")},
        {QStringLiteral("Bir\nIki"), QStringLiteral("One\r\nTwo")},
        {QStringLiteral("Yok\nBurada"), QStringLiteral("Yok\r\nBurada")},
        {QStringLiteral("Don't"), QStringLiteral("Do'nt")},
        {QStringLiteral("A=B"), QStringLiteral("A=B")}, // "=" has no marker here: the "^E" line does not match
        {QStringLiteral("C=D"), QStringLiteral("equals")}, // ... while a key with "=" itself does
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(g._(text), expected) << text.toStdString();
    EXPECT_FALSE(g.TurkceAraYuz());
}

TEST_F(Translation, KeyFormRoundTrips)
{
    const QString text = QStringLiteral("O'nun\r\nsatırı\rve\nsonu & bitti");
    EXPECT_EQ(g.LangStrEncode(text), QStringLiteral("O^Tnun^Msatırı^Mve^Msonu  bitti"));
    const QString plain = QStringLiteral("O'nun\r\nsatırı = 'x'");
    EXPECT_EQ(g.LangStrDecode(g.LangStrEncode(plain)), plain);
}

TEST_F(Translation, TurkishInterfaceByTheFilesName)
{
    for (const QString& name : {QStringLiteral("Türkçe.lng"), QStringLiteral("TURKCE.LNG"), QStringLiteral("türkçe.lng")}) {
        testing_support::writeBytes(program.dir.file(name), "");
        search.SetFilename(program.dir.file(name));
        g.SetFileSearch(&search);
        EXPECT_TRUE(g.TurkceAraYuz()) << name.toStdString();
    }
    search.SetFilename(program.dir.file(QStringLiteral("english.lng")));
    EXPECT_FALSE(g.TurkceAraYuz());
}

TEST_F(Translation, WorkerThreadsTranslateAtOnce)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("Satır %1=Line %1").arg(i);
    useLanguage(QStringLiteral("english.lng"), lines);
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < 250; ++i) {
                const int n = (i * 7 + t) % 250;
                const QString expected = n < 200 ? QStringLiteral("Line %1").arg(n) : QStringLiteral("Satır %1").arg(n);
                if (g._(QStringLiteral("&Satır %1").arg(n)) != expected)
                    ++wrong;
            }
        });
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(Translation, ControlDilYukleTranslatesTheInHouseControlsByTheirProperties)
{
    QDialog form;
    auto* header = new TQOFormHeader(&form);
    header->setObjectName(QStringLiteral("QoFormHeader1"));
    header->SetTitle(QStringLiteral("Yedekleme Listesi"));
    auto* navigator = new TsDBNavigator(&form);
    navigator->setObjectName(QStringLiteral("Navigator16"));
    navigator->SetHints({QStringLiteral("İlk Kayıt"), QStringLiteral("Önceki")});
    auto* combo = new QComboBox(&form);
    combo->setObjectName(QStringLiteral("ComboLANG"));
    combo->addItem(QStringLiteral("Önceki"));

    g.ControlDilYukle(&form); // no language file: nothing
    EXPECT_EQ(header->Title(), QStringLiteral("Yedekleme Listesi"));

    useLanguage(QStringLiteral("english.lng"),
                {QStringLiteral("Yedekleme Listesi=Backup List"), QStringLiteral("İlk Kayıt=First"), QStringLiteral("Önceki=Prior")});
    g.ControlDilYukle(&form);
    EXPECT_EQ(header->Title(), QStringLiteral("Backup List"));
    EXPECT_EQ(navigator->Hints(), QStringList({QStringLiteral("First"), QStringLiteral("Prior")}));
    EXPECT_EQ(navigator->findChild<TsSpeedButton*>()->toolTip(), QStringLiteral("First"));
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Önceki")); // "ComboLANG" keeps its items
}

TEST_F(Translation, TheFirstStartLanguageMovesIntoTheSettings)
{
    const QString selected = program.path() + QStringLiteral("SelectedLang.Ini");
    TQoStorage storage;
    storage.SetFileName(program.dir.file("ayar.ini"));
    g.IlkCalistirmaDilAyarla(&storage, QStringLiteral("DIL")); // no file: nothing
    EXPECT_TRUE(storage.StoredValue(QStringLiteral("DIL")).toString().isEmpty());

    testing_support::writeBytes(selected, "X=1\r\nLANGUAGEFILE=english.lng\r\n");
    g.IlkCalistirmaDilAyarla(&storage, QStringLiteral("DIL"));
    EXPECT_FALSE(QFile::exists(selected));
    EXPECT_EQ(TMemIniFile(program.dir.file("ayar.ini")).ReadString(QStringLiteral("QoStored"), QStringLiteral("DIL"), QString()),
              QStringLiteral("english.lng"));

    testing_support::writeBytes(selected, "LANGUAGEFILE=german.lng\r\n");
    {
        TMemIniFile ini(program.dir.file("other.ini"));
        g.IlkCalistirmaDilAyarla(&ini, QStringLiteral("DIL"));
    }
    EXPECT_EQ(TMemIniFile(program.dir.file("other.ini")).ReadString(QString(), QStringLiteral("DIL"), QString()),
              QStringLiteral("german.lng"));

    testing_support::writeBytes(selected, "LANGUAGEFILE=french.lng\r\n");
    QObject other;
    g.IlkCalistirmaDilAyarla(&other, QStringLiteral("DIL"));
    EXPECT_FALSE(QFile::exists(selected));
}

namespace {

// A list form with the sort frame and its second combo.
QWidget* sortForm(QWidget* parent, const QStringList& items)
{
    auto* form = new QWidget(parent);
    auto* frame = new QWidget(form);
    frame->setObjectName(QStringLiteral("FR_FilterSort1"));
    auto* combo = new QComboBox(frame);
    combo->setObjectName(QStringLiteral("ComboSIRA2"));
    combo->addItems(items);
    return form;
}

QStringList fileLines(const QString& file)
{
    TStringList lines;
    lines.LoadFromFile(file, TEncoding::UTF8);
    return lines.ToStringList();
}

} // namespace

TEST_F(Translation, SortFieldCaptionsAreCollectedOnceOnlyWithTheDeveloperMarker)
{
    const QString output = program.dir.file("db.lng");
    std::unique_ptr<QWidget> form(sortForm(nullptr, {QStringLiteral("İlk"), QStringLiteral("CARI.ADI"), QStringLiteral("Tutar"),
                                                     QStringLiteral("CARI.KODU"), QStringLiteral("Tutar"),
                                                     QStringLiteral("X.OZELALANTANIM_1")}));
    g.VeritabaniDilDosyasiCikarTek(output, form.get());
    EXPECT_FALSE(QFile::exists(output));

    testing_support::writeBytes(program.path() + QStringLiteral("programci_dil_dosyasi.txt"), "");
    g.VeritabaniDilDosyasiCikarTek(output, form.get());
    g.VeritabaniDilDosyasiCikarTek(output, form.get());
    EXPECT_EQ(fileLines(output), QStringList({QStringLiteral("CARI.ADI= "), QStringLiteral("CARI= "), QStringLiteral("Tutar= "),
                                              QStringLiteral("CARI.KODU= ")}));
}

TEST_F(Translation, TheBulkToolVisitsEveryMenuFormAndResumesNothingAfterwards)
{
    ScopedDialogSeam seam;
    testing_support::writeBytes(program.path() + QStringLiteral("programci_dil_dosyasi.txt"), "");
    testing_support::writeBytes(program.dir.file("Database_Ekler.lng"), "EK=ek\r\n");
    const QString output = program.dir.file("db.lng");
    testing_support::writeBytes(output, "ESKI=eski\r\n");

    // An MDI main form whose menu commands open list forms as its children; each frees itself on close.
    TForm main;
    main.SetFormStyle(fsMDIForm);
    ui::SetMainForm(&main);
    auto resetMain = qScopeGuard([] { ui::SetMainForm(nullptr); });
    auto* menu = new QMenu(&main);
    QStringList opened;
    QList<QPointer<TForm>> children;
    auto addForm = [&](const QString& name, const QStringList& items) {
        QAction* action = menu->addAction(name);
        action->setObjectName(name);
        QObject::connect(action, &QAction::triggered, &main, [&, name, items] {
            opened << name;
            auto* child = new TForm;
            sortForm(child, items);
            child->OnClose = [](QObject*, TCloseAction& Action) { Action = caFree; };
            child->SetFormStyle(fsMDIChild);
            children << child;
        });
    };
    addForm(QStringLiteral("CariListe1"), {QString(), QStringLiteral("CARI.ADI")});
    addForm(QStringLiteral("YYeniUretimYapParcalama1"), {QString(), QStringLiteral("URETIM.NO")});
    addForm(QStringLiteral("StokListe1"), {QString(), QStringLiteral("STOK.ADI")});
    main.Show();

    g.VeritabaniDilDosyasiCikarToplu(output, &main);
    EXPECT_EQ(opened, QStringList({QStringLiteral("CariListe1"), QStringLiteral("StokListe1")}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(children.size(), 2);
    EXPECT_TRUE(children[0].isNull());
    EXPECT_TRUE(children[1].isNull());
    EXPECT_EQ(main.MDIChildCount(), 0);
    EXPECT_TRUE(main.ClientWindow()->subWindowList().isEmpty()); // no empty sub-window left
    EXPECT_EQ(fileLines(output), QStringList({QStringLiteral("CARI.ADI= "), QStringLiteral("CARI= "), QStringLiteral("STOK.ADI= "),
                                              QStringLiteral("STOK= "), QStringLiteral("EK=ek")}));
    EXPECT_FALSE(QFile::exists(g.TempDizini() + QStringLiteral("dil_dosyasi_menuler.txt")));
    EXPECT_FALSE(g.VeritabaniDilIslemi);
    ASSERT_EQ(seam.requests.size(), 1);
    EXPECT_EQ(seam.requests.first().Text, QStringLiteral("İşlem tamamlandı."));
}
