// The edits' shared context menu and their styles: which edits of a form get the menu, what its
// entries do, the appearance panel and the style file "InputStyle.ini" it writes and forms read.

#include "Buttons.h"
#include "Classes.h"
#include "ComponentOwners.h"
#include "CustomContextMenu.h"
#include "EditContextMenu.h"
#include "Edits.h"
#include "F_CCMenuU.h"
#include "Forms.h"
#include "GeneralTestSupport.h"
#include "IniFiles.h"
#include "ModalFormWatch.h"
#include "Panel.h"
#include "QOFormHeader.h"
#include "QoEdit.h"
#include "QoGenelU.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QFontDialog>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

// A form with the text edits a job editor has: plain, password, button edit, memo, an edit with a menu
// of its own, a frame holding an edit, and a hidden panel holding an edit.
class TStyleTestForm : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TStyleTestForm(QObject* AOwner = nullptr) : TForm(AOwner)
    {
        auto* layout = new QVBoxLayout(this);
        EditAd = add<TCustomEdit>(this, "EditAd");
        EditSifre = add<TCustomEdit>(this, "EditSifre");
        EditSifre->SetPasswordChar(u'*');
        EditDizin = add<TQoBtnEdit>(this, "EditDizin");
        MemoNot = add<TCustomMemo>(this, "MemoNot");
        EditOwn = add<TCustomEdit>(this, "EditOwn");
        OwnMenu = new QMenu(this);
        OwnMenu->setObjectName(QStringLiteral("PopupOwn"));
        EditOwn->SetPopupMenu(OwnMenu);
        Frame = new TFrame(this);
        Frame->setObjectName(QStringLiteral("FR_Test1"));
        EditFrame = add<TCustomEdit>(Frame, "EditFrame");
        PanelAyar = new TsPanel(this);
        PanelAyar->setObjectName(QStringLiteral("PanelAyar"));
        EditPanel = add<TCustomEdit>(PanelAyar, "EditPanel");
        EditPanel->setGeometry(5, 5, 150, 22);
        PanelAyar->resize(200, 60);
        for (QWidget* w : {static_cast<QWidget*>(EditAd), static_cast<QWidget*>(EditSifre),
                           static_cast<QWidget*>(EditDizin), static_cast<QWidget*>(MemoNot),
                           static_cast<QWidget*>(EditOwn), static_cast<QWidget*>(Frame),
                           static_cast<QWidget*>(PanelAyar)})
            layout->addWidget(w);
        PanelAyar->hide();
    }

    TCustomEdit* EditAd;
    TCustomEdit* EditSifre;
    TQoBtnEdit* EditDizin;
    TCustomMemo* MemoNot;
    TCustomEdit* EditOwn;
    QMenu* OwnMenu;
    TFrame* Frame;
    TCustomEdit* EditFrame;
    TsPanel* PanelAyar;
    TCustomEdit* EditPanel;

private:
    template <class Edit>
    static Edit* add(QWidget* Parent, const char* Name)
    {
        auto* edit = new Edit(Parent);
        edit->setObjectName(QLatin1String(Name));
        return edit;
    }
};

