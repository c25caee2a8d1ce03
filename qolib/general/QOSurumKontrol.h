#pragma once
// TQOSurumKontrol: asks the maker's version service which version of a program is the newest, compares it
// with the running version and, when a newer one exists, offers its download link (dialog TSurumKontrolF,
// SurumKontrolU7.h). Beside it: WebdeSurumKontrol (one silent check) and the version comparison.
// User-interface thread.

#include <QObject>
#include <QPixmap>
#include <QString>
#include <atomic>

class TQoGenelCmp;

// The addresses of the maker's services. They lie on the reserved domain example.com until the product's
// real addresses are given; the Turkish site serves a Turkish user interface, the international one every
// other language (TQoGenelCmp::TurkceAraYuz).
namespace surumkontrol {
inline constexpr char kTurkceSite[] = "https://tr.example.com";
inline constexpr char kUluslararasiSite[] = "https://www.example.com";
// The version service's path below the site: answers "?prg=" + a program code with "SURUM=..." and
// "DOWNLOADLINK=..." lines.
inline constexpr char kSurumServisiYolu[] = "/musteri/sorvantainterface/versiyonkontrol.php";
// The news page's path below the site, filled with the page's id and a version text.
inline constexpr char kGuncelHaberYolu[] = "/programlar/guncelhaber.php?id=%1&surum=%2";
// The FTP download settings the component carries for its users (nothing in this library uses them): the
// maker's update server and its default login. The login is a setting of the component (Host, UserName,
// Password) whose default is this value; it is never logged or shown.
inline constexpr char kFtpHost[] = "ftp.example.com";
inline constexpr char kFtpKullanici[] = "surum";
inline constexpr char kFtpSifre[] = "surum";

// How long one request to the version service may take, in milliseconds (tests shorten it).
inline std::atomic<int> IstekZamanAsimiMs{30000};

// The site for the interface language.
QString Site(bool TurkceAraYuz);
// Site + kSurumServisiYolu.
QString SurumServisAdresi(bool TurkceAraYuz);

// True when Yeni (the service's newest version) is newer than Kullanilan (the running one). Both are
// numbers separated by "."; they are compared part by part as numbers, a missing part counting as 0, so
// 5.10.0 is newer than 5.9.10 and 5.2 equals 5.2.0. A newest version that is empty or not such a text is
// never newer; a running version that is not such a text counts as 0.
bool YeniSurumVar(const QString& Yeni, const QString& Kullanilan);
} // namespace surumkontrol

class TQOSurumKontrol : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QPixmap Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(QString Host READ Host WRITE SetHost)
    Q_PROPERTY(QString UserName READ UserName WRITE SetUserName)
    Q_PROPERTY(QString Password READ Password WRITE SetPassword)
    Q_PROPERTY(int Port READ Port WRITE SetPort)
    Q_PROPERTY(QString GetFileName READ GetFileName WRITE SetGetFileName)
    Q_PROPERTY(QString SaveFileName READ SaveFileName WRITE SetSaveFileName)
    Q_PROPERTY(QString ProgName READ ProgName WRITE SetProgName)
    Q_PROPERTY(QString ProgKod READ ProgKod WRITE SetProgKod)
    Q_PROPERTY(QString ProgVers READ ProgVers WRITE SetProgVers)
    Q_PROPERTY(QString LCompany READ LCompany WRITE SetLCompany)
    Q_PROPERTY(QString Abuout READ Abuout)
    Q_PROPERTY(QString DwnlAdres READ DwnlAdres WRITE SetDwnlAdres)
    Q_PROPERTY(QString WebServicePage READ WebServicePage WRITE SetWebServicePage)
    Q_PROPERTY(QString TlsCaFile READ TlsCaFile WRITE SetTlsCaFile)
    Q_PROPERTY(bool OtoKontrol READ OtoKontrol WRITE SetOtoKontrol)
    Q_PROPERTY(bool UpdateButtonVisible READ UpdateButtonVisible WRITE SetUpdateButtonVisible)
    Q_PROPERTY(QString UpdateMessageText READ UpdateMessageText WRITE SetUpdateMessageText)
