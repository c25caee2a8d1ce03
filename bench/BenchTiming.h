#pragma once
// What the benchmarks that time work in their own process share: the seconds a piece of work takes, and the end of
// a benchmark whose work failed.

#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace bench {

// Prints Text on standard error and ends the benchmark with exit code 1.
[[noreturn]] inline void fail(const QString& Text)
{
    std::fprintf(stderr, "%s\n", qPrintable(Text));
    std::exit(1);
}

// The seconds Work took on the steady clock.
inline double timed(const std::function<void()>& Work)
{
    const auto start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
