#pragma once
// TPanelFiltreA: the small wait panel that the general component centres on a form while the form is
// busy (see TQoGenelCmp::FFormFiltreBasla). 300 x 74 pixels, a navy message label of 14 points filling it.
// User-interface thread.

#include <QFrame>

class QLabel;
class TQoGenelCmp;

class TPanelFiltreA : public QFrame {
    Q_OBJECT
public:
    // A hidden panel on AOwner (its Qt parent, which frees it); the label dies with the panel.
    TPanelFiltreA(QWidget* AOwner, TQoGenelCmp* QoGenelA);

    TQoGenelCmp* QoGenel = nullptr;
    // The message label; keeps its navy colour while the form is disabled.
    QLabel* Label1 = nullptr;
};
