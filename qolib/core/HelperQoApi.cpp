// The maker's web API: enciphered JSON commands over HTTPS POST, and the account service's user query.

#include "HelperQo.h"

#include "HttpClient.h"
#include "MessageBox.h"
#include "QoAppInfo.h"
#include "SysUtils.h"
#include "ServiceAddresses.h"
#include "uLogThread.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

using ApiJson = nlohmann::ordered_json;

// Members whose names hold one of these (case-blind) are written as "***" in the log.
bool apiSecretMember(const std::string& name)
{
    const QString upper = QString::fromStdString(name).toUpper();
    for (const char* word : {"PASS", "SIFRE", "PWD", "TOKEN"}) {
        if (upper.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

ApiJson apiMasked(const ApiJson& value)
{
    if (value.is_object()) {
        ApiJson out = ApiJson::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[it.key()] = apiSecretMember(it.key()) ? ApiJson("***") : apiMasked(it.value());
        return out;
    }
    if (value.is_array()) {
        ApiJson out = ApiJson::array();
        for (const ApiJson& item : value)
            out.push_back(apiMasked(item));
        return out;
    }
    return value;
}

QString apiCompact(const ApiJson& value)
{
    return QString::fromStdString(value.dump(-1, ' ', true));
}

ApiJson apiValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    default:
        if (!v.isValid() || v.isNull())
            return nullptr;
        return v.toString().toStdString();
    }
}

// The box for a request without a command, on the user-interface thread (waited for from another thread).
void apiShowNoCommand()
{
    const auto show = [] { qo::messageBox(QStringLiteral("Komut Bulunamadı."), QString(), qo::MB_OK); };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        show();
    else
        QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection);
}

// The error number of a failed transfer (no HTTP reply to judge).
int apiTransferErrorNo(const net::TransferResult& transfer)
{
    if (transfer.tlsFailure)
        return -203;
    switch (transfer.curlCode) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return -202;
    default:
        return -999;
    }
}

struct ApiCall {
    QString url;
    QString password;
    bool v1 = false;
};

void apiExchange(const ApiCall& call, ApiJson& AJson, ApiJson& AResult, const QVariantList& AParams)
{
    LastErrorMessage.clear();
    LastErrorNo = 0;
    AResult = nullptr;
    const auto command = AJson.is_object() ? AJson.find("KOMUT") : AJson.end();
    if (command == AJson.end() || !command->is_string() || command->get<std::string>().empty()) {
        apiShowNoCommand();
        return;
    }
    const QString requestId = GUIDText(NewGUID());
    AJson["REQUEST_ID"] = requestId.toStdString();
    if (!AParams.isEmpty()) {
        ApiJson params = ApiJson::object();
        for (qsizetype i = 0; i + 1 < AParams.size(); i += 2)
            params[AParams[i].toString().toStdString()] = apiValue(AParams[i + 1]);
        AJson["PARAMS"] = params;
    }
    if (call.v1) {
        TAppInfo* current = CurrentApp();
        if (current && !AJson.contains("PROGRAM_KODU")) {
            AJson["PROGRAM_KODU"] = current->_Code().toStdString();
            AJson["SURUM_NO"] = current->vRelease().ToText().toStdString();
        }
        TAppInfo* panel = AppInfoList()->_KP();
        if (panel && panel->IsInstall()) {
            if (!AJson.contains("PARAMS") || !AJson["PARAMS"].is_object())
                AJson["PARAMS"] = ApiJson::object();
            AJson["PARAMS"]["JQT"] = panel->vInstalled().ToText().toStdString();
        }
    }

    int failureNo = 0;
    QString failure;
    try {
        const QString plain = apiCompact(AJson);
        QByteArray body;
        if (call.password.isEmpty())
            body = plain.toUtf8();
        else
            body = "{\"reqdata\":\"" + TUtils::AES128_Encrypt(plain, call.password).toUtf8() + "\"}";

        net::HttpRequest request;
        request.method = "POST";
        request.url = QUrl(call.url).toEncoded();
        request.body = body;
        request.contentType = "application/json";
        request.headers = {"Content-Encoding: UTF-8"};
        request.timeout = std::chrono::seconds(60);
        request.bodyLimit = 16 << 20;
        net::HttpClient client;
        const net::HttpReply reply = client.send(request);
        if (!reply.transfer.ok)
            TUtils::MakeError(reply.errorText(), apiTransferErrorNo(reply.transfer), true);
        if (reply.status >= 400)
            TUtils::MakeError(reply.errorText(), -201, true);

        const QString text = QString::fromUtf8(reply.body).trimmed();
        if (reply.status == 200 && !text.startsWith(QStringLiteral("<!DOCTYPE"))) {
            const QString answer = call.password.isEmpty() ? text : TUtils::AES128_Decrypt(text, call.password);
            QString message;
            const int errorNo = qo::JudgeApiAnswer(answer, requestId, call.v1, AResult, message);
            if (errorNo != 0)
                TUtils::MakeError(message, errorNo, true);
            if (call.v1) {
                TQoLogger& log = TUtils::xLog();
                log.Debug(QStringLiteral("Request: reqdata (%1 characters)").arg(body.size()));
                log.Debug(QStringLiteral("Request:  ") + apiCompact(apiMasked(AJson)));
                log.Debug(QStringLiteral("Response: (%1 characters)").arg(text.size()));
                log.Debug(QStringLiteral("Response: ") + apiCompact(apiMasked(AResult)));
            }
        } else {
            const QString start = TrimLeft(QString::fromUtf8(reply.body)).left(100);
            AResult = ApiJson::object();
            AResult["success"] = false;
            AResult["error_message"] =
                (QStringLiteral("Başarısız istek ! (") + QString::number(reply.status) + QStringLiteral("\r\n") + start)
                    .toStdString();
            TUtils::MakeError(QStringLiteral("Başarısız istek ! - ") + start, reply.status, true);
        }
        return;
    } catch (const EQoException& e) {
        failureNo = qint32(e.ErrorCode());
        failure = e.Message();
    } catch (const Exception& e) {
        failureNo = -999;
        failure = e.Message();
    } catch (const std::exception& e) {
        failureNo = -999;
        failure = QString::fromLocal8Bit(e.what());
    }
    LastErrorNo = failureNo;
    LastErrorMessage = failure;
    TUtils::xLog().Exception(failure + QStringLiteral(" (") + QString::number(failureNo) + QLatin1Char(')'));
}

} // namespace