namespace {

const QStringList fullMenu = {QStringLiteral("Geri Al"), QStringLiteral("-"),       QStringLiteral("Kes"),
                              QStringLiteral("Kopyala"), QStringLiteral("Yapıştır"), QStringLiteral("Sil"),
                              QStringLiteral("-"),       QStringLiteral("Tümünü Seç"), QStringLiteral("-"),
                              QStringLiteral("Görünüm Ayarı")};

// The entries of a menu, a separator as "-".
QStringList entriesOf(const QMenu* Menu)
{
    QStringList out;
    for (const QAction* a : Menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

QAction* entry(const QMenu* Menu, const QString& Text)
{
    for (QAction* a : Menu->actions())
        if (a->text() == Text)
            return a;
    return nullptr;
}

// The menu a right click on Edit pops up (closed again at once).
QMenu* menuOf(QWidget* Edit)
{
    QMenu* menu = ui::ShowEditContextMenu(Edit, QPoint(10, 10));
    menu->hide();
    return menu;
}

class CustomContextMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        qo::resetQoGenelVarsayilanForTest();
        g = std::make_unique<TQoGenelCmp>();
        FOldColor = qo::setColorPickerSeam([this](TColor Current) -> std::optional<TColor> {
            colorAsked = Current;
            return pickedColor;
        });
        FOldFont = qo::setFontPickerSeam([this](const TFontRecord& Current) -> std::optional<TFontRecord> {
            fontAsked = Current;
            return pickedFont;
        });
    }
    void TearDown() override
    {
        qo::setColorPickerSeam(FOldColor);
        qo::setFontPickerSeam(FOldFont);
        TCustomContextMenu::Finalize();
        g.reset();
        qo::resetQoGenelVarsayilanForTest();
    }

    QString styleFile() const { return g->IniDizini() + QStringLiteral("InputStyle.ini"); }

    // A new test form with the shared menu given to its edits.
    std::unique_ptr<TStyleTestForm> openForm()
    {
        auto form = std::make_unique<TStyleTestForm>();
        TCustomContextMenu::AddComponentContextMenu(form.get());
        return form;
    }

    // The appearance panel, once it runs as the modal dialog.
    static QWidget* appearanceDialog()
    {
        TF_CCMenuF* form = TCustomContextMenu::SharedForm();
        QWidget* modal = QApplication::activeModalWidget();
        return form && modal && form->PanelFontStyle->window() == modal ? modal : nullptr;
    }

    // Opens "Görünüm Ayarı" on Edit and lets Answer act on the panel; false when it never showed.
    bool runAppearance(QWidget* Edit, const std::function<void(TF_CCMenuF&)>& Answer)
    {
        QMenu* menu = menuOf(Edit);
        QAction* action = entry(menu, QStringLiteral("Görünüm Ayarı"));
        if (!action)
            return false;
        testing_support::ModalFormWatch watch(appearanceDialog,
                                              [&](QWidget*) { Answer(*TCustomContextMenu::SharedForm()); });
        action->trigger();
        return watch.answered();
    }

    ScopedProgramFolder program;
    std::unique_ptr<TQoGenelCmp> g;
    std::optional<TColor> pickedColor;
    std::optional<TFontRecord> pickedFont;
    TColor colorAsked = 0;
    TFontRecord fontAsked;

private:
    qo::ColorPickerSeam FOldColor;
    qo::FontPickerSeam FOldFont;
};

TEST_F(CustomContextMenu, EveryTextEditTheFormOwnsGetsTheSharedMenuOthersKeepTheirs)
{
    auto form = openForm();
    for (QWidget* edit : {static_cast<QWidget*>(form->EditAd), static_cast<QWidget*>(form->EditSifre),
                          static_cast<QWidget*>(form->EditDizin), static_cast<QWidget*>(form->MemoNot),
                          static_cast<QWidget*>(form->EditPanel)}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        EXPECT_EQ(entriesOf(menuOf(edit)), fullMenu);
    }
    // The frame's edit belongs to the frame: the program's menu, without the appearance entry.
    QMenu* frameMenu = menuOf(form->EditFrame);
    EXPECT_EQ(entriesOf(frameMenu), fullMenu.mid(0, 8));
    EXPECT_NE(frameMenu, TCustomContextMenu::SharedForm()->CustomPopupMenu);
    EXPECT_EQ(menuOf(form->EditOwn), form->OwnMenu);
}

TEST_F(CustomContextMenu, PasteOnAButtonEditDropsLineBreaksAndCopyOnAPasswordEditCopiesNothing)
{
    auto form = openForm();
    QApplication::clipboard()->setText(QStringLiteral("/yedek\r\n/arsiv"));
    entry(menuOf(form->EditDizin), QStringLiteral("Yapıştır"))->trigger();
    EXPECT_EQ(form->EditDizin->text(), QStringLiteral("/yedek/arsiv"));

    form->EditSifre->setText(QStringLiteral("gizli"));
    form->EditSifre->selectAll();
    QAction* copy = entry(menuOf(form->EditSifre), QStringLiteral("Kopyala"));
    EXPECT_FALSE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("/yedek\r\n/arsiv"));

