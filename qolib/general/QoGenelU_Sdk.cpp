// The client of the ERP program's SDK web service: command texts, one request and the commands.

#include "QoGenelU.h"

#include "HelperQo.h"
#include "HttpClient.h"

namespace {

QString oneLineXml(const QString& AXML)
{
    return QString(AXML).replace(QLatin1String("\r\n"), QLatin1String(" "));
}

// "&tpwd=...&command=<command>&sirketKodu=...&calismaYili=...&xmlValue=...&" (values as they are).
QString postXmlCommand(const QString& Command, const QString& ATrsfPass, const QString& AXML,
                       const QString& AAktifSirketKodu, const QString& AAktifCalismaYili)
{
    return QStringLiteral("&tpwd=") + ATrsfPass + QStringLiteral("&command=") + Command +
           QStringLiteral("&sirketKodu=") + AAktifSirketKodu + QStringLiteral("&calismaYili=") + AAktifCalismaYili +
           QStringLiteral("&xmlValue=") + oneLineXml(AXML) + u'&';
}

constexpr int kSdkShortTimeOut = 10; // seconds: login and logout
constexpr int kSdkLongTimeOut = 20;  // seconds: the data commands

} // namespace

QString TQoGenelCmp::_SDK_GetLinkOrj(TMessageType AMessageType) const
{
    const QString base = QStringLiteral("http://") + KPServer() + u':' + Server_UpdatePort + u'/';
    return AMessageType == HTTP_GET ? base + QStringLiteral("getdata.html?") : base;
}

QString TQoGenelCmp::_SDK_HttpMessage(net::HttpClient& IdHttp, const QString& AData, TMessageType AMessageType,
                                      int ATimeOut) const
{
    const QByteArray data = AData.toUtf8().toBase64();
    net::HttpRequest request;
    request.readTimeout = std::chrono::milliseconds(qint64(ATimeOut) * 1000);
    request.timeout = std::chrono::milliseconds(0);
    if (AMessageType == HTTP_POST) {
        request.method = "POST";
        request.url = _SDK_GetLinkOrj(HTTP_POST).toUtf8();
        request.form << qMakePair(QByteArray("DATA"), data);
    } else {
        request.url = _SDK_GetLinkOrj(HTTP_GET).toUtf8() + data;
    }
    const net::HttpReply reply = IdHttp.send(request);
    if (!reply.ok()) {
        // The request's own text is never handed back: it carries the password digest and the developer password.
        LastErrorMessage = reply.errorText();
        LastErrorNo = reply.transfer.ok ? reply.status : reply.transfer.curlCode;
        return {};
    }
    QByteArray body = reply.body;
    body.replace('\r', QByteArray()).replace('\n', QByteArray());
    return QString::fromUtf8(QByteArray::fromBase64(body));
}

QString TQoGenelCmp::_SDK_GetLoginUrl() const
{
    const QString password = LoginUserPass.length() == 32 ? LoginUserPass : TUtils::MD5(LoginUserPass);
    const QString devPass = FSDKDevPasswords.value(FSDKEdition == 0 ? 0 : FSDKEdition == 1 ? 1 : 2);
    return QStringLiteral("command=wlogin&username=") + LoginUserName() + QStringLiteral("&password=") + password +
           QStringLiteral("&devCode=") + FSDKDevCode + QStringLiteral("&devPass=") + devPass;
}

QString TQoGenelCmp::_SDK_GetLogoutUrl(const QString& ATrsfPass) const
{
    return QStringLiteral("command=wlogout&tPwd=") + ATrsfPass;
}

#define QO_SDK_POSTXML_URL(Method, Command)                                                                   \
    QString TQoGenelCmp::Method(const QString& ATrsfPass, const QString& AXML, const QString& AAktifSirketKodu, \
                                const QString& AAktifCalismaYili) const                                       \
    {                                                                                                         \
        return postXmlCommand(QStringLiteral(Command), ATrsfPass, AXML, AAktifSirketKodu, AAktifCalismaYili);  \
    }

