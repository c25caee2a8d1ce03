#pragma once
// Trace texts for an outside debug viewer. Tracing is off when the program starts; the viewer turns it
// on and off with the signals SIGUSR1 and SIGUSR2, or with the messages 7573 and 7574 posted to any
// window of the user-interface thread. Texts go out through the debug output channel (os::sendDebugOutput,
// by default standard error); a text longer than one chunk goes out as chunk records that the viewer
// joins again: "TAG|*_*|number|*_*|id|*_*|text", TAG being QOPARSESTR, QOPARSECON or QOPARSEEND.

#include "Messages.h"

#include <QObject>
#include <QString>

// The message numbers with which a viewer turns tracing on and off.
constexpr UINT QO_DEBUGVIEWER_ON = 7573;
constexpr UINT QO_DEBUGVIEWER_OFF = 7574;

// Whether tracing is on. Safe from any thread.
bool DebugViewerActive();
// When tracing is on, sends Name, ":" and Msg (Msg alone when Name is blank; a name with blanks around it
// is used as it is) in chunks of 500 characters. Safe from any thread; never throws.
void DebugViewerSend(const QString& Msg, const QString& Name = QString());
// Sends Text whatever the switch says: as it is when it fits in one chunk of ChunkSize UTF-16 units,
// else as numbered chunk records sharing one NewChunkId. An empty text sends nothing; a ChunkSize below
// 1 sends the text as it is.
void DebugViewerSendChunked(const QString& Text, int ChunkSize);
// A new GUID as 32 upper-case hexadecimal digits (no braces, no hyphens).
QString NewChunkId();

// The application-events object of this unit: one instance, owned by the application object, created
// when the application starts (and the signal handlers with it). It watches the UI thread's posted
// messages through the message bus's application hook.
class TQoApplicationEvents : public QObject {
    Q_OBJECT

public:
    explicit TQoApplicationEvents(QObject* owner);
    ~TQoApplicationEvents() override;
    // 7573 turns tracing on, 7574 off; every message, these two included, passes on unhandled.
    void AppMessage(TMessage& Msg, bool& Handled);
    // The instance, or null before the application started or after it ended.
    static TQoApplicationEvents* Instance();

private:
    int FHookId;
};