int qo::JudgeApiAnswer(const QString& Text, const QString& RequestId, bool KeepRequestId, ApiJson& AResult,
                       QString& Message)
{
    Message.clear();
    ApiJson parsed = ApiJson::parse(Text.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Message = QStringLiteral("Çözümleme Hatası");
        return -100;
    }
    AResult = std::move(parsed);
    const auto success = AResult.find("success");
    if (success != AResult.end() && success->is_boolean() && success->get<bool>()) {
        const auto id = AResult.find("request_id");
        if (id == AResult.end() || !id->is_string() || QString::fromStdString(id->get<std::string>()) != RequestId) {
            AResult["success"] = false;
            AResult["error_message"] = "Yetkisiz istek !";
            AResult.erase("request_id");
            AResult.erase("timestamp");
            Message = QStringLiteral("Yetkisiz istek !");
            return -101;
        }
        if (!KeepRequestId)
            AResult.erase("request_id");
        return 0;
    }
    if (const auto m = AResult.find("error_message"); m != AResult.end() && m->is_string())
        Message = QString::fromStdString(m->get<std::string>());
    if (Message.isEmpty()) {
        const auto data = AResult.find("data");
        if (data != AResult.end() && data->is_object()) {
            if (const auto tr = data->find("MESAJ_TR"); tr != data->end() && tr->is_string())
                Message = QString::fromStdString(tr->get<std::string>());
        }
    }
    return -102;
}

void TUtils::TarvexApiBase(const QString& AURL, ApiJson& AJson, ApiJson& AResult, const QString& Password,
                           const QVariantList& AParams)
{
    apiExchange({AURL, Password, false}, AJson, AResult, AParams);
}

void TUtils::TarvexApiV1(ApiJson& Json, ApiJson& AResult, const QVariantList& AParams)
{
    apiExchange({qo::services::CustomerServiceBaseUrl() + QStringLiteral("/api/TarvexApi/v1"), GetKey(1), true}, Json, AResult,
                AParams);
}

void TUtils::TarvexApiAppVersiyonlar(ApiJson& AResult)
{
    ApiJson request = ApiJson::object();
    request["KOMUT"] = "VERSIYON_LISTESI";
    TarvexApiV1(request, AResult);
}

void TUtils::TarvexApiUserInfo(const QString& AUserName, const QString& APasss, ApiJson& AResult)
{
    const QByteArray url = (qo::services::AccountServiceBaseUrl() + QStringLiteral("/module/api/authapi/userinfo?username="))
                               .toUtf8() +
                           QUrl::toPercentEncoding(AUserName.trimmed()) + "&md5password=" +
                           MD5(APasss.trimmed()).toLatin1();
    auto body = std::make_shared<QByteArray>();
    TQoTask* task = Run([url, body](TQoTask*) {
        net::HttpRequest request;
        request.url = url;
        request.headers = {"Content-Type: application/json", "Content-Encoding: UTF-8"};
        request.bodyLimit = 16 << 20;
        net::HttpClient client;
        const net::HttpReply reply = client.send(request);
        if (reply.ok())
            *body = reply.body;
    });
    task->StartWait(true);
    AResult = nullptr;
    if (!body->isEmpty()) {
        ApiJson parsed = ApiJson::parse(body->toStdString(), nullptr, false);
        if (!parsed.is_discarded())
            AResult = std::move(parsed);
    }
}
