#include "ProtocolFile.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace helpers {

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

bool sameKey(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

const QPair<QString, QString>* ProtocolValues::find(const QString& key) const
{
    for (const auto& line : FLines)
        if (sameKey(line.first, key))
            return &line;
    return nullptr;
}

QString ProtocolValues::value(const QString& key) const
{
    const auto* line = find(key);
    return line ? line->second : QString();
}

bool ProtocolValues::contains(const QString& key) const
{
    return find(key) != nullptr;
}

ProtocolValues parseProtocolText(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes.startsWith(kUtf8Mark) ? bytes.mid(kUtf8Mark.size()) : bytes);
    KeyValues lines;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0)
            lines.append({line.left(eq), line.mid(eq + 1)});
    }
    return ProtocolValues(std::move(lines));
}

std::optional<ProtocolValues> readProtocolFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseProtocolText(f.readAll());
}

QByteArray protocolText(const KeyValues& lines)
{
    static const QRegularExpression lineBreaks(QStringLiteral("\r\n|\r|\n"));
    QByteArray bytes = kUtf8Mark;
    for (const auto& [key, value] : lines) {
        QString v = value;
        bytes += key.toUtf8() + '=' + v.replace(lineBreaks, QStringLiteral(" ")).toUtf8() + "\r\n";
    }
    return bytes;
}

bool writeProtocolFile(const QString& fileName, const KeyValues& lines)
{
    const QByteArray target = QFile::encodeName(fileName);
    const QByteArray temporary = target + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, protocolText(lines));
    if (::close(fd) != 0 || !written || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

bool writeResultFile(const QString& fileName, const CommandResult& result)
{
    KeyValues lines{{QStringLiteral("RESULT"), result.ok ? QStringLiteral("OK") : QStringLiteral("ERROR")},
                    {QStringLiteral("DESC"), result.desc}};
    return writeProtocolFile(fileName, lines + result.extra);
}

void writeProgressFile(const QString& fileName, qint64 max, qint64 position, const QString& message)
{
    if (fileName.isEmpty())
        return;
    writeProtocolFile(fileName, {{QStringLiteral("MAX"), QString::number(max)},
                                 {QStringLiteral("POSITION"), QString::number(position)},
                                 {QStringLiteral("MESSAGE"), message}});
}

int runHelper(const QStringList& arguments, const HelperCommand& command)
{
    const QString parameterFile = arguments.join(u' ');
    const std::optional<ProtocolValues> parameters = readProtocolFile(parameterFile);
    if (!parameters)
        return 2;
    const QString resultFile = parameters->value(QStringLiteral("OUTFILE"));
    if (resultFile.isEmpty())
        return 2;
    const CommandResult result = command(*parameters, parameterFile);
    if (!writeResultFile(resultFile, result))
        return 2;
    return result.ok ? 0 : 1;
}

QString lastLine(const QByteArray& output, const std::function<bool(const QString& line)>& skip)
{
    static const QRegularExpression lineEnds(QStringLiteral("[\r\n\b]"));
    const QStringList lines = QString::fromUtf8(output).split(lineEnds);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (!line.isEmpty() && !(skip && skip(line)))
            return line;
    }
    return {};
}

} // namespace helpers
