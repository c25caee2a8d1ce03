// The translatable texts of Qt's own widgets (see TextClasses.h).

#include "TextClasses.h"

#include "SysUtils.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWizard>
#include <QWizardPage>

namespace ui {

using TAddTextClass = std::function<void(const QMetaObject& Class, TTextClass Texts)>;

namespace {

std::function<QByteArray(const QObject*)> fixedCaption(const char* Property)
{
    return [Property](const QObject*) { return QByteArray(Property); };
}

// The column titles of a view whose header shows.
void headerSections(QAbstractItemView* View, QHeaderView* Header, TTextVisitor& Visitor)
{
    if (!View->model() || !Header || Header->isHidden())
        return;
    for (int i = 0; i < View->model()->columnCount(); ++i)
        Visitor.Text(View, "headerData", i);
}

// Texts that are no plain properties: the titles (and hints) of tabs, column titles, a status message.
template <class T>
TTextClass namedTexts(std::function<std::optional<QString>(const T*, const QByteArray&, int)> Read,
                        std::function<bool(T*, const QByteArray&, int, const QString&)> Write)
{
    TTextClass texts;
    texts.ReadText = [Read](const QObject* Obj, const QByteArray& Name, int Index) {
        return Read(static_cast<const T*>(Obj), Name, Index);
    };
    texts.WriteText = [Write](QObject* Obj, const QByteArray& Name, int Index, const QString& Value) {
        return Write(static_cast<T*>(Obj), Name, Index, Value);
    };
    return texts;
}

// The titles and hints of tabs (a tab widget, a tab bar); the hints are translated only WithHints.
template <class T>
TTextClass tabTexts(bool WithHints)
{
    TTextClass texts = namedTexts<T>(
        [](const T* Tabs, const QByteArray& Name, int Index) -> std::optional<QString> {
            if (Name == "tabText")
                return Tabs->tabText(Index);
            if (Name == "tabToolTip")
                return Tabs->tabToolTip(Index);
            return std::nullopt;
        },
        [](T* Tabs, const QByteArray& Name, int Index, const QString& Value) {
            if (Name == "tabText")
                Tabs->setTabText(Index, Value);
            else if (Name == "tabToolTip")
                Tabs->setTabToolTip(Index, Value);
            else
                return false;
            return true;
        });
    texts.Texts = [WithHints](QObject* Obj, TTextVisitor& Visitor) {
        auto* tabs = static_cast<T*>(Obj);
        for (int i = 0; i < tabs->count(); ++i)
            Visitor.Text(tabs, "tabText", i);
        for (int i = 0; WithHints && i < tabs->count(); ++i)
            Visitor.Text(tabs, "tabToolTip", i);
    };
    return texts;
}

// A widget that shows a list of items ("items"): read, written, and its selected item kept.
template <class T>
TTextClass itemList(std::function<QStringList(const T*)> Items, std::function<void(T*, int, const QString&)> SetItem,
                    std::function<int(const T*)> Selected, std::function<void(T*, int)> Select)
{
    TTextClass texts;
    texts.Texts = [](QObject* Obj, TTextVisitor& Visitor) { Visitor.List(Obj, "items"); };
    texts.ReadList = [Items](const QObject* Obj, const QByteArray& Name) -> std::optional<QStringList> {
        if (Name != "items")
            return std::nullopt;
        return Items(static_cast<const T*>(Obj));
    };
    texts.WriteItem = [SetItem](QObject* Obj, const QByteArray& Name, int Index, const QString& Value) {
        if (Name != "items")
            return false;
        SetItem(static_cast<T*>(Obj), Index, Value);
        return true;
    };
    texts.ItemIndex = [Selected](const QObject* Obj) -> std::optional<int> { return Selected(static_cast<const T*>(Obj)); };
    texts.SetItemIndex = [Select](QObject* Obj, int Index) {
        Select(static_cast<T*>(Obj), Index);
        return true;
    };
    return texts;
}

// The text of a read-only text box.
template <class T>
TTextClass readOnlyText()
{
    TTextClass texts;
    texts.Texts = [](QObject* Obj, TTextVisitor& Visitor) {
        if (static_cast<T*>(Obj)->isReadOnly())
            Visitor.Text(Obj, "plainText");
    };
    return texts;
}

} // namespace

void registerQtWidgetTexts(const TAddTextClass& Add)
{
    // Every widget and action: its hint; a window: its title.
    TTextClass widget;
    widget.Caption = [](const QObject* Obj) {
        return static_cast<const QWidget*>(Obj)->isWindow() ? QByteArray("windowTitle") : QByteArray();
    };
    widget.Texts = [](QObject* Obj, TTextVisitor& Visitor) { Visitor.Text(Obj, "toolTip"); };
    Add(QWidget::staticMetaObject, widget);
    Add(QAction::staticMetaObject, {.Caption = fixedCaption("text"),
                                    .Texts = [](QObject* Obj, TTextVisitor& Visitor) { Visitor.Text(Obj, "toolTip"); }});

    Add(QAbstractButton::staticMetaObject, {.Caption = fixedCaption("text")});
    Add(QToolButton::staticMetaObject, {.ShortCaption = true});
    Add(QLabel::staticMetaObject, {.Caption = fixedCaption("text")});
    Add(QMenu::staticMetaObject, {.Caption = fixedCaption("title")});
    Add(QDockWidget::staticMetaObject, {.Caption = fixedCaption("windowTitle")});
    // A group box with a list of choices (a radio group) translates them too.
    Add(QGroupBox::staticMetaObject, {.Caption = fixedCaption("title"),
                                      .Texts = [](QObject* Obj, TTextVisitor& Visitor) {
                                          if (HasProperty(Obj, "Items"))
                                              Visitor.List(Obj, "Items");
                                      }});

    // Tabs: their titles; a tab widget's tabs also their hints.
    Add(QTabWidget::staticMetaObject, tabTexts<QTabWidget>(true));
    Add(QTabBar::staticMetaObject, tabTexts<QTabBar>(false));
    TTextClass toolBox = namedTexts<QToolBox>(
        [](const QToolBox* Box, const QByteArray& Name, int Index) -> std::optional<QString> {
            if (Name == "tabText")
                return Box->itemText(Index);
            return std::nullopt;
        },
        [](QToolBox* Box, const QByteArray& Name, int Index, const QString& Value) {
            if (Name != "tabText")
                return false;
            Box->setItemText(Index, Value);
            return true;
        });
    toolBox.Texts = [](QObject* Obj, TTextVisitor& Visitor) {
        auto* box = static_cast<QToolBox*>(Obj);
        for (int i = 0; i < box->count(); ++i)
            Visitor.Text(box, "tabText", i);
    };
    Add(QToolBox::staticMetaObject, toolBox);

    // Views: the titles of their columns; a tree widget also its nodes.
    Add(QAbstractItemView::staticMetaObject,
        namedTexts<QAbstractItemView>(
            [](const QAbstractItemView* View, const QByteArray& Name, int Index) -> std::optional<QString> {
                if (Name != "headerData")
                    return std::nullopt;
                return View->model() ? View->model()->headerData(Index, Qt::Horizontal).toString() : QString();
            },
            [](QAbstractItemView* View, const QByteArray& Name, int Index, const QString& Value) {
                if (Name != "headerData")
                    return false;
                if (View->model())
                    View->model()->setHeaderData(Index, Qt::Horizontal, Value);
                return true;
            }));
    Add(QTableView::staticMetaObject, {.Texts = [](QObject* Obj, TTextVisitor& Visitor) {
                                           auto* table = static_cast<QTableView*>(Obj);
                                           headerSections(table, table->horizontalHeader(), Visitor);
                                       }});
    Add(QTreeView::staticMetaObject, {.Texts = [](QObject* Obj, TTextVisitor& Visitor) {
                                          auto* tree = static_cast<QTreeView*>(Obj);
                                          headerSections(tree, tree->header(), Visitor);
                                      }});
    Add(QTreeWidget::staticMetaObject, {.Texts = [](QObject* Obj, TTextVisitor& Visitor) {
                                            Visitor.Nodes(Obj, static_cast<QTreeWidget*>(Obj)->model());
                                        }});

    // Lists of items: combo boxes (not the language chooser "ComboLANG") and list boxes.
    TTextClass combo = itemList<QComboBox>(
        [](const QComboBox* Combo) {
            QStringList items;
            for (int i = 0; i < Combo->count(); ++i)
                items << Combo->itemText(i);
            return items;
        },
        [](QComboBox* Combo, int Index, const QString& Value) { Combo->setItemText(Index, Value); },
        [](const QComboBox* Combo) { return Combo->currentIndex(); },
        [](QComboBox* Combo, int Index) { Combo->setCurrentIndex(Index); });
    combo.Texts = [](QObject* Obj, TTextVisitor& Visitor) {
        if (!SameText(Obj->objectName(), QStringLiteral("ComboLANG")))
            Visitor.List(Obj, "items");
    };
    Add(QComboBox::staticMetaObject, combo);
    Add(QListWidget::staticMetaObject,
        itemList<QListWidget>(
            [](const QListWidget* List) {
                QStringList items;
                for (int i = 0; i < List->count(); ++i)
                    items << List->item(i)->text();
                return items;
            },
            [](QListWidget* List, int Index, const QString& Value) { List->item(Index)->setText(Value); },
            [](const QListWidget* List) { return List->currentRow(); },
            [](QListWidget* List, int Index) { List->setCurrentRow(Index); }));

    // Read-only text boxes show texts of the program.
    Add(QPlainTextEdit::staticMetaObject, readOnlyText<QPlainTextEdit>());
    Add(QTextEdit::staticMetaObject, readOnlyText<QTextEdit>());

    // A wizard: the titles of its pages, looked up as they are.
    Add(QWizard::staticMetaObject, {.Texts = [](QObject* Obj, TTextVisitor& Visitor) {
                                        auto* wizard = static_cast<QWizard*>(Obj);
                                        for (int id : wizard->pageIds()) {
                                            QWizardPage* page = wizard->page(id);
                                            page->setTitle(Visitor.Lookup(page->title()));
                                            page->setSubTitle(Visitor.Lookup(page->subTitle()));
                                        }
                                    }});

    // A status bar: its message and its unnamed text panels.
    TTextClass statusBar = namedTexts<QStatusBar>(
        [](const QStatusBar* Bar, const QByteArray& Name, int) -> std::optional<QString> {
            if (Name != "SimpleText")
                return std::nullopt;
            return Bar->currentMessage();
        },
        [](QStatusBar* Bar, const QByteArray& Name, int, const QString& Value) {
            if (Name != "SimpleText")
                return false;
            Bar->showMessage(Value);
            return true;
        });
    statusBar.Texts = [](QObject* Obj, TTextVisitor& Visitor) {
        auto* bar = static_cast<QStatusBar*>(Obj);
        Visitor.Text(bar, "SimpleText");
        for (QLabel* panel : bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (panel->objectName().isEmpty())
                Visitor.Text(panel, "text");
    };
    Add(QStatusBar::staticMetaObject, statusBar);
}

} // namespace ui
