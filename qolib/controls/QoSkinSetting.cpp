#include "QoSkinSetting.h"

#include "Application.h"
#include "Buttons.h"
#include "ComboBox.h"
#include "ComboEdit.h"
#include "FileDialogs.h"
#include "IniFiles.h"
#include "sSkinManagerQO.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QSlider>

namespace {

QLabel* skinSettingLabel(QWidget* Parent, const char* Name, const QString& Caption, const QRect& Bounds)
{
    auto* label = new QLabel(Caption, Parent);
    label->setObjectName(QString::fromLatin1(Name));
    label->setGeometry(Bounds);
    return label;
}

QCheckBox* skinSettingCheck(QWidget* Parent, const char* Name, const QString& Caption, const QRect& Bounds)
{
    auto* check = new QCheckBox(Caption, Parent);
    check->setObjectName(QString::fromLatin1(Name));
    check->setGeometry(Bounds);
    return check;
}

QSlider* skinSettingTrack(QWidget* Parent, const char* Name, int Min, int Max, int Tick, const QRect& Bounds)
{
    auto* track = new QSlider(Qt::Horizontal, Parent);
    track->setObjectName(QString::fromLatin1(Name));
    track->setRange(Min, Max);
    track->setTickPosition(QSlider::TicksBelow);
    track->setTickInterval(Tick);
    track->setGeometry(Bounds);
    return track;
}

} // namespace

TQoSkinSettingF::TQoSkinSettingF(QObject* AOwner) : TForm(AOwner)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    LabelBaslik = skinSettingLabel(this, "LabelBaslik", QStringLiteral("Tema Ayarları"), QRect(12, 8, 374, 24));
    QFont bold = LabelBaslik->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    LabelBaslik->setFont(bold);
    CheckTema = skinSettingCheck(this, "CheckTema", QStringLiteral("Tema Kullan"), QRect(12, 38, 374, 22));
    LabelTema = skinSettingLabel(this, "LabelTema", QStringLiteral("Tema"), QRect(12, 68, 124, 24));
    ComboTEMA = new TsComboBox(this);
    ComboTEMA->setObjectName(QStringLiteral("ComboTEMA"));
    ComboTEMA->SetStyle(TCustomComboBox::csDropDownList);
    ComboTEMA->setGeometry(140, 68, 246, 24);
    LabelRenkBaslik = skinSettingLabel(this, "LabelRenkBaslik", QStringLiteral("Renk"), QRect(12, 102, 124, 24));
    TrackRenk = skinSettingTrack(this, "TrackRenk", 0, 360, 36, QRect(140, 98, 196, 32));
    LabelRenk = skinSettingLabel(this, "LabelRenk", QStringLiteral("0"), QRect(342, 102, 44, 24));
    LabelDoygunlukBaslik =
        skinSettingLabel(this, "LabelDoygunlukBaslik", QStringLiteral("Renk Doygunluğu"), QRect(12, 138, 124, 24));
    TrackDoygunluk = skinSettingTrack(this, "TrackDoygunluk", -100, 100, 20, QRect(140, 134, 196, 32));
    LabelDoygunluk = skinSettingLabel(this, "LabelDoygunluk", QStringLiteral("0"), QRect(342, 138, 44, 24));
    LabelDizin = skinSettingLabel(this, "LabelDizin", QStringLiteral("Tema Dizini"), QRect(12, 174, 124, 24));
    EditDizin = new TsComboEdit(this);
    EditDizin->setObjectName(QStringLiteral("EditDizin"));
    EditDizin->SetReadOnly(true);
    EditDizin->Button()->setText(QStringLiteral("..."));
    EditDizin->setGeometry(140, 174, 246, 24);
    CheckAnimasyon = skinSettingCheck(this, "CheckAnimasyon", QStringLiteral("Pencere Animasyonlarını Kullan"),
                                      QRect(12, 208, 374, 22));
    CheckGolge = skinSettingCheck(this, "CheckGolge", QStringLiteral("Pencere Kenarlıklarında Gölge Göster"),
                                  QRect(12, 232, 374, 22));
    BtnTamam = new TButton(this);
    BtnTamam->setObjectName(QStringLiteral("BtnTamam"));
    BtnTamam->setText(QStringLiteral("Tamam"));
    BtnTamam->SetDefault(true);
    BtnTamam->SetCancel(true);
    BtnTamam->setGeometry(218, 264, 82, 27);
    BtnKapat = new TButton(this);
    BtnKapat->setObjectName(QStringLiteral("BtnKapat"));
    BtnKapat->setText(QStringLiteral("Kapat"));
    BtnKapat->SetModalResult(mrOk);
    BtnKapat->setGeometry(304, 264, 82, 27);
    setFixedSize(398, 300);

    ui::Connect(CheckTema, &QCheckBox::clicked, this, [this](bool On) {
        if (SkinManager)
            SkinManager->SetActive(On);
    });
    ComboTEMA->OnChange = [this](QObject*) {
        ui::RunSlot([this] {
            if (!SkinManager)
                return;
            SkinManager->SetSkinName(ComboTEMA->Text());
            SkinManager->SetActive(CheckTema->isChecked());
        });
    };
    EditDizin->OnButtonClick = [this](QObject*) { ui::RunSlot([this] { DizinSec(); }); };
    ui::Connect(CheckAnimasyon, &QCheckBox::clicked, this, [this](bool On) {
        if (SkinManager)
            SkinManager->SetWindowAnimation(On);
    });
    ui::Connect(CheckGolge, &QCheckBox::clicked, this, [this](bool On) {
        if (SkinManager)
            SkinManager->SetExtendedBorders(On);
    });
    ui::Connect(BtnTamam, &QPushButton::clicked, this, [this] { BtnTamamClick(); });
    ui::Connect(BtnKapat, &QPushButton::clicked, this, [this] { BtnKapatClick(); });
    TrackRenk->installEventFilter(this);
    TrackDoygunluk->installEventFilter(this);
}

