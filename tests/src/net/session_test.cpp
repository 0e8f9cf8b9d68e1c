#include "net/session.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "net/pass_phrase.hpp"
#include "net_harness.hpp"
#include "traversal_server.hpp"

using namespace vlm::net;
using namespace nettest;

namespace {

std::unique_ptr<Session> host_holder, join_holder;


} // namespace

TEST(NetSession, StartCopiesAndClampsConfiguration) {
    struct Case {
        int32_t delay;
        const char* region;
        int32_t want_delay;
        const char* want_region;
    } cases[] = {{0, "asia", 1, "asia"}, {-5, "EU", 1, "EU"}, {13, "XX", 12, "EU"}, {3, "oc", 3, "oc"}, {12, "", 12, "EU"}};
    for (const Case& c : cases) {
        Session s;
        NetplayConfig cfg = config(NetplayMode::LocalTwoPlayer);
        cfg.input_delay = c.delay;
        cfg.region = c.region;
        EXPECT_TRUE(s.start(cfg, "us"));
        EXPECT_EQ(s.input_delay(), c.want_delay);
        EXPECT_EQ(s.state(), NetplayState::Connected);
        EXPECT_FALSE(s.is_online());
        EXPECT_TRUE(s.has_second_player());
        EXPECT_EQ(s.status_text(), "Local 2-Player mode active");
    }
}

TEST(NetSession, JoinEntriesBecomeDirectOrFail) {
    Session s;
    NetplayConfig cfg = config(NetplayMode::Join);
    cfg.room_words = "127.0.0.1";
    EXPECT_TRUE(s.start(cfg, "us"));
    EXPECT_EQ(s.mode(), NetplayMode::JoinDirect);
    EXPECT_EQ(s.peer_address().port, 9099);
    EXPECT_EQ(s.state(), NetplayState::Connecting);

    cfg.room_words = "127.0.0.1:7000";
    EXPECT_TRUE(s.start(cfg, "us"));
    EXPECT_EQ(s.peer_address().port, 7000);

    cfg.room_words = "striker keeper";
    EXPECT_FALSE(s.start(cfg, "us"));
    EXPECT_EQ(s.state(), NetplayState::Failed);
    EXPECT_EQ(s.status_text(), "Enter a region-tagged pass phrase, four soccer words, or a valid IP/hostname.");

    NetplayConfig direct = config(NetplayMode::JoinDirect);
    direct.direct_address = "127.0.0.5";
    EXPECT_TRUE(s.start(direct, "us"));
    EXPECT_EQ(s.peer_address().port, 9000);
    direct.direct_address = "127.0.0.5:99999";
    EXPECT_FALSE(s.start(direct, "us"));
    EXPECT_EQ(s.status_text(), "Invalid direct host address: 127.0.0.5:99999");
}

TEST(NetSession, HostWithoutTraversalServerSaysSo) {
    Session s;
    EXPECT_FALSE(s.start(config(NetplayMode::HostTraversal), "us"));
    EXPECT_EQ(s.state(), NetplayState::Failed);
    EXPECT_NE(s.status_text().find("No traversal server is configured"), std::string::npos);
}

// The command line's direct join waits up to 30 s: it says so once a second, then why it gave up.
TEST(NetSession, ConnectReportsItsWaitEverySecond) {
    UdpSocket silent; // a host address that never answers
    ASSERT_TRUE(silent.open());
    ASSERT_TRUE(silent.bind_any(0));
    std::atomic<int64_t> t{0};
    Session s([&t] { return t += 50'000'000; }); // each reading of the clock is 50 ms later
    std::vector<std::string> lines;
    s.set_progress_sink([&lines](const std::string& line) { lines.push_back(line); });
    NetplayConfig cfg = config(NetplayMode::JoinDirect);
    cfg.direct_address = "127.0.0.1:" + std::to_string(silent.local_port());
    EXPECT_FALSE(s.connect(cfg, "us"));
    ASSERT_GE(lines.size(), 30u);
    for (size_t i = 0; i + 1 < lines.size(); i++) {
        EXPECT_EQ(lines[i], "[Netplay] Connecting to " + cfg.direct_address + " (" + std::to_string(i + 1) + " s of 30 s)");
    }
    EXPECT_EQ(lines.back(), "[Netplay] No opponent connected within 30 s.");
}

