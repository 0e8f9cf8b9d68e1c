// A private session bus of the test program's own (dbus-daemon with no activatable services,
// started on first use and pointed at by DBUS_SESSION_BUS_ADDRESS from then on, since the bus
// library reads that address once per process) and, when asked, a scripted file-chooser portal
// on it that records each request and answers every one with the scripted response code and URI.
// Without the service, the portal's name has no owner: no portal answers.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>


struct DBusConnection;

namespace velmora_test {

class FakePortal {
public:
    using Patterns = std::vector<std::pair<uint32_t, std::string>>; // (kind, pattern)
    using Filter = std::pair<std::string, Patterns>;
    struct Request {
        std::string method; // "OpenFile" or "SaveFile"
        std::vector<Filter> filters;
        bool directory = false;
        bool multiple = false;
    };

    explicit FakePortal(bool withService = true);
    ~FakePortal();
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;

    bool running() const { return !withService_ || service_ != nullptr; }
    // Response code (0 chosen, 1 cancelled, 2 other) and the chosen file's URI.
    void respond(uint32_t code, std::string uri);
    // The same with every URI of a multiple selection, in order.
    void respond(uint32_t code, std::vector<std::string> uris);
    std::vector<Request> requests() const;

private:
    void serve();

    bool withService_;
    DBusConnection* service_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    uint32_t code_ = 1;
    std::vector<std::string> uris_;
    std::vector<Request> requests_;
};

} // namespace velmora_test
