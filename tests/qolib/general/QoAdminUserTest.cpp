// The hidden administrator store: settings bound to variables, the enciphered store file, the login through
// Shift+Ctrl+Alt+A with its prompt, and the general component's use of a store; beside it the Ctrl+Alt+F9 aid
// that copies the focused data-aware control's field name.

#include "GeneralTestSupport.h"

#include "ActnList.h"
#include "Application.h"
#include "CryptoUtils.h"
#include "DBControls.h"
#include "DataSource.h"
#include "Edits.h"
#include "Forms.h"
#include "MdiTestSupport.h"
#include "MemoryDataSet.h"
#include "ModalFormWatch.h"
#include "QoAdminUserU.h"
#include "QoControlsClasses.h"
#include "QoGenelText.h"
#include "QoGenelU.h"
#include "SysUtils.h"
#include "ValueConvert.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputDialog>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using testing_support::processEventsUntil;
using testing_support::readBytes;

namespace {

constexpr Qt::KeyboardModifiers kStoreKeys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Waits until the store has hooked the application's shortcut (its first message).
void waitHooked(const TQoAdminUser& Store)
{
    ASSERT_TRUE(processEventsUntil([&Store] { return Store.Hooked(); }, 5000));
}

// A shown, active window with an edit that has the focus: keys typed reach the application there.
struct KeyWindow {
    TForm form;
    TCustomEdit* edit;

    KeyWindow()
    {
        auto* layout = new QVBoxLayout(&form);
        edit = new TCustomEdit(&form);
        layout->addWidget(edit);
        form.Show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        edit->setFocus();
    }
    void press(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        // A dialog that was shown may have taken the activation.
        if (QApplication::activeWindow() != &form) {
            form.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        }
        QTest::keyClick(form.windowHandle(), Key, Modifiers);
    }
};

// Closes every store list that shows modally and records whose store it showed.
class StoreListCloser {
public:
    StoreListCloser()
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->inherits("TK_AdminUserStoreListF") || !w->isVisible() || FSeen.contains(w))
                return;
            FSeen << w;
            opened << w->property("QoAdminUser").value<QObject*>();
            static_cast<TForm*>(w)->SetModalResult(mrCancel);
        });
        FTimer.start();
    }
    QList<QObject*> opened;

private:
    QTimer FTimer;
    QList<QPointer<QWidget>> FSeen;
};

// Presses Shift+Ctrl+Alt+A in Window and types Typed into the password prompt (a real modal input dialog);
// returns the stores whose list opened, in order, and the prompts shown.
QList<QObject*> loginWith(KeyWindow& Window, const QString& Typed, int& Prompts)
{
    ScopedDialogSeam seam(std::nullopt);
    StoreListCloser closer;
    testing_support::ModalFormWatch prompt([] { return qobject_cast<QInputDialog*>(QApplication::activeModalWidget()); },
                                           [&Typed](QWidget* w) {
                                               auto* dialog = static_cast<QInputDialog*>(w);
                                               EXPECT_EQ(dialog->textEchoMode(), QLineEdit::Password);
                                               dialog->setTextValue(Typed);
                                               dialog->accept();
                                           });
    Window.press(Qt::Key_A, kStoreKeys);
    EXPECT_TRUE(processEventsUntil([&] { return prompt.answered() && !QApplication::activeModalWidget(); }, 10000));
    testing_support::settleEvents();
    Prompts = int(seam.requests.size());
    for (const qo::DialogRequest& r : seam.requests) {
        EXPECT_EQ(r.Caption, QStringLiteral("Admin Girişi"));
        EXPECT_EQ(r.Text, QStringLiteral("Giriş Şifresi"));
    }
    return closer.opened;
}

// A program folder and the store file inside it.
struct StoreFolder {
    ScopedProgramFolder folder;
    QString file = folder.path() + QStringLiteral("AdminUser.qof");
};

// The variables of one store, each of another type.
struct StoreVariables {
    QString metin = QStringLiteral("ilk");
    QString bos = QStringLiteral("öntanımlı");
    bool bayrak = false;
    qint32 sayi = 1;
    qint64 buyuk = 2;
    long double oran = 0.5L;

