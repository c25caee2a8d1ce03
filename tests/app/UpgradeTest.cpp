// Import from the previous version: the dialog, the definition files of version 3 and the data files of
// version 4 turned into jobs, the refusals, and one import as one transaction.

#include "AnaFormU.h"
#include "ApplicationFixture.h"
#include "ComboEdit.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "Encoding.h"
#include "FirebirdFixture.h"
#include "FormOpeners.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "K_UpgradeU.h"
#include "ModalFormWatch.h"
#include "QOFormHeader.h"
#include "QORXDBGrid.h"
#include "QoGenelU.h"
#include "QoMemoryData.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

using testing_support::ApplicationFixture;
using testing_support::TempDir;

namespace {

const QString kQuestion = QStringLiteral("Upgrade işlemine başlanılsın mı?");
const QString kDone4 = QStringLiteral("Aktarım tamamlandı.");
const QString kNoData = QStringLiteral("Seçtiğiniz dizinde DATA klasörü bulunamadı.");
const QString kNoFolder = QStringLiteral("Klasörü belirtiniz.");

QString imported(int Count)
{
    return QStringLiteral("%1 adet yedekleme kayıt bilgisi aktarıldı.").arg(Count);
}

// A version-3 definition file: KEY=VALUE lines ending CR LF, in Windows-1254 without a byte-order mark
// unless another encoding is asked for (UTF-8 then carries its mark).
void writeDefinition(const QString& File, const QStringList& Lines, TEncoding Encoding = TEncoding::Ansi)
{
    testing_support::writeBytes(File, rtl::encodeText(Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                                                      Encoding, true));
}

// A field of a version-4 data file.
struct OldField {
    const char* Name;
    TFieldType Type;
    int Size;
};

// The fields version 4 kept in each of its files (SONYEDEK is one the import does not read).
QList<OldField> oldFields(const QString& File)
{
    QList<OldField> fields = {
        {"YEDEK_ADI", ftString, 30},   {"AKTIF", ftBoolean, 0},       {"HEDEF_DIZIN", ftString, 150},
        {"HEDEFDIZIN2", ftString, 500}, {"UZERINE_YAZ", ftBoolean, 0}, {"YEDEK_ZAMANI", ftInteger, 0},
        {"GHA_YEDEK_SAATI", ftTime, 0}, {"PERYOT", ftInteger, 0},      {"GRUBU", ftString, 30},
        {"ACIKLAMA", ftString, 200},   {"YEDEKSIL", ftString, 2},     {"SILGUN", ftInteger, 0},
        {"PRLNYEDEK", ftBoolean, 0},   {"SONYEDEK", ftDateTime, 0},
    };
    if (File == QLatin1String("FileBackup.BSD")) {
        fields += {{"ZIP_YEDEKLE", ftBoolean, 0}, {"ZIP_PAROLA1", ftString, 20}, {"KAYNAK_DIZIN", ftString, 150},
                   {"ALT_DIZIN", ftBoolean, 0}};
        static const char* const masks[] = {"DOSYA_TURU1", "DOSYA_TURU2", "DOSYA_TURU3", "DOSYA_TURU4",
                                            "DOSYA_TURU5", "DOSYA_TURU6", "DOSYA_TURU7", "DOSYA_TURU8",
                                            "DOSYA_TURU9", "DOSYA_TURU10"};
        for (const char* mask : masks)
            fields += {mask, ftString, 30};
        return fields;
    }
    fields += {{"KAYNAK_DOSYA", ftString, 150}, {"USERNAME", ftString, 30}, {"USERPWD", ftString, 30}};
    if (File == QLatin1String("MSSQLBackup.BSD"))
        fields += {{"INSTANCE", ftString, 50}, {"AUTHENTICATION", ftBoolean, 0}};
    return fields;
}

// Writes a version-4 data file of that name into Folder the way version 4 did: a memory table of its
// fields written by the record-per-section writer. A field a record does not name stays null; a time
// is given as a day fraction.
void writeVersion4File(const QString& Folder, const QString& File, const QList<QVariantMap>& Records)
{
    TQoMemoryData table;
    for (const OldField& f : oldFields(File))
        table.FieldDefs().Add(QString::fromLatin1(f.Name), f.Type, f.Size);
    table.Open();
    for (const QVariantMap& record : Records) {
        table.Append();
        for (auto it = record.begin(); it != record.end(); ++it) {
            TField* field = table.FieldByName(it.key());
            if (field->DataType() == ftTime)
                field->SetAsDateTime(it.value().toDouble());
            else
                field->SetValue(it.value());
        }
        table.Post();
    }
    QoGenelVarsayilan->JvMemorySaveToFile(&table, Folder + u'/' + File, true);
}

// The jobs as a second connection sees them, in key order: column -> value, plus SAAT, the time of day
// of YEDEKLEME_SAATI as "hh:mm" (empty for none).
QList<QVariantMap> storedJobs(const ApplicationFixture& f)
{
    auto c = f.connect();
    TIBQuery q;
    q.SetDatabase(c->database.get());
    q.SetTransaction(c->transaction.get());
    q.SQL().SetText(QStringLiteral("SELECT Y.*, LPAD(EXTRACT(HOUR FROM YEDEKLEME_SAATI), 2, '0') || ':' || "
                                   "LPAD(EXTRACT(MINUTE FROM YEDEKLEME_SAATI), 2, '0') AS SAAT "
                                   "FROM YEDEK Y ORDER BY BLKODU"));
    q.Open();
    QList<QVariantMap> rows;
    for (; !q.Eof(); q.Next()) {
        QVariantMap row;
        for (int i = 0; i < q.FieldCount(); ++i)
            row[q.Fields()[i]->FieldName()] = q.Fields()[i]->Value();
        rows << row;
    }
    return rows;
}

QVariantMap jobNamed(const QList<QVariantMap>& Jobs, const QString& Name)
{
    for (const QVariantMap& job : Jobs)
        if (job.value("ADI").toString() == Name)
            return job;
    ADD_FAILURE() << "no job " << Name.toStdString();
    return {};
}

// Checks the columns of Job named in Expected: a null QVariant expects no value.
void expectColumns(const QVariantMap& Job, const QVariantMap& Expected)
{
    for (auto it = Expected.begin(); it != Expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QVariant actual = Job.value(it.key());
        if (it.value().isNull())
            EXPECT_TRUE(actual.isNull()) << actual.toString().toStdString();
        else
            EXPECT_EQ(actual.toString(), it.value().toString());
    }
}

// Delivers a click as the user's mouse would, through the application's event handling (so an error of
// the click reaches the application's exception handler).
void clickAsUser(QAbstractButton* Button)
{
    const QPointF centre = QRectF(Button->rect()).center();
    const QPointF global = Button->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Button, &press);
    QApplication::sendEvent(Button, &release);
}

