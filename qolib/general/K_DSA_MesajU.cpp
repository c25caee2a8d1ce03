#include "K_DSA_MesajU.h"

#include "Application.h"
#include "Buttons.h"
#include "IniFiles.h"
#include "QoGenelU.h"
#include "QoMessageBox.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int kDsaClientWidth = 344;
constexpr int kDsaClientHeight = 167;
constexpr int kDsaShortOuterHeight = 180;

} // namespace

TK_DSA_MesajF::TK_DSA_MesajF(QObject* AOwner)
    : TForm(AOwner), Image1(new QLabel(this)), LabelMesaj(new QLabel(this)), QoWinButton1(new TsBitBtn(this)),
      CheckDSA(new QCheckBox(this)), LabelOTOKAPAT(new QLabel(this)), JvTimer1(new QTimer(this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(32, 32));
    Image1->setGeometry(12, 12, 32, 32);
    LabelMesaj->setObjectName(QStringLiteral("LabelMesaj"));
    LabelMesaj->setWordWrap(true);
    LabelMesaj->setTextFormat(Qt::PlainText);
    LabelMesaj->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelMesaj->setGeometry(56, 12, 276, 86);
    QoWinButton1->setObjectName(QStringLiteral("QoWinButton1"));
    QoWinButton1->setText(QStringLiteral("Tamam"));
    QoWinButton1->SetModalResult(mrOk);
    QoWinButton1->setGeometry(252, 108, 80, 27);
    CheckDSA->setObjectName(QStringLiteral("CheckDSA"));
    CheckDSA->setText(QStringLiteral("Bu mesajı bir daha gösterme"));
    CheckDSA->setGeometry(12, 111, 236, 22);
    LabelOTOKAPAT->setObjectName(QStringLiteral("LabelOTOKAPAT"));
    LabelOTOKAPAT->setAlignment(Qt::AlignCenter);
    LabelOTOKAPAT->setGeometry(0, 143, kDsaClientWidth, 20);
    JvTimer1->setObjectName(QStringLiteral("JvTimer1"));
    JvTimer1->setInterval(1000);
    ui::Connect(JvTimer1, &QTimer::timeout, this, [this] { JvTimer1Timer(); });
    setFixedSize(kDsaClientWidth, kDsaClientHeight);
}

TK_DSA_MesajF::~TK_DSA_MesajF() = default;

QString TK_DSA_MesajF::About() const
{
    return QStringLiteral("s1.00");
}

QString TK_DSA_MesajF::GetTanim() const
{
    return QStringLiteral("Bir daha gösterilmemesi seçilebilen bilgi mesajı");
}

void TK_DSA_MesajF::MesajAyarla(const QString& Mesaj, const QString& DSAName, bool OtoKapan, int KapanmaSuresi)
{
    TQoGenelCmp* genel = FQoGenel ? FQoGenel : QoGenelVarsayilan;
    const QString secondsText = QStringLiteral("saniye sonra pencere kapanacaktır.");
    OtoKapanMesaj = genel ? genel->_(secondsText) : secondsText;
    if (genel) {
        IniFile = std::make_unique<TMemIniFile>(genel->IniDizini() + QStringLiteral("DSA.ini"));
        if (!IniFile->ReadBool(QStringLiteral("DSA"), DSAName, true))
            return;
    }
    LabelMesaj->setText(Mesaj);
    LabelOTOKAPAT->clear();
    DSA_NAME = DSAName;
    CheckDSA->setChecked(false);
    OtoKapanSure = KapanmaSuresi;
    FShortForm = !OtoKapan;
    if (OtoKapan) {
        JvTimer1->start();
    } else {
        LabelOTOKAPAT->hide();
        FitOuterHeight();
    }
    const QString title = QStringLiteral("Bilgi");
    setWindowTitle(QGuiApplication::applicationDisplayName() + QStringLiteral(" - ") + (genel ? genel->_(title) : title));
    if (genel)
        genel->ControlDilYukle(this);
    if (const TForm* main = ui::MainForm(); main && main != this && main->isVisible())
        move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    qo::DialogRequest request;
    request.Kind = qo::DialogKind::DontShowAgain;
    request.Caption = windowTitle();
    request.Text = Mesaj;
    const int closesBefore = FCloses;
    qo::execDialog(*this, request, nullptr);
    JvTimer1->stop();
    if (FCloses == closesBefore) // answered without showing: the answer is kept all the same
        WriteAnswer();
}

void TK_DSA_MesajF::JvTimer1Timer()
{
    --OtoKapanSure;
    LabelOTOKAPAT->setText(QString::number(OtoKapanSure) + u' ' + OtoKapanMesaj);
    if (OtoKapanSure < 1) {
        JvTimer1->stop();
        Close();
    }
}

void TK_DSA_MesajF::DoClose(TCloseAction& Action)
{
    ++FCloses;
    WriteAnswer();
    TForm::DoClose(Action);
}

void TK_DSA_MesajF::showEvent(QShowEvent* Event)
{
    TForm::showEvent(Event);
    if (FShortForm)
        FitOuterHeight();
    QoWinButton1->setFocus();
}

void TK_DSA_MesajF::WriteAnswer()
{
    if (!IniFile || DSA_NAME.isEmpty())
        return;
    IniFile->WriteBool(QStringLiteral("DSA"), DSA_NAME, !CheckDSA->isChecked());
    IniFile->UpdateFile();
}

void TK_DSA_MesajF::FitOuterHeight()
{
    // The frame's height is known once the window exists; before that it counts as none.
    const int frame = testAttribute(Qt::WA_WState_Created) ? frameGeometry().height() - geometry().height() : 0;
    setFixedHeight(kDsaShortOuterHeight - std::max(frame, 0));
}
