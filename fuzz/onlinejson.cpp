// The JSON that the online helpers read from outside. Input: "API:" and a web-API answer's deciphered text,
// "KP:" and a setup store's setupfiles.json, or else the download thread's resume file (".downinfo").

#include "FuzzSupport.h"

#include "HelperQo.h"
#include "QoAppInfo.h"
#include "UDownThread.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

const QString kFuzzRequestId = QStringLiteral("{6F1C2B7A-0000-4000-8000-000000000001}");
const QString kFuzzStore = QStringLiteral("https://kp.example.com");

void fuzzApiAnswer(const QByteArray& text)
{
    for (bool keep : {false, true}) {
        nlohmann::ordered_json result;
        QString message;
        const int no = qo::JudgeApiAnswer(QString::fromUtf8(text), kFuzzRequestId, keep, result, message);
        if (no == 0 && (!result.is_object() || result.value("success", false) != true ||
                        result.contains("request_id") != keep))
            std::abort();
        if (no == -101 && (result.value("success", true) || result.contains("request_id")))
            std::abort();
        if (no != 0 && no != -100 && no != -101 && no != -102)
            std::abort();
    }
}

void fuzzSetupFiles(const QByteArray& text)
{
    TAppInfoList* list = AppInfoList();
    list->AddAll();
    list->LoadKPVersiyonText(kFuzzStore, QString::fromUtf8(text));
    for (TAppInfo* entry : list->List) {
        const QString url = entry->vKpSetup().FURL;
        if (!url.isEmpty() && !url.startsWith(kFuzzStore + u'/'))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (input.startsWith("API:"))
        fuzzApiAnswer(input.mid(4));
    else if (input.startsWith("KP:"))
        fuzzSetupFiles(input.mid(3));
    else {
        QString url, fileName;
        qint64 bytesRead = 0;
        if (ParseDownInfo(input, url, fileName, bytesRead) && bytesRead < 0)
            std::abort();
    }
    return 0;
}
