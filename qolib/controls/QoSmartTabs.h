#pragma once
// TQoSmartTabs: a painted tab strip for the open forms of an MDI main form. One tab per form (or plain
// text); pinned tabs (text starting with PinnedStr) stand at the left end and show only an image; tabs
// are dragged to a new place, scroll when they do not fit, show a close cross and an optional add button,
// a balloon with the full name when the pointer rests on them, and a menu of all tabs on the right button.
// At the right end sits a search edit over the items of Qo_MainMenu whose matches drop down in a list
// (TF_SmartTabsF). A tab never goes on its close button: it asks the form to close and goes when the form
// is freed (TFormEventControl). User-interface thread.

#include "Classes.h"
#include "ComboEdit.h"
#include "Forms.h"
#include "Graphics.h"
#include "ImageList.h"
#include "JvBalloonHint.h"
#include "Menus.h"

#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointer>
#include <QPolygon>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;
class TMessageWindow;
class TQOFormHeader;
class TQoPopup;
class TQoSmartTabs;
struct TMessage;

// The search edit: a combo edit without its button.
class TMyComboEdit : public TsComboEdit {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TMyComboEdit(QWidget* AOwner = nullptr);
};

// Ties a form to its tab: owned by the form. Takes over the form's OnActivate, OnShow and OnClose (the
// previous handlers run first) and the OnTitleChange of its header "QoFormHeader1", adds the form's tab
// and makes it active. A form closed with caFree loses its tab; hiding or minimising keeps it.
class TFormEventControl : public QObject {
    Q_OBJECT
public:
    TFormEventControl(TForm* AForm, TQoSmartTabs* AStrip);

private:
    QString title() const;

    TForm* FFrom;
    QPointer<TQoSmartTabs> FQoSmartTabs;
    QPointer<TQOFormHeader> FQoFormHeader;
};

class TQoSmartTabs : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString About READ About)
    Q_PROPERTY(int ActiveTab READ ActiveTab WRITE SetActiveTab)
    Q_PROPERTY(bool AllowTabDrag READ AllowTabDrag WRITE SetAllowTabDrag)
    Q_PROPERTY(bool AutoHideClose READ AutoHideClose WRITE SetAutoHideClose)
    Q_PROPERTY(bool AutoHideImages READ AutoHideImages WRITE SetAutoHideImages)
    Q_PROPERTY(bool GdiPlusText READ GdiPlusText WRITE SetGdiPlusText)
    Q_PROPERTY(int LevelTabActive READ LevelTabActive WRITE SetLevelTabActive)
    Q_PROPERTY(int LevelTabHot READ LevelTabHot WRITE SetLevelTabHot)
    Q_PROPERTY(int LevelTabInActive READ LevelTabInActive WRITE SetLevelTabInActive)
    Q_PROPERTY(bool Outline READ Outline WRITE SetOutline)
    Q_PROPERTY(QString PinnedStr READ PinnedStr WRITE SetPinnedStr)
    Q_PROPERTY(bool SeeThruTabs READ SeeThruTabs WRITE SetSeeThruTabs)
    Q_PROPERTY(bool ShowButton READ ShowButton WRITE SetShowButton)
    Q_PROPERTY(bool ShowClose READ ShowClose WRITE SetShowClose)
    Q_PROPERTY(bool ShowImages READ ShowImages WRITE SetShowImages)
    Q_PROPERTY(int TabOffset READ TabOffset WRITE SetTabOffset)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(int ColorBackground READ ColorBackground WRITE SetColorBackground)
    Q_PROPERTY(int CloseBtnColor READ CloseBtnColor WRITE SetCloseBtnColor)
    Q_PROPERTY(int ColorTxtActive READ ColorTxtActive WRITE SetColorTxtActive)
    Q_PROPERTY(int ColorTxtHot READ ColorTxtHot WRITE SetColorTxtHot)
    Q_PROPERTY(int ColorTxtInActive READ ColorTxtInActive WRITE SetColorTxtInActive)
    Q_PROPERTY(int ColorBrdActive READ ColorBrdActive WRITE SetColorBrdActive)
    Q_PROPERTY(int ColorBrdHot READ ColorBrdHot WRITE SetColorBrdHot)
    Q_PROPERTY(int ColorBrdInActive READ ColorBrdInActive WRITE SetColorBrdInActive)
    Q_PROPERTY(bool Qo_AramaVisible READ Qo_AramaVisible WRITE SetQo_AramaVisible)
