#pragma once
// The skinned pack's panel, as far as colours go: it paints its background in Color (clBtnFace at
// first), a system colour resolved through its palette when it paints. User-interface thread.

#include "Graphics.h"

#include <QFrame>

class TsPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    Q_INVOKABLE explicit TsPanel(QWidget* AOwner = nullptr);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TColor FColor = clBtnFace;
};
