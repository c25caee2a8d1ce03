#pragma once
// TQoSplitter: a splitter bar painted as a two-colour gradient with ten raised grip dots in its middle.
// It sits in its parent's box layout beside its neighbour (Align says on which side: alLeft and alRight
// make a vertical bar with the neighbour to its left or right, alTop and alBottom a horizontal one with
// the neighbour above or below). Dragging resizes the neighbour (its fixed width or height, never below
// 1); a double click, or the execution of Action, collapses the neighbour to HideMinSize and restores
// the size it had when the splitter was loaded. User-interface thread.

#include "Align.h"
#include "Graphics.h"
#include "Classes.h"

#include <QAction>
#include <QPointer>
#include <QWidget>

class TQoSplitter : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(QAction* Action READ Action WRITE SetAction)
    Q_PROPERTY(int HideMinSize MEMBER HideMinSize)
    Q_PROPERTY(TColor Qo_ColorA READ Qo_ColorA WRITE SetQo_ColorA)
    Q_PROPERTY(TColor Qo_ColorB READ Qo_ColorB WRITE SetQo_ColorB)
    Q_PROPERTY(bool Qo_AutoResize MEMBER Qo_AutoResize)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    Q_INVOKABLE explicit TQoSplitter(QWidget* AOwner = nullptr);

    // The side of the neighbour; it decides the bar's axis (the value itself moves nothing).
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    // The action whose execution toggles the neighbour; its hint is the action's status tip.
    QAction* Action() const { return FAction.data(); }
    void SetAction(QAction* Value) { FAction = Value; }
    TColor Qo_ColorA() const { return FColorA; }
    void SetQo_ColorA(TColor Value);
    TColor Qo_ColorB() const { return FColorB; }
    void SetQo_ColorB(TColor Value);
    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    int HideMinSize = 1;
    bool Qo_AutoResize = true;
    // The double-click handler; Loaded takes it over and ToggleNeighbour calls it.
    TNotifyEvent OnDblClick;

    // Takes over the action and the double click, finds the neighbour and keeps its size (ui::CreateForm
    // calls it; call it once the parent is laid out).
    Q_INVOKABLE void Loaded();
    // Collapses the neighbour or restores its loaded size.
    Q_INVOKABLE void ToggleNeighbour();
    // The neighbour found by Loaded (cleared when it is destroyed).
    QWidget* Neighbour() const { return FNeighbour.data(); }
    // The grip's extent along the bar from the last paint: [start, end).
    int GripStart() const { return FGripStart; }
    int GripEnd() const { return FGripEnd; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    bool Horizontal() const { return FAlign == alTop || FAlign == alBottom; }
    void FindNeighbour();
    void SetNeighbourExtent(int Value);
    int NeighbourExtent() const;
    // Without a layout the bar follows the neighbour's edge itself.
    void FollowNeighbour();

    TAlign FAlign = alLeft;
    QPointer<QAction> FAction;
    TColor FColorA = clWhite;
    TColor FColorB = 12632256;
    QPointer<QWidget> FNeighbour;
    int FOldWidth = 0;
    int FOldHeight = 0;
    TNotifyEvent FSavedDblClick;
    bool FDblClickTaken = false;
    bool FDblClicked = false;
    int FGripStart = 0;
    int FGripEnd = 0;
    bool FDragging = false;
    QPoint FDragStart;
    int FDragExtent = 0;
};
