#include "support/private_network.hpp"

#include <errno.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace support {
namespace {

bool write_text(const char* path, const std::string& text) {
    std::ofstream f(path);
    f << text;
    return static_cast<bool>(f);
}

// Why the X display would be lost in a new network namespace, or empty. A client reaches a local
// display through its socket file or through an abstract socket, and only the file is shared
// across network namespaces (the X library falls back to it); TCP is not.
std::string display_out_of_reach() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        return {};
    }
    const std::string text = display;
    const size_t colon = text.rfind(':');
    const std::string host = colon == std::string::npos ? text : text.substr(0, colon);
    if (colon == std::string::npos || (!host.empty() && host != "unix")) {
        return "the X display " + text + " is not a local one";
    }
    const std::string number = text.substr(colon + 1, text.find('.', colon) - colon - 1);
    const std::string socket = "/tmp/.X11-unix/X" + number;
    struct stat st{};
    if (stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
        return "the X display " + text + " has no socket file " + socket;
    }
    return {};
}

// 0 once the process is in a new network namespace, else the error of the last attempt.
int unshare_network() {
    if (unshare(CLONE_NEWNET) == 0) {
        return 0;
    }
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        return errno;
    }
    write_text("/proc/self/setgroups", "deny");
    write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    return 0;
}

bool bring_loopback_up() {
    // Besides its private address, the namespace's loopback holds a few addresses of the public
    // documentation ranges, which stand for the internet where a test needs peers off the LAN.
    return std::system("ip link set lo up && ip addr add 10.77.0.1/8 dev lo && ip route add default dev lo"
                       " && ip addr add 198.51.100.1/32 dev lo && ip addr add 198.51.100.2/32 dev lo"
                       " && ip addr add 203.0.113.66/32 dev lo") == 0;
}

std::string no_namespace(int error) {
    return std::string("the system allows it no network namespace (") + std::strerror(error) + ")";
}

} // namespace

std::string enter_private_network() {
    if (const int error = unshare_network(); error != 0) {
        return no_namespace(error);
    }
    if (!bring_loopback_up()) {
        return "its network namespace's loopback could not be brought up ('ip' failed)";
    }
    return {};
}

bool private_network_required() {
    const char* required = std::getenv(require_private_network_variable);
    return required != nullptr && required[0] != '\0' && std::strcmp(required, "0") != 0;
}

std::string keep_program_in_private_network() {
    static const std::string reason = [] {
        if (const char* decided = std::getenv(private_network_variable); decided != nullptr) {
            return std::string(std::strcmp(decided, "inside") == 0 ? "" : "the program that started it does");
        }
        std::string why = display_out_of_reach();
        if (why.empty()) {
            if (const int error = unshare_network(); error != 0) {
                why = no_namespace(error);
            } else if (!bring_loopback_up()) {
                // Past this point the machine's network is out of reach: a test that needs
                // loopback fails rather than talk to the machine.
                std::fprintf(stderr, "%s: in a network namespace of its own, but its loopback is down ('ip' failed)\n",
                             program_invocation_short_name);
            }
        }
        setenv(private_network_variable, why.empty() ? "inside" : "outside", 1);
        if (!why.empty()) {
            std::fprintf(stderr, "%s: runs on the machine's own network, as %s\n", program_invocation_short_name,
                         why.c_str());
        }
        return why;
    }();
    return reason;
}

} // namespace support
