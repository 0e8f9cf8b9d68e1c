#pragma once
// Shared pieces of the online-play tests: driving sessions until they connect, a fake clock,
// and a user-space UDP relay that can drop, delay and reorder datagrams.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <sys/wait.h>
#include <unistd.h>

#include "net/session.hpp"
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

// A hand-driven peer: a plain socket that delivers packets to a session and lets it read them.
struct ScriptedPeer {
    Session& session;
    UdpSocket socket;
    explicit ScriptedPeer(Session& s) : session(s) {
        socket.open();
        socket.bind_any(0);
    }
    void deliver(const GamePacket& p) {
        auto b = p.encode();
        socket.send_to(loopback_endpoint(session.bound_port()), b.data(), b.size());
        session.wait_for_incoming(datagram_wait_ms);
        session.process_incoming_packets();
    }
    // Joins a waiting host as a direct joiner; `lan_ip`/`lan_port` go into the acknowledgement.
    void handshake(uint32_t lan_ip = 0, uint16_t lan_port = 0) {
        GamePacket hello;
        hello.type = 3;
        hello.set_rom_id("us");
        deliver(hello);
        GamePacket ack;
        ack.type = 4;
        ack.set_rom_id("us");
        ack.session_id = session.session_id();
        ack.local_ip = lan_ip;
        ack.local_port = htons(lan_port);
        deliver(ack);
    }
};

// Runs fn in a child inside its own network namespace: 0 success, 77 no namespace, else failure.
template <typename Fn>
int run_isolated(Fn fn) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (!support::enter_private_network()) {
            _exit(77);
        }
        _exit(fn() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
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

// Forwards between a client (whoever sends to the front port) and a fixed server endpoint.
class UdpRelay {
public:
    struct Faults {
        double drop = 0.0;     // probability a datagram is lost
        int delay_ms = 0;      // added to every datagram
        double reorder = 0.0;  // probability a datagram is held back behind the next one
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
    };

    void take(const UdpSocket& from, bool to_server) {
        uint8_t buf[2048];
        size_t n = 0;
        Endpoint sender;
        while (from.receive(buf, sizeof buf, n, sender)) {
            if (!to_server) {
                // replies go back to the client
            } else {
                client_ = sender;
                client_known_ = true;
            }
            std::uniform_real_distribution<double> u(0, 1);
            if (u(rng_) < faults_.drop) {
                continue;
            }
            Held h{to_server, std::vector<uint8_t>(buf, buf + n),
                   std::chrono::steady_clock::now() + std::chrono::milliseconds(faults_.delay_ms)};
            if (to_server && chosen_for_loss(h.bytes)) {
                continue;
            }
            if (!queue_.empty() && u(rng_) < faults_.reorder) {
                queue_.insert(queue_.end() - 1, std::move(h));
            } else {
                queue_.push_back(std::move(h));
            }
        }
    }

    void run() {
        while (running_) {
            front_.wait_readable(1);
            take(front_, true);
            take(back_, false);
            auto now = std::chrono::steady_clock::now();
            while (!queue_.empty() && queue_.front().due <= now) {
                Held& h = queue_.front();
                if (h.to_server) {
                    back_.send_to(server_, h.bytes.data(), h.bytes.size());
                } else if (client_known_) {
                    front_.send_to(client_, h.bytes.data(), h.bytes.size());
                }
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
    std::mutex lose_mutex_;
    int lose_count_ = 0;
    std::function<bool(const std::vector<uint8_t>&)> lose_which_;
    std::atomic<int> lost_{0};
    std::atomic<bool> running_{false};
    std::thread thread_;
};

} // namespace nettest
