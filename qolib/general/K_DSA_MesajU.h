#pragma once
// TK_DSA_MesajF: the information message that offers not to show itself again, optionally closing itself
// after a countdown. The answers live in "DSA.ini" of the settings folder (section "DSA", one Boolean key
// per message name: true or missing shows, false does not). User-interface thread.

#include "Forms.h"

#include <QString>
#include <memory>

class QCheckBox;
class QLabel;
class QTimer;
class TMemIniFile;
class TQoGenelCmp;
class TsBitBtn;

class TK_DSA_MesajF : public TForm {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    Q_INVOKABLE explicit TK_DSA_MesajF(QObject* AOwner = nullptr);
    ~TK_DSA_MesajF() override;

    QLabel* Image1;
    QLabel* LabelMesaj;
    TsBitBtn* QoWinButton1;
    QCheckBox* CheckDSA;
    QLabel* LabelOTOKAPAT;
    QTimer* JvTimer1;

    // Seconds left of the countdown, its text and the message's name.
    int OtoKapanSure = 0;
    QString OtoKapanMesaj;
    QString DSA_NAME;
    // The open "DSA.ini" (from MesajAyarla until the form goes).
    std::unique_ptr<TMemIniFile> IniFile;
    // The general component whose settings folder and translation the form uses (set before MesajAyarla;
    // QoGenelVarsayilan when left empty).
    TQoGenelCmp* FQoGenel = nullptr;

    QString About() const;
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    // Shows Mesaj modally unless "DSA.ini" holds false for DSAName; with OtoKapan the form counts
    // KapanmaSuresi seconds down and closes itself; without it the form is 180 pixels high (frame included)
    // and shows no countdown line. Every close writes the key as the negation of the check box. Raises the
    // file errors of the settings file when it cannot be written.
    void MesajAyarla(const QString& Mesaj, const QString& DSAName, bool OtoKapan, int KapanmaSuresi);
    // One tick of the countdown: one second less, shown as "%d " + OtoKapanMesaj; below 1 the timer stops
    // and the form closes.
    void JvTimer1Timer();

protected:
    void DoClose(TCloseAction& Action) override;
    void showEvent(QShowEvent* Event) override;

private:
    void WriteAnswer();
    void FitOuterHeight();

    bool FShortForm = false;
    int FCloses = 0;
};
