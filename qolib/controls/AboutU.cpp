#include "AboutU.h"

#include "Application.h"
#include "Buttons.h"
#include "Panel.h"
#include "QOAbout.h"
#include "QoGenelU.h"
#include "SafeLinks.h"

#include <QAction>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The maker's texts, which the window shows as they are.
const char* const contactLines[] = {
    "ZEPRALON Yazılım",
    "Destek: destek@zepralon.com.tr",
    "Tüm hakları saklıdır.",
    "Bu program lisans sözleşmesi ile kullanılır.",
};
const char* const webLink1 = "https://www.zepralon.com.tr";
const char* const webLink2 = "https://destek.zepralon.com.tr";
const char* const builtInTeam[] = {
    "----- Geliştirme -----",
    "ZEPRALON Yazılım Ekibi",
    "----- Test -----",
    "ZEPRALON Kalite Ekibi",
};

QLabel* shadowedLabel(QWidget* Parent, const QString& Name, const QString& Text, QRect Bounds, int PointSize = 8,
                      bool Bold = false)
{
    auto* label = new QLabel(Text, Parent);
    label->setObjectName(Name);
    label->setGeometry(Bounds);
    QFont font(QStringLiteral("Tahoma"), PointSize);
    font.setBold(Bold);
    label->setFont(font);
    return label;
}

QLabel* linkLabel(QWidget* Parent, const QString& Name, const QString& Address, QRect Bounds)
{
    QLabel* label = shadowedLabel(Parent, Name, Address, Bounds);
    label->setCursor(Qt::PointingHandCursor);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(colors);
    return label;
}

} // namespace

TAboutF::TAboutF(QObject* AOwner) : TForm(AOwner)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(530, 570);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    LabelTitle = shadowedLabel(this, QStringLiteral("LabelTitle"), QStringLiteral("Program Adı"), {20, 16, 490, 40}, 20, true);
    LabelVersion = shadowedLabel(this, QStringLiteral("LabelVersion"), QString(), {20, 60, 490, 24}, 11);
    int top = 110;
    int n = 1;
    for (const char* line : contactLines) {
        ContactLabels.append(shadowedLabel(this, QStringLiteral("LabelContact%1").arg(n++), QString::fromUtf8(line),
                                           {20, top, 490, 20}));
        top += 24;
    }
    LinkLabel1 = linkLabel(this, QStringLiteral("LinkLabel1"), QString::fromLatin1(webLink1), {20, top + 8, 300, 20});
    LinkLabel2 = linkLabel(this, QStringLiteral("LinkLabel2"), QString::fromLatin1(webLink2), {20, top + 32, 300, 20});
    for (QLabel* link : {LinkLabel1, LinkLabel2})
        link->installEventFilter(this);

    PanelUyari = new QLabel(this);
    PanelUyari->setObjectName(QStringLiteral("PanelUyari"));
    PanelUyari->setWordWrap(true);
    PanelUyari->setAlignment(Qt::AlignCenter);
    PanelUyari->setGeometry(20, 330, 490, 60);

    ImageZEPRALON = new QLabel(this);
    ImageZEPRALON->setObjectName(QStringLiteral("ImageZEPRALON"));
    ImageZEPRALON->setPixmap(QPixmap(QStringLiteral(":/qolib/controls/zepralon_logo.png")));
    ImageZEPRALON->setGeometry(20, 480, 96, 64);

    ButtonTamam = new TButton(this);
    ButtonTamam->setObjectName(QStringLiteral("ButtonTamam"));
    ButtonTamam->setText(QStringLiteral("Tamam"));
    ButtonTamam->SetModalResult(mrOk);
    ButtonTamam->SetDefault(true);
    ButtonTamam->setGeometry(420, 520, 90, 28);

    LabelTeam = shadowedLabel(this, QStringLiteral("LabelTeam"), QStringLiteral("Yazılım Ekibi"), {400, 490, 110, 20});
    LabelTeam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelTeam->setCursor(Qt::PointingHandCursor);
    LabelTeam->installEventFilter(this);
    LabelTeam->hide();

    MemoTeam = new QPlainTextEdit(this);
    MemoTeam->setObjectName(QStringLiteral("MemoTeam"));
    QStringList team;
    for (const char* line : builtInTeam)
        team.append(QString::fromUtf8(line));
    MemoTeam->setPlainText(team.join(u'\n'));
    MemoTeam->hide();

    PanelTeam = new TsPanel(this);
    PanelTeam->setObjectName(QStringLiteral("PanelTeam"));
    PanelTeam->setGeometry(20, 400, 490, 40);
    PanelTeamText = new QLabel(PanelTeam);
    PanelTeamText->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(PanelTeam))->addWidget(PanelTeamText);
    PanelTeam->setGraphicsEffect(new QGraphicsOpacityEffect(PanelTeam));
    PanelTeam->hide();

    TimerTeam = new QTimer(this);
    TimerTeam->setObjectName(QStringLiteral("TimerTeam"));
    TimerTeam->setInterval(1000);
    connect(TimerTeam, &QTimer::timeout, this, [this] { TimerTeamTimer(); });

    Kapat = new QAction(QStringLiteral("Kapat"), this);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    Kapat->setShortcut(QKeySequence(Qt::Key_Escape));
    Kapat->setShortcutContext(Qt::WindowShortcut);
    addAction(Kapat);
    ui::Connect(Kapat, &QAction::triggered, this, [this] { Close(); });
}

TAboutF::~TAboutF() = default;

QString TAboutF::translated(const QString& Text) const
{
    const TQoGenelCmp* g = QOAbout1 && QOAbout1->QoGenel ? QOAbout1->QoGenel : QoGenelVarsayilan;
    return g ? g->_(Text) : Text;
}

bool TAboutF::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        if (Watched == LabelTeam) {
            LabelTeamClick();
            return true;
        }
        if (Watched == LinkLabel1 || Watched == LinkLabel2) {
            qo::OpenSafeLink(static_cast<QLabel*>(Watched)->text());
            return true;
        }
    }
    return TForm::eventFilter(Watched, Event);
}

void TAboutF::LabelTeamClick()
{
    FCurrentIndex = 0;
    if (PanelTeam->isVisibleTo(this)) {
        PanelTeam->hide();
        TimerTeam->stop();
        LabelTeam->setText(translated(QStringLiteral("Yazılım Ekibi")));
        ImageZEPRALON->show();
        ButtonTamam->show();
        return;
    }
    ImageZEPRALON->hide();
    ButtonTamam->hide();
    LabelTeam->setText(translated(QStringLiteral("Gizle")));
    TimerTeamTimer();
}

void TAboutF::TimerTeamTimer()
{
    TimerTeam->stop();
    const QStringList lines = MemoTeam->toPlainText().split(u'\n');
    if (FCurrentIndex >= lines.size()) {
        FCurrentIndex = 0;
        LabelTeamClick();
        return;
    }
    PanelTeamText->setText(lines[FCurrentIndex]);
    PanelTeam->show();
    auto* fade = new QPropertyAnimation(PanelTeam->graphicsEffect(), "opacity", PanelTeam);
    fade->setDuration(300);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    ++FCurrentIndex;
    TimerTeam->start();
}
