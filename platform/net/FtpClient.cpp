#include "FtpClient.h"

#include "TransferWatch.h"
#include "UrlPath.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cctype>
#include <memory>

namespace net {
namespace {

bool holdsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
}

// The folder of a 257 reply: the text between the first quote and the next single one ("" stands for ").
QString quotedFolder(const QString& reply)
{
    const qsizetype open = reply.indexOf(QLatin1Char('"'));
    if (open < 0)
        return {};
    QString folder;
    for (qsizetype i = open + 1; i < reply.size(); ++i) {
        if (reply[i] != QLatin1Char('"')) {
            folder += reply[i];
        } else if (i + 1 < reply.size() && reply[i + 1] == QLatin1Char('"')) {
            folder += QLatin1Char('"');
            ++i;
        } else {
            return folder;
        }
    }
    return {};
}

const QString lostText = QStringLiteral("the connection to the FTP server was lost");
const QString abortedText = QStringLiteral("the FTP operation was aborted");

struct FtpReply {
    int code = 0;
    QByteArray text;
};

} // namespace

struct FtpClient::Plan {
    QList<QByteArray> commands; // sent first, in order
    QByteArray listCommand;     // MLSD or LIST of the current folder
    QByteArray uploadUrl;       // an upload to this URL (file name relative to the current folder)
    QByteArray downloadUrl;     // a download from this URL (as uploadUrl), into the session's data
    qint64 maxBytes = -1;       // a download beyond this many bytes fails
    QIODevice* source = nullptr;
    qint64 count = 0;
    bool append = false;
    const TransferEvents* events = nullptr;
};

struct FtpClient::Session {
    CurlEasy easy;
    QByteArray baseUrl; // "ftp://host:port/"
    bool loggedIn = false;
    bool lost = false;  // the server dropped the session: libcurl was kept from logging in again
    // Of the perform in progress: the complete replies, the lines of one still arriving, listing data.
    QList<FtpReply> replies;
    QByteArray pending;
    int pendingCode = 0;
    QByteArray data;
    qint64 dataLimit = -1; // more data than this ends the transfer (a download's limit)

    // The server's replies arrive here line by line (libcurl passes every control-connection line as a header).
    static size_t header(char* buffer, size_t size, size_t count, void* self)
    {
        auto* s = static_cast<Session*>(self);
        const size_t n = size * count;
        QByteArray line(buffer, qsizetype(n));
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        const bool coded = line.size() >= 3 && std::isdigit(uchar(line[0])) && std::isdigit(uchar(line[1]))
                           && std::isdigit(uchar(line[2]));
        const int code = coded ? line.left(3).toInt() : 0;
        // A greeting inside a session means libcurl has opened a new connection after the server dropped ours:
        // stop before it logs in, or the next command would run in the login folder instead of ours.
        if (s->loggedIn && code == 220 && s->pending.isEmpty()) {
            s->lost = true;
            return 0;
        }
        if (s->pending.isEmpty())
            s->pendingCode = code;
        else
            s->pending += '\n';
        s->pending += line;
        if (coded && code == s->pendingCode && (line.size() == 3 || line[3] == ' ')) {
            s->replies.append({code, s->pending});
            s->pending.clear();
        }
        return n;
    }

    static size_t write(char* buffer, size_t size, size_t count, void* self)
    {
        auto* s = static_cast<Session*>(self);
        if (s->dataLimit >= 0 && s->data.size() + qint64(size * count) > s->dataLimit)
            return 0; // libcurl ends the transfer with a write error
        s->data.append(buffer, qsizetype(size * count));
        return size * count;
    }
};

qint64 FtpUploadResult::remoteSize() const
{
    if (remoteSizeAfter >= 0)
        return remoteSizeAfter;
    if (alreadyComplete)
        return remoteSizeBefore;
    return ok && (replyCode == 226 || replyCode == 250) ? offset + bytesSent : -1;
}

FtpClient::FtpClient() = default;

FtpClient::~FtpClient()
{
    disconnect();
}

FtpResult FtpClient::refuse(const QString& text) const
{
    FtpResult result;
    result.aborted = isAborted();
    result.errorText = result.aborted ? abortedText : text;
    return result;
}

FtpResult FtpClient::connect(const FtpServer& server)
{
    disconnect();
    if (isAborted())
        return refuse({});
    const QString host = server.host.trimmed();
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(host);
    url.setPort(server.port);
    url.setPath(QStringLiteral("/"));
    if (host.isEmpty() || host.contains(QLatin1Char('/')) || !url.isValid() || server.port <= 0
        || server.port > 65535) {
        FtpResult r = refuse(QStringLiteral("the FTP server \"%1\" port %2 cannot be used").arg(host).arg(server.port));
        r.curlCode = CURLE_URL_MALFORMAT;
        return r;
    }
    if (holdsLineBreak(server.userName) || holdsLineBreak(server.password))
        return refuse(QStringLiteral("the FTP user name or password holds a line break"));

    try {
        FSession = std::make_unique<Session>();
    } catch (const std::bad_alloc&) {
        return refuse(QStringLiteral("out of memory"));
    }
    Session& s = *FSession;
    CURL* h = s.easy.handle();
    s.baseUrl = url.toEncoded();
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    const QByteArray user = server.userName.toUtf8(), password = server.password.toUtf8();
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(h, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    // Transfers name files relative to the server's current folder: libcurl sends no CWD of its own.
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(h, CURLOPT_FTPPORT, server.passive ? nullptr : "-");
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Session::header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &s);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Session::write);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &s);
    const long stallSeconds = std::max<long>(1, long((server.stallTimeout.count() + 999) / 1000));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(server.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, stallSeconds);
    curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, stallSeconds * 1000);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, stallSeconds);

    // This perform connects and logs in (nothing else); every later one reuses its connection.
    FtpResult result = perform(Plan{});
    if (result.ok)
        s.loggedIn = true;
    else
        FSession.reset();
    return result;
}

