#pragma once
// The one bound of every test's wait for something that will happen (a window gone on from the
// form it called, a child's next line, a question showing): long enough for a machine busy with
// other work, or slowed by the sanitizers, to get there, so that a wait runs out only when what it
// waits for never comes.

namespace test_support {

inline constexpr int WaitBoundMs = 60000;

} // namespace test_support
