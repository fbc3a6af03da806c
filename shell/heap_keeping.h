#pragma once
// How the program's heap behaves over a long run.

namespace shell {

// A long report or grid allocates and frees page texts and PDF buffers by the megabyte; by
// default glibc hands the top of the heap back at nearly every large free and grows it again at
// the next allocation. This keeps the heap while a run goes on, blocks of up to 32 MB included
// (a PDF page's buffers among them); the report and grid procedures give it back as a whole
// when their run ends. Called once, at the program's start.
void keepHeapWhileRunning();

} // namespace shell
