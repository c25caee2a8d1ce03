#pragma once
// Bars and common controls of the class library, thin over Qt's: the status bar with its panels
// (TStatusBar, the pack's TsStatusBar), the gauge TsGauge, the tool bar with its buttons (TToolBar,
// TToolButton, the pack's TsToolBar), the pack's group box TsGroupBox and the tree view TTreeView.
// User-interface thread.

#include "Graphics.h"

#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

class QLabel;
class TStatusBar;

// One panel of a status bar: a label laid out from the left in panel order; Width is its fixed width
// (the last panel takes what is left).
class TStatusPanel {
public:
    QString Text() const;
    void SetText(const QString& Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);

private:
    friend class TStatusBar;
    TStatusPanel(TStatusBar* Bar, QLabel* Label) : FBar(Bar), FLabel(Label) {}
    TStatusBar* FBar;
    QLabel* FLabel;
    int FWidth = 50;
};

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TStatusBar(QWidget* AOwner = nullptr);
    ~TStatusBar() override;

    // The panels. AddPanel appends one; PanelItems raises EListError outside 0..PanelCount()-1.
    TStatusPanel* AddPanel();
    int PanelCount() const { return int(FPanels.size()); }
    TStatusPanel* PanelItems(int Index) const;
    void ClearPanels();

private:
    friend class TStatusPanel;
    void layoutPanels();
    QList<TStatusPanel*> FPanels;
};

class TsStatusBar : public TStatusBar {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TsStatusBar(QWidget* AOwner = nullptr);
};

// A progress gauge: MaxValue its maximum, Progress its value, ForeColor the bar's colour, Statement a
// text shown before the percentage ("Aktarılıyor %37").
class TsGauge : public QProgressBar {
    Q_OBJECT
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Progress READ Progress WRITE SetProgress)
    Q_PROPERTY(int ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(QString Statement READ Statement WRITE SetStatement)
public:
    Q_INVOKABLE explicit TsGauge(QWidget* AOwner = nullptr);
    int MaxValue() const { return maximum(); }
    void SetMaxValue(int Value) { setMaximum(Value); }
    int Progress() const { return value(); }
    void SetProgress(int Value) { setValue(Value); }
    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor Value);
    QString Statement() const { return FStatement; }
    void SetStatement(const QString& Value);

private:
    TColor FForeColor = clHighlight;
    QString FStatement;
};

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

// A tool-bar button: Caption its text; OnClick runs (through ui::RunSlot) when it is clicked. A
// button with a drop-down menu (setMenu) has the style tbsDropDown, a separator tbsSeparator, any other
// tbsButton.
class TToolButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    Q_INVOKABLE explicit TToolButton(QWidget* AOwner = nullptr);
    QString Caption() const { return text(); }
    void SetCaption(const QString& Value) { setText(Value); }
    TToolButtonStyle Style() const;
    void SetSeparator(bool Value) { FSeparator = Value; }
    // Shown on its bar (the bar's action for it follows).
    bool Visible() const;
    void SetVisible(bool Value);
    std::function<void(QObject* Sender)> OnClick;

private:
    bool FSeparator = false;
};

// A tool bar whose buttons are TToolButtons, in the order added.
class TToolBar : public QToolBar {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TToolBar(QWidget* AOwner = nullptr);
    // Appends Button (the bar becomes its parent) in the bar's button style.
    void AddButton(TToolButton* Button);
    int ButtonCount() const { return int(liveButtons().size()); }
    // Raises EListError outside 0..ButtonCount()-1.
    TToolButton* Buttons(int Index) const;

private:
    QList<TToolButton*> liveButtons() const;
    QList<QPointer<TToolButton>> FButtons; // a destroyed button drops out

};

// The pack's tool bar: AutoSize (stored), ShowCaptions (the captions beside the images).
class TsToolBar : public TToolBar {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool ShowCaptions READ ShowCaptions WRITE SetShowCaptions)
public:
    Q_INVOKABLE explicit TsToolBar(QWidget* AOwner = nullptr);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value) { FAutoSize = Value; }
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool Value);

private:
    bool FAutoSize = false;
    bool FShowCaptions = false;
};

// The pack's group box: ParentBackground is kept as a value (Qt's group box shows its parent's
// background anyway); Color paints its background (clBtnFace: the palette's own).
class TsGroupBox : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(bool ParentBackground READ ParentBackground WRITE SetParentBackground)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    Q_INVOKABLE explicit TsGroupBox(QWidget* AOwner = nullptr);
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool Value) { FParentBackground = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

private:
    bool FParentBackground = false;
    TColor FColor = clBtnFace;
};

// A tree view whose nodes keep an image index and a selected index (item data of column 0).
class TTreeView : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int ImageIndexRole = Qt::UserRole + 1;
    static constexpr int SelectedIndexRole = Qt::UserRole + 2;
    Q_INVOKABLE explicit TTreeView(QWidget* AOwner = nullptr);
    // Appends a root node.
    QTreeWidgetItem* AddRoot(const QString& Text, int ImageIndex = -1, int SelectedIndex = -1);
};
