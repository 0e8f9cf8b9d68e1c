// velmora-traversal-server [address] [port]: pairs online hosts and joiners by host id.
#include <arpa/inet.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "traversal_server.hpp"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

constexpr const char* usage =
    "usage: velmora-traversal-server [ADDRESS] [PORT]\n"
    "  ADDRESS  IPv4 address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)\n"
    "  PORT     UDP port, 0-65535 (default 6262; 0 picks a free one)\n";

// The whole text is the number: "12ab" or "" is refused rather than read as 12 or 0.
bool parse_port(const char* text, long& port) {
    char* end = nullptr;
    errno = 0;
    port = std::strtol(text, &end, 10);
    return *text >= '0' && *text <= '9' && *end == 0 && errno == 0 && port >= 0 && port <= 65535;
}

int refuse(const std::string& reason) {
    std::fprintf(stderr, "velmora-traversal-server: %s\n%s", reason.c_str(), usage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (argv[i][0] == '-') {
            return refuse(std::string("unknown option ") + argv[i]);
        }
    }
    if (argc > 3) {
        return refuse("too many arguments");
    }
    const std::string address = argc > 1 ? argv[1] : "127.0.0.1";
    in_addr parsed{};
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) {
        return refuse("\"" + address + "\" is not an IPv4 address");
    }
    long port = 6262;
    if (argc > 2 && !parse_port(argv[2], port)) {
        return refuse(std::string("\"") + argv[2] + "\" is not a port (0-65535)");
    }
    vlm::tools::TraversalServer server;
    if (!server.open(address, static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "velmora-traversal-server: cannot listen on %s:%ld: %s\n", address.c_str(), port,
                     std::strerror(errno));
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::printf("traversal server on %s:%u\n", address.c_str(), server.port());
    std::fflush(stdout);
    while (!g_stop) {
        server.poll(100);
    }
    return 0;
}
