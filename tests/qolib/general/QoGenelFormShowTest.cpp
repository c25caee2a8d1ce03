// Opening forms through the general component (FormGoster): the traces and steps, the header and caption,
// the walk over the form's components with the real controls and grid, the permission hook, bringing an
// open form forward, the engine's modal opening, and the close guard on a Firebird dataset.

#include "GeneralDbFixtures.h"
#include "GeneralTestSupport.h"

#include "ADConnection.h"
#include "ActnList.h"
#include "Application.h"
#include "Buttons.h"
#include "Panel.h"
#include "CalcEdits.h"
#include "ComCtrls.h"
#include "ComboBox.h"
#include "ComponentOwners.h"
#include "CustomContextMenu.h"
#include "DBNavigator.h"
#include "DataSource.h"
#include "DateEdit.h"
#include "DebugCapture.h"
#include "EditContextMenu.h"
#include "FileSearch.h"
#include "Edits.h"
#include "Exceptions.h"
#include "Forms.h"
#include "Genel.h"
#include "MemoryDataSet.h"
#include "ModalFormWatch.h"
#include "NavigatorTemplates.h"
#include "PageControl.h"
#include "QOFormHeader.h"
#include "QORXDBGrid.h"
#include "QoFiltreEdit.h"
#include "QoGenelU.h"
#include "ShortCuts.h"
#include "TypInfo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// A frame holding one edit.
class TFR_Ekler : public TFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFR_Ekler(QWidget* AOwner = nullptr) : TFrame(AOwner)
    {
        setObjectName(QStringLiteral("FR_Ekler1"));
        auto* layout = new QVBoxLayout(this);
        edit = new TCustomEdit(this);
        edit->setObjectName(QStringLiteral("EditEk"));
        layout->addWidget(edit);
    }
    TCustomEdit* edit;
};

// A form shaped like the job editor: header, two sheets, combos, a grid over a table, the dataset action
// list before a navigator 33 pixels high, the form's own action list, number edits, a text and a time
// filter, text edits, a memo and a frame.
class TK_IsEditorF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_IsEditorF(QObject* AOwner = nullptr) : TForm(AOwner)
    {
        ++created;
        ++alive;
        setWindowFlag(Qt::WindowMaximizeButtonHint, true);
        new QVBoxLayout(this);
        header = add(new TQOFormHeader(this), "QoFormHeader1");
        header->SetTitle(QStringLiteral("Dizin Yedekleme"));
        pages = add(new TsPageControl(this), "PageControl1");
        for (const char* caption : {"Ayarlar", "Aylar"}) {
            auto* sheet = new TsTabSheet(this);
            sheet->setObjectName(QStringLiteral("Tab%1").arg(sheets.size() + 1));
            sheet->SetCaption(QString::fromLatin1(caption));
            sheet->SetPageControl(pages);
            auto* sheetLayout = new QVBoxLayout(sheet);
            sheetLayout->addWidget(new QWidget(sheet));
            sheets << sheet;
        }
        combo = add(new TsComboBox(this), "ComboTIPI");
        combo->Items().Assign({"Dizin", "Firebird Veritabanı Yedeklemesi", "MySql"});
        table = new TJvMemoryData(this);
        table->setObjectName(QStringLiteral("Yedek_Ds"));
        table->FieldDefs().Add(QStringLiteral("KOD"), ftInteger);
        table->FieldDefs().Add(QStringLiteral("AD"), ftString, 40);
        table->Open();
        for (int i = 1; i <= 5; ++i) {
            table->Append();
            table->FieldByName(QStringLiteral("KOD"))->SetAsInteger(i);
            table->FieldByName(QStringLiteral("AD"))->SetAsString(QStringLiteral("İş %1").arg(i));
            table->Post();
        }
        table->First();
        source = new TDataSource(this);
        source->setObjectName(QStringLiteral("Yedek_Src"));
        source->SetDataSet(table);
        grid = add(new TQORXDBGrid(this), "QORXDBGrid1");
        for (const char* field : {"KOD", "AD"})
            grid->Columns()->Add()->SetFieldName(QString::fromLatin1(field));
        grid->SetDataSource(source);
        actionDS = new TActionList(this);
        actionDS->setObjectName(QStringLiteral("ActionDS"));
        for (const char* name : {"DsPrior", "DsNext", "DsInsert", "DsDelete", "DsPost", "DsCancel", "DsRefresh"})
            actionDS->NewAction(QString::fromLatin1(name));
        navigator = add(new TsDBNavigator(this), "sDBNavigator1");
        navigator->setFixedHeight(33);
        actionKS = new TActionList(this);
        actionKS->setObjectName(QStringLiteral("ActionKS"));
        kayitSayisi = actionKS->NewAction(QStringLiteral("KAYIT_SAYISI"), QStringLiteral("Kayıt Sayısı"));
        calc = add(new TJvCalcEdit(this), "CalcBOYUT");
        dbCalc = add(new TJvDBCalcEdit(this), "DBCalcGUN");
        textFilter = add(new TQoFiltreEdit(this), "FiltreAD");
        timeFilter = add(new TQoFiltreTimeEdit(this), "FiltreSAAT");
        edit = add(new TCustomEdit(this), "EditKAYNAK");
        memo = add(new TCustomMemo(this), "MemoACIKLAMA");
        frame = add(new TFR_Ekler(this), "FR_Ekler1");
        resize(600, 500);
    }
    ~TK_IsEditorF() override { --alive; }

    QList<UINT> messages;
    static int created;
    static int alive;

    TQOFormHeader* header;
    TsPageControl* pages;
    QList<TsTabSheet*> sheets;
    TsComboBox* combo;
    TJvMemoryData* table;
    TDataSource* source;
    TQORXDBGrid* grid;
    TActionList* actionDS;
    TsDBNavigator* navigator;
    TActionList* actionKS;
    QAction* kayitSayisi;
    TJvCalcEdit* calc;
    TJvDBCalcEdit* dbCalc;
    TQoFiltreEdit* textFilter;
    TQoFiltreTimeEdit* timeFilter;
    TCustomEdit* edit;
    TCustomMemo* memo;
    TFR_Ekler* frame;

