#pragma once
// The online session: one UDP socket joining two instances, the ways of finding the peer
// (traversal server by pass phrase, LAN broadcast, direct address), the handshake and the
// background receiver. The program uses one session (default_session() and the free functions
// below); tests build several.
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/endpoint.hpp"
#include "net/wire.hpp"

namespace vlm::net {

enum class NetplayMode : uint32_t {
    Off = 0,
    LocalTwoPlayer = 1,
    HostTraversal = 2,
    Join = 3,
    HostDirect = 4,
    JoinDirect = 5,
};

enum class NetplayState : uint32_t {
    Idle = 0,
    Waiting = 1,
    Connecting = 2,
    Connected = 3,
    Failed = 4,
};

constexpr uint16_t default_host_port = 9099;
constexpr uint16_t default_direct_port = 9000;
constexpr uint16_t default_traversal_port = 6262;
constexpr uint16_t lan_port = 9099;

struct NetplayConfig {
    NetplayMode mode = NetplayMode::Off;
    std::string room_words;
    std::string region = "EU";
    // No traversal server is built in: the user names one (command line or environment).
    std::string traversal_host;
    uint16_t traversal_port = default_traversal_port;
    std::string broker_address = "127.0.0.1:9099";
    std::string direct_address = "127.0.0.1:9099";
    uint16_t port = default_host_port;
    int32_t input_delay = 3;
};

// The input delay, in frames, a session uses for the one it is given.
constexpr int32_t min_input_delay = 1;
constexpr int32_t max_input_delay = 12;
constexpr int32_t session_input_delay(int64_t given) {
    return static_cast<int32_t>(std::clamp<int64_t>(given, min_input_delay, max_input_delay));
}

constexpr size_t lockstep_ring_size = 512;

// Ring slots of the lockstep exchange, indexed by frame modulo the ring size.
struct LockstepRings {
    std::array<InputRecord, lockstep_ring_size> local_inputs{};
    std::array<InputRecord, lockstep_ring_size> remote_inputs{};
    std::array<uint32_t, lockstep_ring_size> remote_input_frames{};
    std::array<bool, lockstep_ring_size> remote_input_present{};
    std::array<uint32_t, lockstep_ring_size> local_hashes{};
    std::array<uint32_t, lockstep_ring_size> local_hash_frames{};
    std::array<bool, lockstep_ring_size> local_hash_present{};
    std::array<uint32_t, lockstep_ring_size> remote_hashes{};
    std::array<uint32_t, lockstep_ring_size> remote_hash_frames{};
    std::array<bool, lockstep_ring_size> remote_hash_present{};
};

// Names the traversal server, "host[:port]" (port 6262 when none is given), in a configuration.
// False, leaving the configuration as it was, when the port is not a number in 1-65535.
bool set_traversal_server(NetplayConfig& config, const std::string& server);

class Session {
public:
    using Clock = std::function<int64_t()>; // monotonic nanoseconds