public:
    enum TabState { stNormal, stHot, stSelected };
    Q_ENUM(TabState)

    // The owner widget becomes the parent.
    Q_INVOKABLE explicit TQoSmartTabs(QWidget* AOwner = nullptr);
    // Frees the results form (and clears the program's one reference to it). A strip freed before its
    // form gives the form its OnShortCut, OnKeyDown and KeyPreview back (those Loaded took over and nobody
    // took over since).
    ~TQoSmartTabs() override;

    // ---- events
    TNotifyEvent OnAddClick;
    TNotifyEvent OnClick;
    std::function<void(QObject* Sender, int Index, bool& Close)> OnCloseTab;
    // With the back buffer's painter, the tab's rectangle, its line, state and index; once per tab drawn.
    std::function<void(QObject* Sender, QPainter& ACanvas, const QRect& ARect, const QString& AText,
                       TabState AState, int AIndex)>
        OnCustomDraw;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    std::function<void(QObject* Sender, int Tab, int& Index)> OnGetImageIndex;
    std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
    std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)> OnKeyUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>
        OnMouseDown;
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>
        OnMouseUp;
    std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)> OnMouseMove;
    // The active tab or the list changed.
    TNotifyEvent OnTabChange;

    // ---- properties
    // The component's credit text; also the placeholder line a design-time list shows.
    QString About() const;
    Q_INVOKABLE QString GetTanim() const;
    int ActiveTab() const { return FActiveTab; }
    // An index outside the list makes tab 0 active without OnTabChange.
    void SetActiveTab(int Value);
    bool AllowTabDrag() const { return FCanDrag; }
    void SetAllowTabDrag(bool Value) { FCanDrag = Value; }
    bool AutoHideClose() const { return FCloseHide; }
    void SetAutoHideClose(bool Value) { setAndRepaint(FCloseHide, Value); }
    bool AutoHideImages() const { return FImageHide; }
    void SetAutoHideImages(bool Value) { setAndRepaint(FImageHide, Value); }
    bool GdiPlusText() const { return FGdiPTExt; }
    void SetGdiPlusText(bool Value) { setAndRepaint(FGdiPTExt, Value); }
    // Images that OnGetImageIndex chooses from (held weakly).
    TImageList* Images() const { return FImages.data(); }
    void SetImages(TImageList* Value);
    int LevelTabActive() const { return FLevelTabActive; }
    void SetLevelTabActive(int Value) { setBrushValue(FLevelTabActive, Value); }
    int LevelTabHot() const { return FLevelTabHot; }
    void SetLevelTabHot(int Value) { setBrushValue(FLevelTabHot, Value); }
    int LevelTabInActive() const { return FLevelTabInActive; }
    void SetLevelTabInActive(int Value) { setBrushValue(FLevelTabInActive, Value); }
    bool Outline() const { return FOutline; }
    void SetOutline(bool Value) { setAndRepaint(FOutline, Value); }
    QString PinnedStr() const { return FPinnedStr; }
    void SetPinnedStr(const QString& Value);
    // When set, replaces the built-in tab menu.
    TPopupMenu* PopupMenu() const { return FPopupMenu.data(); }
    void SetPopupMenu(TPopupMenu* Value) { FPopupMenu = Value; }
    bool SeeThruTabs() const { return FSeeThruTabs; }
    void SetSeeThruTabs(bool Value) { setAndRepaint(FSeeThruTabs, Value); }
    bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool Value) { setAndRepaint(FShowButton, Value); }
    bool ShowClose() const { return FShowClose; }
    void SetShowClose(bool Value) { setAndRepaint(FShowClose, Value); }
    bool ShowImages() const { return FShowImages; }
    void SetShowImages(bool Value) { setAndRepaint(FShowImages, Value); }
    int TabOffset() const { return FTabOffset; }
    void SetTabOffset(int Value);
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool Value) { setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus); }
    // Also switches the tab-name balloon (true at first).
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) { FShowHint = Value; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { setAndRepaint(FTransparent, Value); }
    TColor ColorBackground() const { return FColorBackground; }
    void SetColorBackground(TColor Value) { setBrushValue(FColorBackground, Value); }
    TColor CloseBtnColor() const { return FCloseBtnColor; }
    void SetCloseBtnColor(TColor Value) { setBrushValue(FCloseBtnColor, Value); }
    TColor ColorTxtActive() const { return FColorTxtActive; }
    void SetColorTxtActive(TColor Value) { setBrushValue(FColorTxtActive, Value); }
    TColor ColorTxtHot() const { return FColorTxtHot; }
    void SetColorTxtHot(TColor Value) { setBrushValue(FColorTxtHot, Value); }
    TColor ColorTxtInActive() const { return FColorTxtInActive; }
    void SetColorTxtInActive(TColor Value) { setBrushValue(FColorTxtInActive, Value); }
    TColor ColorBrdActive() const { return FColorBrdActive; }
    void SetColorBrdActive(TColor Value) { setBrushValue(FColorBrdActive, Value); }
    TColor ColorBrdHot() const { return FColorBrdHot; }
    void SetColorBrdHot(TColor Value) { setBrushValue(FColorBrdHot, Value); }
    TColor ColorBrdInActive() const { return FColorBrdInActive; }
    void SetColorBrdInActive(TColor Value) { setBrushValue(FColorBrdInActive, Value); }

    // The tab list: one line per tab, its object the form (nil for a text tab, and once the object is
    // gone). At run time a list holding only the About line is emptied on the first read.
    TStringList& Tabs();
    // Assigns the lines (objects included: each a QObject or nil), lays the tabs out, keeps ActiveTab inside,
    // raises OnTabChange.
    void SetTabs(const TStringList& Value);

    // The main menu the search edit searches (held weakly); the edit shows only with one.
    TMainMenu* Qo_MainMenu() const { return FMainMenu.data(); }
    void SetQo_MainMenu(TMainMenu* Value);
    TMyComboEdit* Qo_AramaBtnEdit() const { return FAramaBtnEdit; }
    bool Qo_AramaVisible() const { return FAramaVisible; }
    void SetQo_AramaVisible(bool Value) { FAramaVisible = Value; }

    // ---- operations (an invalid index is ignored unless said otherwise)
    // Gives AForm a tab through a TFormEventControl, unless a tab holds it already.
    Q_INVOKABLE void AddForm(TForm* AForm);
    int AddTab(const QString& ATab) { return AddObject(ATab, nullptr); }
    // Appends a tab and makes it active; its index.
    int AddObject(const QString& ATab, QObject* AObject);
    // The first tab holding AObject; -1 when none does.
    int FindTabIndex(const QObject* AObject) const;
    // Retitles AObject's tab (a pinned one stays pinned); false when it has none.
    bool ReplaceTitle(const QString& ATitle, const QObject* AObject);
    // Makes AObject's tab active; false when it has none.
    bool ActiveTabObj(const QObject* AObject);
    void DeleteTab(int AIndex);
    bool DeleteTab(const QObject* AObject);
    void InsertTab(int AIndex, const QString& ATab) { InsertObj(AIndex, ATab, nullptr); }
    // Inserts a tab inside the list (0 <= AIndex < count), kept on its side of the pinned block.
    void InsertObj(int AIndex, const QString& ATab, QObject* AObject);
    // Raises EStringListError for an invalid index.
    void PinTab(int AIndex);
    void UnPinTab(int AIndex);
    bool TabPinned(int AIndex) const;
    // The caption without the pinning prefix; empty for an invalid index.
    QString GetTabName(int AIndex) const;
    void SetTabName(int AIndex, const QString& AName);
    // The tab under a client point; -1 none.
    int GetTabAtXY(int X, int Y) const;
    int MaxWidth() const { return 150; }
    // The object of tab I when it is a form; nullptr otherwise.
    TForm* TabForm(int I) const;
    // Brings the active tab's form forward.
    void ActivateTabForm();
    // Asks tab I's form to close; Close is always false (the tab goes with the form).
    void CloseTabForm(int I, bool& Close);

    // ---- search
    // Opens (true) or closes (false) the search edit.
    void AramaDurumAyarla(bool AEnable);
    // Loads "MainMenu_Macro.ini" of the shortcut folder and sets the edit's text.
    void RefreshData();
    // The set-up made when the strip's form has been read: the search edit's handlers, the form's keys,
    // the results form.
    Q_INVOKABLE void Loaded();

    // ---- steps the timers run (tests call them directly)
    void ScrollTimerTimer();
    void HintTimerTimer();
    void AramaBarTimer();

    // The built-in tab menu while it exists.
    TPopupMenu* DefPopup() const { return FDefPopup.data(); }
    // The tab-name balloon (the application owns it).
    TJvBalloonHint* BalloonHint() const { return BlHint.data(); }
    // Back buffers made so far (one per client size).
    int BackBuffersMade() const { return FBackBuffersMade; }

    static constexpr int WM_RUNMENUITEM = 0x2400;
    static constexpr int WM_SETSEARCHCARET = 0x2401;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    // ---- layout and hit tests
    void LayoutTabs();
    void ScrollToTab(int K);
    QPolygon GetTabPolygon(int I) const;
    QPolygon GetScrollTabPolygon(int K) const;
    static bool PointInPolygon(QPoint P, const QPolygon& Polygon);
    int CloseButtonAtXY(int X, int Y);
    void ScrollStep(bool Left);
    int TabAreaWidth() const;

    // ---- mouse steps
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y);
    void ShowTabMenu(QPoint ClientPoint);

    // ---- painting
    void CreateBrushes();
    void PaintTabs();
    void DrawTabs(QPainter& Canvas);
    void DrawScrollTabs(QPainter& Canvas);

    // ---- the strip's state (read by tests through a probe subclass)
    TStringList FTabs;
    // The context of the tabs' objects' destroyed connections (reset first by the destructor).
    std::unique_ptr<QObject> FTabWatch = std::make_unique<QObject>();
    int FPinnedTabs = 0;
    int FActiveTab = 0;
    int FHotIdx = -1;
    int FTabX = -1;
    int FTabClose = -1;
    bool FCloseDown = false;
    bool FHotClose = false;
    bool FButtonDown = false;
    bool FHotButton = false;
    bool FDragging = false;
    int FDragTab = -1;
    QPoint FDragPoint{-1, -1};
    int FDragX = 0;
    int FDragOff = 0;
    int PopUpTab = -1;
    bool ScrollMode = false;
    int ScrollOff = 0;
    int ScrollMax = 0;
    QPoint ScrollView;
    int ScrollTabs = 0;
    bool ScrollLeft = false;
    int FTabWidth = 0;
    int BmPWidth = 0;
    int BmTwidth = 0;
    QRect BmTabs;
    int ClsBtnX = 0;
    int FTabsHeight = 0;
    QPoint CMP;
    bool InCreate = true;
    bool FirstRun = true;
    bool TabTemizlendi = false;
    int LastHintIndex = -1;
    int OldHintIndex = -1;
    int ShowHintIndex = -1;
    QPoint OldPoint;
    std::uint64_t OldHintTime = 0;
    bool AramaDurum = true;

    static constexpr int FMinWidth = 100;
    static constexpr int FMaxWidth = 150;
    static constexpr int FPinnedWidth = 49;
    static constexpr int FTabOverLap = 20;
    static constexpr int FTabOffsetTop = 2;
    static constexpr int FMinCloseWidth = 100;

