// The general component's readers of service replies and templates over any text: one value out of a JSON
// reply at any path, the flat-JSON splitter, and the mail/SMS template filled from a dataset whose field value
// is any text (the scan must end, whatever the template, the delimiters and the value hold).
//
// Input: a byte choosing the reader, the template's start and end characters (one byte each), then the text:
// the reply (or template) and, after the first NUL byte, the path (or the field value).

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "MemoryDataSet.h"
#include "QoGenelU.h"
#include "QoGenelWeb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;
    fuzz::Input in(data, size);
    const quint8 reader = in.byte() % 3;
    const QChar startChar(in.byte()), endChar(in.byte());
    const QByteArray rest = in.rest();
    const qsizetype nul = rest.indexOf('\0');
    const QString text = fuzz::utf8(nul < 0 ? rest : rest.left(nul));
    const QString second = nul < 0 ? QString() : fuzz::utf8(rest.mid(nul + 1));
    try {
        if (reader == 0) {
            (void)qo::JsonValue(text, second);
        } else if (reader == 1) {
            (void)qo::ParseSimpleJson(text);
        } else {
            TJvMemoryData table;
            table.FieldDefs().Add(QStringLiteral("A"), ftString, 8192);
            table.Open();
            table.Append();
            table.FieldByName(QStringLiteral("A"))->SetAsString(second);
            table.Post();
            TQoGenelCmp general;
            (void)general.MakeMailSMSSablon(text, {QStringLiteral("T")}, {&table}, (size & 1) != 0, startChar,
                                            endChar);
        }
    } catch (const Exception&) {
    }
    return 0;
}
