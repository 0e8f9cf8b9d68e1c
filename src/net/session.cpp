#include "net/session.hpp"

#include <arpa/inet.h>
#include <sys/random.h>

#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "librecomp/releases.hpp"
#include "net/keyed_hash.hpp"
#include "net/pass_phrase.hpp"

namespace vlm::net {
namespace {

constexpr int64_t ms = 1'000'000;
constexpr int64_t hello_interval = 200 * ms;
constexpr int64_t join_retry_interval = 1200 * ms;
constexpr int64_t lan_announce_interval = 1200 * ms;
constexpr int64_t traversal_interval = 3000 * ms;
constexpr int64_t loss_timeout = 5000 * ms;
constexpr int64_t reachability_retry = 100 * ms;
constexpr size_t max_pending_checks = 4;
// A check's nonce answers only for this long, and only so many checks begin in a second.
constexpr int64_t check_lifetime = 2000 * ms;
constexpr uint32_t max_checks_per_second = 8;
// A joiner answers the host's hellos (five a second) at once: a claimant of the host's slot that
// has not completed the handshake this long after taking it gives it up to a later hello, however
// often it speaks.
constexpr int64_t claimant_bound = 2000 * ms;
constexpr size_t receive_buffer_size = 2048;

int64_t steady_now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleep_for_ms(int64_t n) {
    // sleep_for resumes after signal interruptions on its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(n));
}

} // namespace

bool set_traversal_server(NetplayConfig& config, const std::string& server) {
    const size_t colon = server.find(':');
    uint16_t port = default_traversal_port;
    if (colon != std::string::npos) {
        const std::string digits = server.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        const unsigned long value = std::stoul(digits);
        if (value < 1 || value > 65535) {
            return false;
        }
        port = static_cast<uint16_t>(value);
    }
    config.traversal_host = server.substr(0, colon);
    config.traversal_port = port;
    return true;
}

Session::Session(Clock clock) : clock_(clock ? std::move(clock) : Clock(steady_now)), local_address_probe_(probe_local_address) {}

Session::~Session() { reset(); }

NetplayMode Session::mode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}
std::string Session::status_text() const {
    std::lock_guard lock(mutex_);
    return status_text_;
}
std::string Session::room_words() const {
    std::lock_guard lock(mutex_);
    return room_words_;
}
bool Session::has_room_code() const {
    std::lock_guard lock(mutex_);
    return room_code_assigned_;
}
bool Session::is_online() const {
    NetplayMode m = mode();
    return m == NetplayMode::HostTraversal || m == NetplayMode::Join || m == NetplayMode::HostDirect ||
           m == NetplayMode::JoinDirect;
}
bool Session::has_second_player() const { return mode() != NetplayMode::Off; }
bool Session::is_hosting() const {
    NetplayMode m = mode();
    return m == NetplayMode::HostTraversal || m == NetplayMode::HostDirect;
}
bool Session::wait_for_incoming(int timeout_ms) const { return socket_.wait_readable(timeout_ms); }

uint16_t Session::bound_port() const {
    std::lock_guard lock(mutex_);
    return port_;
}
uint32_t Session::session_id() const {
    std::lock_guard lock(mutex_);
    return session_id_;
}
bool Session::peer_known() const {
    std::lock_guard lock(mutex_);
    return peer_known_;
}
Endpoint Session::peer_address() const {
    std::lock_guard lock(mutex_);
    return peer_address_;
}
bool Session::peer_lan_known() const {
    std::lock_guard lock(mutex_);
    return peer_lan_known_;
}
Endpoint Session::peer_lan_address() const {
    std::lock_guard lock(mutex_);
    return peer_lan_address_;
}
std::string Session::host_id() const {
    std::lock_guard lock(mutex_);
    return host_id_;
}
int32_t Session::input_delay() const {
    std::lock_guard lock(mutex_);
    return input_delay_;
}

void Session::set_local_address_probe(std::function<uint32_t()> probe) {
    std::lock_guard lock(mutex_);
    local_address_probe_ = std::move(probe);
}

// Session ids, nonces and the link value must not be guessable from earlier ones: each comes
// straight from the system's random source.
uint64_t Session::next_random_u64() {
    uint64_t value = 0;
    auto* bytes = reinterpret_cast<uint8_t*>(&value);
    size_t have = 0;
    while (have < sizeof value) {
        const ssize_t n = getrandom(bytes + have, sizeof value - have, 0);
        if (n > 0) {
            have += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            std::fprintf(stderr, "[Netplay] The system's random source failed: %s\n", std::strerror(errno));
            std::abort();
        }
    }
    return value;
}

