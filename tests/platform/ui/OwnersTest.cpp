// Owners and their components: the creation routine, borrowed controls, look-ups by name, published
// properties, references that outlive what they point to.

#include "Buttons.h"
#include "ComponentOwners.h"
#include "Edits.h"
#include "Forms.h"
#include "ImageList.h"
#include "TypInfo.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QStringList names(const QList<QObject*>& objects)
{
    QStringList list;
    for (QObject* o : objects)
        list << o->objectName();
    return list;
}

QStringList& loadedLog()
{
    static QStringList log;
    return log;
}

// A component that records when Loaded runs on it.
class TRecordingPanel : public QWidget {
    Q_OBJECT
public:
    explicit TRecordingPanel(const QString& name, QWidget* parent) : QWidget(parent) { setObjectName(name); }
    Q_INVOKABLE void Loaded() { loadedLog() << objectName(); }
};

class TInnerFrame : public TFrame {
    Q_OBJECT
public:
    explicit TInnerFrame(QWidget* owner) : TFrame(owner)
    {
        setObjectName(QStringLiteral("FR_Inner1"));
        new TRecordingPanel(QStringLiteral("InFrame"), this);
    }
};

// A form built as the designer's forms are: its components made in its constructor.
class TAnaF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TAnaF(QObject* owner = nullptr) : TForm(owner)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new TRecordingPanel(QStringLiteral("Panel1"), this));
        layout->addWidget(new TInnerFrame(this));
        layout->addWidget(new TRecordingPanel(QStringLiteral("Panel2"), this));
        OnCreate = [](QObject*) { loadedLog() << QStringLiteral("OnCreate"); };
    }
};

class TPlainObject : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TPlainObject(QObject* owner = nullptr) : QObject(owner) {}
};

} // namespace

TEST(CreateForm, LoadedRunsOncePerComponentInCreationOrderBeforeOnCreate)
{
    loadedLog().clear();
    std::unique_ptr<TAnaF> form(ui::CreateForm<TAnaF>());
    EXPECT_EQ(form->objectName(), QStringLiteral("AnaF"));
    EXPECT_EQ(loadedLog(), QStringList({"Panel1", "InFrame", "Panel2", "OnCreate"}));

    loadedLog().clear();
    new TRecordingPanel(QStringLiteral("Later"), form.get());
    QCoreApplication::processEvents();
    EXPECT_TRUE(loadedLog().isEmpty()); // a component made by code afterwards gets no Loaded

    EXPECT_EQ(ui::FormName(TForm::staticMetaObject), QStringLiteral("Form"));
    EXPECT_THROW(ui::CreateForm(TPlainObject::staticMetaObject), EInvalidOperation);
}

TEST(Components, AFrameIsOneComponentWhoseInsideBelongsToIt)
{
    loadedLog().clear();
    std::unique_ptr<TAnaF> form(ui::CreateForm<TAnaF>());
    auto* frame = form->findChild<TInnerFrame*>();
    QObject* inFrame = frame->findChild<QObject*>(QStringLiteral("InFrame"));

    EXPECT_EQ(names(ui::components(form.get())), QStringList({"Panel1", "FR_Inner1", "Panel2"}));
    EXPECT_EQ(names(ui::components(frame)), QStringList({"InFrame"}));
    EXPECT_EQ(ui::ownerOf(inFrame), frame);
    EXPECT_EQ(ui::ownerOf(frame), form.get());

    EXPECT_EQ(form->FindComponent(QStringLiteral("fr_inner1")), frame);
    EXPECT_EQ(form->FindComponent(QStringLiteral("InFrame")), nullptr); // not among the form's own
    EXPECT_EQ(form->FindComponent(QString()), nullptr);
}

