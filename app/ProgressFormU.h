#pragma once
// Unit ProgressFormU: the progress window TProgressFormF. It shows what the backup engine is doing during a
// run by polling the main form's progress fields every 150 ms, and its cancel button sets the cancel flag
// that the workers test. While the flag is set, every tick carries out the part of the cancel that must
// happen outside the worker, through the engine's thread-safe cancel hooks (never by touching an object
// the worker is using). The main form creates, places and closes it (AnaFormU_Progress.cpp).
// User-interface thread, except ProgressWindowHandle.

#include "DateUtils.h"
#include "DueTest.h"
#include "Forms.h"

#include <QString>

class QLabel;
class QProgressBar;
class QScrollArea;
class TButton;
class TTimer;

class TProgressFormF : public TForm {
    Q_OBJECT
public:
    // Creates the components; FormCreate runs as the form's OnCreate (ui::CreateForm).
    Q_INVOKABLE explicit TProgressFormF(QObject* AOwner = nullptr);
    ~TProgressFormF() override;

    // --- components
    QLabel* LabelYedeklemeAdi;
    QLabel* LabelKaynak;
    QLabel* LabelHedef;
    QLabel* LabelBoyut;
    QLabel* LabelGecenSure;
    QLabel* LabelMesaj;            // 445 x 37, word wrap; taller while a longer text needs it
    QScrollArea* ScrollMesaj;      // holds LabelMesaj: scrolls a text longer than the room down to the bars
    QProgressBar* ProgressBar;
    QProgressBar* ProgressBarMarquee; // a busy bar (range 0 to 0) in the bar's place
    TButton* BtnProcessCancel;     // "İptal Et", hidden at start, no tab stop
    TTimer* TimerGecenSure;        // 150 ms, enabled
    TTimer* TimerClose;            // 2000 ms, disabled
    TTimer* TimerVisible;          // 200 ms, enabled

    // --- fields
    // The window may really close; while false every close is refused.
    bool Kapat = false;
    // The moment the window was created: the base of the elapsed time.
    TDateTime StartTime = 0;
    // The window belongs to a run the user asked for (the run's latched kind, set by the main form when it
    // creates the window): it decides between WM_CLOSE and WM_CLOSESIGNAL at the end of the run and whether
    // WM_PROGRESSSHOWERROR shows a message box.
    bool ManualRun = false;
    // The clock of the elapsed time (tests replace it). Default: Now.
    engine::Clock CurrentTime;

    // --- events
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void BtnProcessCancelClick(QObject* Sender);
    // One tick: elapsed time, the job's labels, the status line, the cancel button, the bars and, while the
    // cancel flag is set, the cancel action of the running step. The timer runs on after every tick; a cancel
    // action that fails is reported once per step (see ResetCancelState) through the application's exception
    // handler, after the tick.
    void TimerGecenSureTimer(QObject* Sender);
    void TimerCloseTimer(QObject* Sender);
    void TimerVisibleTimer(QObject* Sender);
    void WmCloseSignal(TMessage& Message);
    void WmProgressShowError(TMessage& Message);

    // The window's side of WM_PROGRESSRESET: the cancel button enabled and hidden, both bars as wide as the
    // status line, a cancel failure of the new step reported again.
    void ResetCancelState();

    // The bar's position for Progress of Max (Max not 0): the ceiling of Progress / Max x 100, kept within
    // 0 to 100 (a bar ignores values outside its range).
    static int BarPosition(qint64 Progress, qint64 Max);
    // The elapsed-time text for Seconds: the time of day 00:00:00 plus Seconds in the long time format
    // (starting again after 24 hours).
    static QString ElapsedText(qint64 Seconds);

protected:
    void WndProc(TMessage& Message) override;

private:
    // The cancel action of CancelType (the engine's hooks); may raise.
    static void runCancelAction(const QString& CancelType);
    // Shows Text in the status line: the line grows as far as the bars and scrolls what still does not fit.
    void showMessage(const QString& Text);

    QString FMessage;
    bool FCancelErrorReported = false;
    bool FClosed = false; // closed for good: deleted later, never shown again
};

// The global of the unit: the progress window while it exists, else none (declared with the main form's
// globals, as TForm).

namespace app {
// The progress window's message handle while it is open; 0 otherwise. Any thread.
HWND ProgressWindowHandle();
} // namespace app