uint64_t Session::dropped_frame_announces() const {
    std::lock_guard lock(mutex_);
    return dropped_announces_;
}

uint64_t Session::dropped_untagged() const {
    std::lock_guard lock(mutex_);
    return dropped_untagged_;
}

uint64_t Session::ignored_handshakes() const {
    std::lock_guard lock(mutex_);
    return ignored_handshakes_;
}

Session::InputWaits Session::input_waits() const {
    std::lock_guard lock(mutex_);
    return waits_;
}

bool Session::fail_start(const char* log_line, const char* status) {
    if (log_line != nullptr) {
        std::fprintf(stderr, "%s\n", log_line);
    }
    socket_.close();
    state_ = NetplayState::Failed;
    status_text_ = status;
    return false;
}

bool Session::start(const NetplayConfig& config, const std::string& rom_short_id) {
    reset();
    std::lock_guard lock(mutex_);
    mode_ = config.mode;
    room_words_ = config.room_words;
    region_ = is_region_tag(config.region) ? config.region : "EU";
    traversal_host_ = config.traversal_host;
    traversal_port_ = config.traversal_port;
    broker_address_ = config.broker_address;
    direct_address_ = config.direct_address;
    port_ = config.port;
    input_delay_ = session_input_delay(config.input_delay);
    rom_short_id_ = rom_short_id;
    // The state hash reads the two game words the running release keeps at its own addresses.
    for (const VersionRecord& release : releases) {
        if (rom_short_id == release.short_id) {
            hash_word1_ = release.state_hash_word_1;
            hash_word2_ = release.state_hash_word_2;
        }
    }
    clear_exchange();

    uint32_t id = static_cast<uint32_t>(next_random_u64());
    session_id_ = id == 0 ? 1 : id;
    peer_known_ = peer_lan_known_ = room_code_assigned_ = false;
    lost_ = false;
    last_packet_time_ = bye_time_ = 0;
    host_id_.clear();
    pending_request_id_ = 0;
    pending_checks_.clear();
    link_value_ = 0;
    claimant_since_ = 0;
    named_lan_ = last_lan_guest_ = {};
    checks_this_second_ = 0;
    check_second_ = 0;
    dropped_announces_ = 0;
    dropped_untagged_ = ignored_handshakes_ = 0;
    last_send_time_ = last_lan_time_ = now();
    status_text_ = "Initializing netplay...";

    if (mode_ == NetplayMode::Off) {
        state_ = NetplayState::Idle;
        return true;
    }
    if (mode_ == NetplayMode::LocalTwoPlayer) {
        state_ = NetplayState::Connected;
        status_text_ = "Local 2-Player mode active";
        std::fprintf(stderr, "[Netplay] Local 2-Player mode enabled\n");
        return true;
    }
    if (!socket_.open()) {
        return fail_start("[Netplay] Failed to create UDP socket", "Failed to create UDP socket");
    }
    if (!socket_.set_nonblocking()) {
        return fail_start("[Netplay] Failed to set UDP socket non-blocking", "Failed to configure network socket");
    }
    socket_.enable_broadcast();
    socket_.enable_arrival_address();
    const bool hosting = mode_ == NetplayMode::HostTraversal || mode_ == NetplayMode::HostDirect;
    const uint16_t want = hosting ? port_ : 0;
    // A busy host port falls back to an ephemeral one; the phrase and announcement carry it.
    if (!socket_.bind_any(want) && (want == 0 || !socket_.bind_any(0))) {
        return fail_start("[Netplay] Failed to bind local socket", "Failed to bind network socket");
    }
    port_ = socket_.local_port();
    std::fprintf(stderr, "[Netplay] Bound local socket on UDP port %u\n", port_);

    traversal_known_ = false;
    if (!traversal_host_.empty()) {
        if (auto ep = resolve_endpoint(traversal_host_, traversal_port_)) {
            traversal_address_ = *ep;
            traversal_known_ = true;
        } else {
            std::fprintf(stderr, "[Netplay] Warning: Could not resolve traversal server %s:%u\n",
                         traversal_host_.c_str(), traversal_port_);
        }
    }

    switch (mode_) {
    case NetplayMode::HostTraversal:
        room_words_.clear();
        if (traversal_host_.empty()) {
            return fail_start("[Netplay] No traversal server is configured",
                              "No traversal server is configured: use a direct match or name a server.");
        }
        state_ = NetplayState::Waiting;
        status_text_ = "Connecting to STUN traversal server...";
        send_registration();
        return true;
    case NetplayMode::Join: {
        std::string id = decode_pass_phrase(room_words_);
        if (!id.empty()) {
            host_id_ = id;
            room_words_ = normalize_pass_phrase(room_words_);
            state_ = NetplayState::Connecting;
            if (traversal_host_.empty()) {
                status_text_ = "No traversal server is configured. Searching local network...";
            } else {
                status_text_ = "Connecting via STUN traversal & searching local network...";
                send_connect_request();
            }
            broadcast_lan_text("VLM_LAN_QUERY " + room_words_);
            return true;
        }
        auto ep = resolve_endpoint(room_words_, default_host_port);
        if (!ep) {
            state_ = NetplayState::Failed;
            status_text_ = "Enter a region-tagged pass phrase, four soccer words, or a valid IP/hostname.";
            return false;
        }
        peer_address_ = *ep;
        peer_known_ = true;
        mode_ = NetplayMode::JoinDirect;
        state_ = NetplayState::Connecting;
        status_text_ = "Connecting to direct host " + room_words_ + "...";
        return true;
    }
    case NetplayMode::HostDirect:
        std::fprintf(stderr, "[Netplay] Hosting direct UDP match on port %d...\n", port_);
        state_ = NetplayState::Waiting;
        status_text_ = "Waiting for direct UDP connection on port " + std::to_string(port_);
        return true;
    case NetplayMode::JoinDirect: {
        auto ep = resolve_endpoint(direct_address_, default_direct_port);
        if (!ep) {
            state_ = NetplayState::Failed;
            status_text_ = "Invalid direct host address: " + direct_address_;
            return false;
        }
        peer_address_ = *ep;
        peer_known_ = true;
        std::fprintf(stderr, "[Netplay] Joining direct UDP match at %s...\n", direct_address_.c_str());
        state_ = NetplayState::Connecting;
        status_text_ = "Connecting to " + direct_address_;
        return true;
    }
    default:
        return true;
    }
}

