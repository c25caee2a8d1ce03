#include "K_DSA_MesajU.h"

#include "IniFiles.h"
#include "QoGenelU.h"
#include "QoMessageBox.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>

TK_DSA_MesajF::TK_DSA_MesajF(QWidget* AOwner) : QMessageBox(AOwner), CheckBox1(new QCheckBox)
{
    setObjectName(QStringLiteral("K_DSA_MesajF"));
    setIcon(QMessageBox::Information);
    setCheckBox(CheckBox1);
    QPushButton* ok = addButton(QMessageBox::Ok);
    ok->setText(qo::buttonText(qo::IDOK));
    ok->setAutoDefault(false);
}

void TK_DSA_MesajF::MesajAyarla(const QString& Mesaj, const QString& DSAName, bool OtoKapan, int KapanmaSuresi)
{
    TQoGenelCmp* genel = FQoGenel ? FQoGenel : QoGenelVarsayilan;
    auto translate = [genel](const QString& text) { return genel ? genel->_(text) : text; };
    std::unique_ptr<TMemIniFile> settings;
    if (genel) {
        settings = std::make_unique<TMemIniFile>(genel->IniDizini() + QStringLiteral("DSA.ini"));
        if (!settings->ReadBool(QStringLiteral("DSA"), DSAName, true))
            return;
    }
    setWindowTitle(QGuiApplication::applicationDisplayName() + QStringLiteral(" - ") + translate(QStringLiteral("Bilgi")));
    setText(Mesaj);
    CheckBox1->setText(translate(QStringLiteral("Bu mesajı bir daha gösterme")));

    QTimer countdown;
    int remaining = KapanmaSuresi;
    const QString secondsText = translate(QStringLiteral("saniye sonra pencere kapanacaktır."));
    auto showRemaining = [&] { setInformativeText(QString::number(remaining) + u' ' + secondsText); };
    if (OtoKapan) {
        showRemaining();
        connect(&countdown, &QTimer::timeout, this, [&] {
            if (--remaining <= 0)
                done(QMessageBox::Ok);
            else
                showRemaining();
        });
        countdown.start(1000);
    }

    qo::DialogRequest request;
    request.Kind = qo::DialogKind::DontShowAgain;
    request.Caption = windowTitle();
    request.Text = Mesaj;
    qo::execDialog(*this, request, nullptr);
    countdown.stop();
    if (settings) {
        settings->WriteBool(QStringLiteral("DSA"), DSAName, !CheckBox1->isChecked());
        settings->UpdateFile();
    }
}
