#pragma once
// TAboutF: the about window of TQOAbout: the program's name and version, the maker's contact block and
// web links, an optional warning and a team list revealed one line per second ("Yazılım Ekibi"). The
// link labels open their own caption (web addresses only, SafeLinks.h). Esc (the action Kapat) closes
// it. User-interface thread.

#include "Forms.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QTimer;
class TQOAbout;
class TsPanel;

class TAboutF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TAboutF(QObject* AOwner = nullptr);
    ~TAboutF() override;

    QLabel* LabelTitle;
    QLabel* LabelVersion;
    QList<QLabel*> ContactLabels; // the contact block, the rights and the registration lines
    QLabel* LinkLabel1;
    QLabel* LinkLabel2;
    QLabel* ImageZEPRALON;
    TButton* ButtonTamam;
    QLabel* LabelTeam;       // hidden: nothing shows it; a click starts or ends the reveal
    QPlainTextEdit* MemoTeam; // hidden: the team lines, built-in first
    TsPanel* PanelTeam;      // the line being revealed
    QLabel* PanelTeamText;
    QTimer* TimerTeam;       // 1000 ms
    QLabel* PanelUyari;      // the warning
    QAction* Kapat;
    TQOAbout* QOAbout1 = nullptr;

    // Starts the reveal, or ends it when the team panel shows.
    void LabelTeamClick();
    // One step of the reveal: the next team line, or the end after the last one.
    void TimerTeamTimer();
    int CurrentIndex() const { return FCurrentIndex; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QString translated(const QString& Text) const;

    int FCurrentIndex = 0;
};