    void registerIn(TQoAdminUser& Store)
    {
        ASSERT_TRUE(Store.Add(QStringLiteral("metin"), QStringLiteral("Metin"), &metin, auVtString, true));
        ASSERT_TRUE(Store.Add(QStringLiteral("BOS"), QStringLiteral("Boş metin"), &bos, auVtString, true));
        ASSERT_TRUE(Store.Add(QStringLiteral(" Bayrak "), QStringLiteral("Bayrak"), &bayrak, auVtBoolean, true));
        ASSERT_TRUE(Store.Add(QStringLiteral("SAYI"), QStringLiteral("Sayı"), &sayi, auVtInteger, true));
        ASSERT_TRUE(Store.Add(QStringLiteral("BUYUK"), QStringLiteral("Büyük sayı"), &buyuk, auVtInt64, true));
        ASSERT_TRUE(Store.Add(QStringLiteral("ORAN"), QStringLiteral("Oran"), &oran, auVtExtended, true));
    }
};

// Saves Values' variables into the store file File and returns the file's bytes.
QByteArray saveStore(const QString& File, StoreVariables& Values)
{
    TQoAdminUser store;
    store.SetFileName(File);
    Values.registerIn(store);
    store.SaveStore();
    return readBytes(File);
}

} // namespace

TEST(AdminStore, SavedValuesOfEveryTypeComeBackIntoTheVariablesOfAnotherStore)
{
    testing_support::pinTurkishFormatSettings();
    StoreFolder f;
    StoreVariables saved;
    {
        TQoAdminUser store;
        store.SetFileName(f.file);
        saved.registerIn(store);
        saved.metin = QStringLiteral("satır1\r\nsatır2\nş ve Ω\ry");
        saved.bos = QString();
        saved.bayrak = true;
        saved.sayi = -2147483647 - 1;
        saved.buyuk = Q_INT64_C(9007199254740993);
        saved.oran = 3.25L;
        store.SaveStore();
    }
    const QByteArray bytes = readBytes(f.file);
    EXPECT_EQ(testing_support::fileMode(f.file), 0600);
    EXPECT_FALSE(bytes.contains('\n') || bytes.contains('\r')) << "one line";
    EXPECT_FALSE(bytes.contains("METIN") || bytes.contains("satır") || bytes.contains("9007199254740993"));
    EXPECT_THROW(qo::MadSifreCoz(QString::fromLatin1(bytes), QStringLiteral("{00000000-0000-0000-0000-000000000000}")),
                 EConvertError);
    EXPECT_EQ(qo::MadSifreCoz(QString::fromLatin1(bytes), TQoAdminUser::DefaultStoreKey()),
              QStringLiteral("METIN=satır1^Msatır2^Mş ve Ω^My\r\nBOS=\r\nBAYRAK=True\r\nSAYI=-2147483648\r\n"
                             "BUYUK=9007199254740993\r\nORAN=3,25"));

    StoreVariables loaded;
    TQoAdminUser store;
    QStringList changes;
    store.OnStoreChangeValue = [&changes](TQoStoreCollectionItem* Item, const QVariant& Old, QVariant& New) {
        changes << Item->Name() + u':' + db::valueToText(Old) + u'>' + New.toString();
        if (Item->Name() == QStringLiteral("SAYI"))
            New = QStringLiteral("42");
    };
    store.SetFileName(f.file);
    loaded.registerIn(store);
    EXPECT_EQ(loaded.metin, QStringLiteral("satır1\r\nsatır2\r\nş ve Ω\r\ny"));
    EXPECT_EQ(loaded.bos, QStringLiteral("öntanımlı")) << "a blank stored value keeps the variable";
    EXPECT_TRUE(loaded.bayrak);
    EXPECT_EQ(loaded.sayi, 42) << "the handler changed the value";
    EXPECT_EQ(loaded.buyuk, Q_INT64_C(9007199254740993));
    EXPECT_EQ(loaded.oran, 3.25L);

    // The key is the program's setting: a store under another key reads its own file and not the other's.
    const QString otherFile = f.file + QStringLiteral(".other");
    {
        TQoAdminUser other;
        other.SetStoreKey(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
        other.SetFileName(otherFile);
        StoreVariables values;
        values.registerIn(other);
        values.sayi = 7;
        other.SaveStore();
    }
    EXPECT_THROW(qo::MadSifreCoz(QString::fromLatin1(readBytes(otherFile)), TQoAdminUser::DefaultStoreKey()),
                 EConvertError);
    TQoAdminUser reread;
    reread.SetStoreKey(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    reread.SetFileName(otherFile);
    StoreVariables back;
    back.registerIn(reread);
    EXPECT_EQ(back.sayi, 7);
    EXPECT_EQ(changes.size(), 5);
    EXPECT_EQ(changes.value(2), QStringLiteral("SAYI:1>-2147483648"));
}

TEST(AdminStore, NamesAreUniqueAndAVariableMustBeOfTheRegisteredType)
{
    TQoAdminUser store;
    bool flag = false;
    bool other = true;
    qint32 number = 7;
    TQoStoreCollectionItem* item = store.Add(QStringLiteral(" flag "), QStringLiteral("Bayrak"), &flag, auVtBoolean, true);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Name(), QStringLiteral("FLAG"));
    EXPECT_EQ(store.Add(QStringLiteral("FLAG"), QString(), &other, auVtBoolean, true), nullptr);
    EXPECT_EQ(store.Store().Count(), 1);

    // A Boolean setting over an integer variable would write through the wrong type: refused.
    EXPECT_THROW(store.Add(QStringLiteral("SAYI"), QString(), &number, auVtBoolean, true), EInvalidArgument);
    EXPECT_EQ(store.Store().Count(), 1);
    EXPECT_EQ(number, 7);
    EXPECT_THROW(item->SetVarType(auVtInteger), EInvalidArgument);
    EXPECT_EQ(item->VarType(), auVtBoolean);

    TQoStoreCollectionItem* blank = store.Store().Add();
    EXPECT_EQ(blank->DisplayName(), QStringLiteral("<.....>"));
    try {
        blank->SetName(QStringLiteral(" Flag "));
        FAIL() << "a taken name was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"Flag\" adında item mevcuttur."));
    }
    EXPECT_TRUE(blank->Name().isEmpty());
    EXPECT_EQ(store.Store().FindItem(QStringLiteral("flag")), item);

    // A value that does not convert writes nothing.
    blank->Bind(&number, auVtInteger);
    EXPECT_THROW(blank->SetValue(QStringLiteral("on iki")), EVariantTypeCastError);
    EXPECT_EQ(number, 7);

    // Assigning a collection copies its items, bindings included.
    TQoAdminUser copy;
    copy.SetStore(store.Store());
    ASSERT_EQ(copy.Store().Count(), 2);
    copy.Store().FindItem(QStringLiteral("FLAG"))->SetValue(true);
    EXPECT_TRUE(flag);
}