// Sets the version and the folder text and clicks "Aktarıma başla".
void startImport(TK_UpgradeF& Form, int Version, const QString& Folder)
{
    Form.SetRadioGroupSurumItemIndex(Version);
    Form.DirectoryEditPrln->setText(Folder);
    clickAsUser(Form.sButton1);
}

// Opens the dialog through its opener and runs Use on it once it shows; closes it afterwards (unless Use
// did). Fails the test when the dialog does not show.
void withDialog(const std::function<void(TK_UpgradeF& Form)>& Use)
{
    testing_support::ModalFormWatch watch([] { return K_UpgradeF.data(); },
                                          [&](QWidget* Form) {
                                              auto* form = qobject_cast<TK_UpgradeF*>(Form);
                                              ASSERT_NE(form, nullptr);
                                              Use(*form);
                                              if (K_UpgradeF && K_UpgradeF->isVisible())
                                                  form->Kapat->trigger();
                                          },
                                          10000);
    app::OpenUpgrade();
    EXPECT_TRUE(watch.answered());
    EXPECT_TRUE(K_UpgradeF.isNull());
}

// Runs one import of Version from Folder in a dialog of its own.
void importOnce(int Version, const QString& Folder)
{
    withDialog([&](TK_UpgradeF& Form) { startImport(Form, Version, Folder); });
}

// The running program over a copy of the delivered database; the questions are answered yes.
struct UpgradeFixture {
    UpgradeFixture()
    {
        f.copyDatabase();
        started = f.start() && f.jobListOpen();
    }
    // The lines the closing message of a version-3 import that took one job lists as left out, sorted (empty,
    // with a failure, when the message is otherwise).
    QStringList refusedOfOneImported()
    {
        const QStringList texts = answers.texts();
        EXPECT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
        const QStringList lines = texts.value(1).split("\r\n");
        EXPECT_EQ(lines.mid(0, 3), QStringList({imported(1), "", "Aktarılmayan yedekleme kayıtları:"}));
        QStringList refused = lines.mid(3);
        refused.sort();
        return refused;
    }
    ApplicationFixture f;
    bool started = false;
    ScopedDialogSeam answers{qo::IDYES};
    TempDir old;
};

} // namespace

TEST(Upgrade, TheDialogOpensModallyWithItsPresetsAndEscClosesIt)
{
    UpgradeFixture u;
    ASSERT_TRUE(u.started);
    bool escClosed = false;
    withDialog([&](TK_UpgradeF& Form) {
        EXPECT_EQ(Form.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(Form.objectName(), "K_UpgradeF");
        EXPECT_EQ(Form.Caption(), "Upgrade");
        EXPECT_EQ(Form.QOFormHeader1->Title(), "Upgrade");
        EXPECT_EQ(Form.RadioGroupSurum->title(), "Geçiş yapılacak sürüm");
        ASSERT_EQ(Form.RadioGroupSurumItems->buttons().size(), 2);
        EXPECT_EQ(Form.RadioGroupSurumItems->button(0)->text(), "Korvanis 3");
        EXPECT_EQ(Form.RadioGroupSurumItems->button(1)->text(), "Korvanis 4");
        EXPECT_EQ(Form.RadioGroupSurumItemIndex(), 0);
        // Two columns: the items stand side by side.
        EXPECT_EQ(Form.RadioGroupSurumItems->button(0)->y(), Form.RadioGroupSurumItems->button(1)->y());
        EXPECT_EQ(Form.sGroupBox1->title(), "Eski sürümün kurulu olduğu dizin");
        EXPECT_EQ(Form.DirectoryEditPrlnLabel->text(), "Dizin seçiniz");
        EXPECT_EQ(Form.DirectoryEditPrln->text(), "/ZEPRALON/Korvns3");
        EXPECT_EQ(Form.sButton1->text(), "Aktarıma başla");
        EXPECT_TRUE(Form.Yedek_Ds->Active());

        // The edit's button picks a folder (kept with its trailing "/"); a cancelled pick changes nothing.
        for (const int answer : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
            SCOPED_TRACE(answer);
            ScopedDialogSeam picks(answer);
            picks.onRequest = [&](const qo::DialogRequest& Request) {
                if (auto* dialog = qobject_cast<QFileDialog*>(Request.Dialog))
                    dialog->setDirectory(u.old.path());
            };
            Form.DirectoryEditPrln->setText("/ZEPRALON/Korvns3");
            Form.DirectoryEditPrln->Button()->click();
            ASSERT_EQ(picks.requests.size(), 1);
            EXPECT_EQ(picks.requests[0].Caption, "Dizin seçiniz");
            EXPECT_EQ(Form.DirectoryEditPrln->text(),
                      answer == QDialog::Accepted ? u.old.path() + u'/' : QStringLiteral("/ZEPRALON/Korvns3"));
        }

        Form.activateWindow();
        ASSERT_TRUE(testing_support::processEventsUntil([&] { return QApplication::activeWindow() == &Form; }, 10000));
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &Form;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &escape);
        escClosed = testing_support::processEventsUntil([] { return K_UpgradeF.isNull() || !K_UpgradeF->isVisible(); },
                                                        10000);
    });
    EXPECT_TRUE(escClosed);
    EXPECT_TRUE(u.answers.requests.isEmpty());
}

