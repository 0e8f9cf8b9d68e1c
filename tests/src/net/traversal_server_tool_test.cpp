// The traversal server program as its operator runs it: a usage line for --help, and a bad
// address or port refused with a message instead of binding something else.
#include <gtest/gtest.h>

#include "../child_process.hpp"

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