void FtpClient::disconnect() noexcept
{
    FSession.reset();
}

bool FtpClient::isConnected() const
{
    if (!FSession || !FSession->loggedIn || FSession->lost)
        return false;
    curl_socket_t socket = CURL_SOCKET_BAD;
    return curl_easy_getinfo(FSession->easy.handle(), CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK
           && socket != CURL_SOCKET_BAD;
}

FtpResult FtpClient::run(const Plan& plan)
{
    if (isAborted())
        return refuse({});
    if (!isConnected())
        return refuse(FSession && FSession->loggedIn ? lostText : QStringLiteral("not connected to an FTP server"));
    return perform(plan);
}

FtpResult FtpClient::perform(const Plan& plan)
{
    Session& s = *FSession;
    CURL* h = s.easy.handle();
    CurlStringList quote;
    for (const QByteArray& line : plan.commands)
        quote.append('*' + line);
    const bool upload = !plan.uploadUrl.isEmpty();
    const bool download = !plan.downloadUrl.isEmpty();
    curl_easy_setopt(h, CURLOPT_QUOTE, quote.get());
    curl_easy_setopt(h, CURLOPT_URL,
                     upload ? plan.uploadUrl.constData() : download ? plan.downloadUrl.constData() : s.baseUrl.constData());
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, plan.listCommand.isEmpty() ? nullptr : plan.listCommand.constData());
    curl_easy_setopt(h, CURLOPT_NOBODY, long(!upload && !download && plan.listCommand.isEmpty()));
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(download ? plan.maxBytes : 0));
    s.dataLimit = download ? plan.maxBytes : -1;
    curl_easy_setopt(h, CURLOPT_UPLOAD, long(upload));
    curl_easy_setopt(h, CURLOPT_APPEND, long(plan.append));
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload ? plan.count : -1));
    s.replies.clear();
    s.pending.clear();
    s.data.clear();

    detail::TransferWatch watch(h, FAbort, plan.events, plan.source, plan.count);
    const TransferResult t = s.easy.perform();
    curl_easy_setopt(h, CURLOPT_QUOTE, nullptr);

    FtpResult result;
    result.curlCode = t.curlCode;
    result.aborted = watch.aborted();
    if (!s.replies.isEmpty()) {
        result.replyCode = s.replies.last().code;
        result.reply = QString::fromUtf8(s.replies.last().text);
    }
    if (result.aborted)
        result.errorText = abortedText;
    else if (s.lost)
        result.errorText = lostText;
    else if (!watch.readError().isEmpty())
        result.errorText = QStringLiteral("the local file cannot be read: ") + watch.readError();
    else if (!t.ok)
        result.errorText = result.replyCode >= 400 ? result.reply : t.errorText;
    else if (!plan.commands.isEmpty() && plan.listCommand.isEmpty() && !upload && result.replyCode >= 400)
        result.errorText = result.reply;
    else if (!plan.commands.isEmpty() && result.replyCode == 0)
        result.errorText = QStringLiteral("the FTP server sent no reply");
    result.ok = result.errorText.isEmpty();
    watch.finish();
    return result;
}

FtpResult FtpClient::commands(const QList<QByteArray>& lines)
{
    Plan plan;
    plan.commands = lines;
    return run(plan);
}

FtpResult FtpClient::command(const QString& line)
{
    if (holdsLineBreak(line))
        return refuse(QStringLiteral("an FTP command cannot hold a line break"));
    return commands({line.toUtf8()});
}

FtpResult FtpClient::pwd(QString& folder)
{
    FtpResult r = commands({"PWD"});
    folder = r.ok ? quotedFolder(r.reply) : QString();
    if (r.ok && folder.isEmpty()) {
        r.ok = false;
        r.errorText = QStringLiteral("the FTP server's reply names no folder: ") + r.reply;
    }
    return r;
}

FtpResult FtpClient::cwd(const QString& folder)
{
    return command(QStringLiteral("CWD ") + folder);
}

FtpResult FtpClient::mkd(const QString& folder)
{
    return command(QStringLiteral("MKD ") + folder);
}

FtpResult FtpClient::rmd(const QString& folder)
{
    return command(QStringLiteral("RMD ") + folder);
}