NetplayState Session::poll_connection() {
    NetplayState s = state_.load();
    if (s == NetplayState::Connected || s == NetplayState::Idle || s == NetplayState::Failed) {
        return s;
    }
    process_incoming_packets();
    std::lock_guard lock(mutex_);
    const int64_t t = now();
    auto hello_rule = [&] {
        if (t - last_send_time_ > hello_interval) {
            send_game_packet(build_hello());
            last_send_time_ = t;
        }
    };
    switch (mode_) {
    case NetplayMode::HostTraversal:
        if (t - last_send_time_ > traversal_interval) {
            if (room_code_assigned_ && !host_id_.empty()) {
                send_keep_alive();
            } else {
                send_registration();
            }
            last_send_time_ = t;
        }
        if (peer_known_) {
            hello_rule();
        } else if (t - last_lan_time_ > lan_announce_interval) {
            if (!room_words_.empty()) {
                broadcast_lan_text("VLM_LAN_ANNOUNCE " + room_words_ + " " + std::to_string(port_));
            }
            last_lan_time_ = t;
        }
        break;
    case NetplayMode::Join:
        if (peer_known_) {
            hello_rule();
        } else if (t - last_send_time_ > join_retry_interval) {
            if (!host_id_.empty() && traversal_known_) {
                send_connect_request();
            }
            broadcast_lan_text("VLM_LAN_QUERY " + room_words_);
            last_send_time_ = t;
        }
        break;
    case NetplayMode::HostDirect:
        if (peer_known_) {
            hello_rule();
        }
        break;
    case NetplayMode::JoinDirect:
        if (t - last_send_time_ > hello_interval) {
            send_plain(peer_address_, build_hello());
            last_send_time_ = t;
        }
        break;
    default:
        break;
    }
    return state_.load();
}

