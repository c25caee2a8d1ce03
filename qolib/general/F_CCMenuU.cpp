#include "F_CCMenuU.h"

#include "Application.h"
#include "Buttons.h"
#include "CustomContextMenu.h"
#include "DialogParent.h"
#include "EditContextMenu.h"
#include "FileSearch.h"
#include "IniFiles.h"
#include "Panel.h"
#include "QoGenelU.h"
#include "TypInfo.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* fontColorProperty = "StyleFontColor";

qo::ColorPickerSeam& colorSeam()
{
    static qo::ColorPickerSeam seam;
    return seam;
}

qo::FontPickerSeam& fontSeam()
{
    static qo::FontPickerSeam seam;
    return seam;
}

QString tr_(const QString& Text)
{
    return QoGenelVarsayilan ? QoGenelVarsayilan->_(Text) : Text;
}


TButton* ccMenuAddButton(QWidget* Parent, const QString& Name, const QString& Caption, int Result = mrNone)
{
    auto* button = new TButton(Parent);
    button->setObjectName(Name);
    button->setText(Caption);
    button->SetModalResult(Result);
    return button;
}

} // namespace

std::optional<TColor> qo::pickColor(TColor Current)
{
    if (colorSeam())
        return colorSeam()(Current);
    const QColor chosen = QColorDialog::getColor(ColorToQColor(Current), qo::dialogParent(), tr_(QStringLiteral("Arka Plan Rengi")));
    if (!chosen.isValid())
        return std::nullopt;
    return QColorToColor(chosen);
}

std::optional<TFontRecord> qo::pickFont(const TFontRecord& Current)
{
    if (fontSeam())
        return fontSeam()(Current);
    // Qt's font dialog has no colour: a button below its lists picks the text colour.
    QFontDialog dialog(Current.ToQFont(), qo::dialogParent());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setWindowTitle(tr_(QStringLiteral("Yazı Görünümü")));
    TColor color = Current.Color;
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* colorButton = new QPushButton(tr_(QStringLiteral("Yazı Rengi")), &dialog);
        colorButton->setAutoDefault(false);
        ui::Connect(colorButton, &QPushButton::clicked, &dialog, [&dialog, &color] {
            const QColor chosen = QColorDialog::getColor(ColorToQColor(color), &dialog);
            if (chosen.isValid())
                color = QColorToColor(chosen);
        });
        grid->addWidget(colorButton, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return TFontRecord::FromQFont(dialog.selectedFont(), color);
}

namespace qo {

ColorPickerSeam setColorPickerSeam(ColorPickerSeam Seam)
{
    return std::exchange(colorSeam(), std::move(Seam));
}

FontPickerSeam setFontPickerSeam(FontPickerSeam Seam)
{
    return std::exchange(fontSeam(), std::move(Seam));
}

TColor editFontColor(const QWidget* Edit)
{
    const QVariant stored = Edit ? Edit->property(fontColorProperty) : QVariant();
    return stored.isValid() ? TColor(stored.toInt()) : clWindowText;
}

void setEditFontColor(QWidget* Edit, TColor Color)
{
    QPalette palette = Edit->palette();
    const QPalette standard = QApplication::palette(Edit);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text, ColorToQColor(Color, standard));
    Edit->setPalette(palette);
    Edit->setProperty(fontColorProperty, Color);
}

} // namespace qo

TF_CCMenuF::TF_CCMenuF(QObject* AOwner) : TForm(AOwner)
{
    setObjectName(ui::FormName(staticMetaObject));
    CustomPopupMenu = new QMenu(this);
    CustomPopupMenu->setObjectName(QStringLiteral("CustomPopupMenu"));
    ActionGorunumAyari = new QAction(QStringLiteral("Görünüm Ayarı"), this);
    ActionGorunumAyari->setObjectName(QStringLiteral("ActionGorunumAyari"));
    ui::Connect(ActionGorunumAyari, &QAction::triggered, this, [this] { GorunumAyari(); });

    PanelFontStyle = new TsPanel(this);
    PanelFontStyle->setObjectName(QStringLiteral("PanelFontStyle"));
    auto* column = new QVBoxLayout(PanelFontStyle);
    ColorSelectArkaPlan = ccMenuAddButton(PanelFontStyle, QStringLiteral("ColorSelectArkaPlan"), QStringLiteral("Arka Plan Rengi"));
    BtnFont = ccMenuAddButton(PanelFontStyle, QStringLiteral("BtnFont"), QStringLiteral("Yazı Görünümü"));
    BtnVarsayilan = ccMenuAddButton(PanelFontStyle, QStringLiteral("BtnVarsayilan"), QStringLiteral("Varsayılan Görünümü Yükle"));
    column->addWidget(ColorSelectArkaPlan);
    column->addWidget(BtnFont);
    column->addWidget(BtnVarsayilan);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    BtnTamam = ccMenuAddButton(PanelFontStyle, QStringLiteral("BtnTamam"), QStringLiteral("Tamam"), mrOk);
    BtnIptal = ccMenuAddButton(PanelFontStyle, QStringLiteral("BtnIptal"), QStringLiteral("İptal"), mrCancel);
    buttons->addWidget(BtnTamam);
    buttons->addWidget(BtnIptal);
    column->addLayout(buttons);
    PanelFontStyle->resize(260, 150);
    PanelFontStyle->hide();

    ui::Connect(ColorSelectArkaPlan, &QAbstractButton::clicked, this, [this] { ColorSelectArkaPlanClick(); });
    ui::Connect(BtnFont, &QAbstractButton::clicked, this, [this] { BtnFontClick(); });
    ui::Connect(BtnVarsayilan, &QAbstractButton::clicked, this, [this] { BtnVarsayilanClick(); });
}

