#include "PageControl.h"

#include <algorithm>

#include <QShowEvent>
#include <QTabBar>

// ---------------------------------------------------------------- TsPageControl

TsPageControl::TsPageControl(QWidget* AOwner) : QTabWidget(AOwner)
{
    // OnChanging must run before the tab widget shows the new page: a tab bar of our own, whose change
    // reaches this handler before the tab widget's own (connected by setTabBar, after it).
    auto* bar = new QTabBar(this);
    connect(bar, &QTabBar::currentChanged, this, [this] {
        if (OnChanging)
            OnChanging(this);
    });
    setTabBar(bar);
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

TsTabSheet* TsPageControl::ActivePage() const
{
    return qobject_cast<TsTabSheet*>(currentWidget());
}

void TsPageControl::SetActivePage(TsTabSheet* Value)
{
    if (Value && indexOf(Value) >= 0)
        setCurrentWidget(Value);
}

TsTabSheet* TsPageControl::Pages(int Index) const
{
    return qobject_cast<TsTabSheet*>(widget(Index));
}

void TsPageControl::tabInserted(int Index)
{
    QTabWidget::tabInserted(Index);
    if (auto* sheet = Pages(Index)) {
        if (tabText(Index).isEmpty() && !sheet->FCaption.isEmpty())
            setTabText(Index, sheet->FCaption);
        setTabVisible(Index, sheet->FTabVisible);
    }
}

// ---------------------------------------------------------------- TsTabSheet

TsTabSheet::TsTabSheet(QWidget* AOwner) : QWidget(AOwner) {}

TsPageControl* TsTabSheet::PageControl() const
{
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* pages = qobject_cast<TsPageControl*>(p))
            return pages->indexOf(const_cast<TsTabSheet*>(this)) >= 0 ? pages : nullptr;
    return nullptr;
}

void TsTabSheet::SetPageControl(TsPageControl* Value)
{
    TsPageControl* old = PageControl();
    if (old == Value)
        return;
    if (old)
        old->removeTab(old->indexOf(this));
    if (Value)
        Value->addTab(this, FCaption);
}

int TsTabSheet::PageIndex() const
{
    TsPageControl* pages = PageControl();
    return pages ? pages->indexOf(const_cast<TsTabSheet*>(this)) : -1;
}

void TsTabSheet::SetPageIndex(int Value)
{
    TsPageControl* pages = PageControl();
    if (!pages)
        return;
    const int from = pages->indexOf(this);
    const int to = std::clamp(Value, 0, pages->count() - 1);
    if (from != to)
        pages->tabBar()->moveTab(from, to);
}

QString TsTabSheet::Caption() const
{
    TsPageControl* pages = PageControl();
    return pages ? pages->tabText(pages->indexOf(const_cast<TsTabSheet*>(this))) : FCaption;
}

void TsTabSheet::SetCaption(const QString& Value)
{
    FCaption = Value;
    if (TsPageControl* pages = PageControl())
        pages->setTabText(pages->indexOf(this), Value);
}

void TsTabSheet::SetTabVisible(bool Value)
{
    FTabVisible = Value;
    if (TsPageControl* pages = PageControl())
        pages->setTabVisible(pages->indexOf(this), Value);
}

void TsTabSheet::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (!Event->spontaneous() && OnShow)
        OnShow(this);
}
