#pragma once
// The folder listings of an FTP server: the machine-readable MLSD form and the LIST forms that servers write
// (Unix "ls -l" and the DOS/IIS form).

#include <QByteArray>
#include <QHash>
#include <QStringList>

namespace net {

struct FtpListing {
    QStringList folders; // in the server's order, without "." and ".."
    QStringList files;   // in the server's order
    // What neither: symbolic links in a LIST, MLSD types other than file and dir, lines that fit no form.
    QStringList others;
    // The sizes in bytes of those files whose listing line tells one (MLSD's "size" fact, a LIST line's size).
    QHash<QString, qint64> sizes;
};

// Reads an MLSD reply (RFC 3659: "fact=value;...; name" per line, the name being everything after the first
// blank, so names keep their blanks). Names are UTF-8.
FtpListing parseMlsdListing(const QByteArray& data);

// Reads a LIST reply in the Unix form (the name is everything after the single blank that follows the time or
// year, so blanks inside and at the end of names stay; a link's " -> target" is cut) or the DOS form
// ("12-14-26  01:56PM  <DIR>  name"). Names are UTF-8.
FtpListing parseListListing(const QByteArray& data);

} // namespace net
