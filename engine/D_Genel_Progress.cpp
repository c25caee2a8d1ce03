// Window messages and progress lines of the data module, and the progress handlers of the zip engine and
// the WebDAV upload.

#include "D_Genel.h"

#include "Genel.h"
#include "SysUtils.h"

namespace {

// A progress number: the value as a decimal integer, 0 when it is none.
qint64 progressNumber(const QString& Value)
{
    bool ok = false;
    const qint64 number = Value.toLongLong(&ok, 10);
    return ok ? number : 0;
}

} // namespace

engine::ProgressFields* TD_Genel::progressFields() const
{
    engine::IApplicationView* view = ApplicationView();
    return view ? &view->Progress() : nullptr;
}

bool TD_Genel::PostToMainForm(UINT Msg, WPARAM WParam, LPARAM LParam) const
{
    engine::IApplicationView* view = ApplicationView();
    const HWND window = view ? view->MainFormHandle() : 0;
    return window != 0 && PostMessage(window, Msg, WParam, LParam);
}

bool TD_Genel::PostToProgressForm(UINT Msg, WPARAM WParam, LPARAM LParam) const
{
    engine::IApplicationView* view = ApplicationView();
    const HWND window = view ? view->ProgressFormHandle() : 0;
    return window != 0 && PostMessage(window, Msg, WParam, LParam);
}

bool TD_Genel::PostToFtpLogForm(UINT Msg, WPARAM WParam, LPARAM LParam) const
{
    engine::IApplicationView* view = ApplicationView();
    const HWND window = view ? view->FtpLogFormHandle() : 0;
    return window != 0 && PostMessage(window, Msg, WParam, LParam);
}

void TD_Genel::ProgressBildir(const QStringList& Values)
{
    engine::ProgressFields* fields = progressFields();
    if (!fields)
        return;
    bool showError = false;
    for (const QString& line : Values) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (key == QLatin1String("YEDEKLEMEADI"))
            fields->SetProgress_YedeklemeAdi(value);
        else if (key == QLatin1String("KAYNAK"))
            fields->SetProgress_Kaynak(value);
        else if (key == QLatin1String("HEDEF"))
            fields->SetProgress_Hedef(value);
        else if (key == QLatin1String("BOYUT"))
            fields->SetProgress_Boyut(value);
        else if (key == QLatin1String("PROGRESSMAX"))
            fields->SetProgress_ProgresMax(progressNumber(value));
        else if (key == QLatin1String("PROGRESS"))
            fields->SetProgress_Progress(progressNumber(value));
        else if (key == QLatin1String("MESAJ"))
            fields->SetProgress_Mesaj(value);
        else if (key == QLatin1String("CANCELTYPE"))
            fields->SetProgress_CancelType(value);
        else if (key == QLatin1String("HATAMESAJ")) {
            fields->SetProgress_HataMesaj(value);
            fields->SetProgress_Mesaj(value);
        } else if (key == QLatin1String("HATA")) {
            const bool hata = value == QLatin1String("TRUE");
            fields->SetProgress_Hata(hata);
            showError = hata;
        }
    }
    // Only once every value of this report is in place: the window reads the error text when it handles this.
    if (showError)
        PostToProgressForm(WM_PROGRESSSHOWERROR);
}

void TD_Genel::ZipMaster1Progress(QObject* Sender, const engine::ZipProgressDetails& Details)
{
    if (Details.ProgType != engine::ZipProgressType::ProgressUpdate)
        return;
    ProgressBildir({QStringLiteral("PROGRESSMAX=100"), QStringLiteral("PROGRESS=%1").arg(Details.TotalPerCent),
                    QStringLiteral("MESAJ=Sıkıştırılıyor : ") + FormatByteSize(Details.TotalPosition) +
                        QStringLiteral("\r\n") + Details.ItemName});
}

void TD_Genel::CstWorkBegin(QObject* ASender, TWorkMode AWorkMode, qint64 AWorkCountMax)
{
    WebDavMax.store(AWorkCountMax);
    ProgressBildir({QStringLiteral("PROGRESSMAX=100"), QStringLiteral("PROGRESS=0"),
                    QStringLiteral("MESAJ=WebDAV gönderiliyor....")});
}

void TD_Genel::CstWork(QObject* ASender, TWorkMode AWorkMode, qint64 AWorkCount)
{
    const qint64 total = WebDavMax.load();
    const qint64 percent = total == 0 ? 0 : Round(double(AWorkCount) / double(total) * 100.0);
    ProgressBildir({QStringLiteral("PROGRESS=%1").arg(percent),
                    QStringLiteral("MESAJ=WebDAV gönderiliyor : ") + FormatByteSize(AWorkCount)});
}

void TD_Genel::CstWorkEnd(QObject* ASender, TWorkMode AWorkMode)
{
    ProgressBildir({QStringLiteral("PROGRESSMAX=100"), QStringLiteral("PROGRESS=100")});
}
