#pragma once
// The file dialog components: TJvSelectDirectory (a folder picker), TOpenDialog (a file open dialog) and
// TSaveDialog (a file save dialog). Each runs Qt's own (non-native) QFileDialog modally, Qt-parented to the running modal window or the
// active window, so that it takes input over a modal form. User-interface thread.

#include <QObject>
#include <QString>
#include <QStringList>

namespace ui {
// The folder a file dialog opens in for Path: Path when it is a folder, else the nearest existing folder
// above it; empty when Path is empty or relative, or names nothing that exists above it.
QString NearestFolder(const QString& Path);
} // namespace ui

class TJvSelectDirectory : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Directory READ Directory WRITE SetDirectory)
public:
    Q_INVOKABLE explicit TJvSelectDirectory(QObject* AOwner = nullptr);

    // The chosen folder (as the dialog gives it, without a trailing separator); before a run, the folder
    // the dialog opens in (the nearest existing one, ui::NearestFolder).
    QString Directory() const { return FDirectory; }
    void SetDirectory(const QString& Value) { FDirectory = Value; }

    // Shows the picker; true when a folder was chosen (then in Directory), false when it was cancelled
    // (Directory unchanged).
    Q_INVOKABLE bool Execute();

private:
    QString FDirectory;
};

// What the open and the save dialog share: the filter and the chosen file's name.
class TFileDialogBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
public:
    explicit TFileDialogBase(QObject* AOwner = nullptr) : QObject(AOwner) {}

    // Pairs of description and masks, all separated by "|"; masks of one pair separated by ";"
    // ("Metin dosyaları (*.txt)|*.txt;*.log"). Empty: every file.
    QString Filter() const { return FFilter; }
    void SetFilter(const QString& Value) { FFilter = Value; }
    // The chosen file; before a run, the file the dialog starts with.
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }

    // Filter as Qt's name filters: one "description (masks)" per pair, masks separated by blanks (a
    // description that already ends with exactly its masks in parentheses is kept as it is).
    static QStringList NameFilters(const QString& Filter);

protected:
    // Runs the dialog in open (Save false) or save mode; true when a name was chosen (then in FileName).
    bool run(bool Save);

private:
    QString FFilter;
    QString FFileName;
};

class TOpenDialog : public TFileDialogBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TOpenDialog(QObject* AOwner = nullptr) : TFileDialogBase(AOwner) {}

    // Shows the dialog; true when a name was chosen (then in FileName), false when it was cancelled
    // (FileName unchanged). The file need not exist: a typed name that names none is chosen too.
    Q_INVOKABLE bool Execute() { return run(false); }
};

// The save dialog: Qt's non-native dialog in save mode (it asks before a chosen file that exists is
// replaced).
class TSaveDialog : public TFileDialogBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TSaveDialog(QObject* AOwner = nullptr) : TFileDialogBase(AOwner) {}

    // Shows the dialog; true when a name was chosen (then in FileName), false when it was cancelled
    // (FileName unchanged).
    Q_INVOKABLE bool Execute() { return run(true); }
};
