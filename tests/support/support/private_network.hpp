#pragma once
// A network namespace of the process's own, so what a test or fuzz target sends (broadcasts,
// packets to addresses taken from its input) can never reach the machine's real network.
#include <string>

namespace support {

// Moves the calling process into a fresh network namespace (a user namespace too when needed)
// with loopback up, a private address and a default route on lo, so broadcasts to
// 255.255.255.255 loop back; the public-range addresses below are on lo too. Returns why it could
// not (the system allows no namespace, or its loopback would not come up), empty once inside. It
// changes the whole process, so callers run it in a child or at start-up.
std::string enter_private_network();

// Whether this run requires every test that needs the private network to get it: CI sets
// VELMORA_REQUIRE_PRIVATE_NETWORK, and there a test that cannot enter it fails, naming why,
// where elsewhere it is skipped with its reason printed.
bool private_network_required();
constexpr const char* require_private_network_variable = "VELMORA_REQUIRE_PRIVATE_NETWORK";

// For a whole test program, before its first test: enter_private_network once for the program
// and the processes it starts, which stay in its namespace (the online test's two sides reach each
// other on its loopback; a child that is this program again does not make one of its own). Where
// no namespace is allowed, or the X display would be out of reach from one (a display reached
// over TCP, or one without its socket file in /tmp/.X11-unix), the program stays on the machine's
// network and says why on standard error. Returns that reason, empty inside the namespace.
std::string keep_program_in_private_network();
// The variable that carries the choice to the processes the program starts: "inside" or "outside".
constexpr const char* private_network_variable = "VELMORA_PRIVATE_NETWORK";

// Addresses of public ranges on the namespace's loopback: two players and a stranger on the
// internet, as far as the sessions can tell.
constexpr const char* public_address_1 = "198.51.100.1";
constexpr const char* public_address_2 = "198.51.100.2";
constexpr const char* stranger_address = "203.0.113.66";

} // namespace support