    // The entries act on the edit the menu was last opened on.
    form->EditAd->setText(QStringLiteral("ad"));
    form->EditAd->selectAll();
    entry(menuOf(form->EditAd), QStringLiteral("Kopyala"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ad"));
}

TEST_F(CustomContextMenu, TheAppearancePanelShowsItsTitleAndButtons)
{
    auto form = openForm();
    QString title;
    QStringList buttons;
    ASSERT_TRUE(runAppearance(form->EditAd, [&](TF_CCMenuF& f) {
        title = f.PanelFontStyle->window()->findChild<TQOFormHeader*>()->Title();
        for (const TButton* b : f.PanelFontStyle->findChildren<TButton*>())
            buttons << b->text();
        f.BtnIptal->click();
    }));
    EXPECT_EQ(title, QStringLiteral("Görünüm Ayarı"));
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Arka Plan Rengi"), QStringLiteral("Yazı Görünümü"),
                                    QStringLiteral("Varsayılan Görünümü Yükle"), QStringLiteral("Tamam"),
                                    QStringLiteral("İptal")}));
    EXPECT_FALSE(QFile::exists(styleFile()));
}

TEST_F(CustomContextMenu, AConfirmedColourAndFontAreWrittenShownAtOnceAndAppliedOnTheNextOpening)
{
    auto form = openForm();
    pickedColor = clYellow;
    pickedFont = TFontRecord{QStringLiteral("DejaVu Serif"), 14, clBlue, fsBold | fsItalic};
    ASSERT_TRUE(runAppearance(form->EditAd, [](TF_CCMenuF& f) {
        f.ColorSelectArkaPlan->click();
        f.BtnFont->click();
        f.BtnTamam->click();
    }));
    EXPECT_EQ(colorAsked, clWindow); // the picker starts from the edit's own colour
    EXPECT_EQ(fontAsked.Color, clWindowText);

    TMemIniFile ini(styleFile());
    const QString section = QStringLiteral("TStyleTestForm_EditAd");
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("COLOR"), 0), clYellow);
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("FONT_COLOR"), 0), clBlue);
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("FONT_SIZE"), 0), 14);
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("FONT_NAME"), QString()), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("FONT_STYLE"), 0), fsBold | fsItalic);
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Count(), 1);

    // The grabbed edit shows it at once; the others stay as they were.
    EXPECT_EQ(form->EditAd->Color(), clYellow);
    EXPECT_EQ(form->EditAd->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(form->EditAd->font().pointSize(), 14);
    EXPECT_EQ(form->EditSifre->Color(), clWindow);

    // The next opening of the form applies it.
    auto again = openForm();
    EXPECT_EQ(again->EditAd->Color(), clYellow);
    EXPECT_EQ(again->EditAd->palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_EQ(again->EditAd->font().family(), form->EditAd->font().family());
    EXPECT_TRUE(again->EditAd->font().bold());
    EXPECT_TRUE(again->EditAd->font().italic());
    EXPECT_EQ(again->MemoNot->Color(), clWindow);
}

TEST_F(CustomContextMenu, AFontOnlyChangeKeepsTheSystemColourAndNoChangeWritesNothing)
{
    auto form = openForm();
    ASSERT_TRUE(runAppearance(form->MemoNot, [](TF_CCMenuF& f) { f.BtnTamam->click(); }));
    EXPECT_FALSE(QFile::exists(styleFile()));

    int biggerSize = 0;
    ASSERT_TRUE(runAppearance(form->MemoNot, [&](TF_CCMenuF& f) {
        pickedFont.reset();
        f.BtnFont->click(); // cancelled: it only shows what the dialog is asked with
        TFontRecord bigger = fontAsked;
        EXPECT_EQ(bigger, TFontRecord::FromQFont(form->MemoNot->font()));
        bigger.Size += 4;
        biggerSize = bigger.Size;
        pickedFont = bigger;
        f.BtnFont->click();
        f.BtnTamam->click();
    }));
    TMemIniFile ini(styleFile());
    EXPECT_EQ(ini.ReadString(QStringLiteral("TStyleTestForm_MemoNot"), QStringLiteral("COLOR"), QString()),
              QStringLiteral("-2147483643"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TStyleTestForm_MemoNot"), QStringLiteral("FONT_SIZE"), 0),
              biggerSize);
}

TEST_F(CustomContextMenu, QtsColourAndFontDialogsAnswerWhenNoSeamIsInstalled)
{
    qo::setColorPickerSeam(nullptr);
    qo::setFontPickerSeam(nullptr);
    auto form = openForm();
    bool colourDialogShown = false, fontDialogShown = false, fontColourButton = false;
    ASSERT_TRUE(runAppearance(form->EditAd, [&](TF_CCMenuF& f) {
        {
            testing_support::ModalFormWatch watch(
                [] { return qobject_cast<QColorDialog*>(QApplication::activeModalWidget()); },
                [&](QWidget* dialog) {
                    colourDialogShown = true;
                    static_cast<QDialog*>(dialog)->reject();
                });
            f.ColorSelectArkaPlan->click();
        }
        {
            testing_support::ModalFormWatch watch(
                [] { return qobject_cast<QFontDialog*>(QApplication::activeModalWidget()); },
                [&](QWidget* dialog) {
                    fontDialogShown = true;
                    for (const QPushButton* b : dialog->findChildren<QPushButton*>())
                        fontColourButton = fontColourButton || b->text() == QStringLiteral("Yazı Rengi");
                    static_cast<QDialog*>(dialog)->accept();
                });
            f.BtnFont->click();
        }
        f.BtnTamam->click();
    }));
    EXPECT_TRUE(colourDialogShown);
    EXPECT_TRUE(fontDialogShown);
    EXPECT_TRUE(fontColourButton);
    // A cancelled colour keeps the edit's system colour and the font dialog its text colour (the font it
    // accepts may be resolved to another family, so the section may be written).
    TMemIniFile ini(styleFile());
    const QString section = QStringLiteral("TStyleTestForm_EditAd");
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("COLOR"), clWindow), clWindow);
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("FONT_COLOR"), clWindowText), clWindowText);
    EXPECT_EQ(form->EditAd->Color(), clWindow);
}

