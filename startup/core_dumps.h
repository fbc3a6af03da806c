#pragma once
// Core dumps off: a dump of a station would hold the clients' data read so far in clear.

namespace startup {

// Turns core dumps off for this process and the ones it starts, both limits, so that nothing
// it runs can turn them on again. Every program of the suite does this as it starts.
void preventCoreDumps();

} // namespace startup
