// The list of a hidden administrator store: its rows and columns, editing a value in the panel dropped down at
// the current cell, "Tamam" writing the variables and saving the store, and "Varsayılan Değerleri Yükle".

#include "Application.h"
#include "Buttons.h"
#include "CalcEdits.h"
#include "DataSet.h"
#include "Edits.h"
#include "ExecutablePath.h"
#include "FieldKinds.h"
#include "Forms.h"
#include "JvDBGrid.h"
#include "MdiTestSupport.h"
#include "ModalFormWatch.h"
#include "Panel.h"
#include "Exceptions.h"
#include "MemoryDataSet.h"
#include "ADConnection.h"
#include "QoAdminUserStoreListU.h"
#include "QoAdminUserU.h"
#include "QoGenelU.h"
#include "QoPopupU.h"
#include "ScopedDialogSeam.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::processEventsUntil;

// A form whose opening the general component times while the store's switch is on.
class TK_ZamanlananF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_ZamanlananF(QObject* AOwner = nullptr) : TForm(AOwner) {}
};

namespace {

// A program folder, a store whose file lies there, and its variables.
struct StoreList {
    testing_support::TempDir dir;
    QString file = dir.file(QStringLiteral("AdminUser.qof"));
    QString metin = QStringLiteral("eski metin");
    bool bayrak = false;
    qint32 sayi = 12;
    long double oran = 1.5L;
    TQoAdminUser store;
    std::unique_ptr<TK_AdminUserStoreListF> form;

    StoreList()
    {
        testing_support::pinTurkishFormatSettings();
        store.SetFileName(file);
        store.Add(QStringLiteral("SAYI"), QStringLiteral("Tekrar sayısı"), &sayi, auVtInteger, true);
        store.Add(QStringLiteral("metin"), QStringLiteral("Başlık metni"), &metin, auVtString, true);
        store.Add(QStringLiteral("ORAN"), QStringLiteral("Oran"), &oran, auVtExtended, true);
        store.Add(QStringLiteral("bayrak"), QStringLiteral("Bir bayrak"), &bayrak, auVtBoolean, true);
        store.Store().Add()->Aciklama = QStringLiteral("adsız: listede yok");
    }
    ~StoreList() { testing_support::closeModalWidgets(); }

