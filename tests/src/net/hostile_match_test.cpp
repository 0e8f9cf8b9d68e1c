// Strangers against a match, second round: what the handshake checked before the match expires
// when it connects, and after it only what the two programs can make counts. Rows whose sender
// forges the address of a peer write their datagrams whole to a raw socket, inside a network
// namespace of the test's own with public-range addresses on its loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "forged.hpp"
#include "hostile_helpers.hpp"
#include "net/keyed_hash.hpp"
#include "net_harness.hpp"
#include "traversal_server.hpp"

using namespace vlm::net;
using namespace nettest;

namespace {

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// Steady time that a test can move ahead, for both sides of a real pair.
struct ShiftedClock {
    std::shared_ptr<std::atomic<int64_t>> shift = std::make_shared<std::atomic<int64_t>>(0);
    Session::Clock fn() const {
        auto s = shift;
        return [s] {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                       .count() +
                   s->load();
        };
    }
    void advance_ms(int64_t ms) { *shift += ms * 1'000'000; }
};

// A direct host reached at the first public address of the namespace, and its joiner there.
struct PublicPair {
    std::unique_ptr<Session> hs, js;
    Session* host;
    Session* join = nullptr;
    Endpoint host_at, joiner_at;
    explicit PublicPair(Session::Clock clock = {}) : host(make_session(hs, clock)) {
        host->start(config(NetplayMode::HostDirect), "us");
        host_at = {ip_of(support::public_address_1), host->bound_port()};
        join = make_session(js, clock);
    }
    bool connect() {
        NetplayConfig j = config(NetplayMode::JoinDirect);
        j.direct_address = std::string(support::public_address_1) + ":" + std::to_string(host->bound_port());
        if (!join->start(j, "us") || !drive_until_connected(*host, *join, 5000)) return false;
        joiner_at = {ip_of(support::public_address_1), join->bound_port()};
        return host->peer_address() == joiner_at;
    }
    // Both sides take what has come.
    void settle() {
        for (int i = 0; i < 5; i++) {
            host->process_incoming_packets();
            join->process_incoming_packets();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

// The nonce a waiting host hands a stranger that probes it, taken from the stranger's socket.
GamePacket nonce_probe_for(Session& host, const UdpSocket& stranger, const Endpoint& host_at) {
    send_packet(stranger, host_at, packet_of(GamePacketType::Probe));
    host.wait_for_incoming(datagram_wait_ms);
    host.process_incoming_packets();
    for (const GamePacket& p : take_packets(stranger, 1000)) {
        if (p.type == static_cast<uint8_t>(GamePacketType::Probe) && p.nonce() != 0) return p;
    }
    return {};
}

// A stranger probes the host while it waits and keeps the nonce; the real joiner connects; the
// stranger then answers with it, once plainly and once forging a probe of the host to the joiner
// so that the joiner would answer with the proof: the peer stays the joiner on both sides.
bool nonces_of_the_wait_move_nothing_after_connect() {
    PublicPair pair;
    UdpSocket stranger;
    REQUIRE(bind_at(stranger, support::stranger_address));
    const GamePacket handed = nonce_probe_for(*pair.host, stranger, pair.host_at);
    REQUIRE(handed.nonce() != 0);
    REQUIRE(pair.connect());
    const uint32_t id = pair.host->session_id();

    testing::internal::CaptureStderr();
    // The plain answer, as the stranger probed.
    GamePacket pong = packet_of(GamePacketType::Pong, id);
    pong.set_nonce(handed.nonce());
    send_packet(stranger, pair.host_at, pong);
    // The bought proof: a probe with that nonce, forged from the host's address.
    ForgedSender forge;
    GamePacket probe = packet_of(GamePacketType::Probe, id);
    probe.set_nonce(handed.nonce());
    const bool forged = forge.ok() && forge.send_packet(pair.host_at, pair.joiner_at, probe);
    pair.host->wait_for_incoming(datagram_wait_ms);
    pair.settle();
    const std::string said = testing::internal::GetCapturedStderr();
    REQUIRE(forged);
    REQUIRE(pair.join->dropped_untagged() >= 1); // the joiner did not answer the forged probe
    REQUIRE(pair.host->peer_address() == pair.joiner_at);
    REQUIRE(pair.join->peer_address() == pair.host_at);
    REQUIRE(said.find("Peer moved") == std::string::npos);
    REQUIRE(pair.host->state() == NetplayState::Connected);
    REQUIRE(handed.session_id == 0); // the wait named its session id to no stranger
    return true;
}

} // namespace

TEST(NetHostileMatch, NoncesOfTheWaitMoveNothingAfterConnect) {
    expect_passes_isolated(nonces_of_the_wait_move_nothing_after_connect);
}

// Before the handshake a plain echo of the nonce answers a check, but only from the address that
// was probed and only for a short while.
TEST(NetHostileMatch, AnEchoCountsOnlyFromTheProbedAddressAndOnlyForAShortWhile) {
    struct Case {
        const char* name;
        bool from_another_socket;
        int64_t after_ms;
        bool takes_the_slot;
    } cases[] = {
        {"an echo from the probed address at once", false, 0, true},
        {"the same echo from another address", true, 0, false},
        {"the echo 2.1 s later", false, 2100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        std::unique_ptr<Session> hs;
        Session* host = make_session(hs, clock.fn());
        ASSERT_TRUE(host->start(config(NetplayMode::HostDirect), "us"));
        const Endpoint host_at = loopback_endpoint(host->bound_port());
        UdpSocket probed, other;
        ASSERT_TRUE(probed.open() && probed.bind_any(0) && other.open() && other.bind_any(0));
        const GamePacket handed = nonce_probe_for(*host, probed, host_at);
        ASSERT_NE(handed.nonce(), 0u);
        clock.advance_ms(c.after_ms);
        GamePacket pong = packet_of(GamePacketType::Pong);
        pong.set_nonce(handed.nonce());
        send_packet(c.from_another_socket ? other : probed, host_at, pong);
        host->wait_for_incoming(datagram_wait_ms);
        host->process_incoming_packets();
        EXPECT_EQ(host->peer_known(), c.takes_the_slot);
        if (c.takes_the_slot) {
            EXPECT_EQ(host->peer_address().port, probed.local_port());
        }
    }
}

// The joiner at a second address of its own asks the host to follow; the proof of the nonce the
// host sent there counts only when it comes back from there, not from the joiner's first address.
TEST(NetHostileMatch, AProofCountsOnlyFromTheAddressThatWasProbed) {
    ScriptedMatch match;
    ASSERT_TRUE(match.connected());
    Session* host = match.host;
    ScriptedPeer& peer = *match.peer;
    const uint32_t id = host->session_id();
    const Endpoint host_at = loopback_endpoint(host->bound_port());
    const Endpoint before = host->peer_address();
    UdpSocket second;
    ASSERT_TRUE(second.open() && second.bind_any(0));
    send_packet(second, host_at, peer.sealed(packet_of(GamePacketType::Probe, id)));
    host->wait_for_incoming(datagram_wait_ms);
    host->process_incoming_packets();
    uint64_t nonce = 0;
    for (const GamePacket& p : take_packets(second, 1000)) {
        if (p.type == static_cast<uint8_t>(GamePacketType::Probe) && p.nonce() != 0) nonce = p.nonce();
    }
    ASSERT_NE(nonce, 0u);
    GamePacket proof = packet_of(GamePacketType::Pong, id);
    proof.set_nonce(path_proof(peer.link_value, id, nonce));
    peer.deliver(proof); // from the first address
    EXPECT_EQ(host->peer_address(), before);
    send_packet(second, host_at, peer.sealed(proof));
    host->wait_for_incoming(datagram_wait_ms);
    host->process_incoming_packets();
    EXPECT_EQ(host->peer_address().port, second.local_port());
}

namespace {

// What a stranger forges from one side's address to the other side of a connected pair, and how
// that side must stand it.
struct Forgery {
    const char* name;
    bool to_joiner; // else to the host
    GamePacket (*packet)(uint32_t session_id, uint16_t neighbour_port);
};

GamePacket hello_of_another_release(uint32_t, uint16_t) {
    GamePacket p = packet_of(GamePacketType::Hello);
    p.set_rom_id("ende");
    return p;
}
GamePacket hello_with_a_new_session_id(uint32_t id, uint16_t) {
    GamePacket p = packet_of(GamePacketType::Hello, id ^ 0x5a5a5a5au);
    p.set_rom_id("us");
    return p;
}
GamePacket hello_naming_a_lan_address(uint32_t id, uint16_t port) {
    GamePacket p = packet_of(GamePacketType::Hello, id);
    p.set_rom_id("us");
    p.local_ip = ip_of("10.77.0.1");
    p.local_port = htons(port);
    return p;
}
GamePacket hello_ack_naming_a_lan_address(uint32_t id, uint16_t port) {
    GamePacket p = hello_naming_a_lan_address(id, port);
    p.type = static_cast<uint8_t>(GamePacketType::HelloAck);
    return p;
}
GamePacket bye(uint32_t id, uint16_t) { return packet_of(GamePacketType::Bye, id); }
GamePacket input_of_every_button(uint32_t id, uint16_t) {
    GamePacket p = packet_of(GamePacketType::Input, id);
    p.input_count = 1;
    p.inputs[0].buttons = 0xFFFF;
    return p;
}

const Forgery forgeries[] = {
    {"a hello of another release, to the host", false, hello_of_another_release},
    {"a hello with another session id, to the joiner", true, hello_with_a_new_session_id},
    {"a hello naming a new LAN address, to the joiner", true, hello_naming_a_lan_address},
    {"a hello acknowledgement naming a new LAN address, to the host", false, hello_ack_naming_a_lan_address},
    {"a bye with the session id, to the host", false, bye},
    {"an input of every button with the session id, to the host", false, input_of_every_button},
};

bool forgery_changes_nothing(const Forgery& f) {
    std::fprintf(stderr, "row: %s\n", f.name);
    ShiftedClock clock;
    PublicPair pair(clock.fn());
    REQUIRE(pair.connect());
    Session& target = f.to_joiner ? *pair.join : *pair.host;
    Session& other = f.to_joiner ? *pair.host : *pair.join;
    const Endpoint target_at = f.to_joiner ? pair.joiner_at : pair.host_at;
    const Endpoint other_at = f.to_joiner ? pair.host_at : pair.joiner_at;
    const uint32_t id = target.session_id();
    // A neighbour on the LAN that answers every probe it gets, as a plain echo.
    UdpSocket neighbour;
    REQUIRE(bind_at(neighbour, "10.77.0.1"));
    ForgedSender forge;
    REQUIRE(forge.ok());
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; i++) {
        REQUIRE(forge.send_packet(other_at, target_at, f.packet(id, neighbour.local_port())));
    }
    target.wait_for_incoming(datagram_wait_ms);
    pair.settle();
    int probes_to_neighbour = 0;
    for (const GamePacket& p : take_packets(neighbour, 50)) {
        if (p.type != static_cast<uint8_t>(GamePacketType::Probe)) continue;
        probes_to_neighbour++;
        GamePacket echo = packet_of(GamePacketType::Pong, id);
        echo.set_nonce(p.nonce());
        send_packet(neighbour, target_at, echo);
    }
    send_packet(neighbour, target_at, packet_of(GamePacketType::Probe, id));
    target.wait_for_incoming(datagram_wait_ms);
    pair.settle();
    // Five seconds on, with the peer still talking: a forged bye would have ended the match.
    clock.advance_ms(5100);
    other.send_game_packet(packet_of(GamePacketType::FrameAck));
    target.wait_for_incoming(datagram_wait_ms);
    pair.settle();
    const std::string said = testing::internal::GetCapturedStderr();

    REQUIRE(target.state() == NetplayState::Connected);
    REQUIRE(!target.is_connection_lost());
    REQUIRE(target.session_id() == id);
    REQUIRE(target.peer_address() == other_at);
    REQUIRE(!target.peer_lan_known());
    REQUIRE(probes_to_neighbour == 0);
    uint16_t buttons = 0;
    float x = 0, y = 0;
    REQUIRE(target.get_lockstep_input(f.to_joiner ? 0 : 1, buttons, x, y) && buttons == 0);
    // Handshake packets are counted and said once; the others go with the untagged.
    if (carries_tag(f.packet(id, 0).type)) {
        REQUIRE(target.dropped_untagged() >= 2);
    } else {
        REQUIRE(target.ignored_handshakes() == 2);
        REQUIRE(count_of(said, "Ignored a handshake packet") == 1);
    }
    // And the pair still talks: the target hears the peer's packets under its session id.
    const uint64_t dropped = target.dropped_untagged();
    other.send_game_packet(packet_of(GamePacketType::FrameAck));
    target.wait_for_incoming(datagram_wait_ms);
    pair.settle();
    REQUIRE(target.dropped_untagged() == dropped);
    return true;
}

} // namespace

TEST(NetHostileMatch, PacketsForgedFromThePeersAddressChangeNothing) {
    for (const Forgery& f : forgeries) {
        SCOPED_TRACE(f.name);
        expect_passes_isolated([&f] { return forgery_changes_nothing(f); });
    }
}

namespace {

// A host through the traversal server (on loopback) at the LAN port, with its pass phrase.
struct PhraseHost {
    vlm::tools::TraversalServer server;
    std::unique_ptr<Session> hs;
    Session* host;
    PhraseHost() : host(make_session(hs)) {}
    bool start() {
        if (!server.open("127.0.0.1", 0)) return false;
        NetplayConfig h = config(NetplayMode::HostTraversal);
        h.port = lan_port;
        h.traversal_host = "127.0.0.1";
        h.traversal_port = server.port();
        if (!host->start(h, "us")) return false;
        for (int i = 0; i < 500 && !host->has_room_code(); i++) {
            server.poll(1);
            host->poll_connection();
        }
        return host->has_room_code();
    }
};

int probes_taken(const UdpSocket& s, int wait_ms) {
    int n = 0;
    for (const GamePacket& p : take_packets(s, wait_ms)) {
        n += p.type == static_cast<uint8_t>(GamePacketType::Probe) ? 1 : 0;
    }
    return n;
}

// A neighbour sends the host's own broadcast phrase as a query: it is answered with probes but
// takes no slot; a stranger's hello then holds the slot, and a second neighbour's query is still
// answered; a joiner that only has the LAN finds the host and connects once the stranger's claim
// has run out.
bool a_lan_query_takes_no_slot() {
    PhraseHost ph;
    REQUIRE(ph.start());
    Session* host = ph.host;
    const std::string query = "VLM_LAN_QUERY " + host->room_words();
    const Endpoint host_at{ip_of("10.77.0.1"), host->bound_port()};
    UdpSocket neighbour, stranger, second;
    REQUIRE(bind_at(neighbour, "10.77.0.2") || bind_at(neighbour, "10.77.0.1"));
    REQUIRE(bind_at(stranger, support::stranger_address));
    REQUIRE(second.open() && second.bind_any(0));
    neighbour.send_to(host_at, query.data(), query.size());
    host->wait_for_incoming(datagram_wait_ms);
    poll_for(*host, 20);
    REQUIRE(!host->peer_known());
    REQUIRE(probes_taken(neighbour, 500) >= 1);

    GamePacket hello = packet_of(GamePacketType::Hello);
    hello.set_rom_id("us");
    send_packet(stranger, host_at, hello);
    host->wait_for_incoming(datagram_wait_ms);
    poll_for(*host, 20);
    REQUIRE(host->peer_address().ip == ip_of(support::stranger_address));
    second.send_to(host_at, query.data(), query.size());
    host->wait_for_incoming(datagram_wait_ms);
    poll_for(*host, 20);
    REQUIRE(probes_taken(second, 500) >= 1);

    std::unique_ptr<Session> js;
    Session* join = make_session(js);
    NetplayConfig j = config(NetplayMode::Join);
    j.room_words = host->room_words();
    REQUIRE(join->start(j, "us"));
    // The stranger keeps saying hello, and never answers the host's.
    bool connected = false;
    for (int i = 0; i < 60 && !connected; i++) {
        send_packet(stranger, host_at, hello);
        connected = drive_until_connected(*host, *join, 100);
    }
    REQUIRE(connected);
    REQUIRE(host->peer_address().port == join->bound_port());
    return true;
}

// A stranger on the internet says hello once and then probes the host every tenth of a second,
// never answering the host's hellos: a joiner from the internet gets the slot all the same.
bool a_talking_claimant_loses_the_slot() {
    PublicPair pair;
    UdpSocket stranger;
    REQUIRE(bind_at(stranger, support::stranger_address));
    GamePacket hello = packet_of(GamePacketType::Hello);
    hello.set_rom_id("us");
    send_packet(stranger, pair.host_at, hello);
    pair.host->wait_for_incoming(datagram_wait_ms);
    poll_for(*pair.host, 20);
    REQUIRE(pair.host->peer_address().ip == ip_of(support::stranger_address));
    NetplayConfig j = config(NetplayMode::JoinDirect);
    j.direct_address = std::string(support::public_address_1) + ":" + std::to_string(pair.host->bound_port());
    REQUIRE(pair.join->start(j, "us"));
    bool connected = false;
    for (int i = 0; i < 60 && !connected; i++) {
        send_packet(stranger, pair.host_at, packet_of(GamePacketType::Probe));
        take_packets(stranger, 0);
        connected = drive_until_connected(*pair.host, *pair.join, 100);
    }
    REQUIRE(connected);
    REQUIRE(pair.host->peer_address() == (Endpoint{ip_of(support::public_address_1), pair.join->bound_port()}));
    return true;
}

} // namespace

// A joiner by pass phrase that does not yet know its host hands a stranger's probe a nonce as the
// waiting host does; once it has found the host on the LAN and connected, the stranger's echo of
// that nonce moves nothing.
bool a_joiners_nonce_of_the_wait_moves_nothing() {
    PhraseHost ph;
    REQUIRE(ph.start());
    Session* host = ph.host;
    std::unique_ptr<Session> js;
    Session* join = make_session(js);
    NetplayConfig j = config(NetplayMode::Join);
    j.room_words = host->room_words();
    REQUIRE(join->start(j, "us"));
    UdpSocket stranger;
    REQUIRE(bind_at(stranger, support::stranger_address));
    const Endpoint joiner_at{ip_of("10.77.0.1"), join->bound_port()};
    const GamePacket handed = nonce_probe_for(*join, stranger, joiner_at);
    REQUIRE(handed.nonce() != 0);
    REQUIRE(drive_until_connected(*host, *join, 5000));
    const Endpoint peer = join->peer_address();
    testing::internal::CaptureStderr();
    GamePacket pong = packet_of(GamePacketType::Pong, join->session_id());
    pong.set_nonce(handed.nonce());
    send_packet(stranger, joiner_at, pong);
    join->wait_for_incoming(datagram_wait_ms);
    join->process_incoming_packets();
    const std::string said = testing::internal::GetCapturedStderr();
    REQUIRE(join->peer_address() == peer);
    REQUIRE(said.find("Peer moved") == std::string::npos);
    return true;
}

TEST(NetHostileMatch, AJoinersNonceOfTheWaitMovesNothingAfterConnect) {
    expect_passes_isolated(a_joiners_nonce_of_the_wait_moves_nothing);
}

TEST(NetHostileMatch, ALanQueryAnswersWithProbesAndTakesNoSlot) { expect_passes_isolated(a_lan_query_takes_no_slot); }

TEST(NetHostileMatch, AClaimantThatKeepsTalkingLosesTheSlotToAJoiner) {
    expect_passes_isolated(a_talking_claimant_loses_the_slot);
}

// Probes with the session id from a hundred ports, as a stranger that learnt it sends them: the
// connected host answers none and probes none back. The peer's own tagged probes from new ports
// start checks, but only so many in a second.
TEST(NetHostileMatch, UntaggedProbesCostNothingAndChecksAreCappedPerSecond) {
    FakeClock clock;
    ScriptedMatch match(clock.fn());
    ASSERT_TRUE(match.connected());
    Session* host = match.host;
    const uint32_t id = host->session_id();
    const Endpoint host_at = loopback_endpoint(host->bound_port());
    std::vector<std::unique_ptr<UdpSocket>> ports;
    for (int i = 0; i < 100; i++) {
        ports.push_back(std::make_unique<UdpSocket>());
        ASSERT_TRUE(ports.back()->open() && ports.back()->bind_any(0));
    }
    const uint64_t dropped = host->dropped_untagged();
    for (auto& s : ports) send_packet(*s, host_at, packet_of(GamePacketType::Probe, id));
    for (int i = 0; i < 20; i++) {
        host->wait_for_incoming(20);
        host->process_incoming_packets();
    }
    EXPECT_EQ(host->dropped_untagged(), dropped + ports.size());
    size_t answers = 0;
    for (auto& s : ports) answers += take_packets(*s, 0).size();
    EXPECT_EQ(answers, 0u);

    for (auto& s : ports) send_packet(*s, host_at, match.peer->sealed(packet_of(GamePacketType::Probe, id)));
    for (int i = 0; i < 20; i++) {
        host->wait_for_incoming(20);
        host->process_incoming_packets();
    }
    size_t pongs = 0, nonce_probes = 0;
    for (auto& s : ports) {
        for (const GamePacket& p : take_packets(*s, 0)) {
            pongs += p.type == static_cast<uint8_t>(GamePacketType::Pong) ? 1 : 0;
            nonce_probes += p.type == static_cast<uint8_t>(GamePacketType::Probe) && p.nonce() != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(pongs, ports.size()); // a pong for each: it opens nothing
    EXPECT_GE(nonce_probes, 1u);
    EXPECT_LE(nonce_probes, 8u) << "new checks are capped per second";
}
