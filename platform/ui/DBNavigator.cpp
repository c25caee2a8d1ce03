#include "DBNavigator.h"

#include "Application.h"
#include "ComponentOwners.h"
#include "DataSet.h"
#include "ImageList.h"
#include "TextClasses.h"

#include <QResizeEvent>

#include <algorithm>

namespace {

// The class library's navigator: 25 pixels high; a button never narrower than this.
constexpr int kDefaultHeight = 25;
constexpr int kButtonMinimumWidth = 22;

// The navigator owns its buttons; the form translation translates their hints.
[[maybe_unused]] const bool ownerRegistered = ui::RegisterComponentOwner(TsDBNavigator::staticMetaObject);
[[maybe_unused]] const bool textsRegistered = ui::RegisterTextClass(
    TsDBNavigator::staticMetaObject, {.Texts = [](QObject* Obj, ui::TTextVisitor& Visitor) { Visitor.List(Obj, "Hints"); }});

} // namespace

namespace ui {

bool NavigateEnabled(TNavigateBtn Button, const TDataLink& Link)
{
    TDataSet* dataSet = Link.DataSet();
    if (!Link.Active() || !dataSet)
        return false;
    const bool canModify = !Link.ReadOnly() && dataSet->CanModify();
    switch (Button) {
    case nbFirst:
    case nbPrior: return !dataSet->Bof();
    case nbNext:
    case nbLast: return !dataSet->Eof();
    case nbInsert: return canModify;
    case nbDelete: return canModify && !dataSet->IsEmpty();
    case nbEdit: return canModify && !Link.Editing();
    case nbPost:
    case nbCancel: return canModify && Link.Editing();
    case nbRefresh: return !Link.Editing();
    }
    return false;
}

void NavigateAction(TNavigateBtn Button, TDataSet& DataSet)
{
    switch (Button) {
    case nbFirst: DataSet.First(); break;
    case nbPrior: DataSet.Prior(); break;
    case nbNext: DataSet.Next(); break;
    case nbLast: DataSet.Last(); break;
    case nbInsert: DataSet.Insert(); break;
    case nbDelete: DataSet.Delete(); break;
    case nbEdit: DataSet.Edit(); break;
    case nbPost: DataSet.Post(); break;
    case nbCancel: DataSet.Cancel(); break;
    case nbRefresh: DataSet.Refresh(); break;
    }
}

} // namespace ui

// ---------------------------------------------------------------- TsNavButton

TsNavButton::TsNavButton(TNavigateBtn Index, QWidget* AOwner) : TsSpeedButton(AOwner), FIndex(Index)
{
    SetFlat(true);
    setFocusPolicy(Qt::NoFocus);
}

// ---------------------------------------------------------------- TsDBNavigator

TsDBNavigator::TsDBNavigator(QWidget* AOwner) : QWidget(AOwner), FDataLink([this] { updateButtons(); })
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // No layout object: the navigator's children are exactly its buttons, in their order.
    for (int i = nbFirst; i <= nbRefresh; ++i) {
        auto* button = new TsNavButton(TNavigateBtn(i), this);
        ui::Connect(button, &QAbstractButton::clicked, this, [this, i] { BtnClick(TNavigateBtn(i)); });
        FButtons[i] = button;
    }
    resize(250, 25);
    updateButtons();
}

void TsDBNavigator::SetDataSource(TDataSource* Value)
{
    FDataLink.SetDataSource(Value);
    updateButtons();
}

void TsDBNavigator::SetHints(const QStringList& Value)
{
    FHints = Value;
    for (TsNavButton* button : FButtons)
        if (button)
            button->setToolTip(FHints.value(button->Index()));
}

void TsDBNavigator::SetImages(TImageList* Value)
{
    FImages = Value;
    updateImages();
}

void TsDBNavigator::SetFirstImageIndex(int Value)
{
    FFirstImageIndex = Value;
    updateImages();
}

void TsDBNavigator::updateImages()
{
    for (TsNavButton* button : FButtons) {
        if (!button)
            continue;
        button->SetImages(FImages);
        button->SetImageIndex(FImages ? FFirstImageIndex + button->Index() : -1);
    }
    updateIconSizes();
}

void TsDBNavigator::updateIconSizes()
{
    const int imageSize = FImages ? std::min(FImages->Width(), FImages->Height()) : 16;
    for (TsNavButton* button : FButtons)
        if (button) // a frame of three pixels around the picture
            button->setIconSize(QSize(1, 1) * std::max(8, std::min({imageSize, button->height() - 6,
                                                                      button->width() - 6})));
}

QSize TsDBNavigator::sizeHint() const
{
    const int height = minimumHeight() == maximumHeight() ? minimumHeight() : kDefaultHeight;
    return {int(std::size(FButtons)) * kButtonMinimumWidth, height};
}

QSize TsDBNavigator::minimumSizeHint() const
{
    return sizeHint();
}

void TsDBNavigator::BtnClick(TNavigateBtn Button)
{
    if (TDataSet* dataSet = FDataLink.DataSet(); dataSet && FDataLink.Active())
        ui::NavigateAction(Button, *dataSet);
    if (OnClick)
        OnClick(this, Button);
}

void TsDBNavigator::updateButtons()
{
    for (TsNavButton* button : FButtons)
        if (button)
            button->setEnabled(ui::NavigateEnabled(button->Index(), FDataLink));
}

void TsDBNavigator::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    const int count = int(std::size(FButtons));
    const int w = width() / count;
    for (int i = 0; i < count; ++i) // the last button takes what the division leaves
        if (FButtons[i])
            FButtons[i]->setGeometry(i * w, 0, i == count - 1 ? width() - i * w : w, height());
    updateIconSizes();
    if (OnResize)
        OnResize(this);
}