bool Session::connect(const NetplayConfig& config, const std::string& rom_short_id) {
    if (state_.load() == NetplayState::Connected) {
        start_network_worker();
        return true;
    }
    if (!start(config, rom_short_id)) {
        return false;
    }
    const int64_t limit_s = config.mode == NetplayMode::HostTraversal ? 120 : 30;
    const int64_t limit = limit_s * 1000 * ms;
    const int64_t begin = now();
    int64_t reported_s = 0;
    auto report = [this](const std::string& line) {
        if (progress_sink_) {
            progress_sink_(line);
        } else {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    };
    while (state_.load() != NetplayState::Connected) {
        const int64_t waited = now() - begin;
        if (state_.load() == NetplayState::Failed || waited >= limit) {
            break;
        }
        // A wait of up to two minutes without a word looks like a hang.
        if (waited / (1000 * ms) > reported_s) {
            reported_s = waited / (1000 * ms);
            report("[Netplay] " + status_text() + " (" + std::to_string(reported_s) + " s of " +
                   std::to_string(limit_s) + " s)");
        }
        poll_connection();
        sleep_for_ms(10);
    }
    if (state_.load() == NetplayState::Connected) {
        start_network_worker();
        return true;
    }
    report(state_.load() == NetplayState::Failed
               ? "[Netplay] " + status_text()
               : "[Netplay] No opponent connected within " + std::to_string(limit_s) + " s.");
    return false;
}

bool Session::reset() {
    worker_running_ = false;
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
    std::lock_guard lock(mutex_);
    if (socket_.is_open()) {
        if (peer_known_) {
            send_game_packet(build(GamePacketType::Bye));
        }
        socket_.close();
    }
    report_input_waits();
    waits_ = {};
    first_exchange_at_ = 0;
    state_ = NetplayState::Idle;
    mode_ = NetplayMode::Off;
    bool was_lost = lost_.exchange(false);
    peer_known_ = peer_lan_known_ = false;
    last_packet_time_ = bye_time_ = 0;
    pending_checks_.clear();
    // The memory base is that of the run the session played, whose emulated memory is freed once
    // the run ends: a later run's hash reads nothing until its own first cartridge read records
    // its memory.
    memory_base_ = nullptr;
    return was_lost;
}

bool Session::is_connection_lost() {
    if (lost_.load()) {
        return true;
    }
    std::lock_guard lock(mutex_);
    return loss_test_fires(now());
}

// A bye at least 5 s old, or a connected session that has heard nothing for 5 s.
bool Session::loss_test_fires(int64_t t) {
    if (bye_time_ != 0 && t - bye_time_ >= loss_timeout) {
        mark_lost("[Netplay] The opponent left the match");
        return true;
    }
    const auto silent = [&] {
        return state_.load() == NetplayState::Connected && last_packet_time_ != 0 && t - last_packet_time_ >= loss_timeout;
    };
    if (silent()) {
        // Heard means arrived, not handled by the worker yet: after this side itself stood still
        // (the process stalled, the worker kept from the socket), what the peer sent meanwhile
        // still waits in the socket, and it is handled before the peer is called silent.
        process_incoming_packets();
    }
    if (silent()) {
        mark_lost("[Netplay] Nothing heard from the opponent for 5 seconds");
        return true;
    }
    return false;
}

// The user sees only "Connection lost": the log says why, once.
void Session::mark_lost(const char* why) {
    if (!lost_.exchange(true)) {
        std::fprintf(stderr, "%s\n", why);
    }
}

void Session::start_network_worker() {
    std::lock_guard lock(mutex_);
    if (!socket_.is_open() || mode_ == NetplayMode::Off || mode_ == NetplayMode::LocalTwoPlayer || worker_.joinable()) {
        return;
    }
    worker_running_ = true;
    worker_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "Netplay Worker");
        while (worker_running_.load()) {
            // Waiting on the socket (bounded like the old fixed sleep) hands a datagram over as soon
            // as it arrives instead of up to one sleep later.
            socket_.wait_readable(2);
            process_incoming_packets();
            wake_.notify_all();
        }
    });
}

// ---- sending -------------------------------------------------------------------------------

// After the handshake every packet but the handshake's own goes out with its tag.
void Session::seal(GamePacket& packet) const {
    if (state_.load() == NetplayState::Connected && link_value_ != 0 && carries_tag(packet.type)) {
        seal_packet(packet, link_value_, session_id_);
    }
}

void Session::send_plain(const Endpoint& to, GamePacket packet) const {
    seal(packet);
    auto bytes = packet.encode();
    socket_.send_to(to, bytes.data(), bytes.size());
}

void Session::send_game_packet(GamePacket packet) {
    std::lock_guard lock(mutex_);
    if (!socket_.is_open() || !peer_known_) {
        return;
    }
    auto t = static_cast<GamePacketType>(packet.type);
    if (t != GamePacketType::Hello && t != GamePacketType::HelloAck) {
        packet.session_id = session_id_;
    }
    seal(packet);
    auto bytes = packet.encode();
    socket_.send_to(peer_address_, bytes.data(), bytes.size());
    if (peer_lan_known_) {
        socket_.send_to(peer_lan_address_, bytes.data(), bytes.size());
    }
}

GamePacket Session::build(GamePacketType type) const {
    GamePacket p;
    p.type = static_cast<uint8_t>(type);
    if (type == GamePacketType::Probe || type == GamePacketType::Pong || type == GamePacketType::Hello ||
        type == GamePacketType::HelloAck) {
        p.local_ip = local_address_probe_ ? local_address_probe_() : 0;
        p.local_port = htons(port_);
    }
    return p;
}