protected:
    void WndProc(TMessage& Message) override
    {
        messages << Message.Msg;
        TForm::WndProc(Message);
    }

private:
    template <class T>
    T* add(T* control, const char* name)
    {
        control->setObjectName(QString::fromLatin1(name));
        layout()->addWidget(control);
        return control;
    }
};
int TK_IsEditorF::created = 0;
int TK_IsEditorF::alive = 0;

// A list form (its name begins with "F_") and a plain one, for the walk's rows.
class TF_ListeF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TF_ListeF(QObject* AOwner = nullptr) : TForm(AOwner) { new QVBoxLayout(this); }
};
class TK_KartF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TK_KartF(QObject* AOwner = nullptr) : TForm(AOwner) { new QVBoxLayout(this); }
};

namespace {

// A program folder, a general component and the dialog seam (nothing is asked in these tests).
struct Opener {
    ScopedProgramFolder folder;
    TQoGenelCmp genel;
    QString gridFolder() const { return folder.path() + QStringLiteral("Settings/Ini/Grid/"); }
    ~Opener() { TCustomContextMenu::Finalize(); } // FormGoster made the edits' shared menu

    // FormGoster with the arguments the application's forms use, and the given flags.
    template <class T>
    void open(QPointer<T>& form, bool showing, const TQoGenelCmp::TStepStateEvent& steps = {},
              const TQoGenelCmp::TTarvexFormYetkiKontrol& permission = {}, bool performansKSY = false,
              bool performansVKEND = false, QObject* owner = nullptr)
    {
        genel.FormGoster(T::staticMetaObject, form, showing, false, permission, {}, nullptr, performansKSY,
                         performansVKEND, nullptr, -1, false, owner, steps);
    }
};

QString stepName(TQoGenelCmp::TStepState step)
{
    return QString::fromLatin1(QMetaEnum::fromType<TQoGenelCmp::TStepState>().valueToKey(step));
}

// Every component FormGoster walks on Owner: frames' components and then the frame.
int walkedComponents(const QObject* Owner)
{
    int count = 0;
    for (QObject* comp : ui::components(Owner)) {
        if (comp->inherits("TFrame"))
            count += walkedComponents(comp);
        ++count;
    }
    return count;
}

// The entries of the menu a right click on Edit pops up (closed again at once), a separator as "-".
QStringList menuEntriesOf(QWidget* Edit)
{
    QMenu* menu = ui::ShowEditContextMenu(Edit, QPoint(10, 10));
    menu->hide();
    QStringList entries;
    for (const QAction* a : menu->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return entries;
}

// The readable properties of Obj and its objectName, as text, for "left untouched" checks.
QStringList propertySnapshot(const QObject* Obj)
{
    QStringList values;
    const QMetaObject* meta = Obj->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (p.isReadable())
            values << QString::fromLatin1(p.name()) + u'=' + p.read(Obj).toString();
    }
    return values;
}

} // namespace