TEST(AdminStore, AFileThatCannotBeDecipheredRaisesAndLeavesTheVariables)
{
    StoreFolder f;
    testing_support::writeBytes(f.file, "bu bir depo dosyası değil");
    TQoAdminUser store;
    QString text = QStringLiteral("ilk");
    store.Add(QStringLiteral("METIN"), QString(), &text, auVtString, true);
    EXPECT_THROW(store.SetFileName(f.file), EConvertError);
    EXPECT_EQ(text, QStringLiteral("ilk"));
    // Nothing was loaded: saving writes nothing over the file.
    store.SaveStore();
    EXPECT_EQ(readBytes(f.file), QByteArray("bu bir depo dosyası değil"));
}

// Saves a store of 9000 characters over the file args[0] on a disk that takes no file past 4 KB. Exit 0
// when the save raised, 1 when it claimed success.
QO_TEST_CHILD(saveAdminStoreOnAFullDisk)
{
    TQoAdminUser store;
    QString text;
    store.SetFileName(args.value(0));
    store.Add(QStringLiteral("METIN"), QString(), &text, auVtString, true);
    text = QString(9000, u'y');
    testing_support::limitFileSize(4096);
    try {
        store.SaveStore();
    } catch (const EStreamError&) {
        return 0;
    }
    return 1;
}