GamePacket Session::build_hello() const {
    GamePacket p = build(GamePacketType::Hello);
    p.set_rom_id(rom_short_id_);
    p.session_id = is_hosting() ? session_id_ : 0;
    return p;
}

void Session::send_probe_burst(const Endpoint& to) {
    GamePacket probe = build(GamePacketType::Probe);
    for (int i = 0; i < 4; i++) {
        send_plain(to, probe);
    }
}

void Session::broadcast_lan_text(const std::string& text) const {
    Endpoint broadcast{htonl(INADDR_BROADCAST), lan_port};
    socket_.send_to(broadcast, text.data(), text.size());
}

void Session::mark_alive() {
    if (state_.load() == NetplayState::Connected) {
        last_packet_time_ = now();
        wake_.notify_all();
    }
}

void Session::set_connected(const char* log_line) {
    last_packet_time_ = now();
    wake_.notify_all();
    if (state_.load() != NetplayState::Connected) {
        // What was checked before the handshake proves nothing after it: those nonces went to
        // whoever asked while we waited.
        pending_checks_.clear();
        state_ = NetplayState::Connected;
        status_text_ = "Connected to opponent! Starting match...";
        std::fprintf(stderr, "%s\n", log_line);
    }
}

// ---- receiving -----------------------------------------------------------------------------

// The socket is read outside the session's lock, a batch at a time, and the lock is held only
// while a batch is handled: a flood of datagrams costs the game threads at most one batch's
// handling at a time, and a pass ends after a bounded number however fast they come.
size_t Session::process_incoming_packets() {
    std::array<std::array<uint8_t, receive_buffer_size>, datagrams_per_batch> buffers;
    std::array<ReceivedDatagram, datagrams_per_batch> slots;
    size_t handled = 0;
    while (handled < max_datagrams_per_pass) {
        for (size_t i = 0; i < slots.size(); i++) {
            slots[i].data = buffers[i].data();
            slots[i].capacity = buffers[i].size();
        }
        const size_t n = socket_.receive_batch(slots.data(), slots.size());
        if (n == 0) {
            break;
        }
        {
            std::lock_guard lock(mutex_);
            for (size_t i = 0; i < n && socket_.is_open(); i++) {
                if (!slots[i].truncated) {
                    arrived_at_ip_ = slots[i].to_ip;
                    handle_datagram(slots[i].data, slots[i].size, slots[i].from);
                }
            }
            arrived_at_ip_ = 0;
        }
        handled += n;
        if (n < slots.size()) {
            break;
        }
    }
    std::lock_guard lock(mutex_);
    retry_pending_checks();
    return handled;
}

void Session::handle_datagram(const uint8_t* data, size_t size, const Endpoint& from) {
    if (traversal_known_ && from == traversal_address_ && size == traversal_packet_size) {
        TraversalPacket packet;
        std::memcpy(packet.bytes.data(), data, size);
        handle_traversal(packet);
    } else if (size >= 15 && std::memcmp(data, "VLM_LAN_", 8) == 0) {
        handle_lan_text(std::string(reinterpret_cast<const char*>(data), size), from);
    } else if (auto packet = GamePacket::decode(data, size)) {
        handle_game_packet(*packet, from);
    }
}

bool Session::from_peer(const Endpoint& from) const {
    return (peer_known_ && from == peer_address_) || (peer_lan_known_ && from == peer_lan_address_);
}

// The peer is verified once the handshake has connected the session; before that the address in
// the slot is only whoever said hello first.
bool Session::from_verified_peer(const Endpoint& from) const {
    return state_.load() == NetplayState::Connected && from_peer(from);
}

bool Session::claimant_expired() const { return now() - claimant_since_ >= claimant_bound; }

// Before the handshake a pong echoes the nonce and names no session id. After it, the probe came
// with the peer's tag, and the pong answers its nonce with the proof of the link value, so the
// peer can tell that a new address of ours is really us. It leaves from the address the probe
// was sent to: a host with several interfaces answers a probe of one of them from that one.
void Session::answer_probe(const GamePacket& probe, const Endpoint& from) {
    GamePacket pong = build(GamePacketType::Pong);
    const bool connected = state_.load() == NetplayState::Connected;
    pong.session_id = connected ? session_id_ : 0;
    const uint64_t nonce = probe.nonce();
    pong.set_nonce(connected && nonce != 0 ? path_proof(link_value_, session_id_, nonce) : nonce);
    seal(pong);
    auto bytes = pong.encode();
    socket_.send_from(arrived_at_ip_, from, bytes.data(), bytes.size());
}

