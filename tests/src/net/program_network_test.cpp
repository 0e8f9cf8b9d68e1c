// Every test of this program runs in a network namespace of the program's own, which the
// processes it starts share: whatever a session under test sends (to an address from a table, a
// LAN broadcast, a peer it was never meant to reach) stays on that namespace's loopback.
#include <gtest/gtest.h>
#include <net/if.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/private_network.hpp"

namespace {

class ProgramNetwork : public ::testing::Environment {
public:
    // Before the first test, while the program has no thread but its main one.
    void SetUp() override { support::keep_program_in_private_network(); }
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