QO_SDK_POSTXML_URL(_SDK_GetFaturaUrl, "postxml_fatura")
QO_SDK_POSTXML_URL(_SDK_GetFaturaIptalUrl, "postxml_faturaiptal")
QO_SDK_POSTXML_URL(_SDK_GetSiparisUrl, "postxml_siparis")
QO_SDK_POSTXML_URL(_SDK_StokUrl, "postxml_stok")
QO_SDK_POSTXML_URL(_SDK_GetIrsaliyeUrl, "postxml_irsaliye")
QO_SDK_POSTXML_URL(_SDK_GetIrsaliyeIptalUrl, "postxml_irsaliyeiptal")
QO_SDK_POSTXML_URL(_SDK_CariUrl, "postxml_cari")
QO_SDK_POSTXML_URL(_SDK_CariHrUrl, "postxml_carihrk")
QO_SDK_POSTXML_URL(_SDK_CariHrIptalUrl, "postxml_carihrkiptal")
QO_SDK_POSTXML_URL(_SDK_TeklifUrl, "postxml_teklif")
#undef QO_SDK_POSTXML_URL

QString TQoGenelCmp::_SDK_CariBakiyeUrl(const QString& ATrsfPass, const QString& AAktifSirketKodu,
                                        const QString& AAktifCalismaYili, const QString& AEkSart,
                                        const QString& AField) const
{
    return QStringLiteral("&tpwd=") + ATrsfPass + QStringLiteral("&command=get_caribakiyeler&sirketKodu=") +
           AAktifSirketKodu + QStringLiteral("&calismaYili=") + AAktifCalismaYili + QStringLiteral("&ekSart=") +
           AEkSart + QStringLiteral("&fieldList=") + AField + QStringLiteral("&XMLCData=1&");
}

QString TQoGenelCmp::SDK_Login(net::HttpClient& IdHttp) const
{
    const QString reply = _SDK_HttpMessage(IdHttp, _SDK_GetLoginUrl(), HTTP_POST, kSdkShortTimeOut);
    return reply.startsWith(u'1') ? reply.mid(2) : QString();
}

QString TQoGenelCmp::SDK_Logout(net::HttpClient& IdHttp, const QString& ATrsfPass) const
{
    return _SDK_HttpMessage(IdHttp, _SDK_GetLogoutUrl(ATrsfPass), HTTP_POST, kSdkShortTimeOut);
}

#define QO_SDK_POSTXML_COMMAND(Method, UrlMethod)                                                              \
    QString TQoGenelCmp::Method(net::HttpClient& IdHttp, const QString& ATrsfPass, const QString& AXML,         \
                                const QString& AAktifSirketKodu, const QString& AAktifCalismaYili) const        \
    {                                                                                                          \
        return _SDK_HttpMessage(IdHttp, UrlMethod(ATrsfPass, AXML, AAktifSirketKodu, AAktifCalismaYili),        \
                                HTTP_POST, kSdkLongTimeOut);                                                   \
    }

QO_SDK_POSTXML_COMMAND(SDK_FaturaKaydet, _SDK_GetFaturaUrl)
QO_SDK_POSTXML_COMMAND(SDK_FaturaIptal, _SDK_GetFaturaIptalUrl)
QO_SDK_POSTXML_COMMAND(SDK_SiparisKaydet, _SDK_GetSiparisUrl)
QO_SDK_POSTXML_COMMAND(SDK_StokKaydet, _SDK_StokUrl)
QO_SDK_POSTXML_COMMAND(SDK_IrsaliyeKaydet, _SDK_GetIrsaliyeUrl)
QO_SDK_POSTXML_COMMAND(SDK_IrsaliyeIptal, _SDK_GetIrsaliyeIptalUrl)
QO_SDK_POSTXML_COMMAND(SDK_CariKaydet, _SDK_CariUrl)
QO_SDK_POSTXML_COMMAND(SDK_CariHrKaydet, _SDK_CariHrUrl)
QO_SDK_POSTXML_COMMAND(SDK_CariHrkIptal, _SDK_CariHrIptalUrl)
QO_SDK_POSTXML_COMMAND(SDK_TeklifKaydet, _SDK_TeklifUrl)
#undef QO_SDK_POSTXML_COMMAND

QString TQoGenelCmp::SDK_CariBakiyeleri(net::HttpClient& IdHttp, const QString& ATrsfPass,
                                        const QString& AAktifSirketKodu, const QString& AAktifCalismaYili,
                                        const QString& AEkSart, const QString& AField) const
{
    return _SDK_HttpMessage(IdHttp, _SDK_CariBakiyeUrl(ATrsfPass, AAktifSirketKodu, AAktifCalismaYili, AEkSart, AField),
                            HTTP_POST, kSdkLongTimeOut);
}
