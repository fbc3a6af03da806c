#pragma once
// BulkDeleteMain: the bulk-deletion utility from its start to its end.

namespace bulkdelete {

// Runs the selection window, with the program's message box, until it closes. Needs the
// application object. Returns the exit code: 1 when a run ended on a file error, else 0.
int BulkDeleteMain();

} // namespace bulkdelete