TEST(Upgrade, Version3DefinitionFilesBecomeJobsInTheFolderOnly)
{
    UpgradeFixture u;
    ASSERT_TRUE(u.started);
    writeDefinition(u.old.file("Muhasebe.NYD"),
                    {"AKTIF=True", "KAYNAK_DIZIN=/veri/muhasebe/", "HEDEF_DIZIN=/yedek/", "HEDEFDIZIN2=/yedek2/",
                     "UZERINE_YAZ=True", "YEDEK_ZAMANI=2", "GHA_YEDEK_SAATI=0,625", "PERYOT=3",
                     "GRUBU=Muhasebe Şubesi Ğİ", "ACIKLAMA=Günlük yedek", "YEDEK_SIL=1", "SILGUN=7",
                     "PRLNYEDEK=True", "ZIP_YEDEKLE=True", "ZIP_PAROLA1=gizli şifre", "ALT_DIZIN=True",
                     "DOSYA_TURU2=*.doc", "DOSYA_TURU5=*.xls"});
    writeDefinition(u.old.file("Stok.fyd"), {"AKTIF=False", "KAYNAK_DOSYA=/db/STOK.FDB", "HEDEF_DIZIN=/yedek/db/",
                                             "USERNAME=SYSDBA", "USERPWD=masterkey", "YEDEK_SIL=2"});
    QDir(u.old.path()).mkdir("alt");
    writeDefinition(u.old.file("alt/Alt.nyd"), {"AKTIF=True"});
    writeDefinition(u.old.file("notlar.txt"), {"AKTIF=True"});

    importOnce(0, u.old.path());

    EXPECT_EQ(u.answers.texts(), QStringList({kQuestion, imported(2)}));
    ASSERT_FALSE(u.answers.requests.isEmpty());
    EXPECT_EQ(u.answers.requests[0].Flags, qo::MB_YESNO | qo::MB_ICONQUESTION | qo::MB_DEFBUTTON2);

    const QList<QVariantMap> jobs = storedJobs(u.f);
    ASSERT_EQ(jobs.size(), 2);
    const QVariantMap muhasebe = jobNamed(jobs, "Muhasebe");
    expectColumns(muhasebe, {{"TIPI", 1},
                             {"OTOMATIK_YEDEK", 1},
                             {"KAYNAK", "/veri/muhasebe/"},
                             {"HEDEF", "/yedek/"},
                             {"HEDEF2", "/yedek2/"},
                             {"HEDEFUZERINEYAZ", 1},
                             {"YEDEKLEME_ARALIK", 2},
                             {"SAAT", "15:00"},
                             {"PERYOT", 3},
                             {"GRUBU", "Muhasebe Şubesi Ğİ"},
                             {"ACIKLAMA", "Günlük yedek"},
                             {"YEDEKSIL", 1},
                             {"YEDEKSIL_GUN", 7},
                             {"FTPGONDER", 1},
                             {"FTPGONDER_SIL", 0},
                             {"ZIP", 1},
                             {"ZIPPAROLA", ""},
                             {"ALTDIZIN", 1},
                             {"DOSYALAR", "*.doc\r\n*.xls"},
                             {"DBUSERNAME", QVariant()},
                             {"DBPASSWORD_ENC", QVariant()},
                             {"YEDEKSUNUCUBLKODU", QVariant()},
                             {"SONYEDEKLEMEZAMANI", QVariant()}});
    EXPECT_EQ(DecryptFromBase64(muhasebe.value("ZIPPAROLA_ENC").toString()), "gizli şifre");

    const QVariantMap stok = jobNamed(jobs, "Stok");
    expectColumns(stok, {{"TIPI", 2},
                         {"OTOMATIK_YEDEK", 0},
                         {"KAYNAK", "/db/STOK.FDB"},
                         {"DBUSERNAME", "SYSDBA"},
                         {"DBPASSWORD", ""},
                         {"YEDEKSIL", 2},
                         {"FTPGONDER_SIL", 0},
                         {"ZIPPAROLA_ENC", QVariant()},
                         {"DOSYALAR", QVariant()}});
    EXPECT_EQ(DecryptFromBase64(stok.value("DBPASSWORD_ENC").toString()), "masterkey");
    EXPECT_NE(muhasebe.value("BLKODU"), stok.value("BLKODU"));

    // Closing the dialog refilled the main form's "Grubu" filter.
    auto* groups = u.f.find<QComboBox>("ComboGrup");
    ASSERT_NE(groups, nullptr);
    EXPECT_GE(groups->findText("Muhasebe Şubesi Ğİ"), 0);

    // The job list, opened anew as the main menu does after the dialog, shows them.
    AnaF->OpenJobList();
    auto* grid = u.f.find<TQORXDBGrid>("QORXDBGrid1");
    ASSERT_NE(grid, nullptr);
    QStringList names;
    for (int row = 0; row < ApplicationFixture::rowCount(*grid); ++row)
        names << ApplicationFixture::cell(*grid, row, 0);
    names.sort();
    EXPECT_EQ(names, QStringList({"Muhasebe", "Stok"}));
}

