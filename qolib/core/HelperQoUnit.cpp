// The helper unit's shared records (folders, system values, text formats, languages), its start and end.

#include "HelperQo.h"

#include "Codec.WebP.h"
#include "ExecutablePath.h"
#include "QoAppInfo.h"
#include "ServiceAddresses.h"
#include "SysUtils.h"
#include "ServiceAddresses.h"
#include "uLogThread.h"

#include <mutex>

namespace {

struct FolderCache {
    std::mutex lock;
    int generation = -1;
    QString exe;
    QString root;
};

FolderCache& folderCache()
{
    static FolderCache cache;
    return cache;
}

// The executable's folder and its parent, computed on first use and again after the path changes.
std::pair<QString, QString> exeAndRoot()
{
    FolderCache& c = folderCache();
    std::lock_guard guard(c.lock);
    const int generation = qo::executablePathGeneration();
    if (c.generation != generation) {
        c.exe = IncludeTrailingPathDelimiter(ExtractFilePath(qo::executablePath()));
        c.root = IncludeTrailingPathDelimiter(ExtractFilePath(ExcludeTrailingPathDelimiter(c.exe)));
        c.generation = generation;
    }
    return {c.exe, c.root};
}

const TRecFolder kFolder;

TQoFormat defaultQoFormat()
{
    const TFormatSettings& fs = FormatSettings;
    TQoFormat f;
    f.qoTrue = QStringLiteral("true");
    f.qoFalse = QStringLiteral("false");
    f.qoNewLineFormat = QStringLiteral("\r\n");
    f.qoNullString = QStringLiteral("null");
    f.qoFloatFormat = QStringLiteral("#,###,##0.00");
    f.qoIntegerFormat = QStringLiteral("#,###,##0");
    f.TextQuote = QChar(0);
    f.qoDecimalSeparator = fs.DecimalSeparator;
    f.qoThousandSeparator = fs.ThousandSeparator;
    f.qoDateSeparator = fs.DateSeparator;
    f.qoTimeSeparator = fs.TimeSeparator;
    f.qoTimeFormat = fs.ShortTimeFormat;
    f.qoDateFormat = fs.ShortDateFormat;
    f.qoDateTimeFormat = fs.ShortDateFormat + u' ' + fs.LongTimeFormat;
    switch (fs.CurrencyFormat) {
    case 0: f.qoCurrencyFormat = fs.CurrencyString + f.qoFloatFormat; break;
    case 1: f.qoCurrencyFormat = f.qoFloatFormat + fs.CurrencyString; break;
    case 2: f.qoCurrencyFormat = fs.CurrencyString + u' ' + f.qoFloatFormat; break;
    default: f.qoCurrencyFormat = f.qoFloatFormat + u' ' + fs.CurrencyString; break;
    }
    f.DateIsFloatingPoint = false;
    f.DateTimeIsISO8601 = false;
    f.DateInputIsUTC = false;
    f.EmptyStringAsNull = true;
    return f;
}

} // namespace

const TRecSys Sys{};
TQoFormat QoFormat;
const std::array<QString, 10> LanguageNames = {
    QStringLiteral("Türkçe"),    QStringLiteral("İngilizce"), QStringLiteral("Almanca"),  QStringLiteral("Fransızca"),
    QStringLiteral("Rusca"),     QStringLiteral("Azerice"),   QStringLiteral("Arapça"),   QStringLiteral("Arnavutca"),
    QStringLiteral("Felemenkce"), QStringLiteral("Norveçce")};

QString TRecFolder::Exe() const { return exeAndRoot().first; }
QString TRecFolder::Root() const { return exeAndRoot().second; }
QString TRecFolder::CommonData() const { return Root() + QStringLiteral("COMMONDATA/"); }
QString TRecFolder::Utils() const { return Root() + QStringLiteral("Utils/"); }
QString TRecFolder::Voices() const { return Root() + QStringLiteral("Utils/Voices/"); }
QString TRecFolder::Setup() const { return Root() + QStringLiteral("Setup/"); }

QVariant TRecSys::ExeVersion() const
{
    return SysCache()->Get(QStringLiteral("sys.ExeVersion"), false);
}

QString TRecSys::ApiBaseUrl() const
{
    return qo::services::CustomerServiceBaseUrl();
}

TQoLogger& TUtils::xLog()
{
    return TQoLogger::Instance();
}

const TRecFolder* TUtils::Folder()
{
    return &kFolder;
}

namespace qo {

void initializeHelperUnit()
{
    TQoLogger& log = TQoLogger::Instance();
    log.SetDefaultLogFile(TUtils::Folder()->Exe() + QStringLiteral("Logs/") +
                          ChangeFileExt(ExtractFileName(executablePath()), QString()) + QStringLiteral(".log"));
    log.SetAllowedTypes(LogEventTypes({etException, etCritical, etError, etWarning}));
    runIdentifier();
    fillKeyStore();
    QoFormat = defaultQoFormat();
    registerWebPImage();
}

void finalizeHelperUnit()
{
    unregisterWebPImage();
    releaseAppInfoList();
    releaseUnitCaches();
    QoFormat = TQoFormat();
    TQoLogger::FreeInstance();
}

} // namespace qo
