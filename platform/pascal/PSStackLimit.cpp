#include "PSStackLimit.h"

#include <pthread.h>

#include <algorithm>
#include <cstddef>

namespace pascal {

namespace {

// Constant-initialised thread locals: read without a guard on every call.
thread_local char* tStackFloor = nullptr;
thread_local bool tStackFloorKnown = false;

} // namespace

char* stackFloor()
{
    if (tStackFloorKnown)
        return tStackFloor;
    pthread_attr_t attr;
    void* addr = nullptr;
    size_t size = 0;
    char* result = nullptr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        if (pthread_attr_getstack(&attr, &addr, &size) == 0 && addr) {
            // keep a generous margin for host routines and the library called from the deepest frame
            const size_t margin = std::max<size_t>(size / 4, 512 * 1024);
            result = static_cast<char*>(addr) + std::min(margin, size / 2);
        }
        pthread_attr_destroy(&attr);
    }
    tStackFloor = result;
    tStackFloorKnown = true;
    return result;
}

} // namespace pascal
