#pragma once
// TQoJvTabMenu: a tab bar for the open MDI children of the main form that have a title header
// ("QoFormHeader1"): one tab per form Name, titled after the header (cut to CaptionMaxSize with "...")
// with the header's image. Choosing a tab brings its form forward; a tab's close button asks its form
// to close, and the tab goes when the form is freed. The bar is inert until Active is set and is shown
// only while active with at least MinVisibleTab tabs. User-interface thread.

#include <QPointer>
#include <QStringList>
#include <QTabBar>

#include <functional>

class TForm;
class TImageList;
class TQOFormHeader;

class TQoJvTabMenu : public QTabBar {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(int MinVisibleTab READ MinVisibleTab WRITE SetMinVisibleTab)
    Q_PROPERTY(TImageList* ImagesSource READ ImagesSource WRITE SetImagesSource)
    Q_PROPERTY(int CaptionMaxSize MEMBER CaptionMaxSize)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    Q_INVOKABLE explicit TQoJvTabMenu(QWidget* AOwner = nullptr);

    // Keeps a form's tab in step with the form: made by MenuOlustur and owned by the form.
    class TFormEventControl;

    // Switching empties the tabs (and the form names) and recomputes the visibility; switched on, the
    // bar's Images receive a copy of ImagesSource's.
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    int MinVisibleTab() const { return FMinVisibleTab; }
    void SetMinVisibleTab(int Value);
    // Held weakly.
    TImageList* ImagesSource() const { return FImagesSource.data(); }
    void SetImagesSource(TImageList* Value) { FImagesSource = Value; }
    // The bar's own images, which the tabs show by the headers' ImageIndex (a tab's tabData).
    TImageList* Images() const { return FImages; }
    int CaptionMaxSize = 30;
    QString About() const { return QStringLiteral("s1.00"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    // The bar's events: a tab chosen, and a tab's close button pressed (AllowClose false keeps the tab).
    std::function<void(QObject* Sender, int Item)> OnTabSelected;
    std::function<void(QObject* Sender, int Item, bool& AllowClose)> OnTabClosing;

    // While Active: gives Form a tab when it has a header and no form of its Name has one.
    Q_INVOKABLE void MenuOlustur(TForm* Form);
    // The handlers that stand in for the bar's events (the ones they replaced run as well).
    void TabSelected(QObject* Sender, int Item);
    void TabClosing(QObject* Sender, int Item, bool& AllowClose);
    // The main form's first MDI child of that Name (letter case ignored); nullptr when none.
    TForm* FindMDIChild(const QString& Name) const;
    // The form Name of each tab, at the tab's index.
    const QStringList& Formlar() const { return FFormlar; }

private:
    int formIndex(const QString& Name) const;
    void updateVisibility();
    QString shortCaption(const QString& Title) const;

    bool FActive = false;
    int FMinVisibleTab = 2;
    QPointer<TImageList> FImagesSource;
    TImageList* FImages;
    QStringList FFormlar;
    bool FYeniTabEkleniyor = false;
    std::function<void(QObject*, int)> FOnTabSelectedAs;
    std::function<void(QObject*, int, bool&)> FQoJVTabMenuTabClosing;
};

class TQoJvTabMenu::TFormEventControl : public QObject {
    Q_OBJECT
public:
    // Takes over AForm's OnActivate and OnClose (the previous ones run first) and adds its tab.
    TFormEventControl(TForm* AForm, TQoJvTabMenu* AMenu);

private:
    int tabIndex() const;
    void refreshCaption();
    void refreshImage();

    TForm* FForm;
    QPointer<TQoJvTabMenu> FMenu;
    QPointer<TQOFormHeader> FQoFormHeader;
};
