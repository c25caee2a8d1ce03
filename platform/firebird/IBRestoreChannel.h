#pragma once
// What the program and its restore helper (helpers/fbrestore) exchange: the embedded engine's restore service
// runs in the helper, where a backup that crashes the engine takes only the helper down.
//
// The request goes to the helper's standard input (never its command line or environment, which other accounts
// may read): its fields, each ended by a zero byte, in UTF-8. The helper answers on its standard output with
// records: a kind byte, the payload's length in decimal, ':' and the payload (UTF-8). Kinds: 'L' a line of the
// service's output, 'E' the error that ended the restore (the engine's text), 'D' the service's normal end. A
// helper that ends without 'E' or 'D' did not finish.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace db::restore {

struct Request {
    QString BackupFile;
    QString DatabaseName;
    QString UserName;
    QString Password;
    int Options = 0;     // TIBRestoreService's options
    int PageSize = 0;    // 0: the backup's
    int PageBuffers = 0; // 0: the server's default
    bool Verbose = true;
};

QByteArray EncodeRequest(const Request& Value);
// False when Bytes is no whole request (a field missing, a number that is none).
bool DecodeRequest(const QByteArray& Bytes, Request& Value);

QByteArray EncodeRecord(char Kind, const QString& Text);

// Takes the helper's output in pieces as they come and hands out its whole records.
class RecordReader {
public:
    void Feed(const QByteArray& Chunk) { FBuffer += Chunk; }
    // The next whole record; false while none is (the rest waits for more output). A record that cannot be
    // read (bad length) is reported as kind '?' with the rest of the buffer, which is then dropped.
    bool Next(char& Kind, QString& Text);

private:
    QByteArray FBuffer;
};

} // namespace db::restore
