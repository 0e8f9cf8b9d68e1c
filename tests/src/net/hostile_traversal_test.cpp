// The traversal server against forged sources: a Register from an address that cannot receive
// stores nothing, a flood of new sources never leaves a new one unheard, and entries are capped
// per /24 as well as per address. Forged sources come from a raw socket inside a network
// namespace of the test's own.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "forged.hpp"
#include "hostile_helpers.hpp"
#include "net_harness.hpp"
#include "traversal_server.hpp"

using namespace vlm::net;
using namespace nettest;

namespace {

using SteadyClock = std::chrono::steady_clock;

TraversalPacket traversal_of(TraversalPacketType type, uint64_t request_id = 0) {
    TraversalPacket p;
    p.set_type(type);
    p.set_request_id(request_id);
    return p;
}

bool take_traversal(const UdpSocket& s, TraversalPacket& r, int wait_ms) {
    size_t n = 0;
    Endpoint from;
    return s.wait_readable(wait_ms) && s.receive(r.bytes.data(), r.bytes.size(), n, from) && n == traversal_packet_size;
}

// The i-th of many forged sources, all off the namespace's own addresses (198.18.0.0/15).
Endpoint forged_source(uint32_t i) { return {htonl(0xC6120000u + i), static_cast<uint16_t>(20000 + i % 1000)}; }

// A host as a session is one: it registers, acknowledges what the server sends and keeps the id.
// Holding it shows in a joiner's connect request being answered with the host's address.
struct HonestHost {
    UdpSocket socket, joiner;
    Endpoint server;
    uint64_t registers = 0;
    explicit HonestHost(Endpoint at) : server(at) {
        bind_at(socket, "127.0.0.9");
        bind_at(joiner, "127.0.0.10");
    }
    // Milliseconds until the id is held, asking again every 20 ms or so; negative when not within
    // limit_ms.
    double ms_until_held(int limit_ms) {
        const auto t0 = SteadyClock::now();
        const auto end = t0 + std::chrono::milliseconds(limit_ms);
        std::string id;
        uint64_t request = 1;
        while (SteadyClock::now() < end) {
            if (id.empty()) {
                TraversalPacket reg = traversal_of(TraversalPacketType::Register, request++);
                socket.send_to(server, reg.bytes.data(), reg.bytes.size());
                registers++;
            }
            TraversalPacket r;
            while (take_traversal(socket, r, id.empty() ? 20 : 0)) {
                if (r.type() == static_cast<uint8_t>(TraversalPacketType::HostIdAssigned) && r.bytes[9] == 1) {
                    id = r.read_text(10, 8);
                }
                if (r.type() != static_cast<uint8_t>(TraversalPacketType::Ack)) {
                    TraversalPacket ack = traversal_of(TraversalPacketType::Ack, r.request_id());
                    ack.bytes[9] = 1;
                    socket.send_to(server, ack.bytes.data(), ack.bytes.size());
                }
            }
            if (id.empty()) continue;
            // An acknowledgement the flood pushed out of the server's queue is lost: a keep-alive
            // of the id has it offered again, as a session's keep-alive does every 3 s.
            TraversalPacket keep = traversal_of(TraversalPacketType::KeepAlive, request++);
            keep.write_text(9, 8, id);
            socket.send_to(server, keep.bytes.data(), keep.bytes.size());
            TraversalPacket ask = traversal_of(TraversalPacketType::ConnectRequest, 77);
            ask.write_text(9, 8, id);
            joiner.send_to(server, ask.bytes.data(), ask.bytes.size());
            TraversalPacket answer;
            while (take_traversal(joiner, answer, 10)) {
                if (answer.type() == static_cast<uint8_t>(TraversalPacketType::PeerAddress)) {
                    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
                }
            }
        }
        return -1;
    }
};

// 131,072 Registers from 2,048 forged sources (64 each) while an honest host registers: the
// honest one holds its id, and the forged ones stored nothing.
bool forged_registers_store_nothing() {
    vlm::tools::TraversalServer server;
    REQUIRE(server.open("127.0.0.1", 0));
    const Endpoint at = loopback_endpoint(server.port());
    ForgedSender forge;
    REQUIRE(forge.ok());
    server.run_in_background();
    std::atomic<uint64_t> sent{0};
    std::thread flood([&] {
        const TraversalPacket reg = traversal_of(TraversalPacketType::Register, 1);
        const auto end = SteadyClock::now() + std::chrono::seconds(5);
        for (uint32_t round = 0; round < 64 && SteadyClock::now() < end; round++) {
            for (uint32_t source = 0; source < 2048; source++) {
                if (forge.send(forged_source(source), at, reg.bytes.data(), reg.bytes.size())) sent++;
            }
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    HonestHost honest(at);
    const double held_ms = honest.ms_until_held(3000);
    flood.join();
    server.stop();
    std::printf("an honest host held its id %.1f ms after its first Register (%llu sent), during %llu forged "
                "Registers from 2,048 sources\n",
                held_ms, static_cast<unsigned long long>(honest.registers), static_cast<unsigned long long>(sent.load()));
    std::fflush(stdout);
    REQUIRE(sent.load() > 100000);
    REQUIRE(held_ms >= 0);
    // Only what the honest host acknowledged is kept: an entry for each of its Registers at most.
    REQUIRE(server.host_count() >= 1 && server.host_count() <= honest.registers);
    return true;
}

// More new sources in a second than the server counts: a source after them is still heard.
bool a_new_source_is_heard_after_many() {
    vlm::tools::TraversalLimits limits;
    limits.total = 256;
    vlm::tools::TraversalServer server({}, limits);
    REQUIRE(server.open("127.0.0.1", 0));
    const Endpoint at = loopback_endpoint(server.port());
    ForgedSender forge;
    REQUIRE(forge.ok());
    const TraversalPacket reg = traversal_of(TraversalPacketType::Register, 1);
    for (uint32_t source = 0; source < 1024; source++) {
        REQUIRE(forge.send(forged_source(source), at, reg.bytes.data(), reg.bytes.size()));
        if (source % 128 == 127) server.poll(10);
    }
    server.poll(10);
    UdpSocket honest;
    REQUIRE(bind_at(honest, "127.0.0.9"));
    honest.send_to(at, reg.bytes.data(), reg.bytes.size());
    server.poll(1000);
    TraversalPacket r;
    REQUIRE(take_traversal(honest, r, 1000));
    REQUIRE(r.type() == static_cast<uint8_t>(TraversalPacketType::HostIdAssigned) && r.bytes[9] == 1);
    return true;
}

} // namespace

TEST(TraversalServerHostile, ForgedRegistersStoreNothingAndAnHonestHostHoldsItsId) {
    expect_passes_isolated(forged_registers_store_nothing);
}

TEST(TraversalServerHostile, ANewSourceIsHeardAfterMoreSourcesThanTheServerCounts) {
    expect_passes_isolated(a_new_source_is_heard_after_many);
}

// Hosts of one /24 keep at most their block's share between them, each acknowledging its own
// assignment; a host of another block still gets in.
TEST(TraversalServerHostile, EntriesAreCappedPerAddressBlock) {
    vlm::tools::TraversalLimits limits;
    limits.per_block = 4;
    vlm::tools::TraversalServer server({}, limits);
    ASSERT_TRUE(server.open("127.0.0.1", 0));
    const Endpoint at = loopback_endpoint(server.port());
    auto register_and_acknowledge = [&](const std::string& ip) {
        UdpSocket s;
        if (!bind_at(s, ip.c_str())) return false;
        const TraversalPacket reg = traversal_of(TraversalPacketType::Register, 1);
        s.send_to(at, reg.bytes.data(), reg.bytes.size());
        server.poll(1000);
        TraversalPacket r;
        if (!take_traversal(s, r, 1000) || r.bytes[9] != 1) return false;
        TraversalPacket ack = traversal_of(TraversalPacketType::Ack, r.request_id());
        ack.bytes[9] = 1;
        s.send_to(at, ack.bytes.data(), ack.bytes.size());
        server.poll(1000);
        return true;
    };
    for (int i = 2; i < 12; i++) {
        ASSERT_TRUE(register_and_acknowledge("127.0.0." + std::to_string(i)));
    }
    EXPECT_EQ(server.host_count(), 4u);
    ASSERT_TRUE(register_and_acknowledge("127.0.1.2"));
    EXPECT_EQ(server.host_count(), 5u);
    // An acknowledgement that does not echo what the server sent stores nothing.
    UdpSocket s;
    ASSERT_TRUE(bind_at(s, "127.0.2.2"));
    TraversalPacket guess = traversal_of(TraversalPacketType::Ack, 0x1234567800000000ull);
    guess.bytes[9] = 1;
    s.send_to(at, guess.bytes.data(), guess.bytes.size());
    server.poll(1000);
    EXPECT_EQ(server.host_count(), 5u);
}
