#pragma once
// TsDBNavigator: a stand-in of the record navigator of the skinned control pack, as far as the general
// component and the form translation use it: ten flat speed buttons (TsSpeedButton, Buttons.h) that the
// navigator owns (in this order: first, prior, next, last, insert, delete, edit, post, cancel, refresh; its
// component list is its list of children) and the hints of those buttons. The data-aware navigator
// replaces it. User-interface thread.

#include "Buttons.h"

#include <QStringList>
#include <QWidget>

class TsDBNavigator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList Hints READ Hints WRITE SetHints)
public:
    explicit TsDBNavigator(QWidget* AOwner = nullptr);

    // One hint per button, in button order; a missing entry leaves the button without a hint.
    QStringList Hints() const { return FHints; }
    void SetHints(const QStringList& Value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList FHints;
};
