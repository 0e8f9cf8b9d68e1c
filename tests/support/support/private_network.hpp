#pragma once
// A network namespace of the process's own, so what a test or fuzz target sends (broadcasts,
// packets to addresses taken from its input) can never reach the machine's real network.
#include <string>

namespace support {

// Moves the calling process into a fresh network namespace (a user namespace too when needed)
// with loopback up, a private address and a default route on lo, so broadcasts to
// 255.255.255.255 loop back. False when the system allows none. It changes the whole process,
// so callers run it in a child or at start-up.
bool enter_private_network();

// For a whole test program, before its first test: enter_private_network once for the program
// and the processes it starts, which stay in its namespace (the online test's two sides reach each
// other on its loopback; a child that is this program again does not make one of its own). Where
// no namespace is allowed, or the X display would be out of reach from one (a display reached
// over TCP, or one without its socket file in /tmp/.X11-unix), the program stays on the machine's
// network and says why on standard error. Returns that reason, empty inside the namespace.
std::string keep_program_in_private_network();
// The variable that carries the choice to the processes the program starts: "inside" or "outside".
constexpr const char* private_network_variable = "VELMORA_PRIVATE_NETWORK";

} // namespace support
