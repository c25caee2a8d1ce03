#pragma once
// The application as the engine sees it, for tests: real message receivers on the user-interface thread
// stand in for the main form, the progress window and the upload-history window, and record every
// message they get; the progress fields are the engine's own object; the login form gives a scripted
// answer and records what it was handed.

#include "AdminPassGate.h"
#include "ApplicationView.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <atomic>
#include <memory>

class TMessageWindow;

namespace testing_support {

// The login form: records each call and answers as told.
class RecordingLoginDialog : public engine::IAdminLoginDialog {
public:
    bool Execute(const QString& AdminPass, bool FirstLogin, bool CheckAdminHat1, bool CheckAdminHat2) override;

    bool answer = false;
    int shown = 0;
    QString adminPass;
    bool firstLogin = false, check1 = false, check2 = false;
};

class RecordingApplicationView : public engine::IApplicationView {
public:
    struct Received {
        QString window; // "AnaF", "ProgressFormF" or "F_FtpLogF"
        UINT msg = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        bool onUiThread = false;
    };

    // Creates the main form's receiver; the other two start closed. User-interface thread.
    RecordingApplicationView();
    ~RecordingApplicationView() override;

    HWND MainFormHandle() const override { return FMain.load(); }
    // Also notes the error text at that moment: the engine asks for the handle just before it posts.
    HWND ProgressFormHandle() const override;
    HWND FtpLogFormHandle() const override { return FFtpLog.load(); }
    engine::ProgressFields& Progress() override { return FFields; }
    engine::IAdminLoginDialog& AdminLoginDialog() override { return login; }

    void openProgressForm();
    void closeProgressForm();
    void openFtpLogForm();
    void closeFtpLogForm();

    // The error text of the progress fields when the engine last asked for the progress window's handle.
    QString errorTextWhenProgressAsked() const;

    // Delivers what has been posted so far, then returns the messages received (in arrival order).
    QList<Received> received();
    // Dispatches events until Count messages have arrived or TimeoutMs passed; true when they did.
    bool waitForMessages(int Count, int TimeoutMs = 5000);

    RecordingLoginDialog login;

private:
    std::unique_ptr<TMessageWindow> receiver(const QString& Name);
    void open(std::unique_ptr<TMessageWindow>& Window, std::atomic<HWND>& Handle, const QString& Name);
    void close(std::unique_ptr<TMessageWindow>& Window, std::atomic<HWND>& Handle);

    engine::ProgressFields FFields;
    std::unique_ptr<TMessageWindow> FMainWindow, FProgressWindow, FFtpLogWindow;
    std::atomic<HWND> FMain{0}, FProgress{0}, FFtpLog{0};
    mutable QMutex FLock;
    QList<Received> FReceived;
    mutable QString FErrorTextWhenProgressAsked;
};

} // namespace testing_support
