#include "QoQuickHelpBtnU.h"

#include "Application.h"
#include "Exceptions.h"
#include "ExecutablePath.h"
#include "QOFormHeader.h"
#include "QoQuickHelpFormU.h"
#include "SysUtils.h"
#include "TextClasses.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>
#include <memory>

namespace {

// The form translation translates the help text's sections and the title.
[[maybe_unused]] const bool quickHelpTextsRegistered =
    ui::RegisterTextClass(TQoQuickHelpBtn::staticMetaObject, {.Texts = [](QObject* Obj, ui::TTextVisitor& Visitor) {
                              Visitor.List(Obj, "Qo_HtmlStrings");
                              Visitor.Text(Obj, "Qo_Title");
                          }});

const QString sectionOpen = QStringLiteral("<lng>");
const QString sectionClose = QStringLiteral("</lng>");

// The page a text without "<html>" is wrapped in.
const QString pagePrefix =
    QStringLiteral("<html> <style type=\"text/css\"> body {font-family : \"Tahoma\";} </style> <body> ");
const QString pageSuffix = QStringLiteral(" </body> </html>");

} // namespace

TQoQuickHelpBtn::TQoQuickHelpBtn(QWidget* AOwner) : TsSpeedButton(AOwner)
{
    setCursor(Qt::PointingHandCursor);
    FHtml.OnChange = [this](QObject*) { HtmlExtractStr(); };
    setMinimumSize(0, 0);
    ui::Connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
    updateIcon();
}

TQoQuickHelpBtn::~TQoQuickHelpBtn() = default;

QString TQoQuickHelpBtn::GetTanim() const
{
    return QStringLiteral("TQoQuickHelpBtn: bir giriş alanının yanında hızlı yardım penceresi açan düğme");
}

void TQoQuickHelpBtn::SetQo_Html(const QStringList& Value)
{
    FHtml.Clear();
    FHtml.AddStrings(Value);
    HtmlExtractStr();
}

void TQoQuickHelpBtn::SetQo_HtmlStrings(const QStringList& Value)
{
    FHtmlStrings.Clear();
    FHtmlStrings.AddStrings(Value);
}

void TQoQuickHelpBtn::HtmlExtractStr()
{
    FHtmlStrings.Clear();
    FSourceTexts.Clear();
    const QString text = FHtml.Text();
    int open = text.indexOf(sectionOpen, 0, Qt::CaseInsensitive);
    if (open < 0 || text.indexOf(sectionClose, 0, Qt::CaseInsensitive) < 0)
        return;
    int pos = open + sectionOpen.size();
    for (;;) {
        const int close = text.indexOf(sectionClose, pos, Qt::CaseInsensitive);
        if (close < 0)
            break;
        const QString section = text.mid(pos, close - pos);
        const QStringList known = FHtmlStrings.ToStringList();
        if (std::none_of(known.begin(), known.end(), [&section](const QString& Known) { return AnsiSameText(Known, section); })) {
            FHtmlStrings.Add(section);
            FSourceTexts.Add(section);
        }
        open = text.indexOf(sectionOpen, close, Qt::CaseInsensitive);
        if (open < 0)
            break;
        pos = open + sectionOpen.size();
    }
}

void TQoQuickHelpBtn::Loaded()
{
    FDesignClick = std::move(OnClick);
    OnClick = [this](QObject*) { Execute(); };
}

void TQoQuickHelpBtn::Execute()
{
    std::unique_ptr<TQoQuickHelpFormF> form(ui::CreateForm<TQoQuickHelpFormF>(this));
    QString html = FHtml.Text();
    form->AutoResize = Qo_PanelResize;
    form->setMinimumSize(Qo_PanelMinWidth, Qo_PanelMinHeight);
    form->resize(Qo_PanelMinWidth, Qo_PanelMinHeight);

    if (FDesignClick)
        FDesignClick(this);

    if (!Qo_Title.trimmed().isEmpty() && Qo_TitlePanel) {
        form->QOFormHeader1->show();
        form->QOFormHeader1->SetTitle(Qo_Title);
    }
    for (int i = 0; i < FSourceTexts.Count() && i < FHtmlStrings.Count(); ++i) {
        const QString source = FSourceTexts[i];
        if (!source.trimmed().isEmpty())
            html.replace(sectionOpen + source + sectionClose, FHtmlStrings[i], Qt::CaseSensitive);
    }
    QString folder = QFileInfo(qo::executablePath()).absolutePath() + u'/';
    folder.replace(u'\\', u'/');
    html.replace(QStringLiteral("#FPATH#"), folder, Qt::CaseSensitive);
    if (!html.toLower().contains(QStringLiteral("<html>")))
        html = pagePrefix + u' ' + html + u' ' + pageSuffix;
    form->SetHtml(html);

    qo::setShownQuickHelpForm(form.get());
    struct ClearShown {
        ~ClearShown() { qo::setShownQuickHelpForm(nullptr); }
    } clearShown;
    form->ShowModal();
}

void TQoQuickHelpBtn::mousePressEvent(QMouseEvent* Event)
{
    const QPoint at = Event->position().toPoint();
    if (OnMouseDown &&
        !ui::RunSlot([&] { OnMouseDown(this, Event->button(), Event->modifiers(), at.x(), at.y()); })) {
        Event->accept(); // a refused or failed press never reaches the button: no click follows
        return;
    }
    TsSpeedButton::mousePressEvent(Event);
}

void TQoQuickHelpBtn::resizeEvent(QResizeEvent* Event)
{
    TsSpeedButton::resizeEvent(Event);
    updateIcon();
}

void TQoQuickHelpBtn::updateIcon()
{
    const int size = width() < 32 || height() < 32 ? 16 : 32;
    if (size == FIconSize)
        return;
    FIconSize = size;
    SetGlyph(QIcon(QStringLiteral(":/qolib/controls/help_png%1.png").arg(size)));
    setIconSize(QSize(size, size));
}
