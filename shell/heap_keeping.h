#pragma once
// How the program's heap behaves over a long run.

namespace shell {

// A long report or grid allocates and frees page texts and PDF buffers by the megabyte; by
// default glibc hands the top of the heap back at nearly every large free and grows it again at
// the next allocation. This keeps the heap while a run goes on, blocks of up to 32 MB included
// (a PDF page's buffers among them); the report and grid procedures give it back when their run
// ends (giveFreedHeapBack()). Called once, at the program's start.
void keepHeapWhileRunning();

// Gives the heap a run freed back to the system, in steps behind the event loop, once the
// background cleanup (platform::files::BackgroundCleanup) has freed what the run handed it.
// glibc's own trim returns a gigabyte in one call of seconds, holding the heap's lock all along,
// so that any allocation of the windows waits for it, whatever thread makes the call. Here the
// free room of the windows' heap is taken up in blocks, a few megabytes a step, down to the ends
// of a page or two between the blocks in use, and each block's pages are handed back at once;
// the blocks that lie one after the other are then taken again as one, so that the pages between
// them go back too. The blocks are freed at the end, and a last trim on the cleanup's thread
// returns the crumbs, quick for the windows' heap by then (it finds next to no page still
// there), and the heaps of the other threads that worked for the run. Called by the window
// thread when a report or a grid closes; without an event loop it runs through at once.
void giveFreedHeapBack();

// Whether a giving back is under way (benchmarks wait for its end).
bool givingHeapBack();

} // namespace shell
