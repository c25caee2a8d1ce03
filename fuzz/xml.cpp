// The XML document and TQoXML over any bytes: read with the encoding the bytes choose (a byte-order mark,
// a declaration, else Windows-1254), written back, and the written text must read again into the same
// text; then walked by path, and read from a file by TQoXML.
//
// Input: an options byte (bit 0: a UTF-8 byte-order mark goes first; bit 1: a declaration naming
// Windows-1254 goes first; bit 2: white-space-only text is kept), then the bytes.

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "HelperQo.h"
#include "QoXML.h"
#include "XMLDoc.h"

#include <cstdlib>

namespace {

constexpr size_t kMaxInput = 16384;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const quint8 options = in.byte();
    QByteArray bytes = in.rest();
    if (options & 2)
        bytes.prepend("<?xml version=\"1.0\" encoding=\"windows-1254\"?>\n");
    if (options & 1)
        bytes.prepend("\xEF\xBB\xBF");
    const bool keepWhiteSpace = options & 4;
    try {
        TXMLDocument doc;
        doc.SetPreserveWhiteSpace(keepWhiteSpace);
        doc.LoadFromBytes(bytes);
        const QString text = doc.Text();
        // What the document writes, it must read back unchanged.
        TXMLDocument again;
        again.SetPreserveWhiteSpace(keepWhiteSpace);
        again.LoadFromXML(text);
        if (again.Text() != text)
            std::abort();
        if (TXMLNode* root = doc.DocumentElement()) {
            const QString path = root->NodeName() + u'\\' + (root->FirstChild() ? root->FirstChild()->NodeName() : QString());
            TUtils::XmlForEach(doc, path, [](TXMLNode* node) { (void)node->NodeName(); });
        }
        TQoXML xml;
        xml.LoadFromFile(fuzz::writeWorkFile(QStringLiteral("fuzz.xml"), bytes));
        (void)xml.XMLText();
        if (TXMLNode* root = xml.XMLDoc()->DocumentElement(); root && root->FirstChild()) {
            const QString name = root->FirstChild()->NodeName();
            (void)xml.NodeExists({name});
            (void)xml.GetValue({}, name);
        }
    } catch (const Exception&) {
        // an error of the document's own is a result
    }
    return 0;
}