TEST_F(CustomContextMenu, LoadingTheDefaultLookErasesTheSectionAndAsksToReopenTheForm)
{
    {
        TMemIniFile ini(styleFile());
        ini.WriteInteger(QStringLiteral("TStyleTestForm_EditAd"), QStringLiteral("COLOR"), clAqua);
        ini.WriteInteger(QStringLiteral("TStyleTestForm_MemoNot"), QStringLiteral("COLOR"), clAqua);
        ini.UpdateFile();
    }
    auto form = openForm();
    ASSERT_EQ(form->EditAd->Color(), clAqua);
    ScopedDialogSeam messages;
    bool closedByItself = false;
    ASSERT_TRUE(runAppearance(form->EditAd, [&](TF_CCMenuF& f) {
        f.BtnVarsayilan->click();
        QWidget* dialog = f.PanelFontStyle->window();
        closedByItself = testing_support::processEventsUntil([&] { return !dialog->isVisible(); }, 10000);
    }));
    EXPECT_TRUE(closedByItself);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].Text, QStringLiteral("Ayarların aktif olabilmesi için formu yeniden açınız."));
    TMemIniFile ini(styleFile());
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("TStyleTestForm_EditAd")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("TStyleTestForm_MemoNot")));
    EXPECT_EQ(form->EditAd->Color(), clAqua); // until the form is opened again
    EXPECT_EQ(openForm()->EditAd->Color(), clWindow);
}

