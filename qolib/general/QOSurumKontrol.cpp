#include "QOSurumKontrol.h"

#include "QoGenelU.h"
#include "SurumKontrolU7.h"

#include "Classes.h"
#include "Forms.h"
#include "Panel.h"
#include "SysUtils.h"

#include <QDate>
#include <QLabel>
#include <memory>

namespace surumkontrol {
namespace {

// The parts of a version text, each a digit string without leading zeros; false when a part is empty or
// holds anything but digits.
bool parts(const QString& text, QStringList& out)
{
    out = text.trimmed().split(u'.');
    for (QString& part : out) {
        if (part.isEmpty())
            return false;
        for (QChar c : part) {
            if (c < u'0' || c > u'9')
                return false;
        }
        qsizetype zeros = 0;
        while (zeros < part.size() - 1 && part[zeros] == u'0')
            ++zeros;
        part.remove(0, zeros);
    }
    return true;
}

// Compares two digit strings without leading zeros as numbers (any length).
int compareNumbers(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

QString Site(bool TurkceAraYuz)
{
    return QString::fromLatin1(TurkceAraYuz ? kTurkceSite : kUluslararasiSite);
}

QString SurumServisAdresi(bool TurkceAraYuz)
{
    return Site(TurkceAraYuz) + QString::fromLatin1(kSurumServisiYolu);
}

bool YeniSurumVar(const QString& Yeni, const QString& Kullanilan)
{
    QStringList newest, running;
    if (!parts(Yeni, newest))
        return false;
    if (!parts(Kullanilan, running))
        running = {QStringLiteral("0")};
    const qsizetype count = std::max(newest.size(), running.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString a = i < newest.size() ? newest[i] : QStringLiteral("0");
        const QString b = i < running.size() ? running[i] : QStringLiteral("0");
        if (const int order = compareNumbers(a, b))
            return order > 0;
    }
    return false;
}

} // namespace surumkontrol

namespace {

const QString kSurumKontrolOtoKontrol = QStringLiteral("OTOKONTROL");
const QString kSurumKontrolAralik = QStringLiteral("ARALIK");
const QString kGun = QStringLiteral("SONKONTROLGUN");
const QString kAy = QStringLiteral("SONKONTROLAY");
const QString kYil = QStringLiteral("SONKONTROLYIL");

int numberOr(const TStringList& lines, const QString& name, int fallback)
{
    bool ok = false;
    const int value = lines.Values(name).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

void writeToday(TStringList& lines)
{
    const QDate today = QDate::currentDate();
    lines.SetValue(kGun, QString::number(today.day()));
    lines.SetValue(kAy, QString::number(today.month()));
    lines.SetValue(kYil, QString::number(today.year()));
}

} // namespace

TQOSurumKontrol::TQOSurumKontrol(QObject* AOwner)
    : QObject(AOwner), FHost(QString::fromLatin1(surumkontrol::kFtpHost)),
      FUserName(QString::fromLatin1(surumkontrol::kFtpKullanici)),
      FPassword(QString::fromLatin1(surumkontrol::kFtpSifre))
{
}

TQOSurumKontrol::~TQOSurumKontrol() = default;

TQoGenelCmp* TQOSurumKontrol::Genel() const
{
    return QoGenel ? QoGenel : QoGenelVarsayilan;
}

QString TQOSurumKontrol::WebServicePage() const
{
    if (!FWebServicePage.isEmpty())
        return FWebServicePage;
    TQoGenelCmp* genel = Genel();
    return surumkontrol::SurumServisAdresi(genel ? genel->TurkceAraYuz() : true);
}

QString TQOSurumKontrol::AyarDosyasi() const
{
    TQoGenelCmp* genel = Genel();
    if (!genel)
        return {};
    return QStringLiteral("%1guncellemeayar_%2.ini").arg(genel->IniDizini(), genel->GetMachine());
}

bool TQOSurumKontrol::Execute(bool GizliKontrol)
{
    std::unique_ptr<TSurumKontrolF> form(ui::CreateForm<TSurumKontrolF>());
    SurumKontrolF = form.get();
    form->ASurumKontrol = this;
    form->PanelOtoKontrol->setVisible(FOtoKontrol);
    form->SetCaption(FCaption);
    form->ImageResim->setPixmap(FPicture);
    form->ImageResim->setVisible(!FPicture.isNull());
    form->AyarDosyasi = AyarDosyasi();
    if (GizliKontrol) {
        form->SurumFormHazirla();
        form->OnShow = nullptr;
        form->SurumIstekYap();
        if (form->YeniSurum)
            form->ShowModal();
    } else {
        form->ShowModal();
    }
    return form->YeniSurum;
}

void TQOSurumKontrol::OtoKontrolYap()
{
    const QString file = AyarDosyasi();
    if (file.isEmpty())
        return;
    TStringList ayar;
    if (!FileExists(file)) {
        ayar.Add(kSurumKontrolOtoKontrol + QStringLiteral("=True"));
        ayar.Add(kSurumKontrolAralik + QStringLiteral("=7"));
        writeToday(ayar);
        ayar.SaveToFile(file);
    } else {
        ayar.LoadFromFile(file);
    }
    if (ayar.Values(kSurumKontrolOtoKontrol) != QLatin1String("True"))
        return;
    QDate last(numberOr(ayar, kYil, 1980), numberOr(ayar, kAy, 1), numberOr(ayar, kGun, 1));
    if (!last.isValid())
        last = QDate(1980, 1, 1);
    if (last.daysTo(QDate::currentDate()) < numberOr(ayar, kSurumKontrolAralik, 7))
        return;
    Execute(true);
    // The dialog may have saved the user's choices meanwhile: the date goes into the file as it is now.
    TStringList now;
    if (FileExists(file))
        now.LoadFromFile(file);
    else
        now.Assign(ayar);
    writeToday(now);
    now.SaveToFile(file);
}

bool WebdeSurumKontrol(TQoGenelCmp& QoGenel, const QString& aProgKodu, const QString& aProgAdi,
                       const QString& aVersiyon, const QString& WebServicePage, const QString& TlsCaFile)
{
    QWidget* mainForm = ui::MainForm();
    auto kontrol = std::make_unique<TQOSurumKontrol>(mainForm);
    kontrol->QoGenel = &QoGenel;
    if (mainForm)
        kontrol->SetCaption(mainForm->windowTitle());
    kontrol->SetSaveFileName(QoGenel.IniDizini() + QStringLiteral("Vers.qok"));
    kontrol->SetProgName(aProgAdi);
    kontrol->SetProgKod(aProgKodu);
    kontrol->SetProgVers(aVersiyon);
    kontrol->SetWebServicePage(WebServicePage);
    kontrol->SetTlsCaFile(TlsCaFile);
    return kontrol->Execute(true);
}
