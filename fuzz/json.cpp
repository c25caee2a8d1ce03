// The scripts' JSON tree over any text: parsed, written, and what it writes must parse again into the same
// text; the getters read every node of the tree.
//
// Input: the text as UTF-8.

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "JSON.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr size_t kMaxInput = 16384;

void readEveryNode(TJSON& Root)
{
    std::vector<TJSON*> pending{&Root};
    while (!pending.empty()) {
        TJSON* node = pending.back();
        pending.pop_back();
        (void)node->getInt(1);
        (void)node->getInt64(1);
        (void)node->getNum(1);
        (void)node->getBool(true);
        (void)node->getStr();
        for (int i = 0; i < node->Count(); ++i)
            pending.push_back(node->Value(i));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const QString text = fuzz::utf8(in.rest());
    TJSON tree;
    try {
        tree.SetCode(text);
    } catch (const Exception&) {
        return 0; // a text the parser refuses is a result
    }
    const QString written = tree.getJSON();
    TJSON again;
    try {
        again.SetCode(written);
    } catch (const Exception&) {
        std::abort(); // the writer wrote what its own parser refuses
    }
    if (again.getJSON() != written)
        std::abort();
    readEveryNode(tree);
    return 0;
}