// A waiting host does not end its wait for a stranger's hello of another release: it tells the
// sender its own release, and the sender's side fails with the mismatch. The answer is marked
// (see wire.hpp) and never answered itself, so two waiting hosts of different releases cannot be
// set answering each other without end.
constexpr uint32_t release_answer_mark = 1;

void Session::answer_other_release(const GamePacket& hello_in, const Endpoint& from) {
    if (hello_in.frame == release_answer_mark) {
        return;
    }
    GamePacket hello = build(GamePacketType::Hello);
    hello.set_rom_id(rom_short_id_);
    hello.session_id = 0;
    hello.frame = release_answer_mark;
    send_plain(from, hello);
}

// The probe of a check names our session id only once we are connected (the peer then keeps
// only what carries it, and the tag); before that it goes to whoever asked.
void Session::send_check_probe(const PendingCheck& check) {
    GamePacket probe = build(GamePacketType::Probe);
    probe.session_id = state_.load() == NetplayState::Connected ? session_id_ : 0;
    probe.set_nonce(check.nonce);
    send_plain(check.address, probe);
}

// An address only becomes the peer (or its LAN address) once it has answered, from that address
// and within a short time, a probe that carries a fresh nonce: a forged datagram cannot redirect
// the session's traffic. Only so many checks begin in a second, so a flood costs few random draws
// and sends.
void Session::check_reachability(const Endpoint& address, Candidate kind) {
    const int64_t t = now();
    std::erase_if(pending_checks_, [t](const PendingCheck& c) { return t - c.begun_at >= check_lifetime; });
    for (PendingCheck& check : pending_checks_) {
        if (check.address == address && check.kind == kind) {
            if (t - check.sent_at > reachability_retry) {
                send_check_probe(check);
                check.sent_at = t;
            }
            return;
        }
    }
    if (check_second_ == 0 || t - check_second_ >= 1000 * ms) {
        check_second_ = t;
        checks_this_second_ = 0;
    }
    if (checks_this_second_ >= max_checks_per_second) {
        return;
    }
    checks_this_second_++;
    if (pending_checks_.size() >= max_pending_checks) {
        pending_checks_.erase(pending_checks_.begin());
    }
    uint64_t nonce = next_random_u64();
    if (nonce == 0) {
        nonce = 1;
    }
    pending_checks_.push_back({address, kind, nonce, t, t});
    send_check_probe(pending_checks_.back());
}

// A probe may be lost, or reach a peer that has not yet connected and so cannot prove the link
// value: each pending check asks again every tenth of a second while it lives.
void Session::retry_pending_checks() {
    if (pending_checks_.empty()) {
        return;
    }
    const int64_t t = now();
    std::erase_if(pending_checks_, [t](const PendingCheck& c) { return t - c.begun_at >= check_lifetime; });
    for (PendingCheck& check : pending_checks_) {
        if (t - check.sent_at > reachability_retry) {
            send_check_probe(check);
            check.sent_at = t;
        }
    }
}

// A pong answers a check only from the address that was probed, while the check lives. Before
// the handshake the nonce coming back is enough (the handshake then verifies the peer); after
// it, only the proof of the link value, which a stranger that was probed itself cannot give.
bool Session::confirm_reachability(const GamePacket& pong, const Endpoint& from) {
    const uint64_t answer = pong.nonce();
    if (answer == 0) {
        return false;
    }
    const int64_t t = now();
    const bool connected = state_.load() == NetplayState::Connected;
    for (auto it = pending_checks_.begin(); it != pending_checks_.end(); ++it) {
        if (!(it->address == from) || t - it->begun_at >= check_lifetime) {
            continue;
        }
        const uint64_t expected = connected ? path_proof(link_value_, session_id_, it->nonce) : it->nonce;
        if (answer != expected) {
            continue;
        }
        if (it->kind == Candidate::Peer) {
            move_peer(it->address);
        } else {
            peer_lan_address_ = it->address;
            peer_lan_known_ = true;
        }
        pending_checks_.erase(it);
        return true;
    }
    return false;
}

Endpoint Session::lan_address_named_by(const GamePacket& packet) const {
    if (packet.local_ip == 0 || !is_private_address(packet.local_ip)) {
        return {};
    }
    return Endpoint{packet.local_ip, packet.local_port != 0 ? ntohs(packet.local_port) : peer_address_.port};
}

