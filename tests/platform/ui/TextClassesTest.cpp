// The registry of translatable texts: which class answers, in which order texts are visited, and the
// property fallbacks for classes that registered nothing.

#include "ComponentOwners.h"
#include "TextClasses.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

// A control of a library above: a panel with a caption and a list of choices it keeps as properties.
class TChoicePanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QStringList Choices READ Choices WRITE SetChoices)
public:
    using QWidget::QWidget;
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    QStringList Choices() const { return FChoices; }
    void SetChoices(const QStringList& Value) { FChoices = Value; }
    int Chosen = -1;

private:
    QString FCaption;
    QStringList FChoices;
};

// A derived control that adds a text of its own.
class TTitledChoicePanel : public TChoicePanel {
    Q_OBJECT
public:
    using TChoicePanel::TChoicePanel;
    QString Heading;
};

namespace {

[[maybe_unused]] const bool panelRegistered = ui::RegisterTextClass(
    TChoicePanel::staticMetaObject,
    {.Texts = [](QObject* Obj, ui::TTextVisitor& Visitor) { Visitor.List(Obj, "Choices"); },
     .ItemIndex = [](const QObject* Obj) -> std::optional<int> { return static_cast<const TChoicePanel*>(Obj)->Chosen; },
     .SetItemIndex =
         [](QObject* Obj, int Index) {
             static_cast<TChoicePanel*>(Obj)->Chosen = Index;
             return true;
         }});

[[maybe_unused]] const bool titledRegistered = ui::RegisterTextClass(
    TTitledChoicePanel::staticMetaObject,
    {.Texts = [](QObject* Obj, ui::TTextVisitor& Visitor) { Visitor.Text(Obj, "Heading"); },
     .ReadText = [](const QObject* Obj, const QByteArray& Name, int) -> std::optional<QString> {
         if (Name != "Heading")
             return std::nullopt;
         return static_cast<const TTitledChoicePanel*>(Obj)->Heading;
     },
     .WriteText =
         [](QObject* Obj, const QByteArray& Name, int, const QString& Value) {
             if (Name != "Heading")
                 return false;
             static_cast<TTitledChoicePanel*>(Obj)->Heading = Value;
             return true;
         }});

// Writes down what the registry hands to the translation.
class RecordingVisitor : public ui::TTextVisitor {
public:
    void Text(QObject*, const QByteArray& Name, int Index) override { seen << Name + "/" + QByteArray::number(Index); }
    void List(QObject*, const QByteArray& Name) override { seen << "list " + Name; }
    void Nodes(QObject*, QAbstractItemModel*) override { seen << "nodes"; }
    QString Lookup(const QString& Text) override { return Text; }
    QList<QByteArray> seen;
};

QList<QByteArray> visit(QObject* Obj)
{
    RecordingVisitor visitor;
    ui::VisitTexts(Obj, visitor);
    return visitor.seen;
}

} // namespace

TEST(TextClasses, EveryRegisteredClassIsVisitedBaseFirst)
{
    TTitledChoicePanel titled;
    EXPECT_EQ(visit(&titled), QList<QByteArray>({"toolTip/-1", "list Choices", "Heading/-1"}));

    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("Genel"));
    tabs.addTab(new QWidget, QStringLiteral("Ayrıntı"));
    EXPECT_EQ(visit(&tabs), QList<QByteArray>({"toolTip/-1", "tabText/0", "tabText/1", "tabToolTip/0", "tabToolTip/1"}));

    QComboBox languages;
    languages.setObjectName(QStringLiteral("combolang")); // the language chooser keeps its items
    EXPECT_EQ(visit(&languages), QList<QByteArray>({"toolTip/-1"}));
    QObject plain;
    EXPECT_TRUE(visit(&plain).isEmpty());
}

TEST(TextClasses, TheCaptionIsTheMostDerivedClasssAnswerElseTheCaptionProperty)
{
    QMainWindow window;
    QPushButton button;
    QLabel label;
    TChoicePanel panel(&window); // not a window: its own Caption property
    QObject plain;
    QToolButton tool;
    EXPECT_EQ(ui::CaptionProperty(&window), "windowTitle");
    EXPECT_EQ(ui::CaptionProperty(&button), "text");
    EXPECT_EQ(ui::CaptionProperty(&label), "text");
    EXPECT_EQ(ui::CaptionProperty(&panel), "Caption");
    EXPECT_EQ(ui::CaptionProperty(&plain), "");
    EXPECT_TRUE(ui::HasShortCaption(&tool));
    EXPECT_FALSE(ui::HasShortCaption(&button));
}

TEST(TextClasses, ReadingAndWritingAskTheClassesThenTheProperty)
{
    TTitledChoicePanel titled;
    titled.Heading = QStringLiteral("Başlık");
    titled.SetChoices({QStringLiteral("Bir"), QStringLiteral("İki")});
    titled.Chosen = 1;
    EXPECT_EQ(ui::ReadText(&titled, "Heading"), QStringLiteral("Başlık"));
    ui::WriteText(&titled, "Heading", -1, QStringLiteral("Heading"));
    EXPECT_EQ(titled.Heading, QStringLiteral("Heading"));

    // No class knows "Caption" or "Choices": the properties.
    ui::WriteText(&titled, "Caption", -1, QStringLiteral("Panel"));
    EXPECT_EQ(titled.Caption(), QStringLiteral("Panel"));
    EXPECT_EQ(ui::ReadList(&titled, "Choices"), QStringList({QStringLiteral("Bir"), QStringLiteral("İki")}));
    ui::WriteItem(&titled, "Choices", 1, QStringLiteral("Two"));
    ui::WriteItem(&titled, "Choices", 5, QStringLiteral("ignored"));
    EXPECT_EQ(titled.Choices(), QStringList({QStringLiteral("Bir"), QStringLiteral("Two")}));

    // The selection: the base class's answer; the property ItemIndex for others; none without it.
    EXPECT_EQ(ui::ItemIndex(&titled), 1);
    ui::SetItemIndex(&titled, 0);
    EXPECT_EQ(titled.Chosen, 0);
    QObject withIndex;
    withIndex.setProperty("ItemIndex", 3);
    EXPECT_EQ(ui::ItemIndex(&withIndex), 3);
    QObject plain;
    EXPECT_EQ(ui::ItemIndex(&plain), std::nullopt);

    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("Genel"));
    ui::WriteText(&tabs, "tabText", 0, QStringLiteral("General"));
    EXPECT_EQ(ui::ReadText(&tabs, "tabText", 0), QStringLiteral("General"));
}

TEST(ComponentOwners, ARegisteredClassAndItsDescendantsOwnTheirComponents)
{
    ui::RegisterComponentOwner(TChoicePanel::staticMetaObject);
    TTitledChoicePanel titled;
    QWidget plain;
    EXPECT_TRUE(ui::IsComponentOwner(&titled));
    EXPECT_FALSE(ui::IsComponentOwner(&plain));
    EXPECT_FALSE(ui::IsComponentOwner(nullptr));
}

#include "TextClassesTest.moc"
