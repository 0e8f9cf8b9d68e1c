#pragma once
// A network namespace of the process's own, so what a test or fuzz target sends (broadcasts,
// packets to addresses taken from its input) can never reach the machine's real network.

namespace support {

// Moves the calling process into a fresh network namespace (a user namespace too when needed)
// with loopback up, a private address and a default route on lo, so broadcasts to
// 255.255.255.255 loop back. False when the system allows none. It changes the whole process,
// so callers run it in a child or at start-up.
bool enter_private_network();

} // namespace support
