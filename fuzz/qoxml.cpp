// The scripts' XML document model over any text: loaded and mirrored, searched, written by XMLText, and
// what it writes must load again.
//
// Input: the text as UTF-8.

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "QoXMLClass.h"

#include <cstdlib>

namespace {

constexpr size_t kMaxInput = 16384;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const QString text = fuzz::utf8(in.rest());
    for (const bool cdata : {false, true}) {
        TQoXMLClass xml;
        xml.SetCData(cdata);
        try {
            xml.LoadFromText(text);
        } catch (const Exception&) {
            return 0; // a text the document refuses is a result
        }
        TQoXMLNode* root = xml.RootNode();
        if (TQoXMLNode* first = root->ChildNodes().isEmpty() ? nullptr : root->GetChildNode(0)) {
            (void)root->FindNodeAll(first->NodeName());
            (void)root->FindNodeParent({first->NodeName(), first->NodeName()});
        }
        const QString written = xml.XMLText();
        TQoXMLClass again;
        try {
            again.LoadFromText(written);
        } catch (const Exception&) {
            std::abort(); // XMLText wrote what the document refuses
        }
    }
    return 0;
}
