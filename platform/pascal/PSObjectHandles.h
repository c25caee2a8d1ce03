#pragma once
// Handle numbers of the objects scripts see: where a script needs an object as a number (the integer form of
// an object, a carrier passed through an integer parameter), it gets a handle, never an address. A handle is
// a positive 32-bit number made of a slot and the slot's generation, so a number whose object died never
// names a later object: it finds nothing.
//
// Process-wide; the user-interface thread only (scripts and their objects live there).

#include <QtGlobal>

class QObject;

class TPSObjectHandles {
public:
    // The handle of Obj, made on first use; the same number while Obj lives. 0 for null.
    static qint32 HandleOf(QObject* Obj);
    // The live object a handle names; null for 0, an unknown number, or one whose object was destroyed.
    static QObject* ObjectOf(qint32 Handle);
    // The number of live handles (tests).
    static int LiveCount();
};