TEST(AdminStore, ASaveThatCannotBeWrittenLeavesTheFormerFileAsItWas)
{
    StoreFolder f;
    StoreVariables values;
    const QByteArray before = saveStore(f.file, values);
    QProcess child;
    child.start(testing_support::childProgram(), testing_support::childArguments("saveAdminStoreOnAFullDisk", {f.file}));
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << "the save did not raise";
    EXPECT_EQ(readBytes(f.file), before);
}

TEST(AdminStore, SifirlaDeletesTheFileAndTheNextStartHasTheProgrammedValues)
{
    StoreFolder f;
    StoreVariables values;
    values.sayi = 5;
    {
        TQoAdminUser store;
        store.SetFileName(f.file);
        values.registerIn(store);
        values.sayi = 99;
        store.SaveStore();
        store.Sifirla();
        EXPECT_EQ(values.sayi, 99) << "the variables keep their values until the restart";
    }
    EXPECT_FALSE(QFile::exists(f.file));
    StoreVariables restarted;
    TQoAdminUser store;
    store.SetFileName(f.file);
    restarted.registerIn(store);
    EXPECT_EQ(restarted.sayi, 1);
}

TEST(AdminStoreLogin, APasswordOpensTheStoresItMatchesAfterOnePrompt)
{
    RegisterQoControlsClasses();
    const QString hash = ComposePasswordHash(QStringLiteral("gizli"), 1000).value();
    struct Case {
        const char* name;
        QString first, second, typed;
        QList<int> opened; // 0: the first store, 1: the second
    };
    const QList<Case> cases = {
        {"the same password opens both, one after the other", "Gizli", "gizli", "gizli", {0, 1}},
        {"another letter case logs in", "Gizli", "Başka", "GİZLİ", {0}},
        {"dotless I is another letter", "Gizli", "Başka", "GIZLI", {}},
        {"only the matching store opens", "Başka", "Gizli", "gizli", {1}},
        {"a wrong password opens nothing", "Gizli", "gizli", "yanlış", {}},
        {"a blank answer opens nothing", "Gizli", "gizli", "   ", {}},
        {"an empty password never opens", "", "", "", {}},
        {"an empty password is not matched by any text", "", "Gizli", "x", {}},
        {"a hashed password opens with its word", hash, "Başka", "GİZLİ", {0}},
        {"a hashed password refuses another word", hash, "Başka", "gizlii", {}},
    };
    KeyWindow window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQoAdminUser first;
        TQoAdminUser second;
        first.ShortCutPass = c.first;
        second.ShortCutPass = c.second;
        waitHooked(first);
        waitHooked(second);
        int prompts = 0;
        const QList<QObject*> opened = loginWith(window, c.typed, prompts);
        QList<QObject*> expected;
        for (int which : c.opened)
            expected << (which == 0 ? &first : &second);
        EXPECT_EQ(opened, expected);
        EXPECT_EQ(prompts, 1);
        EXPECT_EQ(first.LoginState, c.opened.contains(0));
        EXPECT_EQ(second.LoginState, c.opened.contains(1));
    }
}

TEST(AdminStoreLogin, ThePasswordIgnoresLetterCaseByTheTurkishRulesInTheTurkishAndTheCLocale)
{
    const QLocale saved;
    const auto restore = qScopeGuard([saved] { QLocale::setDefault(saved); });
    const struct {
        const char* stored;
        const char* typed;
        bool opens;
    } cases[] = {
        {"şifre", "ŞİFRE", true},     {"ŞİFRE", "şifre", true},     {"ISPARTA", "ısparta", true},
        {"ısparta", "ISPARTA", true}, {"isparta", "ISPARTA", false}, {"ŞİFRE", "şıfre", false},
        {"şifre", "şifre ", false},
    };
    for (const QLocale& locale : {QLocale(QLocale::Turkish, QLocale::Turkey), QLocale::c()}) {
        QLocale::setDefault(locale);
        for (const auto& c : cases) {
            SCOPED_TRACE(locale.name().toStdString() + " " + c.stored + " / " + c.typed);
            TQoAdminUser store;
            store.ShortCutPass = QString::fromUtf8(c.stored);
            EXPECT_EQ(store.PasswordMatches(QString::fromUtf8(c.typed)), c.opens);
            // The same word kept as a hash of its lower case.
            store.ShortCutPass = ComposePasswordHash(AnsiLowerCase(QString::fromUtf8(c.stored)), 1000).value();
            EXPECT_EQ(store.PasswordMatches(QString::fromUtf8(c.typed)), c.opens);
        }
    }
}