TEST(Upgrade, Version3ValuesAreConvertedByTheOldRules)
{
    UpgradeFixture u;
    ASSERT_TRUE(u.started);
    struct Case {
        const char* name;
        QStringList lines;
        TEncoding encoding;
        QVariantMap expected;
    };
    const Case cases[] = {
        {"Kelimeler", {"AKTIF=true", "UZERINE_YAZ=TRUE", "PRLNYEDEK=1", "ZIP_YEDEKLE= True", "ALT_DIZIN=True "},
         TEncoding::Ansi,
         {{"OTOMATIK_YEDEK", 0}, {"HEDEFUZERINEYAZ", 0}, {"FTPGONDER", 0}, {"ZIP", 0}, {"ALTDIZIN", 0}}},
        {"Eksik", {"HEDEF_DIZIN=/h/"}, TEncoding::Ansi,
         {{"YEDEKLEME_ARALIK", 1}, {"PERYOT", 1}, {"YEDEKSIL_GUN", 1}, {"SAAT", "00:00"}, {"YEDEKSIL", QVariant()},
          {"GRUBU", ""}, {"DOSYALAR", ""}, {"ZIPPAROLA_ENC", ""}}},
        {"SayiDegil", {"YEDEK_ZAMANI=iki", "PERYOT=", "SILGUN=3,5", "GHA_YEDEK_SAATI=on beş"}, TEncoding::Ansi,
         {{"YEDEKLEME_ARALIK", 1}, {"PERYOT", 1}, {"YEDEKSIL_GUN", 1}, {"SAAT", "00:00"}}},
        {"GunVeSaat", {"GHA_YEDEK_SAATI=45000,75"}, TEncoding::Ansi, {{"SAAT", "18:00"}}},
        // Keys in any letter case, the first matching line counts, the value is all after the first "=".
        {"Anahtarlar", {"aktif=True", "AKTIF=False", "Aciklama=a=b", "ACIKLAMA=ikinci", "grubu=Ofis"},
         TEncoding::Ansi, {{"OTOMATIK_YEDEK", 1}, {"ACIKLAMA", "a=b"}, {"GRUBU", "Ofis"}}},
        {"Utf8", {"GRUBU=Şube Çağ", "ACIKLAMA=İç ğüşöç"}, TEncoding::UTF8,
         {{"GRUBU", "Şube Çağ"}, {"ACIKLAMA", "İç ğüşöç"}}},
    };
    for (const Case& c : cases)
        writeDefinition(u.old.file(QString::fromLatin1(c.name) + ".nyd"), c.lines, c.encoding);

    importOnce(0, u.old.path());
    EXPECT_EQ(u.answers.texts().value(1), imported(int(std::size(cases))));

    const QList<QVariantMap> jobs = storedJobs(u.f);
    EXPECT_EQ(jobs.size(), int(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectColumns(jobNamed(jobs, QString::fromLatin1(c.name)), c.expected);
    }
}

TEST(Upgrade, AJobWithATextLongerThanItsColumnStaysOutAndTheMessageNamesJobAndField)
{
    UpgradeFixture u;
    ASSERT_TRUE(u.started);
    QStringList tenMasks;
    for (int i = 1; i <= 10; ++i)
        tenMasks << QStringLiteral("DOSYA_TURU%1=*.%2").arg(i).arg(QString(28, QChar(u'a' + i)));
    const QString password71 = QString(71, u'ş'), password72 = QString(72, u'p');
    writeDefinition(u.old.file("Maskeler.nyd"), QStringList{"AKTIF=True"} + tenMasks); // 10 x 30 + 9 x 2 > 300
    writeDefinition(u.old.file("Parola.nyd"), {"ZIP_PAROLA1=" + password72});
    writeDefinition(u.old.file("Yollar.fyd"), {"KAYNAK_DOSYA=/" + QString(1000, u'k'), "HEDEF_DIZIN=/" + QString(200, u'h'),
                                               "USERPWD=" + password72});
    writeDefinition(u.old.file("Sinirda.nyd"), {"ZIP_PAROLA1=" + password71, "KAYNAK_DIZIN=/" + QString(999, u'k'),
                                                "DOSYA_TURU1=" + QString(300, u'm')});

    importOnce(0, u.old.path());

    EXPECT_EQ(u.refusedOfOneImported(), QStringList({"Maskeler : \"Yedeklenecek Dosyalar\" alanı en fazla 300 karakter olabilir.",
                                    "Parola : \"Zip Şifresi\" alanı en fazla 71 karakter olabilir.",
                                    "Yollar : \"Hedef Dizin\" alanı en fazla 200 karakter olabilir.",
                                    "Yollar : \"Kaynak\" alanı en fazla 1000 karakter olabilir.",
                                    "Yollar : \"Parola\" alanı en fazla 71 karakter olabilir."}));
    const QList<QVariantMap> jobs = storedJobs(u.f);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].value("ADI").toString(), "Sinirda");
    EXPECT_EQ(jobs[0].value("KAYNAK").toString().size(), 1000);
    EXPECT_EQ(jobs[0].value("DOSYALAR").toString().size(), 300);
    EXPECT_EQ(DecryptFromBase64(jobs[0].value("ZIPPAROLA_ENC").toString()), password71);

    // Version 4 kept longer descriptions and second targets than the jobs have room for.
    u.answers.requests.clear();
    const QString data = u.old.file("Data");
    QDir().mkpath(data);
    writeVersion4File(data, "FileBackup.BSD",
                      {{{"YEDEK_ADI", "Uzun"}, {"ACIKLAMA", QString(150, u'a')}, {"HEDEFDIZIN2", "/" + QString(300, u'i')}},
                       {{"YEDEK_ADI", "Kisa"}, {"ACIKLAMA", QString(100, u'a')}}});
    importOnce(1, u.old.path());
    EXPECT_EQ(u.answers.texts().value(1), kDone4 + "\r\n\r\nAktarılmayan yedekleme kayıtları:\r\n"
                                                   "Uzun : \"Açıklama\" alanı en fazla 100 karakter olabilir.\r\n"
                                                   "Uzun : \"Hedef Dizin 2\" alanı en fazla 200 karakter olabilir.");
    const QList<QVariantMap> after = storedJobs(u.f);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[1].value("ADI").toString(), "Kisa");
}