TEST_F(CustomContextMenu, SwitchedOffStylingGivesNoMenuAndNoStyleAndAnOwnMenuGetsNoStyle)
{
    {
        TMemIniFile ini(styleFile());
        ini.WriteInteger(QStringLiteral("TStyleTestForm_EditAd"), QStringLiteral("COLOR"), clAqua);
        ini.WriteInteger(QStringLiteral("TStyleTestForm_EditOwn"), QStringLiteral("COLOR"), clAqua);
        ini.UpdateFile();
    }
    {
        auto form = openForm();
        EXPECT_EQ(form->EditAd->Color(), clAqua);
        EXPECT_EQ(form->EditOwn->Color(), clWindow);
        EXPECT_EQ(menuOf(form->EditOwn), form->OwnMenu);
    }
    TCustomContextMenu::Finalize();
    {
        TMemIniFile ini(styleFile());
        ini.WriteInteger(QStringLiteral("STYLE_STATE"), QStringLiteral("ENABLED"), 0);
        ini.UpdateFile();
    }
    auto form = openForm();
    EXPECT_FALSE(TCustomContextMenu::StylingEnabled());
    EXPECT_EQ(form->EditAd->Color(), clWindow);
    EXPECT_EQ(entriesOf(menuOf(form->EditAd)), fullMenu.mid(0, 8));
    EXPECT_EQ(entriesOf(menuOf(form->MemoNot)), fullMenu.mid(0, 8));
}

TEST_F(CustomContextMenu, AnEditOnAPanelDialogWritesItsFormsSection)
{
    auto form = openForm();
    pickedColor = clLime;
    bool appearanceShown = false;
    testing_support::ModalFormWatch panelWatch(
        [&]() -> QWidget* {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && form->PanelAyar->window() == modal ? modal : nullptr;
        },
        [&](QWidget* dialog) {
            appearanceShown = runAppearance(form->EditPanel, [](TF_CCMenuF& f) {
                f.ColorSelectArkaPlan->click();
                f.BtnTamam->click();
            });
            static_cast<TForm*>(dialog)->SetModalResult(mrOk);
        });
    EXPECT_EQ(g->PanelFormGoster(form->PanelAyar, QStringLiteral("Ayar"), true, true, false), mrOk);
    EXPECT_TRUE(appearanceShown);
    TMemIniFile ini(styleFile());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TStyleTestForm_EditPanel"), QStringLiteral("COLOR"), 0), clLime);
    EXPECT_EQ(form->EditPanel->Color(), clLime);
}

TEST_F(CustomContextMenu, AnotherLoginUsersFolderIsReadForTheNextForm)
{
    {
        auto form = openForm();
        EXPECT_EQ(form->EditAd->Color(), clWindow);
    }
    g->SetLoginUserName(QStringLiteral("AYSE"));
    {
        TMemIniFile ini(styleFile()); // AYSE's folder now
        ini.WriteInteger(QStringLiteral("TStyleTestForm_EditAd"), QStringLiteral("COLOR"), clFuchsia);
        ini.UpdateFile();
    }
    EXPECT_EQ(openForm()->EditAd->Color(), clFuchsia);
}

TEST_F(CustomContextMenu, DestroyingTheComponentThatInitialisedTheMenuGivesEditsTheProgramsMenuBack)
{
    auto form = std::make_unique<TStyleTestForm>();
    g->SetComponent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, dtTimeStamp, nullptr, nullptr);
    TCustomContextMenu::AddComponentContextMenu(form.get());
    EXPECT_EQ(entriesOf(menuOf(form->EditAd)), fullMenu);
    g.reset();
    EXPECT_EQ(TCustomContextMenu::SharedForm(), nullptr);
    EXPECT_EQ(entriesOf(menuOf(form->EditAd)), fullMenu.mid(0, 8));
}

} // namespace

#include "CustomContextMenuTest.moc"
