// LAN discovery broadcasts, run inside a network namespace of the test's own so nothing reaches
// the machine's real network.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "net/pass_phrase.hpp"
#include "net_harness.hpp"
#include "traversal_server.hpp"

using namespace vlm::net;
using namespace nettest;

namespace {

bool lan_pair_connects(const std::string& joiner_entry, bool expect_connected) {
    vlm::tools::TraversalServer server;
    if (!server.open("127.0.0.1", 0)) return false;
    std::unique_ptr<Session> hs, js;
    Session* host = make_session(hs);
    Session* join = make_session(js);
    NetplayConfig h = config(NetplayMode::HostTraversal);
    h.port = lan_port;
    h.traversal_host = "127.0.0.1";
    h.traversal_port = server.port();
    if (!host->start(h, "us")) return false;
    for (int i = 0; i < 500 && !host->has_room_code(); i++) {
        server.poll(1);
        host->poll_connection();
    }
    if (!host->has_room_code()) return false;
    server.stop();

    // The joiner has no traversal server: only the LAN can bring them together.
    NetplayConfig j = config(NetplayMode::Join);
    std::string words = host->room_words();
    j.room_words = joiner_entry == "tagged" ? words : words.substr(words.find('-') + 1);
    for (char& c : j.room_words) {
        c = c == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (!join->start(j, "us")) return false;
    bool connected = drive_until_connected(*host, *join, expect_connected ? 5000 : 2500);
    if (connected != expect_connected) {
        std::fprintf(stderr, "LAN pair %s: connected=%d host=%s join=%s\n", joiner_entry.c_str(), connected,
                     host->status_text().c_str(), join->status_text().c_str());
        return false;
    }
    return !connected || join->peer_address().port == host->bound_port();
}

} // namespace

TEST(NetLan, JoinerFindsHostByBroadcastQuery) {
    expect_passes_isolated([] { return lan_pair_connects("tagged", true); });
}

TEST(NetLan, UntaggedPhraseDoesNotMatchOnTheLan) {
    expect_passes_isolated([] { return lan_pair_connects("untagged", false); });
}

TEST(NetLan, AnnouncementsAreParsedByLength) {
    struct Case {
        std::string text;
        bool found;
        uint16_t port;
    } cases[] = {
        {"VLM_LAN_ANNOUNCE EU-STRIKER-KEEPER-WINGER-DEFENDER 7000", true, 7000},
        {"VLM_LAN_ANNOUNCE eu striker keeper winger defender", false, 0}, // a phrase has no blanks
        {"VLM_LAN_ANNOUNCE EU-STRIKER-KEEPER-WINGER-DEFENDER", true, 9099},
        {"VLM_LAN_ANNOUNCE EU-STRIKER-KEEPER-WINGER-DEFENDER 70000", false, 0},
        {"VLM_LAN_ANNOUNCE EU-STRIKER-KEEPER-WINGER-DEFENDER 0", false, 0},
        {std::string("VLM_LAN_ANNOUNCE EU-STRIKER-KEEPER-WINGER-DEFENDER 7001\0garbage", 62), true, 7001},
        {"VLM_LAN_ANNOUNCE ", false, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Session> js;
        Session* join = make_session(js);
        NetplayConfig j = config(NetplayMode::Join);
        j.room_words = "EU striker keeper winger defender";
        ASSERT_TRUE(join->start(j, "us"));
        UdpSocket fake_host;
        ASSERT_TRUE(fake_host.open() && fake_host.bind_any(0));
        fake_host.send_to(loopback_endpoint(join->bound_port()), c.text.data(), c.text.size());
        join->wait_for_incoming(datagram_wait_ms);
        join->process_incoming_packets();
        EXPECT_EQ(join->peer_known(), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(join->peer_address().port, c.port) << c.text;
        }
    }
}
