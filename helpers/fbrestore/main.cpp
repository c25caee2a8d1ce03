// qofbrestore: the restore helper. It takes no arguments: the request comes on standard input (IBRestoreChannel.h),
// the service's output goes to standard output as records.

#include "FbRestore.h"

#include <QByteArray>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray readAll(int Fd)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(Fd, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            return bytes;
    }
}

void writeAll(int Fd, const QByteArray& Bytes)
{
    const char* p = Bytes.constData();
    qsizetype left = Bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(Fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(3); // the program stopped reading: nobody waits for this restore any more
        p += n;
        left -= n;
    }
}

} // namespace

int main()
{
    // The records go out on the standard output the program reads; what the engine itself writes there (the prompt
    // for the next part of a backup that ends too early) goes to standard error instead.
    const int records = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (records < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 3;
    const QByteArray request = readAll(STDIN_FILENO);
    const int code = fbrestore::RunRestore(request, [records](const QByteArray& Record) { writeAll(records, Record); });
    // The service has ended and the new database is closed (the restore detaches from it before its output ends). The
    // helper ends at once: the engine's shutdown unloads it while a thread of a failed restore may still be ending,
    // which crashes the process.
    ::_exit(code);
}
