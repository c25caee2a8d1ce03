#pragma once
// Cell hyperlinks in BIFF8 files: the body of an HLINK record (the standard hyperlink object) for a link text
// and kind, and the reading of such a body back.

#include "XLSItems.h"

#include <QByteArray>
#include <QString>

// The body that follows the record's cell range. hltAuto picks the kind from the text: "!" a place in this
// workbook, two leading backslashes a network path, "http", "@" or a text with neither ":" nor a backslash a
// URL, anything else a file path (relative without ":"). Never throws.
QByteArray BuildHyperlinkData(const QString& ALinkText, TCellHyperlinkType AType);

struct THyperlinkData {
    quint16 FirstRow = 0;
    quint16 LastRow = 0;
    quint16 FirstColumn = 0;
    quint16 LastColumn = 0;
    QString LinkText;
    TCellHyperlinkType LinkType = hltAuto;
};

// Reads a whole record body (cell range first). A malformed body raises EXLSError EXLS_INVALIDHLINK.
THyperlinkData ParseHyperlinkData(const QByteArray& AData);
