#include "Interfaces.h"

#include <atomic>

namespace {
std::atomic<ITranslate*> globalTranslate{nullptr};
} // namespace

ITranslate* GlobalTranslate()
{
    return globalTranslate.load();
}

namespace qo {

bool claimGlobalTranslate(ITranslate* Translate)
{
    ITranslate* expected = nullptr;
    return globalTranslate.compare_exchange_strong(expected, Translate);
}

void releaseGlobalTranslate(ITranslate* Translate)
{
    ITranslate* expected = Translate;
    globalTranslate.compare_exchange_strong(expected, nullptr);
}

void resetGlobalTranslateForTest()
{
    globalTranslate.store(nullptr);
}

} // namespace qo
