#pragma once
// The record navigator of the skinned pack: TsDBNavigator with its ten buttons TsNavButton, which it
// owns (its component list) in the order first, prior, next, last, insert, delete, edit, post, cancel,
// refresh. Each button moves or changes the data source's dataset and is enabled by the dataset's state
// (ui::NavigateEnabled, which the dataset actions share). Delete asks nothing. The navigator can take
// the focus. In a layout it asks for a row of buttons as high as the class library's navigator (25 pixels)
// unless a fixed height was given; its buttons show their pictures as large as the buttons allow, up to
// the images' size. User-interface thread, the dataset's thread.

#include "Buttons.h"

#include "DataSource.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class TDataSet;

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };

namespace ui {

// Whether Button can act on Link's dataset now: moving back needs a record before the current one,
// moving on one after it; insert needs a modifiable dataset, delete a modifiable one with records,
// edit one that is not editing; post and cancel an editing one; refresh one that is not editing. Nothing
// acts on an inactive link.
bool NavigateEnabled(TNavigateBtn Button, const TDataLink& Link);
// What Button does to DataSet (Delete asks nothing).
void NavigateAction(TNavigateBtn Button, TDataSet& DataSet);

// A link that calls Changed on every notification that can change what NavigateEnabled says.
class TStateDataLink : public TDataLink {
public:
    explicit TStateDataLink(std::function<void()> Changed) : FChanged(std::move(Changed)) {}

protected:
    void ActiveChanged() override { FChanged(); }
    void EditingChanged() override { FChanged(); }
    void DataSetChanged() override { FChanged(); }
    void RecordChanged(TField*) override {}

private:
    std::function<void()> FChanged;
};

} // namespace ui

class TsNavButton : public TsSpeedButton {
    Q_OBJECT
public:
    TsNavButton(TNavigateBtn Index, QWidget* AOwner);
    TNavigateBtn Index() const { return FIndex; }

private:
    TNavigateBtn FIndex;
};

class TsDBNavigator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QStringList Hints READ Hints WRITE SetHints)
    Q_PROPERTY(TImageList* Images READ Images WRITE SetImages)
    Q_PROPERTY(int FirstImageIndex READ FirstImageIndex WRITE SetFirstImageIndex)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    Q_INVOKABLE explicit TsDBNavigator(QWidget* AOwner = nullptr);

    TDataSource* DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource* Value);
    TDataLink* DataLink() { return &FDataLink; }
    // The button of that kind; nullptr once it was destroyed.
    TsNavButton* Buttons(TNavigateBtn Index) const { return FButtons[Index]; }

    // One hint per button, in button order; a missing entry leaves the button without a hint.
    QStringList Hints() const { return FHints; }
    void SetHints(const QStringList& Value);
    // The buttons show Images' pictures from FirstImageIndex on, one per button in button order.
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    int FirstImageIndex() const { return FFirstImageIndex; }
    void SetFirstImageIndex(int Value);
    // The navigator's own caption (the buttons have their own).
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }

    // Raised after the buttons took their new sizes.
    std::function<void(QObject* Sender)> OnResize;
    // Raised after a button acted, with the button's kind.
    std::function<void(QObject* Sender, TNavigateBtn Button)> OnClick;

    // What a click of Button does.
    void BtnClick(TNavigateBtn Button);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void updateButtons();
    void updateImages();
    void updateIconSizes();

    QPointer<TsNavButton> FButtons[10];
    ui::TStateDataLink FDataLink;
    QStringList FHints;
    QPointer<TImageList> FImages;
    int FFirstImageIndex = 0;
    QString FCaption;
};
