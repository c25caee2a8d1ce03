#pragma once
// TQoDualListBoxF: the modal form of TQoDualListDialog. Items move between a source list (ListBox1) and
// a chosen list (ListBox2) with ">" and "<" (the selected items), ">>" and "<<" (all of them), the space
// bar in a list, and by dragging from one list onto the other. Both lists keep their items in Turkish
// collation without regard to case. User-interface thread.

#include "Forms.h"

#include <QListWidget>
#include <QStringList>

class QLabel;
class TButton;
class TQOFormHeader;
class TQoDualListDialog;

// A list box of the form: white, multiple selection, dragging its items; drops are decided by the form.
class TQoDualListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TQoDualListBox(QWidget* AParent = nullptr);

    // Whether a drop from Source is accepted, and the drop itself (set by the form).
    std::function<bool(QObject* Source)> OnDragOver;
    std::function<void(QObject* Source)> OnDragDrop;

protected:
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
};

class TQoDualListBoxF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TQoDualListBoxF(QObject* AOwner = nullptr);

    TQOFormHeader* QOFormHeader1;
    QLabel* Label1;
    QLabel* Label2;
    TQoDualListBox* ListBox1;
    TQoDualListBox* ListBox2;
    TButton* IncBtn;
    TButton* IncAllBtn;
    TButton* ExclBtn;
    TButton* ExclAllBtn;
    TButton* OkBtn;
    TButton* CancelBtn;
    TQoDualListDialog* QoDualListDialog = nullptr;

    // The items of a list box, in their order.
    static QStringList Items(const QListWidget* List);
    // Replaces the items of List, sorted.
    void SetItems(QListWidget* List, const QStringList& Values);
    // Moves the selected items of Source to Dest and selects, in Source, the item at the first moved
    // item's index (clamped to its last item); then the button states.
    void MoveSelected(QListWidget* Source, QListWidget* Dest);
    // Enables ">" and "<" for a list with items and a selection, ">>" and "<<" for a list with items.
    void SetButtons();
    // A drop on Sender from Source is accepted only from the other list; the drop moves its selection.
    bool ListBoxDragOver(QObject* Sender, QObject* Source) const;
    void ListBoxDragDrop(QObject* Sender, QObject* Source);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void MoveAll(QListWidget* Source, QListWidget* Dest);
    // Adds Text to List at its place in the collation order.
    static void AddSorted(QListWidget* List, const QString& Text);
};