TEST(AdminStoreLogin, OnLoginComesAtTheFirstLoginOnly)
{
    RegisterQoControlsClasses();
    KeyWindow window;
    TQoAdminUser store;
    store.ShortCutPass = QStringLiteral("gizli");
    int logins = 0;
    store.OnLogin = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &store);
        EXPECT_FALSE(store.LoginState);
        ++logins;
    };
    waitHooked(store);
    int prompts = 0;
    EXPECT_EQ(loginWith(window, QStringLiteral("gizli"), prompts).size(), 1);
    EXPECT_EQ(loginWith(window, QStringLiteral("gizli"), prompts).size(), 1);
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(store.LoginState);
}

TEST(AdminStoreLogin, TheStoreKeepsThePreviousKeyHandlerSwallowsNoKeyAndGivesItBack)
{
    KeyWindow window;
    TApplication* app = TApplication::Instance();
    QList<int> seen;
    app->OnShortCut = [&seen](int Key, Qt::KeyboardModifiers, bool&) { seen << Key; };
    ScopedDialogSeam seam(qo::IDCANCEL);
    {
        TQoAdminUser store;
        store.ShortCutPass = QStringLiteral("gizli");
        waitHooked(store);
        seen.clear();
        window.press(Qt::Key_X);
        EXPECT_EQ(window.edit->text(), QStringLiteral("x")) << "no key is swallowed";
        window.press(Qt::Key_A, kStoreKeys);
        testing_support::settleEvents();
        EXPECT_TRUE(seen.contains(Qt::Key_X));
        EXPECT_TRUE(seen.contains(Qt::Key_A));
        EXPECT_EQ(seam.requests.size(), 1) << "the prompt";
    }
    // Given back: the key reaches the former handler and asks nothing.
    seen.clear();
    window.press(Qt::Key_A, kStoreKeys);
    window.press(Qt::Key_Y);
    testing_support::settleEvents();
    EXPECT_TRUE(seen.contains(Qt::Key_A));
    EXPECT_EQ(seam.requests.size(), 1);
    EXPECT_TRUE(window.edit->text().endsWith(u'y'));
    app->OnShortCut = nullptr;
}

TEST(AdminStoreLogin, DestroyingAnEarlierStoreLeavesALaterOnesHandlerInPlace)
{
    KeyWindow window;
    ScopedDialogSeam seam(qo::IDCANCEL);
    {
        auto earlier = std::make_unique<TQoAdminUser>();
        TQoAdminUser later;
        waitHooked(*earlier);
        waitHooked(later);
        earlier.reset();
        window.press(Qt::Key_A, kStoreKeys);
        testing_support::settleEvents();
        EXPECT_EQ(seam.requests.size(), 1) << "the later store still asks";
    }
    TApplication::Instance()->OnShortCut = nullptr;
}

TEST(AdminStoreGeneral, SetComponentLoadsTheStoreAndRegistersTheFormTimingSwitch)
{
    ScopedProgramFolder folder;
    TQoGenelCmp genel;
    TQoAdminUser store;
    genel.SetComponent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, dtTimeStamp, nullptr, &store);
    EXPECT_EQ(store.FileName(), genel.IniDizini() + QStringLiteral("AdminUser.qof"));
    TQoStoreCollectionItem* item = store.Store().FindItem(QStringLiteral("FORMCREATE_TIMESTEP"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Aciklama, QStringLiteral("Form Açılış Zamanlarını Hesapla"));
    EXPECT_FALSE(item->IniSave);
    EXPECT_EQ(item->VarType(), auVtBoolean);
    EXPECT_FALSE(genel.FormCreateTimeStep());
    item->SetValue(QStringLiteral("True"));
    EXPECT_TRUE(genel.FormCreateTimeStep());
    // Called again: the setting stays one.
    genel.SetComponent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, dtTimeStamp, nullptr, &store);
    EXPECT_EQ(store.Store().Count(), 1);
}

