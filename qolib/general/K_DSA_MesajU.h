#pragma once
// TK_DSA_MesajF: the message that offers not to show itself again. A stand-in of the form of the UI
// controls, built on QMessageBox: the message, a check box and OK; the answers live in "DSA.ini" of the
// settings folder (section DSA, one key per message). The form of the UI controls replaces it.
// User-interface thread.

#include <QMessageBox>

class QCheckBox;
class TQoGenelCmp;

class TK_DSA_MesajF : public QMessageBox {
    Q_OBJECT
public:
    explicit TK_DSA_MesajF(QWidget* AOwner = nullptr);

    // The general component whose settings folder and translation the form uses (set before MesajAyarla;
    // QoGenelVarsayilan when left empty).
    TQoGenelCmp* FQoGenel = nullptr;
    // "Do not show again".
    QCheckBox* CheckBox1;

    // Shows Mesaj modally unless "DSA.ini" holds false for DSAName; with OtoKapan the form closes itself after
    // KapanmaSuresi seconds, counting down. On closing writes the key as the negation of the check box.
    // Raises the file errors of the settings file when it cannot be written.
    void MesajAyarla(const QString& Mesaj, const QString& DSAName, bool OtoKapan, int KapanmaSuresi);
};
