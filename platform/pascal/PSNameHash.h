#pragma once
// The engine's hash of a name, which owners store in their lists of used classes.

#include <QString>
#include <QtGlobal>

// The name as Windows-1254 bytes, the letters a to z upper-cased (nothing else), then from 0 for each byte:
// rotate the 32-bit value left by 7 and add the byte; read as signed 32-bit. Pure; safe from any thread.
qint32 PSNameHash(const QString& Name);