// ---------------------------------------------------------------- the field-name aid

namespace {

// An MDI main form with the general component (owned by it) and its action list, and a child with a data-aware
// edit on the field "ADI" and a plain edit.
struct FieldAidFixture {
    ScopedProgramFolder folder;
    TJvMemoryData table;
    TDataSource source;
    testing_support::MdiMainForm frame;
    TQoGenelCmp* genel = new TQoGenelCmp(&frame.form);
    TActionList* actions = new TActionList(&frame.form);
    QPointer<TForm> child;
    TsDBEdit* dbEdit = nullptr;
    TCustomEdit* plainEdit = nullptr;

    FieldAidFixture()
    {
        table.FieldDefs().Add(QStringLiteral("ADI"), ftString, 40);
        table.Open();
        source.SetDataSet(&table);
    }
    void openChild()
    {
        child = new TForm; // its sub-window frees it
        auto* layout = new QVBoxLayout(child);
        dbEdit = new TsDBEdit(child);
        dbEdit->SetDataSource(&source);
        dbEdit->SetDataField(QStringLiteral("ADI"));
        plainEdit = new TCustomEdit(child);
        layout->addWidget(dbEdit);
        layout->addWidget(plainEdit);
        child->SetFormStyle(fsMDIChild);
        testing_support::settleEvents();
    }
    void setComponent()
    {
        genel->SetComponent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, dtTimeStamp, actions, nullptr);
    }
    void pressF9()
    {
        QTest::keyClick(frame.form.windowHandle(), Qt::Key_F9, Qt::ControlModifier | Qt::AltModifier);
        testing_support::settleEvents();
    }
};

} // namespace

TEST(FieldNameAid, CtrlAltF9CopiesTheFocusedDataAwareControlsFieldName)
{
    struct Case {
        const char* name;
        bool child;
        bool dataAware;
        QString clipboard;
        QStringList messages;
    };
    const QList<Case> cases = {
        {"a data-aware edit", true, true, QStringLiteral("ADI"),
         {QStringLiteral("Alan Adı : ADI\r\nAktif alan adı hafızaya kopyalanmıştır.")}},
        {"a control without a data field", true, false, QStringLiteral("önceki"), {}},
        {"no active child", false, false, QStringLiteral("önceki"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldAidFixture f;
        f.setComponent();
        if (c.child) {
            f.openChild();
            (c.dataAware ? static_cast<QWidget*>(f.dbEdit) : f.plainEdit)->setFocus();
            testing_support::settleEvents();
        }
        QGuiApplication::clipboard()->setText(QStringLiteral("önceki"));
        ScopedDialogSeam seam(qo::IDOK);
        f.pressF9();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
        EXPECT_EQ(seam.texts(), c.messages);
    }
}

TEST(FieldNameAid, OneActionHoweverOftenSetComponentRunsAndNoneWithoutAnActionList)
{
    {
        FieldAidFixture f;
        f.genel->SetComponent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, dtTimeStamp, nullptr,
                              nullptr);
        EXPECT_EQ(f.genel->findChild<QAction*>(), nullptr);
    }
    FieldAidFixture f;
    f.setComponent();
    f.setComponent();
    ASSERT_EQ(f.actions->ActionCount(), 1);
    EXPECT_EQ(f.actions->Actions(0)->objectName(), QStringLiteral("ActionDBFieldStr"));
    EXPECT_EQ(f.frame.form.actions().count(f.actions->Actions(0)), 1);
    f.openChild();
    f.dbEdit->setFocus();
    testing_support::settleEvents();
    ScopedDialogSeam seam(qo::IDOK);
    f.pressF9();
    EXPECT_EQ(seam.requests.size(), 1) << "the shortcut works, once";
}