TEST(FormGoster, OpensAJobEditorShapedFormAndPreparesItsControls)
{
    Opener o;
    o.genel.SetDatabaseType(TQoGenelCmp::dbtSQLServer);
    o.genel.SetDBCollate(QStringLiteral("Turkish_CI_AS"));
    int formTriggers = 0, componentTriggers = 0;
    QObject* triggerSender = nullptr;
    o.genel.AfterFormCreateTrigger = [&](QObject* Sender) {
        ++formTriggers;
        triggerSender = Sender;
    };
    o.genel.AfterFormComponentCreateTrigger = [&](QObject* Sender) {
        ++componentTriggers;
        EXPECT_EQ(Sender, triggerSender ? triggerSender : Sender);
    };
    QStringList steps;
    QList<TForm*> stepForms;
    auto recordStep = [&](TForm* form, TQoGenelCmp::TStepState step) {
        steps << stepName(step);
        stepForms << form;
    };

    NavigatorTemplates templates;
    o.genel.SetDBNavigator16(&templates.small);
    o.genel.SetDBNavigator32(&templates.large);
    ASSERT_FALSE(QFile::exists(o.genel.KisayolDizini() + QStringLiteral("Database.ini")));

    QPointer<TK_IsEditorF> form;
    testing_support::CapturedDebugChannel channel(true);
    o.open(form, true, recordStep);
    ASSERT_TRUE(form);
    EXPECT_EQ(channel.records,
              QStringList({"TK_IsEditorF:FormGoster-Before", "TK_IsEditorF:FormGoster-After"}));
    EXPECT_EQ(steps, QStringList({"ssBeforeCreate", "ssAfterCreate", "ssLoaded", "ssCompleted"}));
    EXPECT_EQ(stepForms, QList<TForm*>({nullptr, form.data(), form.data(), form.data()}));
    EXPECT_EQ(formTriggers, 1);
    EXPECT_EQ(triggerSender, form.data());
    EXPECT_EQ(componentTriggers, walkedComponents(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Caption(), QStringLiteral("Dizin Yedekleme"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(form->messages, QList<UINT>({0x1400, 0x1416}));

    // The header's double click maximises the form and a second one restores it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QTest::mouseDClick(form->header, Qt::LeftButton);
    EXPECT_TRUE(form->isMaximized());
    QTest::mouseDClick(form->header, Qt::LeftButton);
    EXPECT_FALSE(form->isMaximized());

    EXPECT_EQ(form->sheets[0]->Caption(), QStringLiteral("A&yarlar"));
    EXPECT_EQ(form->sheets[1]->Caption(), QStringLiteral("Ay&lar"));
    EXPECT_EQ(form->pages->tabText(1), QStringLiteral("Ay&lar"));

    // The combo drops down as wide as its widest item plus 40.
    int widest = 0;
    for (const QString& item : form->combo->Items().ToStringList())
        widest = std::max(widest, o.genel.GetTextWidth(form, item));
    ASSERT_TRUE(form->combo->OnDropDown);
    form->combo->showPopup();
    EXPECT_EQ(form->combo->DropDownWidth(), widest + 40);
    EXPECT_GE(form->combo->view()->width(), widest + 40);
    form->combo->hidePopup();

    EXPECT_EQ(form->textFilter->DatabaseType, TQoGenelCmp::dbtSQLServer);
    EXPECT_EQ(form->timeFilter->DatabaseType, TQoGenelCmp::dbtSQLServer);
    EXPECT_EQ(form->textFilter->F_Collate, QStringLiteral("Turkish_CI_AS"));
    for (TJvCalcEdit* calc : {form->calc, static_cast<TJvCalcEdit*>(form->dbCalc)}) {
        EXPECT_TRUE(calc->DecimalPlacesAlwaysShown()) << calc->objectName().toStdString();
        EXPECT_TRUE(calc->FormatOnEditing()) << calc->objectName().toStdString();
    }
    EXPECT_FALSE(form->dbCalc->ZeroEmpty());
    EXPECT_TRUE(form->calc->ZeroEmpty()); // a plain number edit keeps its own
    EXPECT_TRUE(form->kayitSayisi->isVisible());
    EXPECT_TRUE(form->kayitSayisi->isEnabled());

    // The grid wrote its design layout and, without Performans_VKEND, swallows Ctrl+End.
    EXPECT_TRUE(QFile::exists(o.gridFolder() + QStringLiteral("TK_IsEditorF_QORXDBGrid1_o.agr")));
    EXPECT_EQ(form->grid->QoGenel1(), &o.genel);
    form->grid->setFocus();
    QTest::keyClick(form->grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form->table->RecNo(), 1);

    // Every text edit the form owns shows the shared menu with its appearance entry; the frame's edit
    // belongs to the frame and shows the program's menu.
    for (QWidget* edit : std::initializer_list<QWidget*>{form->calc, form->dbCalc, form->textFilter,
                                                         form->timeFilter, form->edit, form->memo}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        EXPECT_TRUE(menuEntriesOf(edit).contains(QStringLiteral("Görünüm Ayarı")));
    }
    const QStringList frameEntries = menuEntriesOf(form->frame->edit);
    EXPECT_TRUE(frameEntries.contains(QStringLiteral("Kopyala")));
    EXPECT_FALSE(frameEntries.contains(QStringLiteral("Görünüm Ayarı")));

    // Without "Database.ini" the dataset actions took the built-in shortcuts, refresh none.
    const QList<std::pair<QString, QString>> shortCuts = {
        {"DsPrior", "PgUp"},    {"DsNext", "PgDn"}, {"DsInsert", "Ctrl+F2"}, {"DsDelete", "Ctrl+F3"},
        {"DsPost", "Alt+F2"},   {"DsCancel", "F3"}, {"DsRefresh", ""},
    };
    ASSERT_EQ(form->actionDS->ActionCount(), shortCuts.size());
    for (int i = 0; i < form->actionDS->ActionCount(); ++i) {
        const QAction* action = form->actionDS->Actions(i);
        EXPECT_EQ(action->objectName(), shortCuts[i].first);
        EXPECT_EQ(ShortCutToText(action->shortcut()), shortCuts[i].second) << shortCuts[i].first.toStdString();
    }
    // The 33-pixel navigator took the 32-pixel template's images.
    EXPECT_EQ(form->navigator->Images(), &templates.largeImages);
    EXPECT_EQ(form->navigator->FirstImageIndex(), 4);

    delete form.data();
}

TEST(FormGoster, SheetsTakeTheFocusWhenShownAndWhenLeft)
{
    Opener o;
    QPointer<TK_IsEditorF> form;
    o.open(form, true);
    ASSERT_TRUE(form);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form->edit);
    ASSERT_TRUE(form->pages->OnChanging);
    ASSERT_TRUE(form->sheets[1]->OnShow);
    // Leaving the first sheet focuses it (before the change), showing the second focuses that one.
    QWidget* focusedWhileChanging = nullptr;
    auto installed = form->pages->OnChanging;
    form->pages->OnChanging = [&](QObject* Sender) {
        installed(Sender);
        focusedWhileChanging = QApplication::focusWidget();
    };
    form->pages->SetActivePage(form->sheets[1]);
    EXPECT_EQ(focusedWhileChanging, form->sheets[0]);
    EXPECT_EQ(QApplication::focusWidget(), form->sheets[1]);
    delete form.data();
}

TEST(FormGoster, TheWalkPreparesEachKnownClassAndLeavesOthersUntouched)
{
    struct Row {
        const char* what;
        bool listForm;
        std::function<QObject*(TForm*)> make;
        std::function<void(QObject*)> check;
    };
    const Row rows[] = {
        {"grid on a card form", false, [](TForm* f) { return new TQORXDBGrid(f); },
         [](QObject* c) {
             auto* grid = static_cast<TQORXDBGrid*>(c);
             EXPECT_FALSE(grid->KeyVK_END());
             EXPECT_FALSE(grid->UseXPThemes());
             EXPECT_FALSE(grid->BooleanEditor());
             EXPECT_TRUE(grid->TitleButtonAllowMove());
             EXPECT_NE(grid->QoGenel1(), nullptr);
             EXPECT_EQ(grid->Qo_Options(), 0);
         }},
        {"grid on a list form", true, [](TForm* f) { return new TQORXDBGrid(f); },
         [](QObject* c) { EXPECT_EQ(static_cast<TQORXDBGrid*>(c)->Qo_Options(), 1 << TQORXDBGrid::Export_Graphics); }},
        {"record count action", false,
         [](TForm* f) {
             auto* list = new TActionList(f);
             return list->NewAction(QStringLiteral("kayit_sayisi"));
         },
         [](QObject* c) {
             EXPECT_FALSE(static_cast<QAction*>(c)->isVisible());
             EXPECT_FALSE(static_cast<QAction*>(c)->isEnabled());
         }},
        {"tab sheet with an empty caption", false,
         [](TForm* f) {
             auto* sheet = new TsTabSheet(f);
             sheet->SetPageControl(new TsPageControl(f));
             return sheet;
         },
         [](QObject* c) {
             auto* sheet = static_cast<TsTabSheet*>(c);
             EXPECT_EQ(sheet->Caption(), QStringLiteral("&"));
             EXPECT_TRUE(sheet->OnShow);
             EXPECT_TRUE(sheet->PageControl()->OnChanging);
         }},
        {"combo without a drop-down handler", false, [](TForm* f) { return new TCustomComboBox(f); },
         [](QObject* c) { EXPECT_TRUE(static_cast<TCustomComboBox*>(c)->OnDropDown); }},
        {"combo with its own drop-down handler", false,
         [](TForm* f) {
             auto* combo = new TsComboBox(f);
             combo->addItem(QStringLiteral("uzun bir kalem metni"));
             combo->OnDropDown = [](QObject*) {};
             return combo;
         },
         [](QObject* c) {
             auto* combo = static_cast<TCustomComboBox*>(c);
             combo->OnDropDown(combo);
             EXPECT_EQ(combo->DropDownWidth(), 0);
         }},
        {"text filter", false, [](TForm* f) { return new TQoFiltreEdit(f); },
         [](QObject* c) {
             auto* e = static_cast<TQoFiltreEdit*>(c);
             EXPECT_EQ(e->DatabaseType, TQoGenelCmp::dbtSQLServer);
             EXPECT_EQ(e->F_Collate, QStringLiteral("PXW_TURK"));
         }},
        {"date filter", false, [](TForm* f) { return new TQoFiltreDateEdit(f); },
         [](QObject* c) {
             auto* e = static_cast<TQoFiltreDateEdit*>(c);
             EXPECT_EQ(e->DatabaseType, TQoGenelCmp::dbtSQLServer);
             EXPECT_EQ(e->F_FieldType, dtDateOrTime);
         }},
        {"time filter", false, [](TForm* f) { return new TQoFiltreTimeEdit(f); },
         [](QObject* c) {
             auto* e = static_cast<TQoFiltreTimeEdit*>(c);
             EXPECT_EQ(e->DatabaseType, TQoGenelCmp::dbtSQLServer);
             EXPECT_EQ(e->F_FieldType, dtTimeStamp);
         }},
        {"filter combo (a combo with a collation)", false, [](TForm* f) { return new TQoFiltreComboBox(f); },
         [](QObject* c) {
             auto* e = static_cast<TQoFiltreComboBox*>(c);
             EXPECT_EQ(e->F_Collate, QStringLiteral("PXW_TURK"));
             EXPECT_TRUE(e->OnDropDown);
         }},
        {"data-aware number edit", false, [](TForm* f) { return new TJvDBCalcEdit(f); },
         [](QObject* c) {
             auto* e = static_cast<TJvDBCalcEdit*>(c);
             EXPECT_FALSE(e->ZeroEmpty());
             EXPECT_TRUE(e->DecimalPlacesAlwaysShown());
             EXPECT_TRUE(e->FormatOnEditing());
         }},
        {"data-aware date edit set read-only", false,
         [](TForm* f) {
             auto* e = new TsDBDateEdit(f);
             e->SetReadOnly(true);
             return e;
         },
         [](QObject* c) { EXPECT_FALSE(static_cast<TsDBDateEdit*>(c)->ReadOnly()); }},
        {"group box", false, [](TForm* f) { return new TsGroupBox(f); },
         [](QObject* c) { EXPECT_TRUE(static_cast<TsGroupBox*>(c)->ParentBackground()); }},
        {"filter number edit", false, [](TForm* f) { return new TQoFiltreCalcEdit(f); },
         [](QObject* c) {
             auto* e = static_cast<TQoFiltreCalcEdit*>(c);
             EXPECT_TRUE(e->ZeroEmpty());
             EXPECT_TRUE(e->DecimalPlacesAlwaysShown());
             EXPECT_TRUE(e->FormatOnEditing());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Opener o;
        o.genel.SetDatabaseType(TQoGenelCmp::dbtSQLServer);
        o.genel.SetDBCollate(QStringLiteral("PXW_TURK"));
        o.genel.DBDateType = dtDateOrTime;
        QObject* comp = nullptr;
        std::unique_ptr<TForm> keep;
        // The component is added by the form's creation hook: the class's OnCreate runs inside FormGoster.
        auto make = [&](TForm* form, TQoGenelCmp::TStepState step) {
            if (step == TQoGenelCmp::ssAfterCreate) {
                comp = row.make(form);
                comp->setObjectName(comp->objectName().isEmpty() ? QStringLiteral("Comp1") : comp->objectName());
            }
        };
        if (row.listForm) {
            QPointer<TF_ListeF> form;
            o.open(form, false, make, {}, true, false);
            keep.reset(form.data());
        } else {
            QPointer<TK_KartF> form;
            o.open(form, false, make, {}, true, false);
            keep.reset(form.data());
        }
        ASSERT_NE(comp, nullptr);
        row.check(comp);
    }

    // Components of classes the walk does not know keep every property.
    Opener o;
    o.genel.SetDBCollate(QStringLiteral("PXW_TURK"));
    QList<QObject*> unknown;
    QList<QStringList> before;
    auto make = [&](TForm* form, TQoGenelCmp::TStepState step) {
        if (step != TQoGenelCmp::ssAfterCreate)
            return;
        auto* otherList = new TActionList(form);
        otherList->setObjectName(QStringLiteral("ActionXX"));
        unknown << otherList << otherList->NewAction(QStringLiteral("KAYIT_SAYISI2")) << new QLineEdit(form)
                << new TsPanel(form) << new TsBitBtn(form) << new QCheckBox(form) << new TDataSource(form);
        for (QObject* comp : unknown) {
            comp->setObjectName(comp->objectName().isEmpty() ? QStringLiteral("X%1").arg(before.size())
                                                             : comp->objectName());
            before << propertySnapshot(comp);
        }
    };
    QPointer<TF_ListeF> form;
    o.open(form, false, make, {}, true, false);
    ASSERT_EQ(unknown.size(), before.size());
    for (int i = 0; i < unknown.size(); ++i)
        EXPECT_EQ(propertySnapshot(unknown[i]), before[i]) << unknown[i]->metaObject()->className();
    delete form.data();
}

TEST(FormGoster, ToolBarCaptionsAreShortenedOnlyForANonTurkishInterface)
{
    const QStringList captions = {QStringLiteral("Yedekleme İşlemleri"), QStringLiteral("Sunucu Tanımları"),
                                  QStringLiteral("Program Ayarları")};
    for (const bool turkish : {true, false}) {
        SCOPED_TRACE(turkish ? "Turkish" : "English");
        Opener o;
        TFileSearch english;
        english.SetFilename(o.folder.dir.file(QStringLiteral("english.lng")));
        if (!turkish)
            o.genel.SetFileSearch(&english);
        TsToolBar* bar = nullptr;
        auto make = [&](TForm* form, TQoGenelCmp::TStepState step) {
            if (step != TQoGenelCmp::ssAfterCreate)
                return;
            auto* parent = new QWidget(form);
            parent->setObjectName(QStringLiteral("BarParent"));
            parent->resize(300, 60);
            bar = new TsToolBar(parent);
            bar->setObjectName(QStringLiteral("ToolBar1"));
            bar->SetAutoSize(true);
            bar->SetShowCaptions(true);
            for (int i = 0; i < captions.size(); ++i) {
                auto* b = new TToolButton(bar);
                b->setObjectName(QStringLiteral("ToolButton%1").arg(i + 1));
                b->SetCaption(captions[i]);
                bar->AddButton(b);
            }
        };
        QPointer<TK_KartF> form;
        o.open(form, false, make);
        std::unique_ptr<TForm> keep(form.data());
        o.genel.SetFileSearch(nullptr);
        ASSERT_NE(bar, nullptr);
        const int share = (300 - 10) / 3;
        for (int i = 0; i < captions.size(); ++i) {
            const QString caption = bar->Buttons(i)->Caption();
            if (turkish) {
                EXPECT_EQ(caption, captions[i]);
                continue;
            }
            ASSERT_TRUE(caption.endsWith(QStringLiteral(".."))) << caption.toStdString();
            EXPECT_TRUE(captions[i].startsWith(caption.chopped(2)));
            EXPECT_LE(ui::TextWidth(caption, bar->font()) + 10, share);
        }
    }
}

TEST(FormGoster, RecordButtonsTakeTheLargeTemplatesImagesHintsAndTranslatedCaptions)
{
    struct Case {
        const char* what;
        bool templates;
        QByteArray language; // the lines of "english.lng", none: Turkish
        QString first, last;
    };
    const Case cases[] = {
        {"Turkish", true, {}, QStringLiteral("İlk Kayıt"), QStringLiteral("Son Kayıt")},
        {"English", true, "İlk Kayıt=First Record\r\nSon Kayıt=Last Record\r\n", QStringLiteral("First Record"),
         QStringLiteral("Last Record")},
        {"without templates", false, {}, QStringLiteral("İlk Kayıt"), QStringLiteral("Son Kayıt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opener o;
        NavigatorTemplates templates;
        templates.large.SetHints({QStringLiteral("İlk kayda git"), QStringLiteral("Önceki kayda git"),
                                  QStringLiteral("Sonraki kayda git"), QStringLiteral("Son kayda git")});
        if (c.templates) {
            o.genel.SetDBNavigator16(&templates.small);
            o.genel.SetDBNavigator32(&templates.large);
        }
        TFileSearch english;
        if (!c.language.isEmpty()) {
            const QString file = o.folder.dir.file(QStringLiteral("english.lng"));
            testing_support::writeBytes(file, "; language\r\n" + c.language);
            english.SetFilename(file);
            o.genel.SetFileSearch(&english);
        }
        // Buttons outside the form's layout keep the widths they are given.
        TsSpeedButton *first = nullptr, *last = nullptr, *other = nullptr;
        auto make = [&](TForm* form, TQoGenelCmp::TStepState step) {
            if (step != TQoGenelCmp::ssAfterCreate)
                return;
            auto button = [form](const char* name, int width) {
                auto* b = new TsSpeedButton(form);
                b->setObjectName(QString::fromLatin1(name));
                b->SetCaption(QStringLiteral("<>"));
                b->resize(width, 32);
                QFont bold = b->font();
                bold.setBold(true);
                b->setFont(bold);
                b->SetLayout(blGlyphTop);
                b->SetNumGlyphs(2);
                return b;
            };
            first = button("BtnFirst", 90);
            last = button("BtnLast", 40);
            other = button("BtnKaydet", 90);
        };
        QPointer<TK_KartF> form;
        o.open(form, false, make);
        std::unique_ptr<TForm> keep(form.data());
        o.genel.SetFileSearch(nullptr);
        ASSERT_NE(first, nullptr);

        const struct {
            TsSpeedButton* button;
            int position;
            QString caption;
            bool showCaption;
        } expected[] = {{first, 0, c.first, true}, {last, 3, c.last, false}};
        for (const auto& e : expected) {
            SCOPED_TRACE(e.button->objectName().toStdString());
            EXPECT_EQ(e.button->Caption(), e.caption);
            EXPECT_EQ(e.button->ShowCaption(), e.showCaption);
            EXPECT_EQ(e.button->toolButtonStyle(),
                      !c.templates ? Qt::ToolButtonTextOnly
                                   : e.showCaption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
            EXPECT_EQ(e.button->Layout(), blGlyphLeft);
            EXPECT_EQ(e.button->NumGlyphs(), 1);
            EXPECT_FALSE(e.button->font().bold());
            if (c.templates) {
                EXPECT_EQ(e.button->Images(), &templates.largeImages);
                EXPECT_EQ(e.button->ImageIndex(), templates.large.FirstImageIndex() + e.position);
                EXPECT_EQ(e.button->toolTip(), templates.large.Hints().at(e.position));
                EXPECT_FALSE(e.button->icon().isNull());
            } else {
                EXPECT_EQ(e.button->Images(), nullptr);
                EXPECT_TRUE(e.button->toolTip().isEmpty());
            }
        }
        // A speed button of another name is left as it was.
        EXPECT_EQ(other->Caption(), QStringLiteral("<>"));
        EXPECT_EQ(other->Layout(), blGlyphTop);
        EXPECT_EQ(other->NumGlyphs(), 2);
        EXPECT_TRUE(other->font().bold());
        EXPECT_EQ(other->Images(), nullptr);
    }
}

TEST(FormGoster, TabSheetsGetAcceleratorsNotYetUsedSkippingBlanksAAndTurkishLetters)
{
    struct Case {
        const char* caption;
        const char* expected;
    } const cases[] = {
        {"Ayarlar", "A&yarlar"},
        {"Aylar", "Ay&lar"},       // y is used
        {"YL", "Y&L"},             // used letters are compared without regard to case; the last is taken
        {"", "&"},
        {"Şüa", "Şüa&"},           // nothing to take: the mark goes after the end
        {"x", "&x"},               // one character is not remembered ...
        {"Xa", "&Xa"},             // ... so X is still free
        {" İçX", " İç&X"},         // the last character, used already, is taken all the same
        {"Ağ", "Ağ&"},
        {"Genel Ayarlar", "&Genel Ayarlar"},
    };
    Opener o;
    QList<TsTabSheet*> sheets;
    auto make = [&](TForm* form, TQoGenelCmp::TStepState step) {
        if (step != TQoGenelCmp::ssAfterCreate)
            return;
        auto* pages = new TsPageControl(form);
        for (const Case& c : cases) {
            auto* sheet = new TsTabSheet(form);
            sheet->setObjectName(QStringLiteral("Tab%1").arg(sheets.size()));
            sheet->SetCaption(QString::fromUtf8(c.caption));
            sheet->SetPageControl(pages);
            sheets << sheet;
        }
        pages->setCurrentIndex(3);
    };
    QPointer<TK_KartF> form;
    o.open(form, false, make);
    ASSERT_EQ(sheets.size(), int(std::size(cases)));
    for (int i = 0; i < sheets.size(); ++i)
        EXPECT_EQ(sheets[i]->Caption(), QString::fromUtf8(cases[i].expected)) << cases[i].caption;
    delete form.data();
}

TEST(FormGoster, TheHeadersDoubleClickLeavesAFormWithoutTheMaximiseButtonAlone)
{
    Opener o;
    QPointer<TK_IsEditorF> form;
    o.open(form, true);
    ASSERT_TRUE(form);
    form->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QTest::mouseDClick(form->header, Qt::LeftButton);
    EXPECT_FALSE(form->isMaximized());
    form->showMaximized(); // a maximised one is restored all the same
    QTest::mouseDClick(form->header, Qt::LeftButton);
    EXPECT_FALSE(form->isMaximized());
    delete form.data();
}

TEST(FormGoster, APermissionHookAnsweringFalseCreatesNothing)
{
    Opener o;
    int triggers = 0;
    o.genel.AfterFormCreateTrigger = [&](QObject*) { ++triggers; };
    QStringList steps;
    const QMetaObject* asked = nullptr;
    int askedCode = 0;
    const int createdBefore = TK_IsEditorF::created;
    QPointer<TK_IsEditorF> form;
    testing_support::CapturedDebugChannel channel(true);
    o.open(form, true, [&](TForm*, TQoGenelCmp::TStepState step) { steps << stepName(step); },
           [&](const QMetaObject* cls, int code) {
               asked = cls;
               askedCode = code;
               return false;
           });
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(TK_IsEditorF::created, createdBefore);
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(triggers, 0);
    EXPECT_EQ(asked, &TK_IsEditorF::staticMetaObject);
    EXPECT_EQ(askedCode, -1);
    EXPECT_EQ(channel.records, QStringList({"TK_IsEditorF:FormGoster-Before"}));
}

TEST(FormGoster, AnOpenMinimisedFormIsRestoredActivatedAndToldSoWithoutANewCopy)
{
    Opener o;
    QPointer<TK_IsEditorF> form;
    o.open(form, true);
    ASSERT_TRUE(form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QCoreApplication::sendPostedEvents();
    form->messages.clear();
    form->showMinimized();
    ASSERT_TRUE(form->isMinimized());
    TK_IsEditorF* first = form.data();
    const int createdBefore = TK_IsEditorF::created;

    QStringList steps;
    testing_support::CapturedDebugChannel channel(true);
    o.open(form, true, [&](TForm*, TQoGenelCmp::TStepState step) { steps << stepName(step); });
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(form.data(), first);
    EXPECT_EQ(TK_IsEditorF::created, createdBefore);
    EXPECT_FALSE(form->isMinimized());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->messages, QList<UINT>({0x1401}));
    EXPECT_EQ(steps, QStringList({"ssCompleted"}));
    EXPECT_EQ(channel.records,
              QStringList({"TK_IsEditorF:FormGoster-Before", "TK_IsEditorF:FormGoster-After"}));
    delete first;
}

TEST(FormGoster, ShowFormModalOpensThroughTheGeneralComponent)
{
    Opener o;
    QPointer<TK_IsEditorF> form;
    bool wasModal = false, layoutWritten = false, swallowed = false, secondCallPosted = false;
    int copiesWhileOpen = 0;
    testing_support::ModalFormWatch watch([&] { return form.data(); }, [&](QWidget*) {
        wasModal = form->isModal() || form->windowModality() == Qt::ApplicationModal;
        layoutWritten = QFile::exists(o.gridFolder() + QStringLiteral("TK_IsEditorF_QORXDBGrid1_o.agr"));
        form->grid->setFocus();
        QTest::keyClick(form->grid, Qt::Key_End, Qt::ControlModifier);
        swallowed = form->table->RecNo() == 1;
        form->messages.clear();
        const int alive = TK_IsEditorF::alive;
        QPointer<TK_IsEditorF> same = form;
        ShowFormModal(same, true);
        QCoreApplication::sendPostedEvents();
        secondCallPosted = form->messages == QList<UINT>({WM_STARTUP}) && same == form;
        copiesWhileOpen = TK_IsEditorF::alive - alive;
        form->SetModalResult(mrOk);
    });
    ShowFormModal(form, true);
    EXPECT_TRUE(watch.answered());
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(layoutWritten);
    EXPECT_TRUE(swallowed);
    EXPECT_TRUE(secondCallPosted);
    EXPECT_EQ(copiesWhileOpen, 0);
    EXPECT_TRUE(form.isNull());
}

// ---------------------------------------------------------------- the close guard

namespace {

// A Firebird table T, a query over it in insert state with a new row 4 and the dialog seam answering.
struct CloseGuard {
    explicit CloseGuard(int answer) : seam(answer)
    {
        query = testing_support::adQuery(db.conn(), QStringLiteral("SELECT ID, A FROM T"));
        query->Open();
        query->Insert();
        query->FieldByName(QStringLiteral("ID"))->SetAsInteger(4);
        query->FieldByName(QStringLiteral("A"))->SetAsString(QStringLiteral("d"));
    }
    int rowsElsewhere() const { return db.seenElsewhere(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(); }

    general_db_test::AnyDatabase db{true};
    TQoGenelCmp genel;
    ScopedDialogSeam seam;
    std::unique_ptr<TQoAdQuery> query;
};

} // namespace

TEST(FormCloseDsKontrol, AsksToSaveAnInsertedRecordAndPostsCancelsOrAborts)
{
    {
        CloseGuard g(qo::IDYES);
        EXPECT_TRUE(g.genel.FormClose_DsKontrol(g.query.get()));
        ASSERT_EQ(g.seam.requests.size(), 1);
        EXPECT_EQ(g.seam.requests[0].Text, QStringLiteral("Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"));
        EXPECT_EQ(g.query->State(), dsBrowse);
        EXPECT_EQ(g.genel.Cevap(), qo::IDYES);
        EXPECT_EQ(g.rowsElsewhere(), 4);
    }
    {
        CloseGuard g(qo::IDNO);
        EXPECT_TRUE(g.genel.FormClose_DsKontrol(g.query.get()));
        EXPECT_EQ(g.query->State(), dsBrowse);
        EXPECT_EQ(g.genel.Cevap(), qo::IDNO);
        EXPECT_EQ(g.query->RecordCount(), 3);
        EXPECT_EQ(g.rowsElsewhere(), 3);
    }
    {
        CloseGuard g(qo::IDCANCEL);
        EXPECT_THROW(g.genel.FormClose_DsKontrol(g.query.get()), EAbort);
        EXPECT_EQ(g.query->State(), dsInsert);
        EXPECT_EQ(g.genel.Cevap(), qo::IDCANCEL);
        EXPECT_EQ(g.rowsElsewhere(), 3);

        // Raised inside the event loop (a form's close), the silent abort reaches no handler.
        int handled = 0;
        TApplication* app = TApplication::Instance();
        ASSERT_NE(app, nullptr);
        auto oldHandler = app->OnException;
        app->OnException = [&](const std::exception&) { ++handled; };
        QTimer::singleShot(0, [&] { g.genel.FormClose_DsKontrol(g.query.get()); });
        testing_support::processEventsUntil([&] { return g.seam.requests.size() == 2; }, 5000);
        QCoreApplication::processEvents();
        app->OnException = oldHandler;
        EXPECT_EQ(g.seam.requests.size(), 2);
        EXPECT_EQ(handled, 0);
        g.query->Cancel();
    }
    {
        CloseGuard g(qo::IDYES);
        g.query->Cancel();
        EXPECT_TRUE(g.genel.FormClose_DsKontrol(g.query.get())); // browsing: nothing to ask
        EXPECT_TRUE(g.seam.requests.isEmpty());
    }
}

TEST(FormCloseDsKontrol, TheArrayVersionSkipsEmptyEntriesAndIsTrueForNone)
{
    TQoGenelCmp genel;
    ScopedDialogSeam seam(qo::IDNO);
    EXPECT_TRUE(genel.FormClose_DsKontrolArray({}));
    EXPECT_TRUE(genel.FormClose_DsKontrolArray({nullptr, nullptr}));
    EXPECT_TRUE(seam.requests.isEmpty());

    TJvMemoryData first, second;
    for (TJvMemoryData* t : {&first, &second}) {
        t->FieldDefs().Add(QStringLiteral("A"), ftString, 10);
        t->Open();
    }
    first.Append();
    second.Append();
    EXPECT_TRUE(genel.FormClose_DsKontrolArray({&first, nullptr, &second}));
    EXPECT_EQ(seam.requests.size(), 2);
    EXPECT_EQ(first.State(), dsBrowse);
    EXPECT_EQ(second.State(), dsBrowse);
}

#include "QoGenelFormShowTest.moc"

// While the switch is on, each creation of a form class records its start and end ticks in one row per class
// of the program's timing file.
TEST(FormGoster, FormCreationTimesAreRecordedOneRowPerClass)
{
    Opener o;
    std::uint64_t tick = 1000;
    SetTickSource([&tick] { return tick += 7; });
    struct RestoreTicks {
        ~RestoreTicks() { SetTickSource({}); }
    } restoreTicks;
    o.genel.SetFormCreateTimeStep(true);
    for (int i = 0; i < 2; ++i) {
        QPointer<TK_KartF> form;
        o.open(form, false);
        ASSERT_FALSE(form.isNull());
        delete form.data();
    }
    o.genel.SetFormCreateTimeStep(false);
    QPointer<TK_KartF> untimed;
    o.open(untimed, false);
    delete untimed.data();

    const QString file = o.folder.path() + "TEMP/FormCreateTime.db";
    ASSERT_TRUE(QFile::exists(file));
    TADConnection conn;
    conn.Params().Add("DriverID=SQLite");
    conn.Params().Add("Database=" + file);
    EXPECT_EQ(conn.ExecSQLScalar("SELECT COUNT(*) FROM FORMCREATE_TIME").toInt(), 1);
    EXPECT_EQ(conn.ExecSQLScalar("SELECT FORM_NAME FROM FORMCREATE_TIME").toString(), "TK_KartF");
    const qint64 start = conn.ExecSQLScalar("SELECT START_TIME FROM FORMCREATE_TIME").toLongLong();
    const qint64 end = conn.ExecSQLScalar("SELECT END_TIME FROM FORMCREATE_TIME").toLongLong();
    EXPECT_GT(start, 1000); // the second opening's ticks
    EXPECT_GT(end, start);
    EXPECT_EQ(conn.ExecSQLScalar("SELECT DIFF_TIME FROM FORMCREATE_TIME").toLongLong(), end - start);
}
