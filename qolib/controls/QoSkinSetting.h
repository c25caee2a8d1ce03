#pragma once
// TQoSkinSettingF: the dialog "Tema Ayarları" of a skin manager. Its changes apply at once; "Tamam" (also
// the Esc button) stores them in the manager's settings file, "Kapat" loads the stored ones again.
// User-interface thread.

#include "Forms.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QSlider;
class TButton;
class TsComboBox;
class TsComboEdit;
class TsSkinManagerQO;

class TQoSkinSettingF : public TForm {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    Q_INVOKABLE explicit TQoSkinSettingF(QObject* AOwner = nullptr);

    QLabel* LabelBaslik;
    QCheckBox* CheckTema;
    QLabel* LabelTema;
    TsComboBox* ComboTEMA;
    QLabel* LabelRenkBaslik;
    QSlider* TrackRenk;
    QLabel* LabelRenk;
    QLabel* LabelDoygunlukBaslik;
    QSlider* TrackDoygunluk;
    QLabel* LabelDoygunluk;
    QLabel* LabelDizin;
    TsComboEdit* EditDizin;
    QCheckBox* CheckAnimasyon;
    QCheckBox* CheckGolge;
    TButton* BtnTamam;
    TButton* BtnKapat;
    // The manager the dialog shows and changes (set before showing).
    QPointer<TsSkinManagerQO> SkinManager;

    QString About() const { return QStringLiteral("s1.00"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    // The handlers: the controls take the manager's values; a track bar released; a folder chosen; the
    // two buttons.
    void FormShow();
    void TrackRenkMouseUp();
    void TrackDoygunlukMouseUp();
    void DizinSec();
    void BtnTamamClick();
    void BtnKapatClick();

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FillSkins();
};
