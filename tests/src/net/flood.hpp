#pragma once
// A flood of one datagram, sent again and again from several sockets of loopback at a given rate
// until it is stopped, has sent its count or has lasted its time (a few seconds at most). Tests and benchmarks use it to stand for strangers
// who send a session or the traversal server as much as they can.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "net/endpoint.hpp"

namespace nettest {

class Flood {
public:
    Flood(vlm::net::Endpoint to, std::vector<uint8_t> datagram, int senders, double per_second,
          uint64_t count = UINT64_MAX, std::chrono::milliseconds longest = std::chrono::seconds(3))
        : datagram_(std::move(datagram)), start_(std::chrono::steady_clock::now()) {
        for (int i = 0; i < senders; i++) {
            threads_.emplace_back([this, to, per_second, count, longest] {
                vlm::net::UdpSocket s;
                s.open();
                s.bind_any(0);
                std::array<vlm::net::Endpoint, 64> targets;
                std::array<const uint8_t*, 64> data;
                targets.fill(to);
                data.fill(datagram_.data());
                const auto end = start_ + longest;
                while (!stopping_.load() && sent_.load() < count && std::chrono::steady_clock::now() < end) {
                    s.send_batch(targets.data(), data.data(), datagram_.size(), targets.size());
                    const uint64_t total = sent_ += targets.size();
                    const auto due = start_ + std::chrono::microseconds(static_cast<int64_t>(total * 1e6 / per_second));
                    if (due > std::chrono::steady_clock::now()) std::this_thread::sleep_until(due);
                }
            });
        }
    }
    ~Flood() { stop(); }
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;

    void stop() {
        stopping_ = true;
        for (std::thread& t : threads_) {
            if (t.joinable()) t.join();
        }
    }
    uint64_t sent() const { return sent_.load(); }
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::vector<uint8_t> datagram_;
    std::chrono::steady_clock::time_point start_;
    std::atomic<bool> stopping_{false};
    std::atomic<uint64_t> sent_{0};
    std::vector<std::thread> threads_;
};

} // namespace nettest