TF_CCMenuF::~TF_CCMenuF() = default;

QMenu* TF_CCMenuF::PrepareFor(QWidget* Edit)
{
    if (QoGenelVarsayilan) {
        if (TFileSearch* search = QoGenelVarsayilan->FileSearch())
            search->DilDosyasiYukle(this, true);
    }
    FCustomEdit = Edit;
    SectionName = TCustomContextMenu::SectionNameOf(Edit);
    FFont = TFontRecord::FromQFont(Edit->font(), qo::editFontColor(Edit));
    FColor = ui::GetPropValue(Edit, QStringLiteral("Color")).toInt();
    showColor();

    // The edit commands act on this edit only: they are made anew for it.
    CustomPopupMenu->clear();
    for (QMenu* old : CustomPopupMenu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    QMenu* commands = ui::CreateEditContextMenu(Edit, CustomPopupMenu);
    for (QAction* action : commands->actions()) {
        if (!action->isSeparator())
            action->setText(tr_(action->text()));
        CustomPopupMenu->addAction(action);
    }
    CustomPopupMenu->addSeparator();
    ActionGorunumAyari->setText(tr_(QStringLiteral("Görünüm Ayarı")));
    CustomPopupMenu->addAction(ActionGorunumAyari);
    return CustomPopupMenu;
}

void TF_CCMenuF::showColor()
{
    QPixmap swatch(16, 16);
    swatch.fill(ColorToQColor(FColor, FCustomEdit ? FCustomEdit->palette() : QApplication::palette()));
    ColorSelectArkaPlan->setIcon(QIcon(swatch));
}

void TF_CCMenuF::GorunumAyari()
{
    const QPointer<QWidget> edit = FCustomEdit;
    if (!edit || !QoGenelVarsayilan)
        return;
    const int result = QoGenelVarsayilan->PanelFormGoster(PanelFontStyle, tr_(QStringLiteral("Görünüm Ayarı")), true,
                                                          true, false);
    if (result != mrOk || !edit || !StyleIni)
        return;
    const QPalette palette = edit->palette();
    const TColor color = ui::GetPropValue(edit, QStringLiteral("Color")).toInt();
    const TFontRecord font = TFontRecord::FromQFont(edit->font(), qo::editFontColor(edit));
    const bool changed = ColorToQColor(FColor, palette).rgb() != ColorToQColor(color, palette).rgb()
        || FFont.Color != font.Color || FFont.Size != font.Size || FFont.Name != font.Name || FFont.Style != font.Style;
    if (!changed)
        return;
    StyleIni->WriteInteger(SectionName, QStringLiteral("COLOR"), FColor);
    StyleIni->WriteInteger(SectionName, QStringLiteral("FONT_COLOR"), FFont.Color);
    StyleIni->WriteInteger(SectionName, QStringLiteral("FONT_SIZE"), FFont.Size);
    StyleIni->WriteString(SectionName, QStringLiteral("FONT_NAME"), FFont.Name);
    StyleIni->WriteInteger(SectionName, QStringLiteral("FONT_STYLE"), FFont.Style & 127);
    StyleIni->UpdateFile();
    TCustomContextMenu::LoadCompStyle(edit);
}

void TF_CCMenuF::ColorSelectArkaPlanClick()
{
    if (const std::optional<TColor> chosen = qo::pickColor(FColor)) {
        FColor = *chosen;
        showColor();
    }
}

void TF_CCMenuF::BtnFontClick()
{
    if (const std::optional<TFontRecord> chosen = qo::pickFont(FFont))
        FFont = *chosen;
}

void TF_CCMenuF::BtnVarsayilanClick()
{
    if (StyleIni) {
        StyleIni->EraseSection(SectionName);
        StyleIni->UpdateFile();
    }
    if (QoGenelVarsayilan)
        QoGenelVarsayilan->MesajBilgi(tr_(QStringLiteral("Ayarların aktif olabilmesi için formu yeniden açınız.")), 1);
    if (auto* dialog = qobject_cast<TForm*>(PanelFontStyle->window()); dialog && dialog != this)
        dialog->SetModalResult(mrCancel);
}
