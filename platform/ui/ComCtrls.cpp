#include "ComCtrls.h"

#include "Application.h"
#include "Exceptions.h"

#include <QApplication>
#include <QLabel>

namespace {

[[noreturn]] void comCtrlsIndexError(int Index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

} // namespace

// ---------------------------------------------------------------- status bar

QString TStatusPanel::Text() const
{
    return FLabel->text();
}

void TStatusPanel::SetText(const QString& Value)
{
    FLabel->setText(Value);
}

void TStatusPanel::SetWidth(int Value)
{
    FWidth = Value;
    FBar->layoutPanels();
}

TStatusBar::TStatusBar(QWidget* AOwner) : QStatusBar(AOwner)
{
    setSizeGripEnabled(false);
}

TStatusBar::~TStatusBar()
{
    qDeleteAll(FPanels);
}

TStatusPanel* TStatusBar::AddPanel()
{
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("qt_statusPanel%1").arg(FPanels.size()));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* panel = new TStatusPanel(this, label);
    FPanels.append(panel);
    addWidget(label);
    layoutPanels();
    return panel;
}

TStatusPanel* TStatusBar::PanelItems(int Index) const
{
    if (Index < 0 || Index >= FPanels.size())
        comCtrlsIndexError(Index);
    return FPanels.at(Index);
}

void TStatusBar::ClearPanels()
{
    for (TStatusPanel* panel : std::as_const(FPanels)) {
        removeWidget(panel->FLabel);
        delete panel->FLabel;
    }
    qDeleteAll(FPanels);
    FPanels.clear();
}

void TStatusBar::layoutPanels()
{
    for (int i = 0; i < FPanels.size(); ++i) {
        QLabel* label = FPanels.at(i)->FLabel;
        if (i + 1 < FPanels.size()) {
            label->setFixedWidth(qMax(0, FPanels.at(i)->FWidth));
        } else {
            label->setMinimumWidth(0);
            label->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
    // the last panel stretches over what is left
    if (!FPanels.isEmpty()) {
        removeWidget(FPanels.last()->FLabel);
        addWidget(FPanels.last()->FLabel, 1);
        FPanels.last()->FLabel->show();
    }
}

TsStatusBar::TsStatusBar(QWidget* AOwner) : TStatusBar(AOwner) {}

// ---------------------------------------------------------------- gauge

TsGauge::TsGauge(QWidget* AOwner) : QProgressBar(AOwner)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(true);
    setFormat(QStringLiteral("%p%"));
}

void TsGauge::SetForeColor(TColor Value)
{
    FForeColor = Value;
    QPalette p = palette();
    p.setColor(QPalette::Highlight, ColorToQColor(Value, QApplication::palette(this)));
    setPalette(p);
}

void TsGauge::SetStatement(const QString& Value)
{
    FStatement = Value;
    QString statement = Value;
    statement.replace(u'%', QStringLiteral("%%"));
    setFormat(Value.isEmpty() ? QStringLiteral("%p%") : statement + QStringLiteral(" %p%"));
}

// ---------------------------------------------------------------- tool bar

TToolButton::TToolButton(QWidget* AOwner) : QToolButton(AOwner)
{
    connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick)
            ui::RunSlot([this] { OnClick(this); });
    });
}

TToolButtonStyle TToolButton::Style() const
{
    if (FSeparator)
        return tbsSeparator;
    return menu() ? tbsDropDown : tbsButton;
}

namespace {

QAction* toolBarActionFor(const QWidget* Button)
{
    auto* bar = qobject_cast<QToolBar*>(Button->parentWidget());
    if (!bar)
        return nullptr;
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == Button)
            return a;
    return nullptr;
}

} // namespace

bool TToolButton::Visible() const
{
    if (QAction* a = toolBarActionFor(this))
        return a->isVisible();
    return !isHidden();
}

void TToolButton::SetVisible(bool Value)
{
    if (QAction* a = toolBarActionFor(this))
        a->setVisible(Value);
    else
        setVisible(Value);
}

TToolBar::TToolBar(QWidget* AOwner) : QToolBar(AOwner)
{
    setMovable(false);
    setFloatable(false);
    connect(this, &QToolBar::toolButtonStyleChanged, this, [this](Qt::ToolButtonStyle style) {
        for (TToolButton* b : liveButtons())
            b->setToolButtonStyle(style);
    });
}

void TToolBar::AddButton(TToolButton* Button)
{
    if (!Button || liveButtons().contains(Button))
        return;
    Button->setToolButtonStyle(toolButtonStyle());
    addWidget(Button);
    FButtons.append(Button);
}

QList<TToolButton*> TToolBar::liveButtons() const
{
    QList<TToolButton*> live;
    for (const QPointer<TToolButton>& b : FButtons)
        if (b)
            live.append(b.data());
    return live;
}

TToolButton* TToolBar::Buttons(int Index) const
{
    const QList<TToolButton*> live = liveButtons();
    if (Index < 0 || Index >= live.size())
        comCtrlsIndexError(Index);
    return live.at(Index);
}

TsToolBar::TsToolBar(QWidget* AOwner) : TToolBar(AOwner)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TsToolBar::SetShowCaptions(bool Value)
{
    FShowCaptions = Value;
    setToolButtonStyle(Value ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

// ---------------------------------------------------------------- group box, tree view

TsGroupBox::TsGroupBox(QWidget* AOwner) : QGroupBox(AOwner) {}

void TsGroupBox::SetColor(TColor Value)
{
    FColor = Value;
    if (Value == clBtnFace || Value == clDefault) {
        setAutoFillBackground(false);
        return;
    }
    QPalette p = palette();
    p.setColor(QPalette::Window, ColorToQColor(Value, QApplication::palette(this)));
    setPalette(p);
    setAutoFillBackground(true);
}

TTreeView::TTreeView(QWidget* AOwner) : QTreeWidget(AOwner)
{
    setHeaderHidden(true);
    setColumnCount(1);
}

QTreeWidgetItem* TTreeView::AddRoot(const QString& Text, int ImageIndex, int SelectedIndex)
{
    auto* item = new QTreeWidgetItem(this, QStringList{Text});
    item->setData(0, ImageIndexRole, ImageIndex);
    item->setData(0, SelectedIndexRole, SelectedIndex);
    return item;
}