TEST(Components, QtInternalsTakePartInNoWalkButWhatLiesInsideThemDoes)
{
    TForm form;
    auto* header = new QWidget(&form);
    header->setObjectName(QStringLiteral("QOFormHeader1"));
    auto* tabs = new QTabWidget(&form);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    tabs->addTab(page, QStringLiteral("Genel"));
    auto* unnamedButton = new TButton(page); // one of ours, unnamed: a component
    new QVBoxLayout(page);                    // an unnamed Qt object: no component
    auto* box = new QWidget(&form);           // an unnamed panel: walked, not counted
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("EditAd"));
    auto* bar = new QMenuBar(&form);
    QAction* item = bar->addMenu(QStringLiteral("Listeler"))->addAction(QStringLiteral("Cari"));
    item->setObjectName(QStringLiteral("CariListe1"));
    auto* combo = new QComboBox(&form); // named, but built of Qt's parts that are none
    combo->setObjectName(QStringLiteral("ComboSira"));
    combo->setEditable(true);
    combo->lineEdit()->setObjectName(QStringLiteral("ComboEdit"));

    const QList<QObject*> owned = ui::components(&form);
    EXPECT_EQ(owned, QList<QObject*>({header, tabs, page, unnamedButton, edit, item, combo}));
    EXPECT_EQ(form.FindComponent(QStringLiteral("qoformheader1")), header);
}

TEST(Components, ATabWidgetsPagesComeInPageOrderWhicheverIsShown)
{
    TForm form;
    auto* tabs = new QTabWidget(&form);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    QList<QObject*> pages;
    for (const char* name : {"TabSheet1", "TabSheet2", "TabSheet3"}) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        tabs->addTab(page, QString::fromLatin1(name));
        pages << page;
    }
    form.show();
    for (int current : {1, 2, 0}) { // showing a page raises it to the end of Qt's child list
        tabs->setCurrentIndex(current);
        EXPECT_EQ(ui::components(&form), QList<QObject*>({tabs, pages[0], pages[1], pages[2]})) << current;
    }
}

TEST(Components, ABorrowedPanelKeepsItsOwnerAndPlaceAndComesBackToItsSlot)
{
    TForm form;
    auto* layout = new QGridLayout(&form);
    auto* first = new QWidget(&form);
    first->setObjectName(QStringLiteral("Panel1"));
    auto* panel = new QWidget(&form);
    panel->setObjectName(QStringLiteral("PanelFontStyle"));
    auto* edit = new TCustomEdit(panel);
    edit->setObjectName(QStringLiteral("EditColor"));
    auto* last = new QWidget(&form);
    last->setObjectName(QStringLiteral("Panel3"));
    layout->addWidget(first, 0, 0);
    layout->addWidget(panel, 1, 0, 1, 2);
    layout->addWidget(last, 2, 1);
    panel->hide();
    form.resize(300, 200);
    form.show();
    const QRect geometry = panel->geometry();
    const QStringList before = names(ui::components(&form));
    ASSERT_EQ(before, QStringList({"Panel1", "PanelFontStyle", "EditColor", "Panel3"}));

    TForm host;
    auto* hostButton = new TButton(&host);
    hostButton->setObjectName(QStringLiteral("ButtonTamam"));
    ui::borrowControl(panel, &host);
    panel->show();
    EXPECT_EQ(panel->parentWidget(), &host);
    EXPECT_TRUE(ui::isBorrowed(panel));
    EXPECT_EQ(ui::ownerOf(panel), &form);
    EXPECT_EQ(ui::ownerOf(edit), &form);
    EXPECT_EQ(names(ui::components(&form)), before);
    EXPECT_EQ(names(ui::components(&host)), QStringList({"ButtonTamam"}));

    ui::returnControl(panel);
    layout->activate();
    EXPECT_FALSE(ui::isBorrowed(panel));
    EXPECT_EQ(panel->parentWidget(), &form);
    EXPECT_TRUE(panel->isHidden());
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    layout->getItemPosition(layout->indexOf(panel), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({1, 0, 1, 2}));
    EXPECT_EQ(panel->geometry(), geometry);
    EXPECT_EQ(names(ui::components(&form)), before);
    EXPECT_EQ(ui::ownerOf(edit), &form);
    // Returning what is not borrowed does nothing.
    ui::returnControl(panel);
    EXPECT_EQ(panel->parentWidget(), &form);
}