TEST(NetSession, BusyHostPortFallsBackToEphemeral) {
    UdpSocket squatter;
    ASSERT_TRUE(squatter.open());
    ASSERT_TRUE(squatter.bind_any(0));
    Session s;
    NetplayConfig cfg = config(NetplayMode::HostDirect);
    cfg.port = squatter.local_port();
    EXPECT_TRUE(s.start(cfg, "us"));
    EXPECT_NE(s.bound_port(), squatter.local_port());
    EXPECT_NE(s.bound_port(), 0);
    EXPECT_EQ(s.status_text(), "Waiting for direct UDP connection on port " + std::to_string(s.bound_port()));
}

TEST(NetSession, DirectHandshakeConnectsBothSides) {
    DirectPair p;
    ASSERT_TRUE(p.started);
    ASSERT_TRUE(drive_until_connected(*p.host, *p.join));
    EXPECT_EQ(p.host->session_id(), p.join->session_id());
    EXPECT_EQ(p.join->status_text(), "Connected to opponent! Starting match...");
    EXPECT_EQ(p.host->peer_address().port, p.join->bound_port());
}

// The joiner of another release is told the host's release and fails with the mismatch; the
// host, which has not verified who sent the hello, waits on for a joiner of its own release.
TEST(NetSession, RomMismatchFailsTheJoinerAndTheHostWaitsOn) {
    DirectPair p("us", "ende");
    ASSERT_TRUE(p.started);
    drive_until_connected(*p.host, *p.join, 500);
    EXPECT_EQ(p.join->state(), NetplayState::Failed);
    EXPECT_EQ(p.join->status_text(), "ROM version mismatch between players!");
    EXPECT_EQ(p.host->state(), NetplayState::Waiting);
    EXPECT_FALSE(p.host->peer_known());
}

TEST(NetSession, HandshakeSurvivesLossDelayAndReordering) {
    struct Case {
        double drop;
        int delay_ms;
        double reorder;
    } cases[] = {{0.0, 0, 0.0}, {0.3, 0, 0.0}, {0.0, 30, 0.0}, {0.0, 5, 0.5}, {0.25, 10, 0.3}};
    uint32_t seed = 7;
    for (const Case& c : cases) {
        std::unique_ptr<Session> hs, js;
        Session* host = make_session(hs);
        Session* join = make_session(js);
        ASSERT_TRUE(host->start(config(NetplayMode::HostDirect), "us"));
        UdpRelay relay(loopback_endpoint(host->bound_port()), {c.drop, c.delay_ms, c.reorder}, seed++);
        NetplayConfig j = config(NetplayMode::JoinDirect);
        j.direct_address = "127.0.0.1:" + std::to_string(relay.front_port());
        ASSERT_TRUE(join->start(j, "us"));
        EXPECT_TRUE(drive_until_connected(*host, *join, 8000)) << "drop " << c.drop << " delay " << c.delay_ms << " host " << static_cast<int>(host->state()) << " join " << static_cast<int>(join->state()) << " " << host->status_text() << " / " << join->status_text();
        EXPECT_EQ(host->session_id(), join->session_id());
    }
}

