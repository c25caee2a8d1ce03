#pragma once
// The backup application as the engine sees it. The engine calls no method of a form: it posts window
// messages to the main form, the progress window and the upload-history window, writes the progress
// fields that the progress window shows, and shows the administrator login through the gate. The
// application implements IApplicationView and hands it to the data module (TD_Genel::SetApplicationView).

#include "Messages.h"

#include <QMutex>
#include <QString>
#include <atomic>

namespace engine {

class IAdminLoginDialog;

// The progress fields of the main form. The backup worker writes them (through TD_Genel::ProgressBildir),
// the progress window's timer reads them, the progress window's cancel button sets Progress_Cancel.
// Each field is read and written as one indivisible step; a reader may see the fields of several lines
// half applied, never a torn value. Safe from any thread.
class ProgressFields {
public:
    QString Progress_YedeklemeAdi() const { return text(FYedeklemeAdi); }
    void SetProgress_YedeklemeAdi(const QString& Value) { setText(FYedeklemeAdi, Value); }
    QString Progress_Kaynak() const { return text(FKaynak); }
    void SetProgress_Kaynak(const QString& Value) { setText(FKaynak, Value); }
    QString Progress_Hedef() const { return text(FHedef); }
    void SetProgress_Hedef(const QString& Value) { setText(FHedef, Value); }
    QString Progress_Boyut() const { return text(FBoyut); }
    void SetProgress_Boyut(const QString& Value) { setText(FBoyut, Value); }
    QString Progress_Mesaj() const { return text(FMesaj); }
    void SetProgress_Mesaj(const QString& Value) { setText(FMesaj, Value); }
    QString Progress_HataMesaj() const { return text(FHataMesaj); }
    void SetProgress_HataMesaj(const QString& Value) { setText(FHataMesaj, Value); }
    // "DIZINZIP", "DIZINZIP2", "DIZINFILE", "FTP", "WEBDAV", "GDRIVE", "ONEDRIVE", "DROPBOX", "YANDEX" or
    // empty: how the progress window cancels the running work.
    QString Progress_CancelType() const { return text(FCancelType); }
    void SetProgress_CancelType(const QString& Value) { setText(FCancelType, Value); }
    // 0: the step has no maximum (the marquee bar).
    qint64 Progress_ProgresMax() const { return FProgresMax.load(); }
    void SetProgress_ProgresMax(qint64 Value) { FProgresMax.store(Value); }
    qint64 Progress_Progress() const { return FProgress.load(); }
    void SetProgress_Progress(qint64 Value) { FProgress.store(Value); }
    bool Progress_Hata() const { return FHata.load(); }
    void SetProgress_Hata(bool Value) { FHata.store(Value); }
    bool Progress_Cancel() const { return FCancel.load(); }
    void SetProgress_Cancel(bool Value) { FCancel.store(Value); }

private:
    QString text(const QString& Field) const;
    void setText(QString& Field, const QString& Value);

    mutable QMutex FLock; // guards the texts
    QString FYedeklemeAdi, FKaynak, FHedef, FBoyut, FMesaj, FHataMesaj, FCancelType;
    std::atomic<qint64> FProgresMax{0};
    std::atomic<qint64> FProgress{0};
    std::atomic<bool> FHata{false};
    std::atomic<bool> FCancel{false};
};

// What the engine uses of the application: the main form (AnaF), the progress window (ProgressFormF),
// the upload-history window (F_FtpLogF), the main form's progress fields and the administrator login
// form. The handle getters are called from worker threads too: an implementation keeps them in atomics
// (or otherwise answers without waiting for the user-interface thread).
class IApplicationView {
public:
    virtual ~IApplicationView() = default;
    // The main form's window; 0 before it exists.
    virtual HWND MainFormHandle() const = 0;
    // The progress window's; 0 while no progress window exists.
    virtual HWND ProgressFormHandle() const = 0;
    // The upload-history window's; 0 while it is closed.
    virtual HWND FtpLogFormHandle() const = 0;
    // The main form's progress fields; lives as long as the view.
    virtual ProgressFields& Progress() = 0;
    // The administrator login form for the password gate (user-interface thread only).
    virtual IAdminLoginDialog& AdminLoginDialog() = 0;
};

} // namespace engine