TEST(Upgrade, AJobWithACharacterTheDatabaseCannotHoldStaysOutAndTheMessageNamesJobFieldAndCharacter)
{
    UpgradeFixture u;
    ASSERT_TRUE(u.started);
    // Stored with '?', "Жук и ёж" would become "??? ? ??" and a target another folder.
    writeDefinition(u.old.file(QStringLiteral("yedek 😀 tamam.nyd")), {"AKTIF=True"}, TEncoding::UTF8);
    writeDefinition(u.old.file("Böcek.nyd"), {"ACIKLAMA=Жук и ёж"}, TEncoding::UTF8);
    writeDefinition(u.old.file("Kur.fyd"), {"HEDEF_DIZIN=/yedek/1.234,50 ₺/"}, TEncoding::UTF8);
    // Sixty emoji are sixty characters, within the column's hundred: what keeps them out is the emoji. A password
    // is stored as its cipher, where an emoji takes the room of two Turkish letters: 35 fit, not 36.
    const QString emoji = QStringLiteral("😀");
    writeDefinition(u.old.file("Uzun.nyd"), {"ACIKLAMA=" + emoji.repeated(60)}, TEncoding::UTF8);
    writeDefinition(u.old.file("Emoji.nyd"), {"ZIP_PAROLA1=" + emoji.repeated(36)}, TEncoding::UTF8);
    writeDefinition(u.old.file("Temiz.nyd"), {"ACIKLAMA=Şişli “ölçü” …", "ZIP_PAROLA1=" + emoji.repeated(35)},
                    TEncoding::UTF8);

    importOnce(0, u.old.path());

    EXPECT_EQ(u.refusedOfOneImported(),
              QStringList({"Böcek : \"Açıklama\" alanındaki \"Ж\" karakteri veritabanına kaydedilemez.",
                           "Emoji : \"Zip Şifresi\" alanı en fazla 35 karakter olabilir.",
                           "Kur : \"Hedef Dizin\" alanındaki \"₺\" karakteri veritabanına kaydedilemez.",
                           "Uzun : \"Açıklama\" alanındaki \"😀\" karakteri veritabanına kaydedilemez.",
                           "yedek 😀 tamam : \"Yedekleme Adı\" alanındaki \"😀\" karakteri veritabanına kaydedilemez."}));
    const QList<QVariantMap> jobs = storedJobs(u.f);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].value("ACIKLAMA").toString(), "Şişli “ölçü” …");
    EXPECT_EQ(DecryptFromBase64(jobs[0].value("ZIPPAROLA_ENC").toString()), emoji.repeated(35));

    // Version 4 alike.
    u.answers.requests.clear();
    const QString data = u.old.file("Data");
    QDir().mkpath(data);
    writeVersion4File(data, "FileBackup.BSD",
                      {{{"YEDEK_ADI", "yedek 😀 tamam"}},
                       {{"YEDEK_ADI", "Böcek"}, {"ACIKLAMA", "Жук и ёж"}},
                       {{"YEDEK_ADI", "Kisa"}, {"ACIKLAMA", "İç"}}});
    importOnce(1, u.old.path());
    EXPECT_EQ(u.answers.texts().value(1),
              kDone4 + "\r\n\r\nAktarılmayan yedekleme kayıtları:\r\n"
                       "yedek 😀 tamam : \"Yedekleme Adı\" alanındaki \"😀\" karakteri veritabanına kaydedilemez.\r\n"
                       "Böcek : \"Açıklama\" alanındaki \"Ж\" karakteri veritabanına kaydedilemez.");
    const QList<QVariantMap> after = storedJobs(u.f);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[1].value("ADI").toString(), "Kisa");
}

TEST(Upgrade, AnImportThatFailsLeavesNoRowEvenAfterAnotherFormCommits)
{
    UpgradeFixture u;
    ASSERT_TRUE(u.started);
    for (const char* name : {"A.nyd", "B.fyd", "D.nyd"})
        writeDefinition(u.old.file(QString::fromLatin1(name)), {"AKTIF=True", "YEDEK_SIL=3"});
    writeDefinition(u.old.file("C.nyd"), {"AKTIF=True", "YEDEK_SIL=hafta"});

    withDialog([&](TK_UpgradeF& Form) {
        startImport(Form, 0, u.old.path());
        // A later save in another form commits the user interface's transaction.
        if (!D_Genel->Yedek_Tr->Active())
            D_Genel->Yedek_Tr->StartTransaction();
        D_Genel->Yedek_Tr->CommitRetaining();
        EXPECT_TRUE(storedJobs(u.f).isEmpty());

        // Mended, the same dialog imports them all.
        writeDefinition(u.old.file("C.nyd"), {"AKTIF=True", "YEDEK_SIL=4"});
        startImport(Form, 0, u.old.path());
    });

    const QStringList texts = u.answers.texts();
    ASSERT_EQ(texts.size(), 4) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts[0], kQuestion);
    EXPECT_TRUE(texts[1].contains("'hafta'")) << texts[1].toStdString();
    EXPECT_EQ(texts[3], imported(4));
    const QList<QVariantMap> jobs = storedJobs(u.f);
    EXPECT_EQ(jobs.size(), 4);
    EXPECT_EQ(jobNamed(jobs, "C").value("YEDEKSIL").toInt(), 4);
}

