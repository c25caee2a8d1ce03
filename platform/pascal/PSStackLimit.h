#pragma once
// How deep the engine may recurse on the calling thread: the compiler's nesting and the interpreter's calls
// stop at a floor above the end of the thread's stack, keeping room for what runs below their deepest frame.

namespace pascal {

// The lowest address this thread's stack may grow to before the engine refuses to go deeper: a quarter of the
// thread's stack (at least 512 KiB, at most half of it) stays below the floor. Null when the stack's bounds
// cannot be read. Read once per thread; safe from any thread.
char* stackFloor();

} // namespace pascal
