#pragma once
// Links that the library's windows open outside the program (help pages, the about box): only web and
// mail addresses are handed on; a help text cannot start a local program this way. User-interface thread.

#include <QString>

#include <functional>

namespace qo {

// Hands Url to the general component's ShellExec when its scheme is http, https or mailto (letter case
// ignored); any other address does nothing. True when it was handed on and ShellExec started something.
bool OpenSafeLink(const QString& Url);

// What OpenSafeLink calls in place of ShellExec (FileName, Params); empty: ShellExec itself. Returns the
// previous one. For tests, which must not start a browser.
using ShellExecSeam = std::function<bool(const QString& FileName, const QString& Params)>;
ShellExecSeam setShellExecSeam(ShellExecSeam Seam);

} // namespace qo
