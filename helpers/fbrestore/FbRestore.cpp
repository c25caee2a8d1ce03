#include "FbRestore.h"

#include "Exceptions.h"
#include "IBServices.h"

#include <chrono>
#include <thread>

namespace fbrestore {

int RunRestore(const QByteArray& RequestBytes, const std::function<void(const QByteArray&)>& Write)
{
    db::restore::Request request;
    if (!db::restore::DecodeRequest(RequestBytes, request)) {
        Write(db::restore::EncodeRecord('E', QStringLiteral("The restore request cannot be read")));
        return 2;
    }
    TIBRestoreService service;
    try {
        service.SetLoginPrompt(false);
        service.SetVerbose(request.Verbose);
        service.SetPageSize(request.PageSize);
        service.SetPageBuffers(request.PageBuffers);
        service.SetOptions(request.Options);
        service.DatabaseName().Add(request.DatabaseName);
        service.BackupFile().Add(request.BackupFile);
        service.Params().Add(QStringLiteral("user_name=") + request.UserName);
        service.Params().Add(QStringLiteral("password=") + request.Password);
        service.Attach();
        service.ServiceStart();
        while (!service.Eof()) {
            const QString line = service.GetNextLine();
            if (!service.Eof())
                Write(db::restore::EncodeRecord('L', line));
        }
        // The engine may still take its last steps: the helper ends only after them.
        while (service.IsServiceRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        service.Detach();
        Write(db::restore::EncodeRecord('D', QString()));
    } catch (const std::exception& e) {
        service.Detach();
        Write(db::restore::EncodeRecord('E', ExceptionMessage(e)));
    }
    return 0;
}

} // namespace fbrestore