private:
    friend class TFormEventControl;
    friend class TF_SmartTabsF;

    void setAndRepaint(bool& Field, bool Value);
    void setBrushValue(int& Field, int Value);
    void tabChanged();
    // The number of pinned lines (what every layout counts).
    int countPinned() const;
    void watchObject(QObject* AObject);
    void selectTab(int I);
    int pinnedLeft(int I) const;
    int unpinnedLeft(int I) const;
    QRect closeRect(int Right) const;
    QPolygon addButtonShape() const;
    QRect addButtonRect() const;
    bool inLeftArrow(QPoint P) const;
    bool inRightArrow(QPoint P) const;
    void moveDraggedTab(int To);
    void TabMenuClick(int Index);
    void windowMessage(TMessage& Message);

    // painting helpers
    void fillTabShape(QPainter& Canvas, TabState State, const QPen& Pen, const QPolygonF& Shape) const;
    void fillButtonShape(QPainter& Canvas, TabState State, const QPolygonF& Shape) const;
    void cleanOverlap(QImage& Target, const QImage& Background, int X, int BackgroundX, int Columns,
                      int MaskX) const;
    void drawTabContent(QPainter& Canvas, int Index, int X, int Right, TabState State, bool CloseShown,
                        bool Pinned);
    void drawPlus(QPainter& Canvas, QPointF Start, const QPen& Pen) const;
    void DrawParentBackground();

    // search
    void SetAramaText();
    void UpdateAramaEdit();
    void AramaEditChange();
    void AramaEditKeyPress(QChar& Key);
    void SearchMenuItems(TMenuItem* Item);
    void AddResultItem(TMenuItem* MenuItem, bool AtTop);
    void ShowResults();
    void HideResults();
    void PlaceResults();
    QString NormalizeText(const QString& Text) const;
    QString MenuItemCode(TMenuItem* Item) const;
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormShortCut(int Key, Qt::KeyboardModifiers Shift, bool& Handled);
    // The handlers Loaded puts on the form's keys (known again by their type when given back).
    struct FormShortCutHook;
    struct FormKeyDownHook;

    bool FCanDrag = true;
    bool FCloseHide = false;
    bool FImageHide = false;
    bool FGdiPTExt = false;
    QPointer<TImageList> FImages;
    int FLevelTabActive = 255;
    int FLevelTabHot = 192;
    int FLevelTabInActive = 224;
    bool FOutline = false;
    QString FPinnedStr = QStringLiteral("!");
    QPointer<TPopupMenu> FPopupMenu;
    bool FSeeThruTabs = false;
    bool FShowButton = false;
    bool FShowClose = true;
    bool FShowImages = false;
    int FTabOffset = 0;
    bool FTransparent = true;
    bool FShowHint = true;
    TColor FColorBackground = clWhite;
    TColor FCloseBtnColor = 0x6A6A6A;
    TColor FColorTxtActive = clBlack;
    TColor FColorTxtHot = 0x2B1500;      // (0, 21, 43)
    TColor FColorTxtInActive = 0x494949; // (73, 73, 73)
    TColor FColorBrdActive = clBlack;
    TColor FColorBrdHot = 0x009500;      // (0, 149, 0)
    TColor FColorBrdInActive = 0x787878; // (120, 120, 120)
    TColor FColorTabActive = clWhite;
    TColor FColorTabHot = clWhite;
    TColor FColorTabInActive = clWhite;
    TColor FColorOutActive = clGray;
    TColor FColorOutHot = clGray;
    TColor FColorOutInActive = clGray;

    std::array<QBrush, 7> Brushes;
    std::array<QPen, 5> Pens;
    QImage FBmp;
    QImage BG; // the background under the tabs, this paint
    QImage M;  // the tab mask (re-made when the tab width, the height or the pens change)
    QImage S;  // the scrolled tabs, this paint
    QImage SBG; // the background of S
    bool FMaskStale = true;
    int FBackBuffersMade = 0;

    QPointer<TPopupMenu> FDefPopup;
    QTimer* ScrollTimer;
    QTimer* FHintTimer;
    QPointer<TJvBalloonHint> BlHint;

    QTimer* FTimerAramaBar;
    bool FAramaVisible = true;
    TMyComboEdit* FAramaBtnEdit;
    TQoPopup* QoPopupArama;
    QPointer<TMainMenu> FMainMenu;
    std::unique_ptr<TStringList> MainMenu_MacroList;
    QPointer<TForm> FForm; // the form whose keys the strip took over; nullptr once it is going
    void GiveBackFormKeys();
    TShortCutEvent FFormOldShortCut;
    std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)> FFormOldOnKeyDown;
    bool FOldKeyPreview = false;
    bool FLoaded = false;
    QString FSearchText;
    std::unique_ptr<TMessageWindow> FMessages;
};
