// Framebuffer operations and discards found before the pair they belong to was closed.
#pragma once

namespace Tessera {

class State;
struct FramebufferPair;

// Appends the state's pending operations and discarded framebuffers to the pair's and empties them.
void movePendingOperations(State& state, FramebufferPair& pair);

} // namespace Tessera