    void show()
    {
        form.reset(ui::CreateForm<TK_AdminUserStoreListF>(&store));
        form->setProperty("QoAdminUser", QVariant::fromValue<QObject*>(&store));
        form->Show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    TDataSet* table() const { return form->MemStore; }
    QString text(const char* Field) const
    {
        return table()->FieldByName(QString::fromLatin1(Field))->AsString();
    }
    // Makes the VALUE cell of the row NAME current and gives the grid the focus.
    void goToValue(const QString& Name)
    {
        ASSERT_TRUE(table()->Locate(QStringLiteral("NAME"), Name));
        form->DBGrid1->SetSelectedIndex(2);
        form->DBGrid1->setFocus();
        testing_support::settleEvents();
    }
    TForm* popupHost() const { return form->QoPopup1->PopupForm(); }
    bool waitPopup() const
    {
        return processEventsUntil([this] { return popupHost() && popupHost()->isVisible(); }, 5000);
    }
    bool waitPopupClosed() const
    {
        return processEventsUntil([this] { return !popupHost(); }, 5000);
    }
};

} // namespace

TEST(AdminUserStoreList, ShowsOneRowPerNamedSettingSortedByNameInFourColumns)
{
    StoreList s;
    s.show();
    EXPECT_EQ(s.form->windowTitle(), QStringLiteral("ZEPRALON Admin Ayarları"));
    QStringList rows;
    for (s.table()->First(); !s.table()->Eof(); s.table()->Next())
        rows << s.text("NAME") + u'|' + s.text("ACIKLAMA") + u'|' + s.text("VALUE") + u'|' + s.text("VARTYPE_STR");
    EXPECT_EQ(rows, QStringList({QStringLiteral("BAYRAK|Bir bayrak|False|Boolean"),
                                 QStringLiteral("METIN|Başlık metni|eski metin|String"),
                                 QStringLiteral("ORAN|Oran|1,5|Extended"), QStringLiteral("SAYI|Tekrar sayısı|12|Integer")}));
    struct Column {
        QString field, title;
        int width;
        bool readOnly;
    };
    const QList<Column> expected = {{"NAME", "ADI", 120, true},
                                    {"ACIKLAMA", "AÇIKLAMA", 198, true},
                                    {"VALUE", "DEĞERİ", 171, false},
                                    {"VARTYPE_STR", "VAR TYPE", 81, false}};
    TDBGridColumns* columns = s.form->DBGrid1->Columns();
    ASSERT_EQ(columns->Count(), expected.size());
    for (int i = 0; i < columns->Count(); ++i) {
        EXPECT_EQ(columns->Items(i)->FieldName(), expected[i].field);
        EXPECT_EQ(columns->Items(i)->Title()->Caption(), expected[i].title);
        EXPECT_EQ(columns->Items(i)->Width(), expected[i].width);
        EXPECT_EQ(columns->Items(i)->ReadOnly(), expected[i].readOnly);
        EXPECT_EQ(bool(columns->Items(i)->Font().Style & fsBold), i > 0);
    }
    // "Tamam" takes half the button panel, also after a resize.
    EXPECT_LE(std::abs(s.form->BtnTamam->width() * 2 - s.form->PanelButtons->width()), 1);
    s.form->resize(900, 500);
    testing_support::settleEvents();
    EXPECT_LE(std::abs(s.form->BtnTamam->width() * 2 - s.form->PanelButtons->width()), 1);
}

TEST(AdminUserStoreList, ValuesEditedAtTheCellAreWrittenAndSavedByTamam)
{
    StoreList s;
    s.store.OnStoreChangeValue = [](TQoStoreCollectionItem* Item, const QVariant&, QVariant& New) {
        if (Item->Name() == QStringLiteral("SAYI"))
            New = QStringLiteral("%1").arg(New.toString().toInt() * 2);
    };
    s.show();

    // A Boolean: a double click on its value drops the two choices down under the cell.
    s.goToValue(QStringLiteral("BAYRAK"));
    const QRect cell = s.form->DBGrid1->visualRect(s.form->DBGrid1->currentIndex());
    QTest::mouseDClick(s.form->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(s.waitPopup());
    EXPECT_EQ(s.form->QoPopup1->PopupControl(), s.form->PanelBoolean);
    const QPoint cellOnScreen = s.form->DBGrid1->viewport()->mapToGlobal(cell.topLeft());
    EXPECT_EQ(s.popupHost()->geometry().left(), cellOnScreen.x());
    EXPECT_GT(s.popupHost()->geometry().top(), cellOnScreen.y());
    EXPECT_TRUE(s.form->RadioFalse->isChecked());
    s.form->RadioTrue->click();
    ASSERT_TRUE(s.waitPopupClosed());
    EXPECT_EQ(s.text("VALUE"), QStringLiteral("True"));

    // A text: a letter typed in the value column starts the memo with that letter alone.
    s.goToValue(QStringLiteral("METIN"));
    QTest::keyClick(s.form->DBGrid1, Qt::Key_Y, Qt::NoModifier);
    ASSERT_TRUE(s.waitPopup());
    EXPECT_EQ(s.form->MemoDeger->Text(), QStringLiteral("y"));
    QTest::keyClicks(s.form->MemoDeger, QStringLiteral("eni"));
    QTest::keyClick(s.form->MemoDeger, Qt::Key_Return);
    QTest::keyClicks(s.form->MemoDeger, QStringLiteral("satir"));
    s.form->BtnMemoTamam->click();
    ASSERT_TRUE(s.waitPopupClosed());
    EXPECT_EQ(s.text("VALUE"), QStringLiteral("yeni\nsatir"));

    // A number: Enter opens the calculator edit with the row's value; Enter there closes it.
    s.goToValue(QStringLiteral("SAYI"));
    QTest::keyClick(s.form->DBGrid1, Qt::Key_Return);
    ASSERT_TRUE(s.waitPopup());
    EXPECT_EQ(s.form->CalcDeger->Value(), 12);
    EXPECT_EQ(s.form->CalcDeger->DecimalPlaces(), 0);
    QTest::keyClick(s.form->CalcDeger, Qt::Key_Backspace);
    QTest::keyClick(s.form->CalcDeger, Qt::Key_0);
    QTest::keyClick(s.form->CalcDeger, Qt::Key_Return);
    ASSERT_TRUE(s.waitPopupClosed());
    EXPECT_EQ(s.text("VALUE"), QStringLiteral("10"));

    // An extended number keeps two decimals; a digit typed starts from that digit.
    s.goToValue(QStringLiteral("ORAN"));
    QTest::keyClick(s.form->DBGrid1, Qt::Key_7);
    ASSERT_TRUE(s.waitPopup());
    EXPECT_EQ(s.form->CalcDeger->DecimalPlaces(), 2);
    EXPECT_EQ(s.form->CalcDeger->Value(), 7);
    QTest::keyClicks(s.form->CalcDeger, QStringLiteral(",25"));
    QTest::keyClick(s.form->CalcDeger, Qt::Key_Return);
    ASSERT_TRUE(s.waitPopupClosed());
    EXPECT_EQ(s.text("VALUE"), QStringLiteral("7,25"));

    EXPECT_EQ(s.metin, QStringLiteral("eski metin")) << "nothing is written before Tamam";
    s.form->BtnTamam->click();
    EXPECT_EQ(s.form->ModalResult(), mrOk);
    EXPECT_TRUE(s.bayrak);
    EXPECT_EQ(s.metin, QStringLiteral("yeni\nsatir"));
    EXPECT_EQ(s.sayi, 20) << "the handler doubled it";
    EXPECT_EQ(s.oran, 7.25L);

    // Saved: another store reads the values back.
    QString metin;
    bool bayrak = false;
    qint32 sayi = 0;
    TQoAdminUser other;
    other.SetFileName(s.file);
    other.Add(QStringLiteral("METIN"), QString(), &metin, auVtString, true);
    other.Add(QStringLiteral("BAYRAK"), QString(), &bayrak, auVtBoolean, true);
    other.Add(QStringLiteral("SAYI"), QString(), &sayi, auVtInteger, true);
    EXPECT_EQ(metin, QStringLiteral("yeni\r\nsatir"));
    EXPECT_TRUE(bayrak);
    EXPECT_EQ(sayi, 20);
}

TEST(AdminUserStoreList, AValueThatDoesNotConvertRaisesAndWritesNothingForItsRow)
{
    StoreList s;
    s.show();
    QStringList errors;
    TApplication* app = TApplication::Instance();
    auto previous = app->OnException;
    app->OnException = [&errors](const std::exception& e) { errors << ExceptionMessage(e); };
    auto restore = qScopeGuard([&] { app->OnException = previous; });
    ASSERT_TRUE(s.table()->Locate(QStringLiteral("NAME"), QStringLiteral("SAYI")));
    s.table()->Edit();
    s.form->ValueField()->SetValue(QStringLiteral("on iki"));
    s.table()->Post();
    const QByteArray before = QFile::exists(s.file) ? testing_support::readBytes(s.file) : QByteArray();
    s.form->BtnTamam->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Integer")));
    EXPECT_EQ(s.sayi, 12);
    EXPECT_EQ(s.form->ModalResult(), mrNone);
    EXPECT_EQ(QFile::exists(s.file) ? testing_support::readBytes(s.file) : QByteArray(), before) << "not saved";
}

TEST(AdminUserStoreList, KeysOtherThanValuesMoveOrCloseAndTabLeavesTheLastRowForTamam)
{
    StoreList s;
    s.show();
    s.goToValue(QStringLiteral("SAYI")); // the last row
    QTest::keyClick(s.form->DBGrid1, Qt::Key_Backspace);
    testing_support::settleEvents();
    EXPECT_FALSE(s.popupHost());
    QTest::keyClick(s.form->DBGrid1, Qt::Key_Tab);
    EXPECT_TRUE(s.form->BtnTamam->hasFocus());
    // A letter in a read-only column opens nothing.
    ASSERT_TRUE(s.table()->Locate(QStringLiteral("NAME"), QStringLiteral("METIN")));
    s.form->DBGrid1->SetSelectedIndex(0);
    s.form->DBGrid1->setFocus();
    QTest::keyClick(s.form->DBGrid1, Qt::Key_Q);
    testing_support::settleEvents();
    EXPECT_FALSE(s.popupHost());
    QTest::keyClick(s.form->DBGrid1, Qt::Key_Escape);
    EXPECT_EQ(s.form->ModalResult(), mrCancel);
}

TEST(AdminUserStoreList, DefaultValuesAskDeleteTheFileAndAskForARestart)
{
    struct Case {
        const char* name;
        int answer;
        bool deleted;
    };
    for (const Case& c : {Case{"Hayır keeps everything", qo::IDNO, false}, Case{"Evet deletes the file", qo::IDYES, true}}) {
        SCOPED_TRACE(c.name);
        StoreList s;
        s.store.SaveStore();
        ASSERT_TRUE(QFile::exists(s.file));
        s.show();
        ScopedDialogSeam seam(c.answer);
        s.form->BtnVarsayilan->click();
        ASSERT_FALSE(seam.requests.isEmpty());
        EXPECT_EQ(seam.requests[0].Caption, QGuiApplication::applicationDisplayName() + QStringLiteral(" Soru"));
        EXPECT_EQ(seam.requests[0].Text,
                  QStringLiteral("Varsayılan değerler yüklenecektir.\r\nDevam etmek istiyor musunuz?"));
        EXPECT_EQ(seam.requests[0].Flags, qo::MB_YESNO | qo::MB_DEFBUTTON2 | qo::MB_ICONQUESTION);
        EXPECT_EQ(QFile::exists(s.file), !c.deleted);
        if (c.deleted) {
            EXPECT_EQ(seam.texts().value(1),
                      QStringLiteral("Ayarların geçerli olabilmesi için programı yeniden başlatınız."));
            EXPECT_EQ(s.form->ModalResult(), mrCancel);
        } else {
            EXPECT_EQ(seam.requests.size(), 1);
            EXPECT_EQ(s.form->ModalResult(), mrNone);
        }
        EXPECT_EQ(s.sayi, 12) << "the variables keep their values until the restart";
    }
}

TEST(AdminUserStoreList, SwitchingTheFormTimingOnInTheListMakesFormOpeningsRecorded)
{
    testing_support::TempDir program;
    qo::setExecutablePath(program.file(QStringLiteral("prog")));
    auto resetPath = qScopeGuard([] { qo::setExecutablePath(QString()); });
    TQoGenelCmp genel;
    TQoAdminUser store;
    genel.SetComponent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, dtTimeStamp, nullptr, &store);
    std::unique_ptr<TK_AdminUserStoreListF> form(ui::CreateForm<TK_AdminUserStoreListF>(&store));
    form->setProperty("QoAdminUser", QVariant::fromValue<QObject*>(&store));
    form->Show();
    ASSERT_TRUE(form->MemStore->Locate(QStringLiteral("NAME"), QStringLiteral("FORMCREATE_TIMESTEP")));
    EXPECT_EQ(form->MemStore->FieldByName(QStringLiteral("VALUE"))->AsString(), QStringLiteral("False"));
    form->MemStore->Edit();
    form->ValueField()->SetValue(QStringLiteral("True"));
    form->MemStore->Post();
    form->BtnTamam->click();
    EXPECT_TRUE(genel.FormCreateTimeStep());

    QPointer<TForm> timed;
    genel.FormGoster(TK_ZamanlananF::staticMetaObject, timed, false, false, {}, {}, nullptr, false, false, nullptr, -1,
                     false, nullptr, {});
    delete timed.data();
    TADConnection conn;
    conn.Params().Add(QStringLiteral("DriverID=SQLite"));
    conn.Params().Add(QStringLiteral("Database=") + program.path() + QStringLiteral("/TEMP/FormCreateTime.db"));
    EXPECT_EQ(conn.ExecSQLScalar(QStringLiteral("SELECT FORM_NAME FROM FORMCREATE_TIME")).toString(),
              QStringLiteral("TK_ZamanlananF"));
}

#include "AdminUserStoreListTest.moc"