QString TQoSkinSettingF::GetTanim() const
{
    return QStringLiteral("Tema ayarları penceresi");
}

void TQoSkinSettingF::showEvent(QShowEvent* Event)
{
    TForm::showEvent(Event);
    if (!Event->spontaneous())
        FormShow();
}

bool TQoSkinSettingF::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonRelease) {
        // After the track bar has taken the release.
        if (Watched == TrackRenk)
            QMetaObject::invokeMethod(this, [this] { ui::RunSlot([this] { TrackRenkMouseUp(); }); }, Qt::QueuedConnection);
        else if (Watched == TrackDoygunluk)
            QMetaObject::invokeMethod(this, [this] { ui::RunSlot([this] { TrackDoygunlukMouseUp(); }); },
                                      Qt::QueuedConnection);
    }
    return TForm::eventFilter(Watched, Event);
}

void TQoSkinSettingF::FormShow()
{
    if (const TForm* main = ui::MainForm(); main && main != this)
        setWindowTitle(main->Caption());
    if (!SkinManager)
        return;
    EditDizin->setText(SkinManager->SkinDirectory());
    CheckTema->setChecked(SkinManager->Active());
    CheckAnimasyon->setChecked(SkinManager->AnimFormShow);
    CheckGolge->setChecked(SkinManager->ExtendedBorders());
    FillSkins();
    TrackRenk->setValue(SkinManager->HueOffset());
    LabelRenk->setText(QString::number(SkinManager->HueOffset()));
    TrackDoygunluk->setValue(SkinManager->Saturation());
    LabelDoygunluk->setText(QString::number(SkinManager->Saturation()));
}

void TQoSkinSettingF::FillSkins()
{
    ComboTEMA->Items().Assign(SkinManager ? SkinManager->SkinNames() : QStringList());
    ComboTEMA->SetItemIndex(SkinManager ? ComboTEMA->Items().IndexOf(SkinManager->SkinName()) : -1);
}

void TQoSkinSettingF::TrackRenkMouseUp()
{
    if (!SkinManager || TrackRenk->value() == SkinManager->HueOffset() || SkinManager->ChangingSkin())
        return;
    LabelRenk->setText(QString::number(TrackRenk->value()));
    SkinManager->SetHueOffset(TrackRenk->value());
}

void TQoSkinSettingF::TrackDoygunlukMouseUp()
{
    if (!SkinManager || TrackDoygunluk->value() == SkinManager->Saturation() || SkinManager->ChangingSkin())
        return;
    LabelDoygunluk->setText(QString::number(TrackDoygunluk->value()));
    SkinManager->SetSaturation(TrackDoygunluk->value());
}

void TQoSkinSettingF::DizinSec()
{
    TJvSelectDirectory picker;
    picker.SetDirectory(EditDizin->text());
    if (!picker.Execute())
        return;
    EditDizin->setText(picker.Directory());
    if (SkinManager)
        SkinManager->SetSkinDirectory(picker.Directory());
    FillSkins();
}

void TQoSkinSettingF::BtnTamamClick()
{
    if (SkinManager) {
        const QString section = QStringLiteral("SKIN");
        TMemIniFile ini(SkinManager->GetFileName());
        ini.WriteBool(section, QStringLiteral("ACTIVE"), SkinManager->Active());
        ini.WriteString(section, QStringLiteral("NAME"), ComboTEMA->Text());
        ini.WriteInteger(section, QStringLiteral("HUE"), SkinManager->HueOffset());
        ini.WriteInteger(section, QStringLiteral("SATURATION"), SkinManager->Saturation());
        ini.WriteString(section, QStringLiteral("SKINDIR"), EditDizin->text());
        ini.WriteBool(section, QStringLiteral("WINDOWANIMATION"), SkinManager->AnimFormShow);
        ini.WriteBool(section, QStringLiteral("EXTENDEDBORDERS"), SkinManager->ExtendedBorders());
        ini.UpdateFile();
    }
    SetModalResult(mrOk);
}

void TQoSkinSettingF::BtnKapatClick()
{
    if (SkinManager)
        SkinManager->AyarYukle();
}