TEST(Upgrade, ImportingTwiceLeavesOutTheJobsWhoseNamesAreTakenAndLeavesExistingJobs)
{
    UpgradeFixture u;
    ASSERT_TRUE(u.started);
    u.f.insertRow("YEDEK", {{"BLKODU", 900}, {"ADI", "Muhasebe"}, {"TIPI", 1}, {"KAYNAK", "/eski"}});
    writeDefinition(u.old.file("Muhasebe.nyd"), {"KAYNAK_DIZIN=/yeni"});
    writeDefinition(u.old.file("Stok.nyd"), {"KAYNAK_DIZIN=/stok"});

    withDialog([&](TK_UpgradeF& Form) {
        startImport(Form, 0, u.old.path());
        startImport(Form, 0, u.old.path());
    });

    const QList<QVariantMap> jobs = storedJobs(u.f);
    QStringList rows;
    for (const QVariantMap& job : jobs)
        rows << job.value("ADI").toString() + u' ' + job.value("KAYNAK").toString();
    rows.sort();
    EXPECT_EQ(rows, QStringList({"Muhasebe /eski", "Stok /stok"}));
    const QString taken = QStringLiteral(" : Bu yedekleme adı daha önce kullanılmış. Lütfen farklı bir ad veriniz.");
    const QString refused = QStringLiteral("\r\n\r\nAktarılmayan yedekleme kayıtları:\r\n");
    const QStringList texts = u.answers.texts();
    ASSERT_EQ(texts.size(), 4) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts.mid(0, 3), QStringList({kQuestion, imported(1) + refused + "Muhasebe" + taken, kQuestion}));
    // In the order the files are found.
    ASSERT_TRUE(texts[3].startsWith(imported(0) + refused)) << texts[3].toStdString();
    QStringList second = texts[3].mid((imported(0) + refused).size()).split("\r\n");
    second.sort();
    EXPECT_EQ(second, QStringList({"Muhasebe" + taken, "Stok" + taken}));
}

namespace {

// Imports the version-3 folder once; gives the refusals of the closing message, sorted, after checking that it
// counts Imported jobs.
QStringList refusalsOfOneImport(UpgradeFixture& U, int Imported)
{
    importOnce(0, U.old.path());
    const QStringList texts = U.answers.texts();
    EXPECT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
    QStringList lines = texts.value(1).split("\r\n");
    EXPECT_EQ(lines.mid(0, 3), QStringList({imported(Imported), "", "Aktarılmayan yedekleme kayıtları:"}));
    QStringList refused = lines.mid(3);
    refused.sort();
    return refused;
}

QStringList storedNames(ApplicationFixture& F)
{
    QStringList names;
    for (const QVariantMap& job : storedJobs(F))
        names << job.value("ADI").toString();
    names.sort();
    return names;
}

} // namespace

TEST(Upgrade, AJobWithAPeriodTheEditorRefusesStaysOut)
{
    UpgradeFixture u;
    ASSERT_TRUE(u.started);
    // Hourly and daily with a period below 1 would run at every timer tick; and the least periods that pass.
    writeDefinition(u.old.file("Saatlik0.nyd"), {"YEDEK_ZAMANI=1", "PERYOT=0"});
    writeDefinition(u.old.file("Gunluk-1.nyd"), {"YEDEK_ZAMANI=2", "PERYOT=-1"});
    writeDefinition(u.old.file("Dakikalik5.nyd"), {"YEDEK_ZAMANI=5", "PERYOT=5"});
    writeDefinition(u.old.file("Saatlik1.nyd"), {"YEDEK_ZAMANI=1", "PERYOT=1"});
    writeDefinition(u.old.file("Gunluk1.nyd"), {"YEDEK_ZAMANI=2", "PERYOT=1"});
    writeDefinition(u.old.file("Dakikalik10.nyd"), {"YEDEK_ZAMANI=5", "PERYOT=10"});

    EXPECT_EQ(refusalsOfOneImport(u, 3), QStringList({"Dakikalik5 : 10 dakikadan düşük periyotlarla yedekleme yapılamaz.",
                                                      "Gunluk-1 : Günlük yedeklemede periyot 1 günden düşük olamaz.",
                                                      "Saatlik0 : Saatlik yedeklemede periyot 1 saatten düşük olamaz."}));
    EXPECT_EQ(storedNames(u.f), QStringList({"Dakikalik10", "Gunluk1", "Saatlik1"}));
}

TEST(Upgrade, WithASevenZipFolderAZipJobWhosePasswordSevenZipCannotTakeStaysOut)
{
    UpgradeFixture u;
    ASSERT_TRUE(u.started);
    D_Genel->FsAyar->SetStoredValue("SEVENZIPDIR", "/usr/bin/");
    writeDefinition(u.old.file("Turkce.nyd"), {"ZIP_YEDEKLE=True", "ZIP_PAROLA1=şifre"}, TEncoding::UTF8);
    writeDefinition(u.old.file("Ascii.nyd"), {"ZIP_YEDEKLE=True", "ZIP_PAROLA1=Sifre 1!"});
    writeDefinition(u.old.file("Zipsiz.nyd"), {"ZIP_YEDEKLE=False", "ZIP_PAROLA1=şifre"}, TEncoding::UTF8);

    EXPECT_EQ(refusalsOfOneImport(u, 2),
              QStringList({"Turkce : Zip parolası yalnızca ASCII karakterlerden oluşabilir."}));
    EXPECT_EQ(storedNames(u.f), QStringList({"Ascii", "Zipsiz"}));
}

