#include "ProgressFormU.h"

#include "AnaFormU.h"
#include "Application.h"
#include "Buttons.h"
#include "D_Genel.h"
#include "Exceptions.h"
#include "ExtCtrls.h"
#include "FittedText.h"
#include "FormatSettings.h"
#include "Genel.h"
#include "NextCloudAPI.h"
#include "QoGenelU.h"
#include "ZipWriter.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QScrollArea>
#include <QScopeGuard>

#include <atomic>
#include <cmath>

namespace {

std::atomic<HWND> gProgressWindowHandle{0};

constexpr int kClientWidth = 461;
constexpr int kClientHeight = 221;
constexpr int kMargin = 8;
constexpr int kFullWidth = 445;   // the status line's width: the bars' width without the cancel button
constexpr int kNarrowWidth = 382; // the bars' width beside the cancel button
constexpr int kMessageHeight = 37; // the status line's height, until a longer text makes it grow
constexpr qint64 kSecondsPerDay = 86400;

// A label at x, y of w x h on Parent.
QLabel* placedLabel(QWidget* Parent, const QString& Name, const QString& Text, int X, int Y, int W, int H = 17)
{
    auto* label = new QLabel(Text, Parent);
    if (!Name.isEmpty())
        label->setObjectName(Name);
    label->setGeometry(X, Y, W, H);
    return label;
}

} // namespace

namespace app {

HWND ProgressWindowHandle()
{
    return gProgressWindowHandle.load();
}

} // namespace app

TProgressFormF::TProgressFormF(QObject* AOwner) : TForm(AOwner)
{
    setObjectName(QStringLiteral("ProgressFormF"));
    // Single border, the system menu only: no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    CurrentTime = Now;

    struct Row {
        const char16_t* Caption;
        QLabel** Value;
        const char* Name;
    };
    const Row rows[] = {
        {u"Yedekleme Adı", &LabelYedeklemeAdi, "LabelYedeklemeAdi"},
        {u"Kaynak", &LabelKaynak, "LabelKaynak"},
        {u"Hedef", &LabelHedef, "LabelHedef"},
        {u"Boyut", &LabelBoyut, "LabelBoyut"},
        {u"Geçen Süre", &LabelGecenSure, "LabelGecenSure"},
    };
    int y = kMargin;
    for (const Row& row : rows) {
        placedLabel(this, QString(), QString::fromUtf16(row.Caption), kMargin, y, 90);
        placedLabel(this, QString(), QStringLiteral(":"), kMargin + 92, y, 8);
        *row.Value = placedLabel(this, QString::fromLatin1(row.Name), QStringLiteral("........"), kMargin + 104, y,
                                 kFullWidth - 104);
        y += 20;
    }
    // The status line scrolls a text longer than the room it may grow into.
    ScrollMesaj = new QScrollArea(this);
    ScrollMesaj->setObjectName(QStringLiteral("ScrollMesaj"));
    ScrollMesaj->setFrameShape(QFrame::NoFrame);
    ScrollMesaj->setBackgroundRole(QPalette::Window);
    ScrollMesaj->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollMesaj->setWidgetResizable(true);
    ScrollMesaj->setGeometry(kMargin, y + 4, kFullWidth, kMessageHeight);
    LabelMesaj = new QLabel;
    LabelMesaj->setObjectName(QStringLiteral("LabelMesaj"));
    LabelMesaj->setWordWrap(true);
    LabelMesaj->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollMesaj->setWidget(LabelMesaj);

    const int barTop = kClientHeight - kMargin - 27;
    for (QProgressBar** bar : {&ProgressBar, &ProgressBarMarquee}) {
        *bar = new QProgressBar(this);
        (*bar)->setGeometry(kMargin, barTop + 3, kNarrowWidth, 21);
        (*bar)->setTextVisible(false);
    }
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBarMarquee->setObjectName(QStringLiteral("ProgressBarMarquee"));
    ProgressBarMarquee->setRange(0, 0);
    ProgressBarMarquee->hide();

    BtnProcessCancel = new TButton(this);
    BtnProcessCancel->setObjectName(QStringLiteral("BtnProcessCancel"));
    BtnProcessCancel->setText(QStringLiteral("İptal Et"));
    BtnProcessCancel->setGeometry(kMargin + kNarrowWidth + 4, barTop, kFullWidth - kNarrowWidth - 4, 27);
    BtnProcessCancel->setFocusPolicy(Qt::NoFocus);
    BtnProcessCancel->hide();
    ui::Connect(BtnProcessCancel, &QPushButton::clicked, this, [this] { BtnProcessCancelClick(BtnProcessCancel); });

    const auto timer = [this](const char* Name, int Interval, bool Enabled, void (TProgressFormF::*Event)(QObject*)) {
        auto* t = new TTimer(this);
        t->setObjectName(QString::fromLatin1(Name));
        t->SetEnabled(false);
        t->SetInterval(Interval);
        t->OnTimer = [this, Event](QObject* Sender) { (this->*Event)(Sender); };
        t->SetEnabled(Enabled);
        return t;
    };
    TimerGecenSure = timer("TimerGecenSure", 150, true, &TProgressFormF::TimerGecenSureTimer);
    TimerClose = timer("TimerClose", 2000, false, &TProgressFormF::TimerCloseTimer);
    TimerVisible = timer("TimerVisible", 200, true, &TProgressFormF::TimerVisibleTimer);

    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
    OnClose = [this](QObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    gProgressWindowHandle.store(Handle());
}

TProgressFormF::~TProgressFormF()
{
    HWND mine = Handle();
    gProgressWindowHandle.compare_exchange_strong(mine, 0);
}

void TProgressFormF::FormCreate(QObject* Sender)
{
    Q_UNUSED(Sender);
    SetCaption(QStringLiteral("Yedekleme"));
    Kapat = false;
    StartTime = CurrentTime();
    LabelGecenSure->setText(QStringLiteral("00:00:00"));
}

void TProgressFormF::FormClose(QObject* Sender, TCloseAction& Action)
{
    Q_UNUSED(Sender);
    if (!Kapat) {
        Action = caNone;
        return;
    }
    Action = caFree;
    // The window is deleted later, from the event loop: until then none of its timers may show it again.
    FClosed = true;
    TimerVisible->SetEnabled(false);
    TimerGecenSure->SetEnabled(false);
    TimerClose->SetEnabled(false);
    HWND mine = Handle();
    gProgressWindowHandle.compare_exchange_strong(mine, 0);
    if (ProgressFormF == this)
        ProgressFormF = nullptr;
}

void TProgressFormF::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CLOSESIGNAL:
        WmCloseSignal(Message);
        return;
    case WM_PROGRESSSHOWERROR:
        WmProgressShowError(Message);
        return;
    default:
        TForm::WndProc(Message);
    }
}

