// Every test of this program runs in a network namespace of the program's own, which the
// processes it starts share: whatever a session under test sends (to an address from a table, a
// LAN broadcast, a peer it was never meant to reach) stays on that namespace's loopback.
#include <gtest/gtest.h>
#include <net/if.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../child_process.hpp"
#include "support/private_network.hpp"

namespace {

class ProgramNetwork : public ::testing::Environment {
public:
    // Before the first test, while the program has no thread but its main one.
    // Where the run requires the namespace, no test runs outside it: the program fails, saying why.
    void SetUp() override {
        const std::string why = support::keep_program_in_private_network();
        if (!why.empty() && support::private_network_required()) {
            FAIL() << "the test program could not enter its private network, which this run requires: " << why;
        }
    }
};
[[maybe_unused]] ::testing::Environment* const program_network =
    ::testing::AddGlobalTestEnvironment(new ProgramNetwork);

std::vector<std::string> interface_names() {
    std::vector<std::string> names;
    if (struct if_nameindex* list = if_nameindex(); list != nullptr) {
        for (const struct if_nameindex* i = list; i->if_index != 0; i++) {
            names.emplace_back(i->if_name);
        }
        if_freenameindex(list);
    }
    return names;
}

} // namespace

TEST(ProgramNetwork, TestsRunInANamespaceWhoseOnlyInterfaceIsLoopback) {
    const char* decided = std::getenv(support::private_network_variable);
    ASSERT_NE(decided, nullptr) << "nothing put the program in a namespace before its first test";
    const std::string why = support::keep_program_in_private_network();
    if (std::string(decided) != "inside") {
        GTEST_SKIP() << "the program runs on the machine's network: " << why;
    }
    EXPECT_EQ(interface_names(), std::vector<std::string>{"lo"});
}

// Where the run requires the private network (as CI does), a test program that cannot enter it
// fails, saying why, and so does a test whose child cannot make its own; elsewhere they are
// skipped, saying why. The program runs again in a user namespace of its own in which the system
// allows no further network namespace (its count limit set to 0: unshare fails with ENOSPC).
TEST(ProgramNetwork, WhereTheRunRequiresItARefusedNamespaceFailsNamingWhy) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string refused = "the system allows it no network namespace (No space left on device)";
    struct Case {
        const char* what;
        const char* environment;
        const char* tests;
        int status;
        std::string said;
    } cases[] = {
        {"the program, required", "VELMORA_REQUIRE_PRIVATE_NETWORK=1", "ProgramNetwork.TestsRun*", 1,
         "the test program could not enter its private network, which this run requires: " + refused},
        {"a test's child, required", "VELMORA_REQUIRE_PRIVATE_NETWORK=1 VELMORA_PRIVATE_NETWORK=inside",
         "NetLan.JoinerFindsHostByBroadcastQuery:TraversalServerTool.HostAndJoiner*", 1,
         "the test could not enter its private network, which this run requires: " + refused},
        {"the program, not required", "", "ProgramNetwork.TestsRun*", 0,
         "the program runs on the machine's network: " + refused},
        {"a test's child, not required", "VELMORA_PRIVATE_NETWORK=inside", "NetLan.JoinerFindsHostByBroadcastQuery", 0,
         "no private network namespace: " + refused},
    };
    for (const Case& c : cases) {
        std::string out;
        const int status = shelltest::run_command(
            std::string("unshare -Ur sh -c 'echo 0 >/proc/sys/user/max_net_namespaces || exit 99; exec env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u ") +
                support::require_private_network_variable + " -u " + support::private_network_variable + " " +
                c.environment + " " + self + " --gtest_filter=" + c.tests + "'",
            out);
        if (status == 99 || (status != 0 && out.find("unshare: ") == 0)) {
            GTEST_SKIP() << "no user namespace in which to refuse the network namespace: " << out;
        }
        EXPECT_EQ(status, c.status) << c.what << "\n" << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << c.what << "\n" << out;
    }
}