TEST(Upgrade, AJobWhoseNameMeetsAnothersWhereBlanksBecomeUnderscoresStaysOut)
{
    UpgradeFixture u;
    ASSERT_TRUE(u.started);
    u.f.insertRow("YEDEK", {{"BLKODU", 900}, {"ADI", "Stok Sayim"}, {"TIPI", 1}, {"KAYNAK", "/eski"}});
    // Names that meet an existing job's, or each other's, where a WebDAV server writes blanks as "_".
    writeDefinition(u.old.file("Stok_Sayim.nyd"), {"KAYNAK_DIZIN=/stok"});
    writeDefinition(u.old.file("Yeni Is.nyd"), {"KAYNAK_DIZIN=/yeni"});
    writeDefinition(u.old.file("Yeni_Is.nyd"), {"KAYNAK_DIZIN=/yeni2"});
    writeDefinition(u.old.file("Yeni-Is.nyd"), {"KAYNAK_DIZIN=/yeni3"});

    const QStringList refused = refusalsOfOneImport(u, 2);
    const QStringList names = storedNames(u.f);
    // Of "Yeni Is" and "Yeni_Is" the first the import reads goes in; the other meets it.
    const bool blankFirst = names.contains("Yeni Is");
    const QString first = blankFirst ? "Yeni Is" : "Yeni_Is", second = blankFirst ? "Yeni_Is" : "Yeni Is";
    const auto meets = [](const QString& Name, const QString& Other) {
        return Name + QStringLiteral(" : Bu yedekleme adı, boşluklar \"_\" olarak yazıldığında \"") + Other +
               QStringLiteral("\" yedeklemesinin adıyla aynı oluyor; ikisi sunucuda aynı klasörü kullanır. Lütfen farklı "
                              "bir ad veriniz.");
    };
    QStringList expected{meets("Stok_Sayim", "Stok Sayim"), meets(second, first)};
    expected.sort();
    EXPECT_EQ(refused, expected);
    QStringList expectedNames{"Stok Sayim", first, "Yeni-Is"};
    expectedNames.sort();
    EXPECT_EQ(names, expectedNames);
}

TEST(Upgrade, AJobWhoseNameMeetsAnothersWhenLetterCaseIsIgnoredStaysOut)
{
    UpgradeFixture u;
    ASSERT_TRUE(u.started);
    u.f.insertRow("YEDEK", {{"BLKODU", 900}, {"ADI", "YEDEK"}, {"TIPI", 1}, {"KAYNAK", "/eski"}});
    // Names that meet an existing job's, or each other's, on a server or drive that ignores letter case.
    writeDefinition(u.old.file("yedek.nyd"), {"KAYNAK_DIZIN=/yedek"});
    writeDefinition(u.old.file("İzmir.nyd"), {"KAYNAK_DIZIN=/izmir"});
    writeDefinition(u.old.file("İZMİR.nyd"), {"KAYNAK_DIZIN=/izmir2"});
    writeDefinition(u.old.file("Irmak.nyd"), {"KAYNAK_DIZIN=/irmak"});

    const QStringList refused = refusalsOfOneImport(u, 2);
    const QStringList names = storedNames(u.f);
    // Of "İzmir" and "İZMİR" the first the import reads goes in; the other meets it.
    const bool smallFirst = names.contains("İzmir");
    const QString first = smallFirst ? "İzmir" : "İZMİR", second = smallFirst ? "İZMİR" : "İzmir";
    const auto meets = [](const QString& Name, const QString& Other) {
        return Name + QStringLiteral(" : Bu yedekleme adı, büyük ve küçük harfler ayrılmadığında \"") + Other +
               QStringLiteral("\" yedeklemesinin adıyla aynı oluyor; büyük-küçük harf ayırmayan sunucu ve disklerde ikisi "
                              "aynı klasörü kullanır. Lütfen farklı bir ad veriniz.");
    };
    QStringList expected{meets("yedek", "YEDEK"), meets(second, first)};
    expected.sort();
    EXPECT_EQ(refused, expected);
    QStringList expectedNames{"YEDEK", first, "Irmak"};
    expectedNames.sort();
    EXPECT_EQ(names, expectedNames);
}

