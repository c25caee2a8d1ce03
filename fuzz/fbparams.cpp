// The connection and transaction parameters of the Firebird layer: TIBDatabase's Params ("name=value" lines)
// turned into the attachment's parameter block and handed to the embedded engine with a real attach, and,
// once attached, TIBTransaction's Params turned into a transaction's parameter block and started.
//
// The database is made once per process in the work folder; a connection held open for the whole run keeps
// the engine's state of it (its page cache among others) between inputs.
//
// Input: a byte n, then n bytes of connection parameter text, then the transaction parameter text (both
// UTF-8, lines split as TStringList::Text does).

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "FirebirdClient.h"
#include "FirebirdFixture.h"
#include "IBDatabase.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr size_t kMaxInput = 2048;

QString gDatabase;
std::unique_ptr<TIBDatabase> gHeldOpen;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The engine's lock files go into the work folder, which the process removes at its end.
    qputenv("FIREBIRD_LOCK", QFile::encodeName(fuzz::workFolder() + QStringLiteral("/lock")));
    gDatabase = fuzz::workFolder() + QStringLiteral("/params.fdb");
    try {
        testing_support::createFirebirdDatabase(gDatabase);
        gHeldOpen = std::make_unique<TIBDatabase>();
        gHeldOpen->SetDatabaseName(gDatabase);
        gHeldOpen->Open();
    } catch (const Exception& e) {
        std::fprintf(stderr, "fbparams: cannot make the database: %s\n", e.what());
        std::abort();
    }
    // Closed before the engine goes down at exit.
    std::atexit([] {
        gHeldOpen.reset();
        db::shutdownFirebirdClient();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const QString connection = fuzz::utf8(in.take(in.byte()));
    const QString transaction = fuzz::utf8(in.rest());
    TIBDatabase database;
    database.SetDatabaseName(gDatabase);
    database.Params().SetText(connection);
    try {
        database.Open();
    } catch (const Exception&) {
        return 0; // an unknown parameter, a value that is no number, the engine's refusal: a result
    }
    TIBTransaction trans;
    trans.SetDefaultDatabase(&database);
    trans.Params().SetText(transaction);
    try {
        trans.StartTransaction();
        trans.Commit();
    } catch (const Exception&) {
    }
    database.Close();
    return 0;
}
