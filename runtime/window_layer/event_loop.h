// The one event loop, in its two forms: the main form runs until the quit request; the modal form
// of a modal load also ends once its window is gone and leaves a quit request to the outer loop.
#pragma once

enum class LoopForm { main, modal };

void runEventLoop(LoopForm form);
