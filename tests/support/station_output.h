#pragma once
// What a child station of a test says on its standard output: a line at a time, written out at
// once, so that the test waiting for the line reads it while the station goes on.

#include <cstdio>

namespace test_support {

inline void say(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}

} // namespace test_support
