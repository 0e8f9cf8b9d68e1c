// The lockstep input exchange: every input poll stores the local input, sends it with the eleven
// before it, and waits until the peer's input of the delayed frame is there. No prediction and no
// rollback: both games see the same inputs on the same frames or wait.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "librecomp/memory.hpp"
#include "solstice/frame_count.hpp"
#include "solstice/run_state.hpp"
#include "net/session.hpp"

namespace vlm::net {
namespace {

constexpr int64_t ms = 1'000'000;
constexpr int64_t remote_input_timeout = 5000 * ms;
constexpr int64_t frame_ack_interval = 100 * ms;
constexpr int64_t probe_interval = 100 * ms;

size_t slot(uint32_t frame) { return frame % lockstep_ring_size; }

// Every start of a session gets a new number; a thread's clock reads are counted per number, so a
// new session, or a second one in the same process, starts every thread's count afresh.
std::atomic<uint64_t> g_clock_runs{0};

// A thread reads the clock of one session in the program, of two in tests; when it meets more,
// the oldest run's count gives way.
solstice::FrameCountReadings& thread_clock_count(uint64_t run) {
    thread_local std::array<solstice::FrameCountReadings, 4> counts{};
    solstice::FrameCountReadings* oldest = &counts[0];
    for (solstice::FrameCountReadings& c : counts) {
        if (c.run == run) {
            return c;
        }
        if (c.run < oldest->run) {
            oldest = &c;
        }
    }
    *oldest = solstice::FrameCountReadings{run};
    return *oldest;
}

bool net_debug_enabled() {
    static const bool enabled = std::getenv("VLM_NET_DEBUG") != nullptr;
    return enabled;
}

bool is_network_mode(NetplayMode m) {
    return m == NetplayMode::HostTraversal || m == NetplayMode::Join || m == NetplayMode::HostDirect ||
           m == NetplayMode::JoinDirect;
}

} // namespace

void Session::clear_exchange() {
    last_input_packet_ = GamePacket{};
    clock_run_ = g_clock_runs.fetch_add(1) + 1;
    input_frame_ = 0;
    delayed_frame_ = 0;
    peer_vi_count_ = 0;
    local_vi_count_ = 0;
    vi_count_started_ = false;
    last_frame_ack_time_ = 0;
    rings_.local_inputs.fill({});
    rings_.remote_inputs.fill({});
    rings_.remote_input_frames.fill(0);
    rings_.remote_input_present.fill(false);
    // The hash rings keep their values; only their presence flags are cleared.
    rings_.local_hash_present.fill(false);
    rings_.remote_hash_present.fill(false);
    desync_reported_ = false;
}

void Session::set_memory_base(const uint8_t* rdram) {
    std::lock_guard lock(mutex_);
    memory_base_ = rdram;
}

void Session::set_state_hash_words(uint32_t word1, uint32_t word2) {
    std::lock_guard lock(mutex_);
    hash_word1_ = word1;
    hash_word2_ = word2;
}

uint32_t Session::state_hash() const {
    std::lock_guard lock(mutex_);
    if (memory_base_ == nullptr) {
        return 0;
    }
    uint32_t h = 2166136261u;
    h = (h ^ recomp::load_u32(memory_base_, hash_word1_)) * 16777619u;
    h = (h ^ recomp::load_u32(memory_base_, hash_word2_)) * 16777619u;
    return h;
}

uint32_t Session::delayed_frame() const {
    std::lock_guard lock(mutex_);
    return delayed_frame_;
}

uint32_t Session::peer_vi_count() const {
    std::lock_guard lock(mutex_);
    return peer_vi_count_;
}

bool Session::desync_reported() const {
    std::lock_guard lock(mutex_);
    return desync_reported_;
}

void Session::check_desync(uint32_t frame) {
    std::lock_guard lock(mutex_);
    const size_t s = slot(frame);
    if (desync_reported_ || !rings_.local_hash_present[s] || !rings_.remote_hash_present[s] ||
        rings_.local_hash_frames[s] != frame || rings_.remote_hash_frames[s] != frame ||
        rings_.local_hashes[s] == rings_.remote_hashes[s]) {
        return;
    }
    desync_reported_ = true;
    std::fprintf(stderr, "[Netplay] DESYNC detected at input frame %u (local %08X, remote %08X)\n", frame,
                 rings_.local_hashes[s], rings_.remote_hashes[s]);
    status_text_ = "Desync detected at frame " + std::to_string(frame);
}

void Session::store_remote_inputs(const GamePacket& packet) {
    const uint32_t f = packet.frame;
    for (uint32_t i = 0; i < packet.input_count; i++) {
        if (f < i) {
            break;
        }
        const size_t s = slot(f - i);
        rings_.remote_inputs[s] = packet.inputs[i];
        rings_.remote_input_frames[s] = f - i;
        rings_.remote_input_present[s] = true;
    }
    const size_t h = slot(packet.hash_frame);
    rings_.remote_hashes[h] = packet.state_hash;
    rings_.remote_hash_frames[h] = packet.hash_frame;
    rings_.remote_hash_present[h] = true;
    check_desync(packet.hash_frame);
}

bool Session::remote_input_ready(uint32_t frame) const {
    const size_t s = slot(frame);
    return rings_.remote_input_present[s] && rings_.remote_input_frames[s] == frame;
}

void Session::maybe_send_frame_ack() {
    if (state_.load() != NetplayState::Connected) {
        return;
    }
    const int64_t t = now();
    int64_t last = last_frame_ack_time_.load();
    if (t - last >= frame_ack_interval && last_frame_ack_time_.compare_exchange_strong(last, t)) {
        GamePacket ack;
        ack.type = static_cast<uint8_t>(GamePacketType::FrameAck);
        ack.frame = input_frame_.load();
        send_game_packet(ack);
    }
}

// For the online-play messages: what a whole start's exchange waited for, once it ends.
void Session::report_input_waits() const {
    if (!net_debug_enabled() || waits_.span <= 0) {
        return;
    }
    constexpr int64_t per_ms = 1'000'000;
    std::fprintf(stderr, "[Netplay] waited for the opponent's input %lld ms of %lld ms (%u frames; longest %lld ms)\n",
                 static_cast<long long>(waits_.waited / per_ms), static_cast<long long>(waits_.span / per_ms), waits_.frames,
                 static_cast<long long>(waits_.longest / per_ms));
}

bool Session::wait_for_remote_input(std::unique_lock<std::recursive_mutex>& lock) {
    if (remote_input_ready(delayed_frame_)) {
        return true;
    }
    const int64_t deadline = now() + remote_input_timeout;
    int64_t next_probe = now();
    for (;;) {
        if (remote_input_ready(delayed_frame_)) {
            return true;
        }
        if (now() > deadline) {
            // The input may have come while this side stood still, and wait in the socket unread.
            process_incoming_packets();
            return remote_input_ready(delayed_frame_);
        }
        // A session that was reset meanwhile, or a program that is quitting, has nothing more to
        // wait for.
        if (lost_.load() || state_.load() != NetplayState::Connected || loss_test_fires(now()) || recomp::exit_requested()) {
            return false;
        }
        wake_.wait_for(lock, std::chrono::milliseconds(10));
        lock.unlock();
        if (now() >= next_probe) {
            GamePacket probe;
            probe.type = static_cast<uint8_t>(GamePacketType::Probe);
            send_game_packet(probe);
            // Both sides may be waiting on each other's last input packet; if that one was lost,
            // nothing else would ever carry it again, so it goes out once more with each probe.
            if (last_input_packet_.type != 0) {
                send_game_packet(last_input_packet_);
            }
            maybe_send_frame_ack();
            next_probe = now() + probe_interval;
        }
        lock.lock();
    }
}

void Session::exchange_frame_inputs(InputRecord local) {
    const NetplayMode m = mode();
    if (m == NetplayMode::Off || m == NetplayMode::LocalTwoPlayer) {
        return;
    }
    const uint32_t f = input_frame_.load();
    const uint32_t h = state_hash();
    GamePacket packet;
    {
        std::lock_guard lock(mutex_);
        const size_t s = slot(f);
        rings_.local_inputs[s] = local;
        rings_.local_hashes[s] = h;
        rings_.local_hash_frames[s] = f;
        rings_.local_hash_present[s] = true;
        check_desync(f);
        packet.type = static_cast<uint8_t>(GamePacketType::Input);
        packet.frame = f;
        packet.input_count = static_cast<uint8_t>(f <= 11 ? f + 1 : max_packet_inputs);
        for (uint32_t i = 0; i < packet.input_count; i++) {
            packet.inputs[i] = rings_.local_inputs[slot(f - i)];
        }
        packet.hash_frame = f;
        packet.state_hash = h;
    }
    if (net_debug_enabled() && f % 300 == 0) {
        std::fprintf(stderr, "[Netplay] frame %u state hash %08X\n", f, h);
    }
    send_game_packet(packet);
    maybe_send_frame_ack();

    std::unique_lock lock(mutex_);
    last_input_packet_ = packet;
    const uint32_t delay = static_cast<uint32_t>(input_delay_);
    delayed_frame_ = f >= delay ? f - delay : 0;
    const int64_t asked_at = now();
    first_exchange_at_ = first_exchange_at_ != 0 ? first_exchange_at_ : asked_at;
    const bool waits = !remote_input_ready(delayed_frame_);
    const bool arrived = wait_for_remote_input(lock);
    const int64_t answered_at = now();
    if (waits) {
        waits_.frames++;
        waits_.waited += answered_at - asked_at;
        waits_.longest = std::max(waits_.longest, answered_at - asked_at);
    }
    waits_.span = answered_at - first_exchange_at_;
    if (arrived) {
        input_frame_.fetch_add(1);
        return;
    }
    if (mode_ == NetplayMode::Off || recomp::exit_requested()) {
        return; // the session was reset meanwhile, or the program quits: nothing was lost
    }
    std::fprintf(stderr, "[Netplay] Remote input frame %u did not arrive within 5 seconds\n", delayed_frame_);
    status_text_ = "Connection lost. Returning to launcher...";
    state_ = NetplayState::Idle;
    lost_ = true;
}

bool Session::get_lockstep_input(int port, uint16_t& buttons, float& stick_x, float& stick_y) {
    std::lock_guard lock(mutex_);
    if (mode_ == NetplayMode::LocalTwoPlayer || (port != 0 && port != 1)) {
        return false;
    }
    const bool hosting = is_hosting();
    // The host's own controller is port 0 on both machines, the joiner's port 1.
    const bool local = hosting ? port == 0 : port == 1;
    const InputRecord& r = local ? rings_.local_inputs[slot(delayed_frame_)] : rings_.remote_inputs[slot(delayed_frame_)];
    buttons = r.buttons;
    stick_x = static_cast<float>(r.stick_x) / 127.0f;
    stick_y = static_cast<float>(r.stick_y) / 127.0f;
    return true;
}

void Session::pace_video_interrupt() {
    if (!is_network_mode(mode()) || state_.load() != NetplayState::Connected || lost_.load()) {
        return;
    }
    std::unique_lock lock(mutex_);
    if (loss_test_fires(now())) {
        return;
    }
    if (!vi_count_started_) {
        local_vi_count_ = peer_vi_count_;
        vi_count_started_ = true;
    }
    const uint32_t n = local_vi_count_.fetch_add(1) + 1;
    announce_vi_count(n);

    const int64_t deadline = now() + remote_input_timeout;
    const uint32_t limit = vi_lead_limit();
    // An announcement is one datagram and may be lost: while waiting, ours goes out again every
    // tenth of a second, and a peer that has counted further than we heard answers with its count.
    // In 64 bits: a count near the top of 32 bits must not wrap past the limit.
    auto ahead = [&] { return static_cast<uint64_t>(n) > static_cast<uint64_t>(peer_vi_count_) + limit; };
    for (int waits = 1; ahead() && state_.load() == NetplayState::Connected && !lost_.load(); waits++) {
        // A program that is quitting waits no longer, as the input exchange does not: its end is
        // not a lost connection.
        if (loss_test_fires(now()) || recomp::exit_requested()) {
            return;
        }
        if (now() >= deadline) {
            // The peer's count may have come while this side stood still, and wait in the socket.
            process_incoming_packets();
            if (!ahead()) {
                return;
            }
            status_text_ = "Connection lost. Returning to launcher...";
            const std::string why = "[Netplay] The opponent's video interrupt count " + std::to_string(peer_vi_count_) +
                                    " did not come within " + std::to_string(limit) + " of ours (" +
                                    std::to_string(n) + ") in 5 seconds";
            mark_lost(why.c_str());
            return;
        }
        wake_.wait_for(lock, std::chrono::milliseconds(10));
        if (waits % 10 == 0) {
            announce_vi_count(n);
        }
    }
}

uint32_t Session::vi_lead_limit() const { return static_cast<uint32_t>(std::max(input_delay_, 1)) + 2; }

// An announcement also names the highest count heard from the peer (in hash_frame; see the list of
// reused fields in wire.hpp), so the peer can tell that we wait on a count of its that was lost.
void Session::announce_vi_count(uint32_t count) {
    GamePacket announce;
    announce.type = static_cast<uint8_t>(GamePacketType::FrameAnnounce);
    announce.frame = count;
    announce.hash_frame = peer_vi_count_;
    send_game_packet(announce);
}

// A peer that is more than the allowed lead ahead of what it heard from us, while we have counted
// further, waits for an announcement of ours that was lost: it hears our count again. Our answer
// names its count as heard, so it never answers back.
void Session::answer_waiting_peer(uint32_t peer_count, uint32_t heard_from_us) {
    std::lock_guard lock(mutex_);
    const uint32_t ours = local_vi_count_.load();
    if (vi_count_started_ && ours > heard_from_us &&
        static_cast<uint64_t>(peer_count) > static_cast<uint64_t>(heard_from_us) + vi_lead_limit()) {
        announce_vi_count(ours);
    }
}

bool Session::deterministic_time_applies() const {
    return is_network_mode(mode()) && state_.load() == NetplayState::Connected;
}

bool Session::deterministic_time(uint64_t& time) {
    if (!deterministic_time_applies()) {
        return false;
    }
    // Each game thread counts its own reads within a frame, so threads do not shift each other.
    time = solstice::read_frame_count(thread_clock_count(clock_run_.load()), session_id(), input_frame_.load());
    return true;
}

uint64_t Session::deterministic_time_peek() const {
    return session_id() + static_cast<uint64_t>(input_frame_.load()) * solstice::counts_per_frame;
}

bool Session::get_deterministic_count(uint32_t& count) {
    uint64_t time = 0;
    if (!deterministic_time(time)) {
        return false;
    }
    count = static_cast<uint32_t>(time);
    return true;
}

// ---- the process's session -----------------------------------------------------------------

void exchange_frame_inputs(InputRecord local) { default_session().exchange_frame_inputs(local); }
bool get_lockstep_input(int port, uint16_t& buttons, float& stick_x, float& stick_y) {
    return default_session().get_lockstep_input(port, buttons, stick_x, stick_y);
}
void pace_video_interrupt() { default_session().pace_video_interrupt(); }
bool get_deterministic_count(uint32_t& count) { return default_session().get_deterministic_count(count); }
void set_memory_base(const uint8_t* rdram) { default_session().set_memory_base(rdram); }

} // namespace vlm::net
