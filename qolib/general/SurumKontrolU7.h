#pragma once
// TSurumKontrolF: the version check's dialog. It asks the version service (TQOSurumKontrol::WebServicePage +
// "?prg=" + the program's code) for the newest version, shows it beside the running one with the verdict,
// and offers "Güncelle" (open the download link) when a newer version exists. It also keeps the automatic
// check's settings of this computer (TQOSurumKontrol::AyarDosyasi). TQOSurumKontrol::Execute makes and
// frees it. User-interface thread.

#include "Forms.h"

#include <QPointer>
#include <QString>

class QGroupBox;
class QLabel;
class QSlider;
class QTimer;
class TButton;
class TQOSurumKontrol;
class TQoGenelCmp;
class TsCheckBox;
class TsPanel;

class TSurumKontrolF : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TSurumKontrolF(QObject* AOwner = nullptr);
    ~TSurumKontrolF() override;

    // The component that runs the check; its settings are read when the request runs and the download
    // address it returns is written back.
    TQOSurumKontrol* ASurumKontrol = nullptr;
    // The settings file (TQOSurumKontrol::AyarDosyasi).
    QString AyarDosyasi;
    // The id of the news page "Güncelle" opens when the service returned no usable download link (empty
    // unless a caller fills it).
    QString GuncelProgKodu;
    // Set by the request when the service offers a newer version.
    bool YeniSurum = false;

    // The show preparation: reads the settings file into the automatic-check controls, sizes and centres the
    // dialog, translates it and puts up the wait panel.
    void SurumFormHazirla();
    // Asks the service and shows the outcome (see the class comment). A failure shows "İstek zaman aşımına
    // uğradı." (only while the dialog is visible) and closes the dialog.
    void SurumIstekYap();
    // "Güncelle": hands the download address to the desktop when it is an http or https address, else the
    // news page; then closes the dialog.
    void GuncelleClick();

    TsPanel* PanelBaslik;
    QLabel* ImageResim;
    QLabel* LabelBaslik;
    TsPanel* PanelOtoKontrol;
    TsCheckBox* CheckBoxOtoKontrol;
    QGroupBox* GroupBoxAralik;
    QSlider* TrackBarAralik;
    QLabel* LabelAralik;
    TsPanel* PanelBilgi;
    QLabel* LabelProgAdi;
    QLabel* LabelProgKodu;
    QLabel* LabelSonSurum;
    QLabel* LabelKullanilanSurum;
    QLabel* LabelDurum;
    TsPanel* PanelGuncelle;
    TButton* ButtonGuncelle;
    TButton* ButtonKapat;
    TsPanel* PanelTamam;
    TButton* ButtonTamam;
    QLabel* PanelBekle;
    QTimer* Timer1;

protected:
    // Saves the automatic-check settings when a visible dialog closes.
    void DoClose(TCloseAction& Action) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    TQoGenelCmp* Genel() const;
    QString Ceviri(const QString& Text) const;
    void AyarlariKaydet();

    QString FKullanilanSurum; // the running version as the request left it (without its first character)
};

// The dialog while TQOSurumKontrol::Execute runs; null otherwise.
extern QPointer<TSurumKontrolF> SurumKontrolF;
