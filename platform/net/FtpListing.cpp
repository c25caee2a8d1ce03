#include "FtpListing.h"

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace net {
namespace {

QList<QByteArray> lines(const QByteArray& data)
{
    QList<QByteArray> result;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            result << line;
    }
    return result;
}

bool isDotName(const QString& name)
{
    return name == QLatin1String(".") || name == QLatin1String("..");
}

} // namespace

FtpListing parseMlsdListing(const QByteArray& data)
{
    FtpListing listing;
    for (const QByteArray& line : lines(data)) {
        const qsizetype blank = line.indexOf(' ');
        if (blank < 0) {
            listing.others << QString::fromUtf8(line);
            continue;
        }
        const QString name = QString::fromUtf8(line.mid(blank + 1));
        QByteArray type;
        std::optional<qint64> size;
        for (const QByteArray& fact : line.left(blank).split(';')) {
            const qsizetype eq = fact.indexOf('=');
            if (eq > 0 && fact.left(eq).toLower() == "type")
                type = fact.mid(eq + 1).toLower();
            bool number = false;
            if (eq > 0 && fact.left(eq).toLower() == "size")
                if (const qint64 bytes = fact.mid(eq + 1).toLongLong(&number); number && bytes >= 0)
                    size = bytes;
        }
        if (type == "cdir" || type == "pdir" || isDotName(name))
            continue;
        if (type == "dir") {
            listing.folders << name;
        } else if (type == "file") {
            listing.files << name;
            if (size)
                listing.sizes.insert(name, *size);
        } else {
            listing.others << name;
        }
    }
    return listing;
}

FtpListing parseListListing(const QByteArray& data)
{
    // Unix: type and permissions, links, owner (and group), size, month, day, time or year, one blank, name.
    static const QRegularExpression unix(QStringLiteral(
        R"(^([-dlcbpsDL])\S*\s+\d+\s+(?:\S+\s+){1,2}(\d+)\s+[A-Za-z]{3}\s+\d{1,2}\s+(?:\d{1,2}:\d{2}|\d{4}) (.+)$)"));
    static const QRegularExpression dos(
        QStringLiteral(R"(^\d{2}-\d{2}-\d{2,4}\s+\d{1,2}:\d{2}\s*(?:[AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));
    FtpListing listing;
    for (const QByteArray& line : lines(data)) {
        const QString text = QString::fromUtf8(line);
        if (const QRegularExpressionMatch m = unix.match(text); m.hasMatch()) {
            const QChar type = m.captured(1).at(0).toLower();
            QString name = m.captured(3);
            if (type == QLatin1Char('l')) {
                listing.others << name.left(name.indexOf(QLatin1String(" -> ")));
                continue;
            }
            if (isDotName(name))
                continue;
            (type == QLatin1Char('d') ? listing.folders : type == QLatin1Char('-') ? listing.files : listing.others)
                << name;
            if (type == QLatin1Char('-'))
                listing.sizes.insert(name, m.captured(2).toLongLong());
        } else if (const QRegularExpressionMatch d = dos.match(text); d.hasMatch()) {
            const QString name = d.captured(2);
            if (isDotName(name))
                continue;
            (d.captured(1) == QLatin1String("<DIR>") ? listing.folders : listing.files) << name;
            if (d.captured(1) != QLatin1String("<DIR>"))
                listing.sizes.insert(name, d.captured(1).toLongLong());
        } else if (!text.startsWith(QLatin1String("total "))) {
            listing.others << text;
        }
    }
    return listing;
}

} // namespace net
