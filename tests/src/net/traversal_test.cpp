// The session's handling of traversal replies, against a scripted server socket.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "net/pass_phrase.hpp"
#include "net_harness.hpp"

using namespace vlm::net;
using namespace nettest;

namespace {

// A fixture in which the test plays the traversal server by hand: a real UDP socket on loopback
// stands in for it, and the session under test is pointed at it by with_server(). A test calls
// received() before its first send(), because the session's address is known only from a datagram
// it has sent.
class ScriptedServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.open());
        // Port 0 lets the system pick a free port; with_server() reads it back with local_port().
        ASSERT_TRUE(server_.bind_any(0));
        session_ = make_session(holder_);
    }

    NetplayConfig with_server(NetplayMode mode) {
        NetplayConfig c = config(mode);
        c.traversal_host = "127.0.0.1";
        c.traversal_port = server_.local_port();
        return c;
    }

    // Everything the session sent to the server since the last call.
    std::vector<TraversalPacket> received(int wait_ms = 30) {
        std::vector<TraversalPacket> out;
        uint8_t buf[256];
        size_t n;
        Endpoint from;
        // The first wait lasts wait_ms, and the loop ends at the first wait that passes with
        // nothing to read. An empty result therefore means the session stayed silent for that
        // long, which the tests use as proof that nothing was sent.
        while (server_.wait_readable(wait_ms) && server_.receive(buf, sizeof buf, n, from)) {
            // Taken from each datagram, even one of another size that is left out of the result,
            // so send() answers the latest sender.
            client_ = from;
            if (n == traversal_packet_size) {
                TraversalPacket p;
                std::memcpy(p.bytes.data(), buf, n);
                out.push_back(p);
            }
            // Once something has come, the rest of the burst is expected close behind, so a
            // shorter wait keeps the tests quick.
            wait_ms = 5;
        }
        return out;
    }

    // A size other than the default cuts the packet short or pads it with zeros, which is how a
    // test makes a datagram of the wrong length.
    void send(const TraversalPacket& p, size_t size = traversal_packet_size) {
        std::vector<uint8_t> bytes(p.bytes.begin(), p.bytes.end());
        bytes.resize(size, 0);
        server_.send_to(client_, bytes.data(), bytes.size());
        // The session is run here too, after waiting for the datagram to arrive, so a test can
        // check the session's state as soon as send() returns.
        session_->wait_for_incoming(datagram_wait_ms);
        session_->process_incoming_packets();
    }

    // Byte 9 says whether the assignment succeeded and the 8 characters from byte 10 are the
    // host's id. The request id is fixed at 0x77 so that a test can recognise it in the
    // acknowledgement.
    static TraversalPacket assigned(const char* id, uint8_t ok = 1) {
        TraversalPacket p;
        p.set_type(TraversalPacketType::HostIdAssigned);
        p.set_request_id(0x77);
        p.bytes[9] = ok;
        p.write_text(10, 8, id);
        return p;
    }

    // The packet has an id of its own, 0x99, besides the id of the joiner's request, which goes
    // little-endian into bytes 9-16. The address at 18 and the port at 34 are copied raw because
    // htonl() and htons() have already put them in network order.
    static TraversalPacket peer_address(uint64_t request, uint16_t port) {
        TraversalPacket p;
        p.set_type(TraversalPacketType::PeerAddress);
        p.set_request_id(0x99);
        p.write_u64_le(9, request);
        uint32_t ip = htonl(INADDR_LOOPBACK);
        std::memcpy(&p.bytes[18], &ip, 4);
        uint16_t port_be = htons(port);
        std::memcpy(&p.bytes[34], &port_be, 2);
        return p;
    }

    // The session is reached through session_, while holder_ is what make_session() fills to keep
    // it.
    UdpSocket server_;
    Endpoint client_;
    std::unique_ptr<Session> holder_;
    Session* session_ = nullptr;
};

} // namespace

TEST_F(ScriptedServer, HostRegistersAndAcknowledgesAssignment) {
    ASSERT_TRUE(session_->start(with_server(NetplayMode::HostTraversal), "us"));
    auto sent = received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type(), static_cast<uint8_t>(TraversalPacketType::Register));

    // A refused assignment is still acknowledged, but it gives no room code. It does not spoil the
    // session either: the good assignment sent below under the same request id is accepted.
    send(assigned("00010203", 0));
    EXPECT_FALSE(session_->has_room_code());
    sent = received();
    ASSERT_EQ(sent.size(), 1u); // only the acknowledgement
    EXPECT_EQ(sent[0].type(), 0);
    EXPECT_EQ(sent[0].request_id(), 0x77u);
    EXPECT_EQ(sent[0].bytes[9], 1);

    send(assigned("00010203"));
    EXPECT_TRUE(session_->has_room_code());
    // Each pair of digits in the id picks one word: 00 is STRIKER, 01 KEEPER, 02 WINGER and 03
    // DEFENDER. The joiner test below goes the other way, from these words to the same id.
    EXPECT_EQ(session_->room_words(), "EU-STRIKER-KEEPER-WINGER-DEFENDER");
    EXPECT_EQ(session_->status_text(), "Room code ready: EU-STRIKER-KEEPER-WINGER-DEFENDER");
}

