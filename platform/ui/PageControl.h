#pragma once
// The skinned pack's page control (TsPageControl) and its pages (TsTabSheet). OnChanging runs before
// the shown page changes (by the user or by code; it cannot refuse), while ActivePage is still the old
// page; OnChange after. A sheet's OnShow runs when it becomes the shown page. User-interface thread.

#include <QTabWidget>

#include <functional>

class TsTabSheet;

class TsPageControl : public QTabWidget {
    Q_OBJECT
    Q_PROPERTY(TsTabSheet* ActivePage READ ActivePage WRITE SetActivePage)
public:
    Q_INVOKABLE explicit TsPageControl(QWidget* AOwner = nullptr);

    std::function<void(QObject* Sender)> OnChanging;
    std::function<void(QObject* Sender)> OnChange;

    // The shown sheet; nullptr when none is (or the shown page is no TsTabSheet).
    TsTabSheet* ActivePage() const;
    void SetActivePage(TsTabSheet* Value);
    int PageCount() const { return count(); }
    // Sheet Index; nullptr outside the pages or for a page that is no TsTabSheet.
    TsTabSheet* Pages(int Index) const;

protected:
    void tabInserted(int Index) override;
};

// A page. Its Caption is the tab's text ("&" marks the accelerator); it is no published property: the
// form translation translates it as the page control's tab text.
class TsTabSheet : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
public:
    Q_INVOKABLE explicit TsTabSheet(QWidget* AOwner = nullptr);

    std::function<void(QObject* Sender)> OnShow;

    // The page control that holds the sheet; SetPageControl adds the sheet to Value's pages (as the last
    // one) or takes it out of its page control (nullptr).
    TsPageControl* PageControl() const;
    void SetPageControl(TsPageControl* Value);
    // The sheet's position among its page control's pages; -1 outside one.
    int PageIndex() const;
    // Moves the sheet to position Value among its page control's pages (taken into 0 .. PageCount - 1);
    // the other pages keep their order. Nothing outside a page control.
    void SetPageIndex(int Value);
    QString Caption() const;
    void SetCaption(const QString& Value);
    // False hides the sheet's tab (the sheet stays a page).
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    friend class TsPageControl;
    QString FCaption;
    bool FTabVisible = true;
};