FtpResult FtpClient::dele(const QString& file)
{
    return command(QStringLiteral("DELE ") + file);
}

FtpResult FtpClient::rename(const QString& from, const QString& to)
{
    FtpResult r = command(QStringLiteral("RNFR ") + from);
    if (!r.ok)
        return r;
    if (r.replyCode != 350) {
        r.ok = false;
        r.errorText = QStringLiteral("the FTP server did not accept the name to rename: ") + r.reply;
        return r;
    }
    return command(QStringLiteral("RNTO ") + to);
}

FtpResult FtpClient::size(const QString& file, qint64& bytes)
{
    bytes = -1;
    if (holdsLineBreak(file))
        return refuse(QStringLiteral("an FTP command cannot hold a line break"));
    // Servers may refuse SIZE in ASCII mode (the mode of the last listing).
    FtpResult r = commands({"TYPE I", "SIZE " + file.toUtf8()});
    bool isNumber = false;
    const qint64 value = r.reply.mid(4).trimmed().toLongLong(&isNumber);
    if (r.ok && r.replyCode == 213 && isNumber && value >= 0) {
        bytes = value;
    } else if (r.ok) {
        r.ok = false;
        r.errorText = QStringLiteral("the FTP server's reply holds no size: ") + r.reply;
    }
    return r;
}

FtpResult FtpClient::list(FtpListing& listing)
{
    listing = {};
    Plan plan;
    if (!FMlsdRefused) {
        plan.listCommand = "MLSD";
        FtpResult r = run(plan);
        if (r.ok)
            listing = parseMlsdListing(FSession->data);
        // Only a server that does not know MLSD (500 to 504) gets LIST instead.
        if (r.ok || r.aborted || !isConnected() || r.replyCode < 500 || r.replyCode > 504)
            return r;
        FMlsdRefused = true;
    }
    plan.listCommand = "LIST";
    FtpResult r = run(plan);
    if (r.ok)
        listing = parseListListing(FSession->data);
    return r;
}

FtpResult FtpClient::download(const QString& remoteName, QByteArray& data, qint64 maxBytes)
{
    data.clear();
    if (holdsLineBreak(remoteName))
        return refuse(QStringLiteral("an FTP file name cannot hold a line break"));
    Plan plan;
    plan.downloadUrl = FSession ? FSession->baseUrl + percentEncodedPath(remoteName) : QByteArray();
    plan.maxBytes = std::max<qint64>(maxBytes, 0);
    FtpResult r = run(plan);
    if (r.ok)
        data = FSession->data;
    else if (r.curlCode == CURLE_WRITE_ERROR || r.curlCode == CURLE_FILESIZE_EXCEEDED)
        r.errorText = QStringLiteral("the file %1 is larger than %2 bytes").arg(remoteName).arg(maxBytes);
    return r;
}

FtpResult FtpClient::enterListedFolder(const QString& folder)
{
    FtpListing listing;
    const FtpResult listed = list(listing);
    if (listed.aborted || !isConnected())
        return listed;
    if (listed.ok && !listing.folders.contains(folder))
        return refuse(QStringLiteral("the folder \"%1\" is not listed").arg(folder));
    return cwd(folder);
}

FtpUploadResult FtpClient::upload(const QString& localFile, const QString& remoteName, const TransferEvents& events)
{
    FtpUploadResult result;
    const auto fail = [&result](const FtpResult& r) {
        static_cast<FtpResult&>(result) = r;
        result.ok = false;
        return result;
    };
    const QString name = remoteName.isEmpty() ? QFileInfo(localFile).fileName() : remoteName;
    if (holdsLineBreak(name))
        return fail(refuse(QStringLiteral("an FTP file name cannot hold a line break")));
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(refuse(QStringLiteral("the file %1 cannot be read: %2").arg(localFile, file.errorString())));
    result.localSize = file.size();

    const FtpResult sized = size(name, result.remoteSizeBefore);
    if (sized.aborted || !isConnected())
        return fail(sized);
    if (result.remoteSizeBefore == result.localSize) {
        static_cast<FtpResult&>(result) = sized;
        result.alreadyComplete = true;
        return result;
    }
    if (result.remoteSizeBefore > 0 && result.remoteSizeBefore < result.localSize)
        result.offset = result.remoteSizeBefore;
    if (!file.seek(result.offset))
        return fail(refuse(QStringLiteral("the file %1 cannot be read: %2").arg(localFile, file.errorString())));

    Plan plan;
    plan.uploadUrl = FSession->baseUrl + percentEncodedPath(name);
    plan.source = &file;
    plan.count = result.localSize - result.offset;
    plan.append = result.offset > 0;
    plan.events = &events;
    static_cast<FtpResult&>(result) = run(plan);
    curl_off_t sent = 0;
    if (curl_easy_getinfo(FSession->easy.handle(), CURLINFO_SIZE_UPLOAD_T, &sent) == CURLE_OK)
        result.bytesSent = qint64(sent);
    if (result.ok)
        size(name, result.remoteSizeAfter);
    return result;
}

} // namespace net