TEST(Upgrade, Version4DataFilesBecomeDirectoryFirebirdAndSqlServerJobs)
{
    UpgradeFixture u;
    ASSERT_TRUE(u.started);
    const QString data = u.old.file("Data");
    QDir().mkpath(data);
    writeVersion4File(data, "FileBackup.BSD",
                      {{{"YEDEK_ADI", "Belgeler & Notlar"},
                        {"AKTIF", true},
                        {"HEDEF_DIZIN", "/yedek/belge/"},
                        {"HEDEFDIZIN2", "/ikinci/"},
                        {"UZERINE_YAZ", true},
                        {"YEDEK_ZAMANI", 3},
                        {"GHA_YEDEK_SAATI", 0.75},
                        {"PERYOT", 2},
                        {"GRUBU", "Ofis Şube"},
                        {"ACIKLAMA", "iki\r\nsatır"},
                        {"YEDEKSIL", "1"},
                        {"SILGUN", 10},
                        {"PRLNYEDEK", true},
                        {"ZIP_YEDEKLE", true},
                        {"ZIP_PAROLA1", "zip parola"},
                        {"KAYNAK_DIZIN", "/belgeler/"},
                        {"ALT_DIZIN", true},
                        {"DOSYA_TURU1", "*.odt"},
                        {"DOSYA_TURU4", "*.pdf"},
                        {"SONYEDEK", 45000.5}},
                       {{"YEDEK_ADI", "Eksik"}}});
    writeVersion4File(data, "FBBackup.BSD",
                      {{{"YEDEK_ADI", "Cari"},
                        {"AKTIF", false},
                        {"KAYNAK_DOSYA", "/db/CARI.FDB"},
                        {"USERNAME", "SYSDBA"},
                        {"USERPWD", "fb parola"},
                        {"YEDEK_ZAMANI", 1},
                        {"PERYOT", 1}}});
    writeVersion4File(data, "MSSQLBackup.BSD",
                      {{{"YEDEK_ADI", "Satis"},
                        {"AKTIF", true},
                        {"KAYNAK_DOSYA", "SATIS"},
                        {"USERNAME", "sa"},
                        {"USERPWD", "ms parola"},
                        {"INSTANCE", "SUNUCU\\SQL2019"},
                        {"AUTHENTICATION", true},
                        {"GHA_YEDEK_SAATI", 0.5}}});

    importOnce(1, u.old.path());
    EXPECT_EQ(u.answers.texts(), QStringList({kQuestion, kDone4}));

    const QList<QVariantMap> jobs = storedJobs(u.f);
    ASSERT_EQ(jobs.size(), 4);
    // In file order: directory jobs, then Firebird, then SQL Server.
    QStringList names;
    for (const QVariantMap& job : jobs)
        names << job.value("ADI").toString();
    EXPECT_EQ(names, QStringList({"Belgeler  Notlar", "Eksik", "Cari", "Satis"}));

    const QVariantMap belgeler = jobs[0];
    expectColumns(belgeler, {{"TIPI", 1},
                             {"OTOMATIK_YEDEK", 1},
                             {"KAYNAK", "/belgeler/"},
                             {"HEDEF", "/yedek/belge/"},
                             {"HEDEF2", "/ikinci/"},
                             {"HEDEFUZERINEYAZ", 1},
                             {"YEDEKLEME_ARALIK", 3},
                             {"SAAT", "18:00"},
                             {"PERYOT", 2},
                             {"GRUBU", "Ofis Şube"},
                             {"ACIKLAMA", "iki\r\nsatır"},
                             {"YEDEKSIL", 1},
                             {"YEDEKSIL_GUN", 10},
                             {"FTPGONDER", 1},
                             {"FTPGONDER_SIL", 0},
                             {"ZIP", 1},
                             {"ZIPPAROLA", ""},
                             {"ALTDIZIN", 1},
                             {"DOSYALAR", "*.odt\r\n*.pdf"},
                             {"DBUSERNAME", QVariant()},
                             {"DBINSTANCE", QVariant()},
                             {"SONYEDEKLEMEZAMANI", QVariant()}});
    EXPECT_EQ(DecryptFromBase64(belgeler.value("ZIPPAROLA_ENC").toString()), "zip parola");

    // Missing integers give 0, a missing time midnight, missing flags 0.
    expectColumns(jobs[1], {{"TIPI", 1}, {"OTOMATIK_YEDEK", 0}, {"YEDEKLEME_ARALIK", 0}, {"PERYOT", 0},
                            {"YEDEKSIL_GUN", 0}, {"SAAT", "00:00"}, {"YEDEKSIL", QVariant()}, {"ZIP", 0},
                            {"ALTDIZIN", 0}, {"DOSYALAR", ""}, {"FTPGONDER_SIL", 0}});

    const QVariantMap cari = jobs[2];
    expectColumns(cari, {{"TIPI", 2},
                         {"OTOMATIK_YEDEK", 0},
                         {"KAYNAK", "/db/CARI.FDB"},
                         {"DBUSERNAME", "SYSDBA"},
                         {"DBPASSWORD", ""},
                         {"ZIP", 0},
                         {"ALTDIZIN", 0},
                         {"DOSYALAR", QVariant()},
                         {"ZIPPAROLA_ENC", QVariant()},
                         {"DBINSTANCE", QVariant()},
                         {"DBKIMLIKDOGRULAMASI", QVariant()},
                         {"FTPGONDER_SIL", 0}});
    EXPECT_EQ(DecryptFromBase64(cari.value("DBPASSWORD_ENC").toString()), "fb parola");

    const QVariantMap satis = jobs[3];
    expectColumns(satis, {{"TIPI", 3},
                          {"OTOMATIK_YEDEK", 1},
                          {"KAYNAK", "SATIS"},
                          {"DBUSERNAME", "sa"},
                          {"DBPASSWORD", ""},
                          {"DBINSTANCE", "SUNUCU\\SQL2019"},
                          {"DBKIMLIKDOGRULAMASI", 1},
                          {"SAAT", "12:00"},
                          {"ZIP", 0},
                          {"ALTDIZIN", 0},
                          {"FTPGONDER_SIL", 0}});
    EXPECT_EQ(DecryptFromBase64(satis.value("DBPASSWORD_ENC").toString()), "ms parola");
}

TEST(Upgrade, Version4SkipsAMissingDataFile)
{
    UpgradeFixture u;
    ASSERT_TRUE(u.started);
    const QString data = u.old.file("Data");
    QDir().mkpath(data);
    writeVersion4File(data, "FBBackup.BSD", {{{"YEDEK_ADI", "Cari"}}});
    // A folder where a data file should be is no file either.
    QDir().mkpath(data + "/MSSQLBackup.BSD");

    importOnce(1, u.old.path() + u'/');
    EXPECT_EQ(u.answers.texts(), QStringList({kQuestion, kDone4}));
    const QList<QVariantMap> jobs = storedJobs(u.f);
    ASSERT_EQ(jobs.size(), 1);
    expectColumns(jobs[0], {{"ADI", "Cari"}, {"TIPI", 2}});
}

TEST(Upgrade, RefusalsImportNothing)
{
    UpgradeFixture u;
    ASSERT_TRUE(u.started);
    writeDefinition(u.old.file("A.nyd"), {"AKTIF=True"});
    const QString withoutData = u.old.path();
    struct Case {
        const char* what;
        int version;
        QString folder;
        int answer;
        QStringList texts;
        bool focusOnFolder;
    } const cases[] = {
        {"no folder text", 0, QStringLiteral("  "), qo::IDYES, {kNoFolder}, true},
        {"no Data folder", 1, withoutData, qo::IDYES, {kQuestion, kNoData}, true},
        {"the question answered no", 0, withoutData, qo::IDNO, {kQuestion}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedDialogSeam answers(c.answer);
        bool focused = false;
        withDialog([&](TK_UpgradeF& Form) {
            Form.sButton1->setFocus();
            startImport(Form, c.version, c.folder);
            focused = Form.focusWidget() == Form.DirectoryEditPrln;
        });
        EXPECT_EQ(answers.texts(), c.texts);
        if (c.focusOnFolder) {
            EXPECT_TRUE(focused);
        }
    }
    EXPECT_TRUE(storedJobs(u.f).isEmpty());
}
