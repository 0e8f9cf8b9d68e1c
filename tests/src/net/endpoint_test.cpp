#include "net/endpoint.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>

using namespace vlm::net;

TEST(Endpoint, ResolveTable) {
    struct Case {
        const char* text;
        uint16_t default_port;
        bool ok;
        const char* ip;
        uint16_t port;
    } cases[] = {
        {"192.168.1.20", 9099, true, "192.168.1.20", 9099},
        {"10.0.0.5", 9000, true, "10.0.0.5", 9000},
        {"localhost:7000", 9099, true, "127.0.0.1", 7000},
        {"127.0.0.1:65535", 9099, true, "127.0.0.1", 65535},
        {"127.0.0.1:65536", 9099, false, "", 0},
        {"127.0.0.1:0", 9099, false, "", 0},
        {"127.0.0.1:", 9099, false, "", 0},
        {"127.0.0.1:12ab", 9099, false, "", 0},
        {":7000", 9099, false, "", 0},
        {"", 9099, false, "", 0},
    };
    for (const Case& c : cases) {
        auto ep = resolve_endpoint(c.text, c.default_port);
        ASSERT_EQ(ep.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(ep->ip_text(), c.ip) << c.text;
            EXPECT_EQ(ep->port, c.port) << c.text;
        }
    }
}

TEST(Endpoint, PrivateRanges) {
    struct Case {
        const char* ip;
        bool priv;
    } cases[] = {
        {"127.0.0.1", true},    {"127.255.0.9", true}, {"10.1.2.3", true},     {"172.16.0.1", true},
        {"172.31.255.255", true}, {"172.32.0.1", false}, {"172.15.9.9", false}, {"192.168.0.1", true},
        {"192.169.0.1", false}, {"8.8.4.4", false},    {"0.0.0.0", false},
    };
    for (const Case& c : cases) {
        in_addr a{};
        inet_pton(AF_INET, c.ip, &a);
        EXPECT_EQ(is_private_address(a.s_addr), c.priv) << c.ip;
    }
}
