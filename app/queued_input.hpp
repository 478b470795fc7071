#pragma once

namespace zxmaze {

// A run blocks the window, but the user's clicks and keys still queue up meanwhile. They were aimed at a
// window that did not answer, so after a run they are dropped rather than starting more runs: this
// delivers everything queued so far except input from the mouse and keyboard, so the window also paints
// what the run left to paint.
void DropQueuedInput();

}  // namespace zxmaze