public:
    Q_INVOKABLE explicit TQOSurumKontrol(QObject* AOwner = nullptr);
    ~TQOSurumKontrol() override;

    // The general component for folders, translation and messages; QoGenelVarsayilan when left empty.
    TQoGenelCmp* QoGenel = nullptr;

    // Runs the check and returns true when a newer version exists. Visible: shows the dialog, which asks the
    // service once it is shown and stays until the user closes it. GizliKontrol (silent): asks the service at
    // once and shows the dialog only when a newer version exists; an unreachable service shows nothing.
    // A failed request returns false (the visible dialog says why). Blocks while the request runs.
    Q_INVOKABLE bool Execute(bool GizliKontrol);
    // A silent check when the automatic check is on and ARALIK days have passed since the last one (the
    // settings file AyarDosyasi, created on the first call with the check on, ARALIK 7 and today as the last
    // check). Raises the file errors of the settings file when it cannot be written.
    Q_INVOKABLE void OtoKontrolYap();
    // The settings file: IniDizini + "guncellemeayar_" + GetMachine + ".ini".
    Q_INVOKABLE QString AyarDosyasi() const;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    // Shown at the top of the dialog; writing copies the picture.
    QPixmap Picture() const { return FPicture; }
    void SetPicture(const QPixmap& Value) { FPicture = Value; }
    // FTP download settings, kept and handed on, used by nothing here (surumkontrol::kFtp* at first; port 21,
    // "version.dll", no save file).
    QString Host() const { return FHost; }
    void SetHost(const QString& Value) { FHost = Value; }
    QString UserName() const { return FUserName; }
    void SetUserName(const QString& Value) { FUserName = Value; }
    QString Password() const { return FPassword; }
    void SetPassword(const QString& Value) { FPassword = Value; }
    int Port() const { return FPort; }
    void SetPort(int Value) { FPort = Value; }
    QString GetFileName() const { return FGetFileName; }
    void SetGetFileName(const QString& Value) { FGetFileName = Value; }
    QString SaveFileName() const { return FSaveFileName; }
    void SetSaveFileName(const QString& Value) { FSaveFileName = Value; }
    // The program's name (shown), code (sent to the service and shown) and running version text, whose first
    // character is a letter that is dropped ("v5.6.4").
    QString ProgName() const { return FProgName; }
    void SetProgName(const QString& Value) { FProgName = Value; }
    QString ProgKod() const { return FProgKod; }
    void SetProgKod(const QString& Value) { FProgKod = Value; }
    QString ProgVers() const { return FProgVers; }
    void SetProgVers(const QString& Value) { FProgVers = Value; }
    // "ZEPRALON Yazılım" at first; kept, not shown.
    QString LCompany() const { return FLCompany; }
    void SetLCompany(const QString& Value) { FLCompany = Value; }
    // The component's own version, "s1.05".
    QString Abuout() const { return QStringLiteral("s1.05"); }
    // The download address; a check replaces it by the one the service returns.
    QString DwnlAdres() const { return FDwnlAdres; }
    void SetDwnlAdres(const QString& Value) { FDwnlAdres = Value; }
    // The version service's address: the one written (the program sets its settings' override here), else
    // surumkontrol::SurumServisAdresi for QoGenel's interface language. Writing an empty text restores that.
    QString WebServicePage() const;
    void SetWebServicePage(const QString& Value) { FWebServicePage = Value; }
    // A PEM file of further certificate authorities the service's certificate may be signed by, besides the
    // system's store (the program's CA bundle setting); empty: the system's store alone.
    QString TlsCaFile() const { return FTlsCaFile; }
    void SetTlsCaFile(const QString& Value) { FTlsCaFile = Value; }
    // Show the automatic-check settings in the dialog (false at first).
    bool OtoKontrol() const { return FOtoKontrol; }
    void SetOtoKontrol(bool Value) { FOtoKontrol = Value; }
    // Offer the update button (true at first); without it a newer version shows "Tamam" and the status
    // followed by a blank and UpdateMessageText (when not empty).
    bool UpdateButtonVisible() const { return FUpdateButtonVisible; }
    void SetUpdateButtonVisible(bool Value) { FUpdateButtonVisible = Value; }
    QString UpdateMessageText() const { return FUpdateMessageText; }
    void SetUpdateMessageText(const QString& Value) { FUpdateMessageText = Value; }

    // The general component in use (QoGenel, else QoGenelVarsayilan; may be null).
    TQoGenelCmp* Genel() const;

private:
    QString FCaption;
    QPixmap FPicture;
    QString FHost;
    QString FUserName;
    QString FPassword;
    int FPort = 21;
    QString FGetFileName = QStringLiteral("version.dll");
    QString FSaveFileName;
    QString FProgName;
    QString FProgKod;
    QString FProgVers;
    QString FLCompany = QStringLiteral("ZEPRALON Yazılım");
    QString FDwnlAdres;
    QString FWebServicePage;
    QString FTlsCaFile;
    bool FOtoKontrol = false;
    bool FUpdateButtonVisible = true;
    QString FUpdateMessageText;
};

// A silent check of the given program with QoGenel (the general component's WebdeSurumKontrol): a component
// owned by the application's main form, captioned with the main form's caption, SaveFileName IniDizini +
// "Vers.qok"; returns Execute(true). WebServicePage and TlsCaFile, when not empty, go to the component.
bool WebdeSurumKontrol(TQoGenelCmp& QoGenel, const QString& aProgKodu, const QString& aProgAdi,
                       const QString& aVersiyon, const QString& WebServicePage = QString(),
                       const QString& TlsCaFile = QString());
