#pragma once
// The debug output channel, in place of the system's debug-output service: each text goes to a sink as
// one record, and an outside viewer switches the program's tracing on and off with signals.

#include <QString>
#include <functional>

namespace os {

// Writes text as one record to the sink. Safe from any thread; never throws.
// The default sink is standard error: a record is the text's UTF-8 bytes (up to its first NUL, as
// the original's zero-terminated strings ended there) followed by a line feed; a line break inside the text
// (CR LF, CR or LF) is written as a line feed and a tab, so every line after a record's first begins with a
// tab and a log stays plain text for grep and less. Each record is one write, so records of two threads never
// mix.
void sendDebugOutput(const QString& text);

using DebugSink = std::function<void(const QString& text)>;
// Replaces the sink (tests capture the records this way); an empty function restores standard error.
// Returns the previous sink (empty for standard error). The sink may be called from any thread.
DebugSink setDebugSink(DebugSink sink);

// The tracing switch that an outside viewer turns: off when the process starts.
bool debugSwitchOn();
void setDebugSwitch(bool on);
// Installs the signal handlers of the switch: SIGUSR1 turns it on, SIGUSR2 off (the handlers only store
// an atomic flag). Every program that links this library has them from the moment it loads, before main;
// calling it again changes nothing. Safe from any thread.
void installDebugSwitchSignals();

} // namespace os