TEST(NetSession, ByeEndsTheSessionFiveSecondsLater) {
    FakeClock clock;
    DirectPair p("us", "us", clock.fn());
    ASSERT_TRUE(p.started);
    // The fake clock moves only when the test says: step it so the hello timers fire.
    for (int i = 0; i < 200 && !(p.host->state() == NetplayState::Connected && p.join->state() == NetplayState::Connected); i++) {
        clock.advance_ms(250);
        p.host->poll_connection();
        p.join->poll_connection();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(p.join->state(), NetplayState::Connected);
    EXPECT_FALSE(p.host->reset()); // sends the bye
    p.join->wait_for_incoming(datagram_wait_ms);
    p.join->process_incoming_packets();
    EXPECT_FALSE(p.join->is_connection_lost());
    clock.advance_ms(4999);
    EXPECT_FALSE(p.join->is_connection_lost());
    clock.advance_ms(1);
    EXPECT_TRUE(p.join->is_connection_lost());
    EXPECT_TRUE(p.join->reset());
    EXPECT_FALSE(p.join->reset());
}

TEST(NetSession, ConnectedSessionIgnoresForgedAndRandomDatagrams) {
    DirectPair p;
    ASSERT_TRUE(p.started);
    ASSERT_TRUE(drive_until_connected(*p.host, *p.join));
    const Endpoint peer_before = p.host->peer_address();
    const uint32_t id_before = p.host->session_id();

    UdpSocket attacker;
    ASSERT_TRUE(attacker.open());
    ASSERT_TRUE(attacker.bind_any(0));
    Endpoint target = loopback_endpoint(p.host->bound_port());
    std::mt19937 rng(1234);
    GamePacket templ;
    templ.type = 1;
    templ.session_id = id_before; // even the right session id must not move the peer by itself
    auto good = templ.encode();
    for (int i = 0; i < 3000; i++) {
        std::vector<uint8_t> d;
        if (i % 3 == 0) {
            d.resize(rng() % 200);
            for (auto& b : d) b = static_cast<uint8_t>(rng());
        } else {
            d.assign(good.begin(), good.end());
            for (int k = 0; k < 1 + static_cast<int>(rng() % 4); k++) {
                d[4 + rng() % 80] = static_cast<uint8_t>(rng());
            }
            if (i % 7 == 0) d[4] = static_cast<uint8_t>(1 + rng() % 8);
        }
        if (i % 50 == 0) {
            std::string lan = "VLM_LAN_QUERY " + std::to_string(rng());
            attacker.send_to(target, lan.data(), lan.size());
        }
        attacker.send_to(target, d.data(), d.size());
        if (i % 100 == 0) {
            std::lock_guard lock(p.host->mutex());
            p.host->process_incoming_packets();
        }
    }
    p.host->wait_for_incoming(datagram_wait_ms);
    p.host->process_incoming_packets();
    // The attacker never answers our reachability probes with the nonce, so nothing moved.
    EXPECT_EQ(p.host->state(), NetplayState::Connected);
    EXPECT_EQ(p.host->peer_address(), peer_before);
    EXPECT_FALSE(p.host->peer_lan_known());
    EXPECT_EQ(p.host->session_id(), id_before);
    EXPECT_FALSE(p.host->is_connection_lost());
}

TEST(NetSession, SendWithoutPeerSendsNothing) {
    UdpSocket listener;
    ASSERT_TRUE(listener.open());
    ASSERT_TRUE(listener.bind_any(0));
    Session s;
    s.set_local_address_probe([] { return 0u; });
    ASSERT_TRUE(s.start(config(NetplayMode::HostDirect), "us"));
    GamePacket p;
    p.type = static_cast<uint8_t>(GamePacketType::FrameAck);
    s.send_game_packet(p);
    uint8_t buf[128];
    size_t n;
    Endpoint from;
    EXPECT_FALSE(listener.wait_readable(20) && listener.receive(buf, sizeof buf, n, from));
}

TEST(NetSession, TraversalServerPairsHostAndJoinerByPassPhrase) {
    vlm::tools::TraversalServer server;
    ASSERT_TRUE(server.open("127.0.0.1", 0));
    server.run_in_background();

    std::unique_ptr<Session> hs, js;
    Session* host = make_session(hs);
    Session* join = make_session(js);
    NetplayConfig h = config(NetplayMode::HostTraversal);
    h.traversal_host = "127.0.0.1";
    h.traversal_port = server.port();
    h.region = "NA";
    ASSERT_TRUE(host->start(h, "us"));
    for (int i = 0; i < 2000 && !host->has_room_code(); i++) {
        host->poll_connection();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(host->has_room_code());
    std::string phrase = host->room_words();
    EXPECT_EQ(phrase.rfind("NA-", 0), 0u) << phrase;
    EXPECT_EQ(decode_pass_phrase(phrase), host->host_id());

    NetplayConfig j = config(NetplayMode::Join);
    j.traversal_host = "127.0.0.1";
    j.traversal_port = server.port();
    j.room_words = phrase;
    ASSERT_TRUE(join->start(j, "us"));
    EXPECT_EQ(join->host_id(), host->host_id());
    EXPECT_TRUE(drive_until_connected(*host, *join));
    server.stop();
}
