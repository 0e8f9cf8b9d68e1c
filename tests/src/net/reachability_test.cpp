// Addresses reported by packets are used only once they have answered a probe with our nonce.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "net_harness.hpp"

using namespace vlm::net;
using namespace nettest;

TEST(NetReachability, ReportedLanAddressIsUsedOnceItAnswers) {
    std::unique_ptr<Session> hs, js;
    Session* host = make_session(hs);
    Session* join = make_session(js);
    // Another loopback address of this machine, where the joiner's socket answers too.
    const uint32_t reported = ip_of("127.0.0.2");
    join->set_local_address_probe([reported] { return reported; });
    ASSERT_TRUE(host->start(config(NetplayMode::HostDirect), "us"));
    NetplayConfig j = config(NetplayMode::JoinDirect);
    j.direct_address = "127.0.0.1:" + std::to_string(host->bound_port());
    ASSERT_TRUE(join->start(j, "us"));
    ASSERT_TRUE(drive_until_connected(*host, *join));
    for (int i = 0; i < 50 && !host->peer_lan_known(); i++) {
        host->process_incoming_packets();
        join->process_incoming_packets();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(host->peer_lan_known());
    EXPECT_EQ(host->peer_lan_address(), (Endpoint{reported, join->bound_port()}));
}

TEST(NetReachability, ReportedLanAddressThatNeverAnswersIsNotUsed) {
    std::unique_ptr<Session> hs;
    Session* host = make_session(hs);
    ASSERT_TRUE(host->start(config(NetplayMode::HostDirect), "us"));
    UdpSocket silent;
    ASSERT_TRUE(silent.open() && silent.bind_any(0));
    ScriptedPeer peer(*host);
    peer.handshake(ip_of("127.0.0.1"), silent.local_port());
    EXPECT_EQ(host->state(), NetplayState::Connected);
    EXPECT_FALSE(host->peer_lan_known());
    // The silent address was asked, with a nonce, and nothing else was sent there.
    uint8_t buf[128];
    size_t n;
    Endpoint from;
    int nonce_probes = 0, others = 0;
    while (silent.wait_readable(20) && silent.receive(buf, sizeof buf, n, from)) {
        auto p = GamePacket::decode(buf, n);
        (p && p->type == 1 && p->nonce() != 0 ? nonce_probes : others)++;
    }
    EXPECT_EQ(nonce_probes, 1);
    EXPECT_EQ(others, 0);
    GamePacket input;
    input.type = 5;
    input.input_count = 1;
    host->send_game_packet(input);
    EXPECT_FALSE(silent.wait_readable(20));
}

// Whoever learnt the session id can send a probe with it, but not with the tag of the link
// value: the connected host drops it before it answers or probes back, so the stranger gets no
// nonce to echo, and a guessed one moves nothing.
TEST(NetReachability, AStrangersProbeAndEchoedNonceDoNotMoveThePeer) {
    std::unique_ptr<Session> hs, js;
    Session* host = make_session(hs);
    Session* join = make_session(js);
    ASSERT_TRUE(host->start(config(NetplayMode::HostDirect), "us"));
    NetplayConfig j = config(NetplayMode::JoinDirect);
    j.direct_address = "127.0.0.1:" + std::to_string(host->bound_port());
    ASSERT_TRUE(join->start(j, "us"));
    ASSERT_TRUE(drive_until_connected(*host, *join));

    // Somebody else sends a probe with the right session id: dropped, and the peer stays.
    UdpSocket other;
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(other.bind_any(0));
    GamePacket probe;
    probe.type = 1;
    probe.session_id = host->session_id();
    auto bytes = probe.encode();
    const Endpoint before = host->peer_address();
    const uint64_t dropped = host->dropped_untagged();
    other.send_to(loopback_endpoint(host->bound_port()), bytes.data(), bytes.size());
    host->wait_for_incoming(datagram_wait_ms);
    host->process_incoming_packets();
    EXPECT_EQ(host->peer_address(), before);
    EXPECT_EQ(host->dropped_untagged(), dropped + 1);

    // It got nothing back, no pong and no nonce probe.
    uint8_t buf[128];
    size_t n;
    Endpoint from;
    EXPECT_FALSE(other.wait_readable(50) && other.receive(buf, sizeof buf, n, from));

    // A pong with a guessed nonce leaves the peer where it is.
    GamePacket pong;
    pong.type = 2;
    pong.session_id = host->session_id();
    pong.set_nonce(0x0123456789abcdefull);
    bytes = pong.encode();
    other.send_to(loopback_endpoint(host->bound_port()), bytes.data(), bytes.size());
    host->wait_for_incoming(datagram_wait_ms);
    host->process_incoming_packets();
    EXPECT_EQ(host->peer_address(), before);
    EXPECT_EQ(host->state(), NetplayState::Connected);
}
