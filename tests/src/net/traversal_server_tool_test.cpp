// The traversal server program as its operator runs it: a usage line for --help, a bad address
// or port refused with a message instead of binding something else, and a host and a joiner
// brought together by pass phrase through it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "../child_process.hpp"
#include "net_harness.hpp"

namespace {

const std::string tool = std::string(VELMORA_BINARY_DIR) + "/tools/traversal_server/velmora-traversal-server";

} // namespace

TEST(TraversalServerTool, HelpAndBadArgumentsAreAnswered) {
    std::string out;
    EXPECT_EQ(shelltest::run_command(tool + " --help", out), 0);
    EXPECT_EQ(out.rfind("usage: velmora-traversal-server [ADDRESS] [PORT]\n", 0), 0u) << out;
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--frobnicate", "unknown option --frobnicate"},
        {"traversal.example", "\"traversal.example\" is not an IPv4 address"},
        {"127.0.0.1 12ab", "\"12ab\" is not a port (0-65535)"},
        {"127.0.0.1 65536", "\"65536\" is not a port (0-65535)"},
        {"127.0.0.1 1 2", "too many arguments"},
    };
    for (const Case& c : cases) {
        out.clear();
        EXPECT_EQ(shelltest::run_command(tool + " " + c.args, out), 2) << c.args;
        EXPECT_EQ(out.rfind(std::string("velmora-traversal-server: ") + c.message + "\nusage:", 0), 0u) << out;
    }
}

namespace {

// The server program on a free port of loopback, as its operator starts it; stopped as its
// operator stops it (SIGTERM), after which it must leave with status 0.
class ServerProgram {
public:
    ServerProgram() {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(tool.c_str(), tool.c_str(), "127.0.0.1", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* said = fdopen(out[0], "r");
        char line[128] = {};
        unsigned port = 0;
        if (said != nullptr && std::fgets(line, sizeof line, said) != nullptr &&
            std::sscanf(line, "traversal server on 127.0.0.1:%u", &port) == 1) {
            port_ = static_cast<uint16_t>(port);
        }
        if (said != nullptr) std::fclose(said);
    }
    uint16_t port() const { return port_; }
    // SIGTERM, then the exit status (-1 when it did not exit by itself).
    int stop() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~ServerProgram() { stop(); }

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

bool pair_meets_through_server_program() {
    using namespace nettest;
    ServerProgram server;
    if (server.port() == 0) {
        std::fprintf(stderr, "the server program named no port\n");
        return false;
    }
    std::unique_ptr<Session> hs, js;
    Session* host = make_session(hs);
    Session* join = make_session(js);
    // Both on ports of their own, away from the LAN port: only the server can bring them together.
    NetplayConfig h = config(NetplayMode::HostTraversal);
    h.traversal_host = "127.0.0.1";
    h.traversal_port = server.port();
    if (!host->start(h, "us")) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!host->has_room_code() && std::chrono::steady_clock::now() < deadline) {
        host->poll_connection();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!host->has_room_code()) {
        std::fprintf(stderr, "no pass phrase from the server: %s\n", host->status_text().c_str());
        return false;
    }
    NetplayConfig j = config(NetplayMode::Join);
    j.room_words = host->room_words();
    j.traversal_host = "127.0.0.1";
    j.traversal_port = server.port();
    if (!join->start(j, "us")) return false;
    const bool connected = drive_until_connected(*host, *join, 10000);
    const int status = server.stop();
    if (!connected || join->peer_address().port != host->bound_port() || status != 0) {
        std::fprintf(stderr, "connected=%d host=%s join=%s peer port %u of %u, server status %d\n", connected,
                     host->status_text().c_str(), join->status_text().c_str(), join->peer_address().port,
                     host->bound_port(), status);
        return false;
    }
    return true;
}

} // namespace

// The built server program, not an in-process one: a host registers and gets its pass phrase, a
// joiner asks for it, and both complete the handshake.
TEST(TraversalServerTool, HostAndJoinerMeetByPassPhraseThroughIt) {
    nettest::expect_passes_isolated(pair_meets_through_server_program);
}
