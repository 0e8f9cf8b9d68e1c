#pragma once
// Shared pieces of the online-play tests: driving sessions until they connect, a fake clock,
// and a user-space UDP relay that can drop, delay, jitter, reorder and duplicate datagrams.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "net/keyed_hash.hpp"
#include "net/session.hpp"
#include "solstice/run_state.hpp"
#include "support/private_network.hpp"

namespace nettest {

using namespace vlm::net;

inline NetplayConfig config(NetplayMode mode) {
    NetplayConfig c;
    c.mode = mode;
    c.port = 0; // never the well-known port on a shared machine
    return c;
}

// Polls both sessions (as their launchers would) until both are connected or time runs out.
inline bool drive_until_connected(Session& a, Session& b, int max_ms = 5000, std::function<void()> tick = {}) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
    // A connected side no longer polls; its worker keeps receiving, which the test stands in for.
    auto step = [](Session& s) {
        if (s.poll_connection() == NetplayState::Connected) {
            s.process_incoming_packets();
        }
    };
    while (std::chrono::steady_clock::now() < end) {
        if (tick) tick();
        step(a);
        step(b);
        if (a.state() == NetplayState::Connected && b.state() == NetplayState::Connected) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A datagram sent to a session over loopback is waiting on its socket once the send returns; the
// wait only guards against a slow network stack.
constexpr int datagram_wait_ms = 5000;

inline Session* make_session(std::unique_ptr<Session>& holder, Session::Clock clock = {}) {
    holder = std::make_unique<Session>(std::move(clock));
    holder->set_local_address_probe([] { return 0u; }); // keep every packet on the test's addresses
    return holder.get();
}

// Hosts a direct match on the program's own session and connects a joiner (kept in `joiner`) to
// it; false when they did not connect. The caller resets the program's session.
inline bool connect_default_session(std::unique_ptr<Session>& joiner) {
    Session& host = default_session();
    host.set_local_address_probe([] { return 0u; });
    if (!host.start(config(NetplayMode::HostDirect), "us")) {
        return false;
    }
    Session* join = make_session(joiner);
    NetplayConfig j = config(NetplayMode::JoinDirect);
    j.direct_address = "127.0.0.1:" + std::to_string(host.bound_port());
    return join->start(j, "us") && drive_until_connected(host, *join);
}

// The game side of a host in the test's own process, once its joiner is connected: it counts
// video interrupts along with the joiner's from the joiner's first announcement, and sends its
// inputs of each frame until `last_frame` (or the connection is lost). Until that announcement it
// probes the joiner every tenth of a second, as a host program's own announcements would reach it:
// the joiner's start after the handshake can outlast the five seconds of silence that count as a
// lost connection, which sent it back to its launcher before its first frame.
class PacedHost {
public:
    explicit PacedHost(Session& host, uint32_t last_frame = UINT32_MAX)
        : vi_([this, &host] {
              for (auto next_probe = std::chrono::steady_clock::now(); pacing_ && host.peer_vi_count() == 0;) {
                  if (std::chrono::steady_clock::now() >= next_probe) {
                      GamePacket probe;
                      probe.type = static_cast<uint8_t>(GamePacketType::Probe);
                      host.send_game_packet(probe);
                      next_probe += std::chrono::milliseconds(100);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
              while (pacing_) {
                  host.pace_video_interrupt();
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }),
          inputs_([this, &host, last_frame] {
              while (pacing_ && host.peer_vi_count() == 0) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
              while (pacing_ && host.input_frame() < last_frame && !host.is_connection_lost()) {
                  host.exchange_frame_inputs({});
              }
          }) {}
    ~PacedHost() { stop(); }
    PacedHost(const PacedHost&) = delete;
    PacedHost& operator=(const PacedHost&) = delete;

    // The host sends nothing more.
    void stop() {
        pacing_ = false;
        if (inputs_.joinable()) inputs_.join();
        if (vi_.joinable()) vi_.join();
    }

private:
    std::atomic<bool> pacing_{true};
    std::thread vi_;
    std::thread inputs_;
};

// The link value a scripted joiner chooses unless a test gives its own.
constexpr uint64_t scripted_link_value = 0x11ce5eed0ddba11ull;

// A hand-driven peer: a plain socket that delivers packets to a session and lets it read them.
// Once it has joined, it tags what it delivers with its link value, as a joiner does.
struct ScriptedPeer {
    Session& session;
    UdpSocket socket;
    uint64_t link_value = 0;
    explicit ScriptedPeer(Session& s) : session(s) {
        socket.open();
        socket.bind_any(0);
    }
    // The packet as the joiner would send it after the handshake.
    GamePacket sealed(GamePacket p) const {
        if (link_value != 0 && carries_tag(p.type)) seal_packet(p, link_value, p.session_id);
        return p;
    }
    void deliver(const GamePacket& p) { deliver_raw(sealed(p)); }
    // As it is, without a tag.
    void deliver_raw(const GamePacket& p) {
        auto b = p.encode();
        socket.send_to(loopback_endpoint(session.bound_port()), b.data(), b.size());
        session.wait_for_incoming(datagram_wait_ms);
        session.process_incoming_packets();
    }
    // Joins a waiting host as a direct joiner; `lan_ip`/`lan_port` go into the acknowledgement,
    // and so does the link value a joiner chooses.
    void handshake(uint32_t lan_ip = 0, uint16_t lan_port = 0, uint64_t link = scripted_link_value) {
        GamePacket hello;
        hello.type = 3;
        hello.set_rom_id("us");
        deliver_raw(hello);
        GamePacket ack;
        ack.type = 4;
        ack.set_rom_id("us");
        ack.session_id = session.session_id();
        ack.local_ip = lan_ip;
        ack.local_port = htons(lan_port);
        ack.set_nonce(link);
        deliver_raw(ack);
        link_value = link;
    }
};

// A direct host and its joiner, started but not yet connected.
struct DirectPair {
    std::unique_ptr<Session> host_s, join_s;
    Session* host;
    Session* join;
    bool started = false;
    explicit DirectPair(const std::string& host_rom = "us", const std::string& join_rom = "us",
                        Session::Clock clock = {}) {
        host = make_session(host_s, clock);
        join = make_session(join_s, clock);
        started = host->start(config(NetplayMode::HostDirect), host_rom);
        NetplayConfig j = config(NetplayMode::JoinDirect);
        j.direct_address = "127.0.0.1:" + std::to_string(host->bound_port());
        started = join->start(j, join_rom) && started;
    }
};

// A host that a ScriptedPeer has joined: connected, unless the start failed.
struct ScriptedMatch {
    std::unique_ptr<Session> holder;
    Session* host;
    std::unique_ptr<ScriptedPeer> peer;
    explicit ScriptedMatch(Session::Clock clock = {}, uint64_t link_value = scripted_link_value) : host(make_session(holder, std::move(clock))) {
        // A session's waits end at once while the program is quitting: a test before this one in
        // the same process may have asked the run to end.
        recomp::reset_run_state();
        if (host->start(config(NetplayMode::HostDirect), "us")) {
            peer = std::make_unique<ScriptedPeer>(*host);
            peer->handshake(0, 0, link_value);
        }
    }
    bool connected() const { return peer && host->state() == NetplayState::Connected; }
};

inline uint32_t ip_of(const char* text) {
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    return a.s_addr;
}

// Runs fn in a child inside its own network namespace and expects it to succeed. Where the child
// cannot enter one, the test is skipped, saying why, unless the run requires the namespace
// (support::private_network_required): there it fails, saying why.
template <typename Fn>
void expect_passes_isolated(Fn fn) {
    constexpr int refused = 77;
    int why_pipe[2];
    ASSERT_EQ(pipe2(why_pipe, O_CLOEXEC), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(why_pipe[0]);
        if (const std::string why = support::enter_private_network(); !why.empty()) {
            [[maybe_unused]] const ssize_t written = write(why_pipe[1], why.data(), why.size());
            _exit(refused);
        }
        _exit(fn() ? 0 : 1);
    }
    close(why_pipe[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string why;
    if (WIFEXITED(status) && WEXITSTATUS(status) == refused) {
        char buffer[512];
        for (ssize_t n; (n = read(why_pipe[0], buffer, sizeof buffer)) > 0;) {
            why.append(buffer, static_cast<size_t>(n));
        }
    }
    close(why_pipe[0]);
    if (!why.empty()) {
        if (support::private_network_required()) {
            FAIL() << "the test could not enter its private network, which this run requires: " << why;
        }
        GTEST_SKIP() << "no private network namespace: " << why;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the isolated child ended with status " << status;
}

// Time that moves only when the test says, and that counts who reads it: a thread that keeps
// reading it is inside a wait that checks the time.
struct FakeClock {
    struct Shared {
        std::atomic<int64_t> now{1'000'000'000};
        std::mutex mutex;
        std::condition_variable read;
        std::map<std::thread::id, uint64_t> reads;
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    Session::Clock fn() const {
        auto p = shared;
        return [p] {
            {
                std::lock_guard lock(p->mutex);
                p->reads[std::this_thread::get_id()]++;
            }
            p->read.notify_all();
            return p->now.load();
        };
    }
    void advance_ms(int64_t ms) { shared->now += ms * 1'000'000; }

    // Waits until the thread has read the time `more` times after this call; false on time-out.
    bool wait_for_reads(std::thread::id reader, uint64_t more,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        std::unique_lock lock(shared->mutex);
        const uint64_t target = shared->reads[reader] + more;
        return shared->read.wait_for(lock, timeout, [&] { return shared->reads[reader] >= target; });
    }
};

// Forwards between a client (whoever sends to the front port) and a fixed server endpoint, in
// both directions, with a network's faults: each datagram is lost, or delayed by the delay give
// or take the jitter (so datagrams overtake each other), held back behind the next one, or
// delivered twice, each by its own chance.
class UdpRelay {
public:
    struct Faults {
        double drop = 0.0;     // probability a datagram is lost
        int delay_ms = 0;      // added to every datagram
        double reorder = 0.0;   // probability a datagram is held back behind the next one
        int jitter_ms = 0;      // each datagram's delay is delay_ms plus or minus up to this
        double duplicate = 0.0; // probability a datagram is delivered twice, each copy delayed on its own
    };
    // What the relay did with the datagrams it took.
    struct Counts {
        // overtaken: datagrams sent after a later one the same way
        uint64_t taken = 0, dropped = 0, held_back = 0, duplicated = 0, overtaken = 0;
    };

    UdpRelay(Endpoint server, Faults faults, uint32_t seed) : server_(server), faults_(faults), rng_(seed) {
        front_.open();
        front_.bind_any(0);
        back_.open();
        back_.bind_any(0);
        running_ = true;
        thread_ = std::thread([this] { run(); });
    }
    ~UdpRelay() {
        running_ = false;
        thread_.join();
    }
    uint16_t front_port() const { return front_.local_port(); }
    // Loses the next `count` datagrams to the server for which `which` holds.
    void lose_to_server(int count, std::function<bool(const std::vector<uint8_t>&)> which) {
        std::lock_guard lock(lose_mutex_);
        lose_count_ = count;
        lose_which_ = std::move(which);
    }
    int lost_to_server() const { return lost_.load(); }
    // Shows every datagram to the server, as the relay takes it, to `watch` (on the relay's thread).
    void watch_to_server(std::function<void(const std::vector<uint8_t>&)> watch) {
        std::lock_guard lock(lose_mutex_);
        watch_ = std::move(watch);
    }
    // From now on every datagram, either way, is lost.
    void drop_everything() { drop_all_ = true; }
    Counts counts() const {
        std::lock_guard lock(counts_mutex_);
        return counts_;
    }

private:
    bool chosen_for_loss(const std::vector<uint8_t>& bytes) {
        std::lock_guard lock(lose_mutex_);
        if (lose_count_ > 0 && lose_which_ && lose_which_(bytes)) {
            lose_count_--;
            lost_++;
            return true;
        }
        return false;
    }

    struct Held {
        bool to_server;
        std::vector<uint8_t> bytes;
        std::chrono::steady_clock::time_point due;
        uint64_t order; // the order the relay took it in
    };

    std::chrono::steady_clock::time_point due_time(std::uniform_real_distribution<double>& u) {
        const int jitter = faults_.jitter_ms > 0 ? static_cast<int>(u(rng_) * (2 * faults_.jitter_ms + 1)) - faults_.jitter_ms : 0;
        return std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, faults_.delay_ms + jitter));
    }

    // Into the queue by due time, after those due at the same time: without jitter, in the order taken.
    void enqueue(Held h) {
        auto at = queue_.end();
        while (at != queue_.begin() && std::prev(at)->due > h.due) {
            --at;
        }
        queue_.insert(at, std::move(h));
    }

    void take(const UdpSocket& from, bool to_server) {
        uint8_t buf[2048];
        size_t n = 0;
        Endpoint sender;
        while (from.receive(buf, sizeof buf, n, sender)) {
            if (to_server) {
                client_ = sender;
                client_known_ = true;
                std::lock_guard lock(lose_mutex_);
                if (watch_) {
                    watch_(std::vector<uint8_t>(buf, buf + n));
                }
            }
            std::lock_guard lock(counts_mutex_);
            counts_.taken++;
            std::uniform_real_distribution<double> u(0, 1);
            if (drop_all_ || u(rng_) < faults_.drop) {
                counts_.dropped++;
                continue;
            }
            Held h{to_server, std::vector<uint8_t>(buf, buf + n), due_time(u), taken_++};
            if (to_server && chosen_for_loss(h.bytes)) {
                continue;
            }
            if (faults_.duplicate > 0 && u(rng_) < faults_.duplicate) {
                counts_.duplicated++;
                Held copy = h;
                copy.due = due_time(u);
                copy.order = taken_++;
                enqueue(std::move(copy));
            }
            if (!queue_.empty() && u(rng_) < faults_.reorder) {
                // Ahead of the last one queued, which waits for it.
                counts_.held_back++;
                queue_.insert(std::prev(queue_.end()), std::move(h));
            } else {
                enqueue(std::move(h));
            }
        }
    }

    void run() {
        // The latest datagram sent each way (to the server, to the client), by the order taken.
        uint64_t last_sent[2] = {0, 0};
        bool sent_any[2] = {false, false};
        while (running_) {
            front_.wait_readable(1);
            take(front_, true);
            take(back_, false);
            auto now = std::chrono::steady_clock::now();
            while (!queue_.empty() && queue_.front().due <= now) {
                Held& h = queue_.front();
                if (drop_all_) {
                    // lost with everything else
                } else if (h.to_server) {
                    back_.send_to(server_, h.bytes.data(), h.bytes.size());
                } else if (client_known_) {
                    front_.send_to(client_, h.bytes.data(), h.bytes.size());
                }
                const int way = h.to_server ? 0 : 1;
                if (sent_any[way] && h.order < last_sent[way]) {
                    std::lock_guard lock(counts_mutex_);
                    counts_.overtaken++;
                }
                last_sent[way] = std::max(last_sent[way], h.order);
                sent_any[way] = true;
                queue_.pop_front();
            }
        }
    }

    Endpoint server_;
    Faults faults_;
    std::mt19937 rng_;
    UdpSocket front_, back_;
    Endpoint client_;
    bool client_known_ = false;
    std::deque<Held> queue_;
    uint64_t taken_ = 0;
    std::mutex lose_mutex_;
    int lose_count_ = 0;
    std::function<bool(const std::vector<uint8_t>&)> lose_which_;
    std::function<void(const std::vector<uint8_t>&)> watch_;
    std::atomic<int> lost_{0};
    std::atomic<bool> drop_all_{false};
    mutable std::mutex counts_mutex_;
    Counts counts_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

} // namespace nettest
