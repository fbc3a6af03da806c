#pragma once
// The status the programs end with.

namespace startup {

// When a program stops on an error or refuses to start, so that a launcher or a script can
// tell it from a normal end (0).
inline constexpr int ErrorExitCode = 1;

} // namespace startup