    explicit Session(Clock clock = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool start(const NetplayConfig& config, const std::string& rom_short_id);
    // Starts and waits for the peer (30 s, or 120 s when hosting through the traversal server),
    // reporting the wait once a second through the progress sink.
    bool connect(const NetplayConfig& config, const std::string& rom_short_id);
    // Where connect's progress lines go; standard error when unset.
    void set_progress_sink(std::function<void(const std::string&)> sink) { progress_sink_ = std::move(sink); }
    NetplayState poll_connection();
    bool reset();
    bool is_connection_lost();
    void start_network_worker();

    NetplayState state() const { return state_.load(); }
    NetplayMode mode() const;
    std::string status_text() const;
    std::string room_words() const;
    bool has_room_code() const;
    bool is_online() const;
    bool has_second_player() const;
    bool is_hosting() const;

    // Receive path and sending; public for the lockstep exchange and for tests. One pass handles
    // at most max_datagrams_per_pass datagrams, in batches, and holds the session's lock only
    // while it handles a batch (not while it reads the socket); returns how many it handled.
    static constexpr size_t datagrams_per_batch = 32;
    static constexpr size_t max_datagrams_per_pass = 8 * datagrams_per_batch;
    size_t process_incoming_packets();
    // Waits up to timeout_ms until a datagram is ready for process_incoming_packets.
    bool wait_for_incoming(int timeout_ms) const;
    void send_game_packet(GamePacket packet);

    // Lockstep input exchange, driven by the shell's input poll, controller reads, video-interrupt
    // callback and count-register replacement while a session runs.
    void exchange_frame_inputs(InputRecord local);
    bool get_lockstep_input(int port, uint16_t& buttons, float& stick_x, float& stick_y);
    void pace_video_interrupt();
    bool get_deterministic_count(uint32_t& count);
    // The same time in 64 bits, for the game's time readings and timers during a match.
    bool deterministic_time_applies() const;
    bool deterministic_time(uint64_t& time);
    uint64_t deterministic_time_peek() const;
    void check_desync(uint32_t frame);
    void set_memory_base(const uint8_t* rdram);
    // The two game words whose values make a frame's state hash (they differ by release).
    void set_state_hash_words(uint32_t word1, uint32_t word2);
    uint32_t state_hash() const;
    uint32_t input_frame() const { return input_frame_.load(); }
    uint32_t delayed_frame() const;
    // The highest video-interrupt count the peer has announced.
    uint32_t peer_vi_count() const;
    bool desync_reported() const;
    // Frame announcements dropped for claiming a count further ahead than the peer may run.
    uint64_t dropped_frame_announces() const;
    // Packets a connected session dropped for want of a valid tag, and handshake packets it
    // ignored because they would have failed it, changed its session id or named a new LAN address.
    uint64_t dropped_untagged() const;
    uint64_t ignored_handshakes() const;
    // How long this start's input exchange waited for the peer's inputs, against the time from its
    // first exchange to its last: what the input delay failed to hide. Nanoseconds.
    struct InputWaits {
        uint32_t frames = 0; // exchanges that waited at all
        int64_t waited = 0, longest = 0, span = 0;
    };
    InputWaits input_waits() const;
    // Replaces the routing-table probe of the own address (tests keep traffic on loopback).
    void set_local_address_probe(std::function<uint32_t()> probe);

    // Introspection for the shell and tests.
    uint16_t bound_port() const;
    uint32_t session_id() const;
    bool peer_known() const;
    Endpoint peer_address() const;
    bool peer_lan_known() const;
    Endpoint peer_lan_address() const;
    std::string host_id() const;
    int32_t input_delay() const;
    int64_t now() const { return clock_(); }

    std::recursive_mutex& mutex() { return mutex_; }
    std::condition_variable_any& wake() { return wake_; }

private:
    enum class Candidate { Peer, Lan };
    struct PendingCheck {
        Endpoint address;
        Candidate kind;
        uint64_t nonce;
        int64_t begun_at;
        int64_t sent_at;
    };

    bool fail_start(const char* log_line, const char* status);
    void seal(GamePacket& packet) const;
    void send_plain(const Endpoint& to, GamePacket packet) const;
    void send_traversal(TraversalPacket packet) const;
    void send_probe_burst(const Endpoint& to);
    void broadcast_lan_text(const std::string& text) const;
    GamePacket build(GamePacketType type) const;
    GamePacket build_hello() const;
    void mark_alive();
    void set_connected(const char* log_line);

    void handle_datagram(const uint8_t* data, size_t size, const Endpoint& from);
    void handle_traversal(const TraversalPacket& packet);
    void handle_lan_text(const std::string& text, const Endpoint& from);
    void handle_game_packet(const GamePacket& packet, const Endpoint& from);
    void handle_hello(const GamePacket& packet, const Endpoint& from);
    bool from_peer(const Endpoint& from) const;
    bool from_verified_peer(const Endpoint& from) const;
    bool claimant_expired() const;
    void answer_probe(const GamePacket& probe, const Endpoint& from);
    void answer_other_release(const GamePacket& hello, const Endpoint& from);
    void mark_lost(const char* why);
    void report_input_waits() const;
    void check_reachability(const Endpoint& address, Candidate kind);
    bool confirm_reachability(const GamePacket& pong, const Endpoint& from);
    void send_check_probe(const PendingCheck& check);
    void retry_pending_checks();
    void ignore_handshake(const char* why);
    void move_peer(const Endpoint& to);
    void consider_lan_address(const GamePacket& packet);
    Endpoint lan_address_named_by(const GamePacket& packet) const;

    void send_registration();
    void send_keep_alive();
    void send_connect_request();

    uint64_t next_random_u64();

    void clear_exchange();
    void store_remote_inputs(const GamePacket& packet);
    bool remote_input_ready(uint32_t frame) const;
    bool loss_test_fires(int64_t t);
    void maybe_send_frame_ack();
    bool wait_for_remote_input(std::unique_lock<std::recursive_mutex>& lock);
    // Video interrupt pacing: how far our count may run ahead of the peer's, our announcement,
    // and the answer to a peer that waits on us.
    uint32_t vi_lead_limit() const;
    void announce_vi_count(uint32_t count);
    void answer_waiting_peer(uint32_t peer_count, uint32_t heard_from_us);

    Clock clock_;
    std::function<void(const std::string&)> progress_sink_;
    std::function<uint32_t()> local_address_probe_;

    mutable std::recursive_mutex mutex_;
    std::condition_variable_any wake_;

    NetplayMode mode_ = NetplayMode::Off;
    std::atomic<NetplayState> state_{NetplayState::Idle};
    std::string room_words_;
    std::string region_ = "EU";
    std::string traversal_host_;
    uint16_t traversal_port_ = default_traversal_port;
    std::string broker_address_ = "127.0.0.1:9099";
    std::string direct_address_ = "127.0.0.1:9099";
    uint16_t port_ = default_host_port;
    int32_t input_delay_ = 3;
    std::string rom_short_id_;
    std::string status_text_ = "Ready";

    UdpSocket socket_;
    bool traversal_known_ = false;
    Endpoint traversal_address_;
    Endpoint peer_address_;
    bool peer_known_ = false;
    Endpoint peer_lan_address_;
    bool peer_lan_known_ = false;
    uint32_t session_id_ = 1;
    std::string host_id_;
    bool room_code_assigned_ = false;
    uint64_t pending_request_id_ = 0;
    int64_t last_send_time_ = 0;
    int64_t last_lan_time_ = 0;
    int64_t last_packet_time_ = 0;
    int64_t bye_time_ = 0;
    std::atomic<bool> lost_{false};
    std::vector<PendingCheck> pending_checks_;

    LockstepRings rings_;
    GamePacket last_input_packet_;
    std::atomic<uint32_t> input_frame_{0};
    std::atomic<uint64_t> clock_run_{0}; // keys the game threads' clock read counts to this start
    uint32_t delayed_frame_ = 0;
    std::atomic<int64_t> last_frame_ack_time_{0};
    std::atomic<uint32_t> local_vi_count_{0};
    bool vi_count_started_ = false;
    uint32_t peer_vi_count_ = 0;
    bool desync_reported_ = false;
    const uint8_t* memory_base_ = nullptr;
    uint32_t hash_word1_ = 0;
    uint32_t hash_word2_ = 0;

    std::thread worker_;
    std::atomic<bool> worker_running_{false};

    // Chosen by the joiner when it connects and sent to the host in its handshake answers only
    // (see wire.hpp): it keys the tags of every packet after the handshake and the proof that a
    // new address belongs to the peer (0: not known; a connected session always has one).
    uint64_t link_value_ = 0;
    // When the address holding the waiting host's peer slot took it.
    int64_t claimant_since_ = 0;
    // The LAN address the peer named in the handshake packet that connected us (ip 0: none).
    Endpoint named_lan_;
    // Reachability checks begun in the current second, and when that second began.
    uint32_t checks_this_second_ = 0;
    int64_t check_second_ = 0;
    // The local address the datagram being handled was sent to (0: not known).
    uint32_t arrived_at_ip_ = 0;
    // The last guest whose LAN query was answered (printed once per guest).
    Endpoint last_lan_guest_;
    uint64_t dropped_untagged_ = 0;
    uint64_t ignored_handshakes_ = 0;
    uint64_t dropped_announces_ = 0;
    InputWaits waits_;
    int64_t first_exchange_at_ = 0;
};

// The program's session and the operations the shell and the launcher call.
Session& default_session();
bool start_session(const NetplayConfig& config, const std::string& rom_short_id);
bool connect_session(const NetplayConfig& config, const std::string& rom_short_id);
NetplayState poll_connection();
bool reset_session();
bool is_connection_lost();
void start_network_worker();
NetplayState get_state();
NetplayMode get_mode();
std::string get_status_text();
std::string get_room_words();
bool has_room_code();
bool is_online();
bool has_second_player();
bool is_hosting();
void exchange_frame_inputs(InputRecord local);
bool get_lockstep_input(int port, uint16_t& buttons, float& stick_x, float& stick_y);
void pace_video_interrupt();
bool get_deterministic_count(uint32_t& count);
void set_memory_base(const uint8_t* rdram);

} // namespace vlm::net
