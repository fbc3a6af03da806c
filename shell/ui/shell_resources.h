#pragma once
// The pictures of this library (the frames' face, the login picture, the frame's background)
// live in its resources, which a static library must register before the first use.

namespace shell {

// Registers the library's resources; calling it again does nothing more.
void initShellResources();

} // namespace shell
