#pragma once
// The restore helper's work: one restore of the embedded engine's restore service, its output as records
// (IBRestoreChannel.h) handed to Write as they come.

#include "IBRestoreChannel.h"

#include <QByteArray>
#include <functional>

namespace fbrestore {

// Runs Request; each line of the service's output goes to Write as an 'L' record, then the end ('D') or the error
// that ended the restore ('E', the engine's text). Returns the helper's exit code: 0 when the service ran to its
// end or ended with its error, 2 for a request that cannot be read.
int RunRestore(const QByteArray& RequestBytes, const std::function<void(const QByteArray&)>& Write);

} // namespace fbrestore
