#include "QoDebugViewerLib.h"

#include "DebugOutput.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

namespace {

constexpr int kChunkSize = 500;
const QString kSeparator = QStringLiteral("|*_*|");

QPointer<TQoApplicationEvents> instance;

// The unit's start-up: the application-events object lives as long as the application object.
void createApplicationEvents()
{
    if (!instance)
        instance = new TQoApplicationEvents(QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(createApplicationEvents)

bool DebugViewerActive()
{
    return os::debugSwitchOn();
}

void DebugViewerSend(const QString& Msg, const QString& Name)
{
    if (!DebugViewerActive())
        return;
    DebugViewerSendChunked(Name.trimmed().isEmpty() ? Msg : Name + u':' + Msg, kChunkSize);
}

void DebugViewerSendChunked(const QString& Text, int ChunkSize)
{
    if (Text.isEmpty())
        return;
    if (ChunkSize < 1 || Text.size() <= ChunkSize) {
        os::sendDebugOutput(Text);
        return;
    }
    const qsizetype count = (Text.size() + ChunkSize - 1) / ChunkSize;
    const QString id = NewChunkId();
    for (qsizetype i = 0; i < count; ++i) {
        const QString tag = i == 0             ? QStringLiteral("QOPARSESTR")
                            : i == count - 1 ? QStringLiteral("QOPARSEEND")
                                             : QStringLiteral("QOPARSECON");
        os::sendDebugOutput(tag + kSeparator + QString::number(i + 1) + kSeparator + id + kSeparator
                            + Text.mid(i * ChunkSize, ChunkSize));
    }
}

QString NewChunkId()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

TQoApplicationEvents::TQoApplicationEvents(QObject* owner) : QObject(owner)
{
    os::installDebugSwitchSignals();
    FHookId = AddApplicationMessageHook([this](HWND, TMessage& message) {
        bool handled = false;
        AppMessage(message, handled);
        return handled;
    });
}

TQoApplicationEvents::~TQoApplicationEvents()
{
    RemoveApplicationMessageHook(FHookId);
}

void TQoApplicationEvents::AppMessage(TMessage& Msg, bool& Handled)
{
    if (Msg.Msg == QO_DEBUGVIEWER_ON)
        os::setDebugSwitch(true);
    else if (Msg.Msg == QO_DEBUGVIEWER_OFF)
        os::setDebugSwitch(false);
    Handled = false;
}

TQoApplicationEvents* TQoApplicationEvents::Instance()
{
    return instance;
}