TEST_F(ScriptedServer, OddSizedOrAckPacketsAreNotHandled) {
    ASSERT_TRUE(session_->start(with_server(NetplayMode::HostTraversal), "us"));
    // Learns the session's address for send() and takes the registration off the socket, so that
    // the last received() sees only what the packets below caused.
    received();
    send(assigned("00010203"), 36);
    send(assigned("00010203"), 38);
    EXPECT_FALSE(session_->has_room_code());
    TraversalPacket ack;
    ack.set_type(TraversalPacketType::Ack);
    send(ack);
    EXPECT_TRUE(received().empty()); // no acknowledgement loop, nothing for odd sizes
}

TEST_F(ScriptedServer, JoinerActsOnlyOnTheLatestRequest) {
    UdpSocket host;
    ASSERT_TRUE(host.open());
    ASSERT_TRUE(host.bind_any(0));
    NetplayConfig c = with_server(NetplayMode::Join);
    // Lower case and spaces are accepted in place of the capitals and hyphens in which the host
    // shows its phrase.
    c.room_words = "eu striker keeper winger defender";
    ASSERT_TRUE(session_->start(c, "us"));
    auto sent = received();
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0].type(), static_cast<uint8_t>(TraversalPacketType::ConnectRequest));
    EXPECT_EQ(sent[0].read_text(9, 8), "00010203");
    // The session picks this id itself, so the test has to read it from the request before it can
    // forge a matching or a stale reply.
    const uint64_t current = sent[0].request_id();

    // An id one off the current request stands for a reply to some other request; its address must
    // not be taken although the packet is otherwise well formed.
    send(peer_address(current + 1, host.local_port()));
    EXPECT_FALSE(session_->peer_known());
    send(peer_address(current, host.local_port()));
    EXPECT_TRUE(session_->peer_known());
    EXPECT_EQ(session_->peer_address().port, host.local_port());

    // Once the peer is known a late reply changes nothing.
    send(peer_address(current, 1234));
    EXPECT_EQ(session_->peer_address().port, host.local_port());

    // The host address got four probes and then a hello.
    uint8_t buf[128];
    size_t n;
    Endpoint from;
    std::vector<uint8_t> types;
    // Byte 4 of a game packet is its type. The loop ends after 20 ms of silence, so the exact list
    // below also shows that the late reply caused no further packets to this socket.
    while (host.wait_readable(20) && host.receive(buf, sizeof buf, n, from)) {
        types.push_back(buf[4]);
    }
    EXPECT_EQ(types, (std::vector<uint8_t>{1, 1, 1, 1, 3}));
}

TEST_F(ScriptedServer, ConnectFailedKeepsSearching) {
    NetplayConfig c = with_server(NetplayMode::Join);
    // The phrase also works without its leading region word.
    c.room_words = "striker keeper winger defender";
    ASSERT_TRUE(session_->start(c, "us"));
    auto sent = received();
    TraversalPacket failed;
    failed.set_type(TraversalPacketType::ConnectFailed);
    // The failed request is named in bytes 9-16, and the reason follows in byte 17.
    failed.write_u64_le(9, sent[0].request_id());
    failed.bytes[17] = 3;
    send(failed);
    EXPECT_EQ(session_->status_text(), "STUN code not found. Checking local network...");
    // The server's refusal is not the end of the attempt: the session stays in Connecting, as the
    // host may still be found on the local network.
    EXPECT_EQ(session_->state(), NetplayState::Connecting);
}

TEST_F(ScriptedServer, PeerConnectingAckFollowsTheProbes) {
    UdpSocket joiner;
    ASSERT_TRUE(joiner.open());
    ASSERT_TRUE(joiner.bind_any(0));
    ASSERT_TRUE(session_->start(with_server(NetplayMode::HostTraversal), "us"));
    received();
    TraversalPacket p;
    p.set_type(TraversalPacketType::PeerConnecting);
    p.set_request_id(5);
    uint32_t ip = htonl(INADDR_LOOPBACK);
    // The address and port sit 8 bytes earlier than in a PeerAddress packet (10 and 26 instead of
    // 18 and 34).
    std::memcpy(&p.bytes[10], &ip, 4);
    uint16_t port_be = htons(joiner.local_port());
    std::memcpy(&p.bytes[26], &port_be, 2);
    send(p);
    EXPECT_TRUE(session_->peer_known());
    int probes = 0;
    uint8_t buf[128];
    size_t n;
    Endpoint from;
    while (joiner.wait_readable(20) && joiner.receive(buf, sizeof buf, n, from)) {
        // Only type 1 is counted, so other packets the host may send to the joiner do not disturb
        // the number of probes.
        probes += buf[4] == 1;
    }
    EXPECT_EQ(probes, 4);
    auto acks = received();
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].request_id(), 5u);

    // A second joiner announced late does not take over.
    port_be = htons(static_cast<uint16_t>(joiner.local_port() + 1));
    std::memcpy(&p.bytes[26], &port_be, 2);
    send(p);
    EXPECT_EQ(session_->peer_address().port, joiner.local_port());
}
