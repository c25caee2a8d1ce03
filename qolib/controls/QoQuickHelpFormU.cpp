#include "QoQuickHelpFormU.h"

#include "Application.h"
#include "ImageList.h"
#include "QOFormHeader.h"
#include "SafeLinks.h"

#include <QAction>
#include <QGuiApplication>
#include <QtMath>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

TQoQuickHelpFormF::TQoQuickHelpFormF(QObject* AOwner)
    : TForm(AOwner), EmbeddedWB1(new QTextBrowser(this)), QOFormHeader1(new TQOFormHeader(this)),
      sAlphaImageList1(new TsAlphaImageList(this)), Kapat(new QAction(this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(584, 452);
    setWindowTitle(QGuiApplication::applicationDisplayName());

    sAlphaImageList1->setObjectName(QStringLiteral("sAlphaImageList1"));
    sAlphaImageList1->SetWidth(32);
    sAlphaImageList1->SetHeight(32);
    sAlphaImageList1->AddResource(QStringLiteral(":/qolib/controls/help_png32.png"));

    QOFormHeader1->setObjectName(QStringLiteral("QOFormHeader1"));
    QOFormHeader1->setFixedHeight(54);
    QOFormHeader1->SetImageList(sAlphaImageList1);
    QOFormHeader1->SetImageIndex(0);
    QOFormHeader1->hide();

    EmbeddedWB1->setObjectName(QStringLiteral("EmbeddedWB1"));
    EmbeddedWB1->setFrameShape(QFrame::NoFrame);
    EmbeddedWB1->setOpenLinks(false);
    EmbeddedWB1->setOpenExternalLinks(false);
    connect(EmbeddedWB1, &QTextBrowser::anchorClicked, this, [this](const QUrl& Url) { EmbeddedWB1TranslateUrl(Url); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(QOFormHeader1);
    layout->addWidget(EmbeddedWB1);

    Kapat->setObjectName(QStringLiteral("Kapat"));
    Kapat->setText(QStringLiteral("Kapat"));
    Kapat->setShortcut(QKeySequence(Qt::Key_Escape));
    Kapat->setShortcutContext(Qt::WindowShortcut);
    addAction(Kapat);
    ui::Connect(Kapat, &QAction::triggered, this, [this] { Close(); });
}

TQoQuickHelpFormF::~TQoQuickHelpFormF() = default;

void TQoQuickHelpFormF::SetHtml(const QString& Value)
{
    FHtml = Value;
    EmbeddedWB1->setHtml(Value);
    EmbeddedWB1->verticalScrollBar()->setValue(0);
    EmbeddedWB1->horizontalScrollBar()->setValue(0);
}

void TQoQuickHelpFormF::EmbeddedWB1TranslateUrl(const QUrl& Url)
{
    qo::OpenSafeLink(Url.toString());
}

void TQoQuickHelpFormF::showEvent(QShowEvent* Event)
{
    TForm::showEvent(Event);
    if (!Event->spontaneous() && AutoResize)
        FitToContent();
}

void TQoQuickHelpFormF::FitToContent()
{
    layout()->activate();
    const int headerHeight = QOFormHeader1->isVisibleTo(this) ? QOFormHeader1->height() : 0;
    QTextDocument* document = EmbeddedWB1->document();
    document->setTextWidth(EmbeddedWB1->viewport()->width());
    // The content's height at the browser's width, and its natural width.
    const QSize content(qCeil(document->idealWidth()), qCeil(document->size().height()));
    int w = width();
    int h = height();
    if (h < headerHeight + content.height() + 55)
        h = headerHeight + content.height() + 55;
    if (w < content.width() + 55)
        w = content.width() + 55;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen->availableGeometry();
    w = qMin(w, work.width());
    h = qMin(h, work.height());
    setMinimumSize(qMin(minimumWidth(), w), qMin(minimumHeight(), h));
    setGeometry(work.left() + (work.width() - w) / 2, work.top() + (work.height() - h) / 2, w, h);
}

namespace qo {

namespace {
TQoQuickHelpFormF* shownForm = nullptr;
}

TQoQuickHelpFormF* shownQuickHelpForm()
{
    return shownForm;
}

void setShownQuickHelpForm(TQoQuickHelpFormF* Form)
{
    shownForm = Form;
}

} // namespace qo