// The peer's private address, from the handshake packet that connected us (or the same named
// again), is used once it has answered a probe.
void Session::consider_lan_address(const GamePacket& packet) {
    const Endpoint lan = lan_address_named_by(packet);
    if (lan.ip != 0 && !(peer_lan_known_ && lan == peer_lan_address_) && !(lan == peer_address_)) {
        check_reachability(lan, Candidate::Lan);
    }
}

// A connected session counts what it ignores of the handshake and says so once.
void Session::ignore_handshake(const char* why) {
    if (ignored_handshakes_++ == 0) {
        std::fprintf(stderr, "[Netplay] Ignored a handshake packet that %s the connected match (further ones are counted)\n",
                     why);
    }
}

void Session::move_peer(const Endpoint& to) {
    if (is_private_address(to.ip) && !(peer_known_ && is_private_address(peer_address_.ip))) {
        std::fprintf(stderr, "[Netplay] Upgraded connection to zero-latency local LAN: %s -> %s:%u\n",
                     peer_address_.ip_text().c_str(), to.ip_text().c_str(), to.port);
    } else if (peer_known_ && !(to == peer_address_)) {
        std::fprintf(stderr, "[Netplay] Peer moved: %s:%u -> %s:%u\n", peer_address_.ip_text().c_str(),
                     peer_address_.port, to.ip_text().c_str(), to.port);
    }
    if (!(peer_known_ && to == peer_address_)) {
        claimant_since_ = now();
    }
    peer_address_ = to;
    peer_known_ = true;
}

void Session::handle_game_packet(const GamePacket& packet, const Endpoint& from) {
    const bool connected = state_.load() == NetplayState::Connected;
    const auto type = static_cast<GamePacketType>(packet.type);

    // Once connected, every packet but the handshake's carries the tag of the link value: one
    // without it costs nothing more than this check, whoever sent it from wherever.
    if (connected && carries_tag(packet.type) && !packet_tag_valid(packet, link_value_, session_id_)) {
        dropped_untagged_++;
        return;
    }
    // Session filter: once connected, everything but the handshake carries our session id.
    if (connected && type != GamePacketType::Hello && type != GamePacketType::HelloAck &&
        packet.session_id != session_id_) {
        return;
    }
    const bool known_source = from_peer(from);

    if (!known_source) {
        if (type == GamePacketType::Probe) {
            // Answering a probe is harmless and opens the address translation on our side.
            answer_probe(packet, from);
            if (connected || is_private_address(from.ip) || !peer_known_) {
                check_reachability(from, Candidate::Peer);
            }
            return;
        }
        const bool waiting_host = type == GamePacketType::Hello && is_hosting() && !connected;
        if (type == GamePacketType::Pong) {
            // A pong proves an address only through our nonce; it is handled further only when its
            // sender is the peer now.
            if (!confirm_reachability(packet, from) || !from_peer(from)) {
                return;
            }
        } else if (waiting_host && packet.rom_id_text() != rom_short_id_.substr(0, rom_id_length)) {
            answer_other_release(packet, from);
            return;
        } else if (waiting_host && (!peer_known_ || claimant_expired())) {
            // A waiting host takes the sender of the first hello as its peer; one that has not
            // completed the handshake within the bound gives the slot up to the next.
            move_peer(from);
        } else {
            if (!connected && (is_private_address(from.ip) || !peer_known_)) {
                check_reachability(from, Candidate::Peer);
            }
            return;
        }
    } else if (connected && is_private_address(from.ip) && !(peer_known_ && from == peer_address_)) {
        // Traffic from the peer's verified LAN address: prefer it for everything, once connected.
        // Before that the peer stays where its hellos come from: its handshake answer goes back
        // to where ours came from, and a peer that has connected follows an address of ours only
        // on the proof we can give once we have connected too.
        move_peer(from);
    }

    switch (type) {
    case GamePacketType::Probe:
        mark_alive();
        answer_probe(packet, from);
        break;
    case GamePacketType::Pong:
        confirm_reachability(packet, from);
        mark_alive();
        if (state_.load() == NetplayState::Waiting || state_.load() == NetplayState::Connecting) {
            send_game_packet(build_hello());
        }
        break;
    case GamePacketType::Hello:
        handle_hello(packet, from);
        break;
    case GamePacketType::HelloAck:
        // The host connects on the acknowledgement of its session id that carries the joiner's link
        // value; once connected, a repeated one only shows the peer alive.
        if (packet.session_id == 0 || packet.session_id != session_id_) {
            break;
        }
        if (connected) {
            if (!(lan_address_named_by(packet) == named_lan_)) {
                ignore_handshake("would name a new LAN address for");
                break;
            }
            set_connected("");
            consider_lan_address(packet);
        } else if (packet.nonce() != 0) {
            link_value_ = packet.nonce();
            named_lan_ = lan_address_named_by(packet);
            set_connected("[Netplay] Handshake confirmed by peer!");
            consider_lan_address(packet);
        }
        break;
    case GamePacketType::Input:
        if (packet.input_count < 1 || packet.input_count > max_packet_inputs) {
            break;
        }
        if (state_.load() == NetplayState::Connected) {
            mark_alive();
            store_remote_inputs(packet);
        }
        break;
    case GamePacketType::Bye:
        bye_time_ = now();
        break;
    case GamePacketType::FrameAck:
        mark_alive();
        break;
    case GamePacketType::FrameAnnounce:
        // A peer pacing as we do announces at most one count past the lead it may take over ours
        // before it waits; a count further ahead is no count of a peer's.
        if (connected && static_cast<uint64_t>(packet.frame) >
                             static_cast<uint64_t>(local_vi_count_.load()) + vi_lead_limit() + 1) {
            dropped_announces_++;
            break;
        }
        mark_alive();
        if (state_.load() == NetplayState::Connected) {
            peer_vi_count_ = std::max(peer_vi_count_, packet.frame);
            answer_waiting_peer(packet.frame, packet.hash_frame);
        }
        break;
    default:
        break;
    }
}