TEST(Components, AControlInABoxLayoutReturnsToItsIndexAndTheHostsEndGivesItBack)
{
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    QList<QWidget*> panels;
    for (int i = 0; i < 3; ++i) {
        panels << new QWidget(&form);
        panels.last()->setObjectName(QStringLiteral("Panel%1").arg(i));
        layout->addWidget(panels.last(), i + 1);
    }
    auto host = std::make_unique<TForm>();
    ui::borrowControl(panels[1], host.get());
    EXPECT_EQ(layout->count(), 2);
    host.reset(); // a host destroyed before the return gives the control back first
    ASSERT_EQ(panels[1]->parentWidget(), &form);
    EXPECT_EQ(layout->indexOf(panels[1]), 1);
    EXPECT_EQ(layout->stretch(1), 2);
    EXPECT_EQ(names(ui::components(&form)), QStringList({"Panel0", "Panel1", "Panel2"}));
}

TEST(Components, AFormOwnedByANonVisualOwnerCountsUnderItAndGoesWithIt)
{
    auto module = std::make_unique<QObject>();
    auto* timer = new TPlainObject(module.get());
    timer->setObjectName(QStringLiteral("Timer1"));
    QPointer<TForm> form = new TForm(module.get());
    form->setObjectName(QStringLiteral("PopupForm"));
    EXPECT_EQ(form->parentWidget(), nullptr);
    EXPECT_EQ(form->Owner(), module.get());
    EXPECT_EQ(names(ui::components(module.get())), QStringList({"Timer1", "PopupForm"}));
    module.reset();
    EXPECT_TRUE(form.isNull());
}

TEST(PublishedProperties, AreFoundByNameWithoutRegardToCase)
{
    TButton button;
    EXPECT_TRUE(ui::IsPublishedProp(&button, QStringLiteral("modalresult")));
    ui::SetPropValue(&button, QStringLiteral("MODALRESULT"), mrOk);
    EXPECT_EQ(button.ModalResult(), mrOk);
    // The exact spelling wins: "Default" is the library's, "default" Qt's.
    ui::SetPropValue(&button, QStringLiteral("Default"), true);
    EXPECT_TRUE(button.Default());
    EXPECT_EQ(ui::GetPropValue(&button, QStringLiteral("default")).toBool(), true);

    EXPECT_FALSE(ui::IsPublishedProp(&button, QStringLiteral("F_FiltreGrubu")));
    EXPECT_FALSE(ui::IsPublishedProp(nullptr, QStringLiteral("Default")));
    EXPECT_THROW(ui::GetPropValue(&button, QStringLiteral("F_FiltreGrubu")), EPropertyError);
    EXPECT_THROW(ui::SetPropValue(&button, QStringLiteral("Yok"), 1), EPropertyError);
}

TEST(ImageLists, DestroyingAListLeavesItsHoldersReferenceEmpty)
{
    auto images = std::make_unique<TsAlphaImageList>();
    QPixmap strip(32, 16);
    strip.fill(Qt::red);
    EXPECT_EQ(images->Add(strip), 0); // a strip of two images
    EXPECT_EQ(images->Count(), 2);
    TsBitBtn button;
    TsSpeedButton speed;
    button.SetImages(images.get());
    button.SetImageIndex(1);
    speed.SetImages(images.get());
    speed.SetImageIndex(0);
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(ui::GetPropValue(&button, QStringLiteral("Images")).value<TImageList*>(), images.get());

    images.reset();
    EXPECT_EQ(button.Images(), nullptr);
    EXPECT_EQ(speed.Images(), nullptr);
    EXPECT_TRUE(button.icon().isNull());
    EXPECT_TRUE(speed.icon().isNull());
}

TEST(ImageLists, AHolderThatGoesFirstIsNeverReachedFromItsList)
{
    TImageList images;
    int changes = 0;
    images.OnChange = [&](QObject*) { ++changes; };
    {
        // The button owns nothing of the list; its end must not leave a link behind.
        TsBitBtn button;
        button.SetImages(&images);
    }
    QPixmap picture(40, 20);
    picture.fill(Qt::blue);
    EXPECT_EQ(images.Add(picture), 0); // scaled into one image
    EXPECT_EQ(images.Count(), 1);
    EXPECT_EQ(images.Pixmap(0).size(), QSize(16, 16));
    EXPECT_EQ(changes, 1);
    images.SetWidth(24); // a new size empties the list
    EXPECT_EQ(images.Count(), 0);
    EXPECT_EQ(changes, 2);
}

#include "OwnersTest.moc"
