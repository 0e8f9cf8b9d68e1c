// velmora-traversal-server [address] [port]: pairs online hosts and joiners by host id.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "traversal_server.hpp"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }
} // namespace

int main(int argc, char** argv) {
    std::string address = argc > 1 ? argv[1] : "127.0.0.1";
    long port = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 6262;
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "port must be 0-65535\n");
        return 1;
    }
    vlm::tools::TraversalServer server;
    if (!server.open(address, static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "cannot bind %s:%ld\n", address.c_str(), port);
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
