#pragma once
// The fuzz targets of the replay program: each target's entry points, renamed after it when its source is
// compiled into the program (fuzz/CMakeLists.txt writes the table).

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz {

struct ReplayTarget {
    const char* name;
    int (*testOneInput)(const uint8_t* data, size_t size);
    int (*initialize)(int* argc, char*** argv); // nullptr when the target has none
};

// Ends with a row whose name is nullptr.
extern const ReplayTarget kReplayTargets[];

inline const ReplayTarget* findReplayTarget(const char* name)
{
    for (const ReplayTarget* t = kReplayTargets; t->name; ++t) {
        if (std::strcmp(t->name, name) == 0)
            return t;
    }
    return nullptr;
}

} // namespace fuzz