int TProgressFormF::BarPosition(qint64 Progress, qint64 Max)
{
    const double percent = std::ceil(double(Progress) / double(Max) * 100.0);
    return int(std::clamp(percent, 0.0, 100.0));
}

QString TProgressFormF::ElapsedText(qint64 Seconds)
{
    const qint64 ofDay = ((Seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    // Whole milliseconds of the day, so that no rounding of the fraction shows a second less.
    return FormatDateTime(FormatSettings.LongTimeFormat, (double(ofDay) * 1000.0 + 0.5) / (kSecondsPerDay * 1000.0));
}

void TProgressFormF::runCancelAction(const QString& CancelType)
{
    if (CancelType == QLatin1String("DIZINZIP")) {
        if (D_Genel && D_Genel->ZipMaster1)
            D_Genel->ZipMaster1->cancel();
    } else if (CancelType == QLatin1String("DIZINZIP2")) {
        CancelSplitZip();
    } else if (CancelType == QLatin1String("DIZINFILE")) {
        // The copy loop tests the flag itself.
    } else if (CancelType == QLatin1String("WEBDAV")) {
        if (const auto client = UploadNextCloudAPI.Client())
            client->setCancelUpload();
    } else if (CancelType == QLatin1String("FTP")) {
        if (D_Genel)
            D_Genel->IdFtpClientAbort();
    } else if (CancelType == QLatin1String("GDRIVE") || CancelType == QLatin1String("ONEDRIVE") ||
               CancelType == QLatin1String("DROPBOX") || CancelType == QLatin1String("YANDEX")) {
        CancelCloudHelper();
    }
}

void TProgressFormF::TimerGecenSureTimer(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (!AnaF)
        return;
    TimerGecenSure->SetEnabled(false);
    const auto enableAgain = qScopeGuard([this] { TimerGecenSure->SetEnabled(true); });

    const qint64 seconds = SecondsBetween(StartTime, CurrentTime() + 1.0 / (kSecondsPerDay * 1000.0));
    LabelGecenSure->setText(ElapsedText(seconds));

    // Long paths lose their middle, a long name its end; the tooltip has the whole text.
    app::ShowFitted(LabelYedeklemeAdi, AnaF->Progress_YedeklemeAdi(), Qt::ElideRight);
    app::ShowFitted(LabelKaynak, AnaF->Progress_Kaynak(), Qt::ElideMiddle);
    app::ShowFitted(LabelHedef, AnaF->Progress_Hedef(), Qt::ElideMiddle);
    app::ShowFitted(LabelBoyut, AnaF->Progress_Boyut(), Qt::ElideRight);
    ProgressBar->setMaximum(100);
    showMessage(AnaF->Progress_Mesaj());

    const QString cancelType = AnaF->Progress_CancelType();
    BtnProcessCancel->setVisible(!cancelType.isEmpty());
    if (BtnProcessCancel->isVisibleTo(this)) {
        ProgressBarMarquee->resize(kNarrowWidth, ProgressBarMarquee->height());
        ProgressBar->resize(kNarrowWidth, ProgressBar->height());
    }

    const qint64 max = AnaF->Progress_ProgresMax();
    if (max != 0) {
        ProgressBar->show();
        ProgressBarMarquee->hide();
        ProgressBar->setValue(BarPosition(AnaF->Progress_Progress(), max));
        ProgressBar->repaint();
    } else {
        ProgressBar->setMaximum(0);
        ProgressBar->hide();
        ProgressBarMarquee->show();
    }

    if (!AnaF->Progress_Cancel())
        return;
    try {
        runCancelAction(cancelType);
    } catch (const std::exception& e) {
        if (FCancelErrorReported)
            return;
        FCancelErrorReported = true;
        // Reported from the event loop, once the tick has ended and its timer runs again.
        const QString text = ExceptionMessage(e);
        QMetaObject::invokeMethod(
            AnaF, [text] {
                if (AnaF)
                    AnaF->ApplicationException(AnaF, Exception(text));
            },
            Qt::QueuedConnection);
    }
}

void TProgressFormF::showMessage(const QString& Text)
{
    if (Text == FMessage)
        return;
    FMessage = Text;
    // The status line grows down to the bars, which stay where they are, and scrolls what is longer.
    LabelMesaj->setText(Text);
    const int room = ProgressBar->y() - 4 - ScrollMesaj->y();
    ScrollMesaj->resize(kFullWidth, std::clamp(LabelMesaj->heightForWidth(kFullWidth), kMessageHeight, room));
}

void TProgressFormF::BtnProcessCancelClick(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (AnaF)
        AnaF->SetProgress_Cancel(true);
    BtnProcessCancel->setEnabled(false);
}

void TProgressFormF::ResetCancelState()
{
    BtnProcessCancel->setEnabled(true);
    BtnProcessCancel->hide();
    const int width = kFullWidth;
    ProgressBar->resize(width, ProgressBar->height());
    ProgressBarMarquee->resize(width, ProgressBarMarquee->height());
    FCancelErrorReported = false;
}

void TProgressFormF::WmCloseSignal(TMessage& Message)
{
    Q_UNUSED(Message);
    TimerClose->SetEnabled(true);
}

void TProgressFormF::TimerCloseTimer(QObject* Sender)
{
    Q_UNUSED(Sender);
    TimerClose->SetEnabled(false);
    Close();
}

void TProgressFormF::TimerVisibleTimer(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (!isVisible() && !FClosed)
        Show();
}

void TProgressFormF::WmProgressShowError(TMessage& Message)
{
    Q_UNUSED(Message);
    if (!ManualRun || !AnaF || !AnaF->Progress_Hata())
        return;
    AnaF->SetProgress_Hata(false);
    if (QoGenel)
        QoGenel->MesajBilgi(AnaF->Progress_HataMesaj(), 1);
}