void Session::handle_hello(const GamePacket& packet, const Endpoint& from) {
    const std::string remote = packet.rom_id_text();
    const bool same_release = remote == rom_short_id_.substr(0, rom_id_length);
    const bool hosting = is_hosting();
    const bool connected = state_.load() == NetplayState::Connected;
    // A connected session answers its peer's hello repeated as in the handshake; a hello that would
    // fail the match, change its session id or name a new LAN address is no hello of that peer.
    if (connected) {
        if (!same_release) {
            ignore_handshake("would fail");
            return;
        }
        if (!hosting && packet.session_id != session_id_) {
            ignore_handshake("would change the session id of");
            return;
        }
        if (!(lan_address_named_by(packet) == named_lan_)) {
            ignore_handshake("would name a new LAN address for");
            return;
        }
    } else if (!same_release) {
        if (hosting) {
            answer_other_release(packet, from);
            return;
        }
        std::fprintf(stderr, "[Netplay Error] ROM mismatch! Remote: %s, Local: %s\n", remote.c_str(),
                     rom_short_id_.c_str());
        status_text_ = "ROM version mismatch between players!";
        state_ = NetplayState::Failed;
        return;
    }
    if (!hosting && !connected) {
        if (packet.session_id == 0) {
            return;
        }
        session_id_ = packet.session_id;
        if (link_value_ == 0) {
            link_value_ = next_random_u64() | 1;
        }
        named_lan_ = lan_address_named_by(packet);
    }
    GamePacket ack = build(GamePacketType::HelloAck);
    ack.set_rom_id(rom_short_id_);
    ack.session_id = session_id_;
    // Only the joiner's answers carry the link value, straight to the host that sent the id.
    if (!hosting) {
        ack.set_nonce(link_value_);
    }
    send_plain(from, ack);
    if (hosting) {
        // The host looks at the joiner's LAN address once the joiner's acknowledgement connects it.
        if (connected) {
            consider_lan_address(packet);
        }
        return;
    }
    set_connected("[Netplay] Handshake completed successfully!");
    consider_lan_address(packet);
}

// ---- the process's session -----------------------------------------------------------------

Session& default_session() {
    static Session session;
    return session;
}
bool start_session(const NetplayConfig& config, const std::string& rom_short_id) {
    return default_session().start(config, rom_short_id);
}
bool connect_session(const NetplayConfig& config, const std::string& rom_short_id) {
    return default_session().connect(config, rom_short_id);
}
NetplayState poll_connection() { return default_session().poll_connection(); }
bool reset_session() { return default_session().reset(); }
bool is_connection_lost() { return default_session().is_connection_lost(); }
void start_network_worker() { default_session().start_network_worker(); }
NetplayState get_state() { return default_session().state(); }
NetplayMode get_mode() { return default_session().mode(); }
std::string get_status_text() { return default_session().status_text(); }
std::string get_room_words() { return default_session().room_words(); }
bool has_room_code() { return default_session().has_room_code(); }
bool is_online() { return default_session().is_online(); }
bool has_second_player() { return default_session().has_second_player(); }
bool is_hosting() { return default_session().is_hosting(); }

} // namespace vlm::net
