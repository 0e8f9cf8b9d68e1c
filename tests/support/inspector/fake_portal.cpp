/*
 * Plays the desktop's file chooser portal on a private D-Bus daemon, so dialog code can be tested
 * without a desktop. The bus starts before the first test and lasts for the program; each
 * FakePortal claims the portal name on it and serves requests from its own thread. A test scripts
 * the answer with respond(), lets the application ask, and reads what was asked through
 * requests(). The script and the recorded requests are shared between threads under mutex_.
 */
#include "fake_portal.hpp"

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>


namespace velmora_test {

namespace {

// Builds the path by the portal's rule, which lets a caller subscribe to the response before it
// makes the call. Sender ":1.42" with token "t" ends in "request/1_42/t".
std::string requestPath(const char* sender, const std::string& token) {
    std::string path = "/org/freedesktop/portal/desktop/request/";
    for (const char* p = sender; *p != 0; ++p) {
        if (*p != ':') path.push_back(*p == '.' ? '_' : *p);
    }
    return path + "/" + token;
}

// Walks an array of (name, array of (kind, pattern)) structs. The iterator passed in already
// stands on the array inside the variant. Strings read from it belong to the message and are
// copied into the result.
std::vector<FakePortal::Filter> readFilters(DBusMessageIter* variant) {
    std::vector<FakePortal::Filter> filters;
    DBusMessageIter list;
    dbus_message_iter_recurse(variant, &list);
    for (; dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRUCT; dbus_message_iter_next(&list)) {
        DBusMessageIter filter, patterns;
        dbus_message_iter_recurse(&list, &filter);
        const char* name = "";
        dbus_message_iter_get_basic(&filter, &name);
        dbus_message_iter_next(&filter);
        FakePortal::Filter out{name, {}};
        dbus_message_iter_recurse(&filter, &patterns);
        for (; dbus_message_iter_get_arg_type(&patterns) == DBUS_TYPE_STRUCT; dbus_message_iter_next(&patterns)) {
            DBusMessageIter pattern;
            dbus_message_iter_recurse(&patterns, &pattern);
            dbus_uint32_t kind = 0;
            const char* glob = "";
            dbus_message_iter_get_basic(&pattern, &kind);
            dbus_message_iter_next(&pattern);
            dbus_message_iter_get_basic(&pattern, &glob);
            out.second.emplace_back(kind, glob);
        }
        filters.push_back(std::move(out));
    }
    return filters;
}

// One bus for the whole program, ended with it.
class PrivateBus {
public:
    static const std::string& address() {
        static PrivateBus bus;
        return bus.address_;
    }

private:
    PrivateBus() {
        char scratch[] = "/tmp/velmora-bus-XXXXXX";
        // On failure address_ stays empty, which FakePortal takes as having no bus to join.
        if (mkdtemp(scratch) == nullptr) return;
        folder_ = scratch;
        const std::filesystem::path socket = folder_ / "bus";
        const std::string address = "unix:path=" + socket.string();
        // No service folders: nothing on this bus can be started on demand.
        std::ofstream(folder_ / "bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>"
            << address
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/>"
               "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n";
        const std::string config = "--config-file=" + (folder_ / "bus.conf").string();
        const char* argv[] = {"dbus-daemon", config.c_str(), "--nofork", "--nosyslog", nullptr};
        // The daemon ends with the test program, even one that crashes, and keeps its complaints
        // (it may not raise its descriptor limit here) and its output away from the test's pipes.
        const pid_t parent = getpid();
        daemon_ = fork();
        if (daemon_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            // If the parent died before prctl() took effect, the death signal would not come, so
            // the child checks and leaves by itself.
            if (getppid() != parent) _exit(1);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            execvp("dbus-daemon", const_cast<char**>(argv));
            // Reached when the daemon cannot be run. _exit() skips the destructors and exit
            // handlers copied from the test program, which must not run twice.
            _exit(127);
        }
        if (daemon_ < 0) {
            daemon_ = 0;
            return;
        }
        // Waits up to two seconds, 200 times 10 ms, for the daemon to create its socket.
        for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        address_ = address;
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }
    ~PrivateBus() {
        if (daemon_ > 0) {
            // The daemon is reaped before its folder goes, so it no longer uses the socket there.
            // --nofork keeps daemon_ the process id of the daemon itself.
            kill(daemon_, SIGTERM);
            waitpid(daemon_, nullptr, 0);
        }
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;
    std::string address_;
    pid_t daemon_ = 0;
};

// The bus library reads the session bus address once per process, at the first connection of
// whatever code makes it (the application's dialogs do when it starts). The private bus is
// therefore up before the program's first test, so that no test reaches the desktop's own bus
// and a later portal is found on the bus every connection uses.
class PrivateBusFirst : public ::testing::Environment {
public:
    void SetUp() override { PrivateBus::address(); }
};
// Registered during static initialization, ahead of the test run. GoogleTest owns the object and
// deletes it.
[[maybe_unused]] ::testing::Environment* const privateBusFirst =
    ::testing::AddGlobalTestEnvironment(new PrivateBusFirst);

} // namespace

FakePortal::FakePortal(bool withService) : withService_(withService) {
    const std::string& address = PrivateBus::address();
    // Without the service the bus still runs but nobody owns the portal name, which is how a
    // desktop without a portal looks.
    if (!withService_ || address.empty()) return;

    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = nullptr;
    // The socket can exist a moment before the daemon accepts on it.
    for (int i = 0; i < 100 && connection == nullptr; ++i) {
        // A private connection is not shared with the application's own, so this class may close
        // it. Tries last about one second, and the error must be cleared before it is passed in
        // again.
        connection = dbus_connection_open_private(address.c_str(), &error);
        if (connection == nullptr) {
            dbus_error_free(&error);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (connection == nullptr) return;
    // A connection opened by address has to register with the bus before it can ask for a name.
    // Without queueing, a name that is already taken fails at once.
    if (!dbus_bus_register(connection, &error) ||
        dbus_bus_request_name(connection, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        dbus_error_free(&error);
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return;
    }
    // Set once the name is held, and before the thread that uses it starts. A null service_ tells
    // the destructor there is nothing to release.
    service_ = connection;
    thread_ = std::thread([this] { serve(); });
}

FakePortal::~FakePortal() {
    // The thread notices the flag after its current 20 ms wait, and must be joined before the
    // connection it reads from is closed.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (service_ != nullptr) {
        // Released before the next portal of the program asks for the name.
        dbus_bus_release_name(service_, "org.freedesktop.portal.Desktop", nullptr);
        dbus_connection_close(service_);
        dbus_connection_unref(service_);
    }
}

// An empty URI means an answer without files, such as a cancelled dialog, not a list with one
// empty entry.
void FakePortal::respond(uint32_t code, std::string uri) {
    respond(code, uri.empty() ? std::vector<std::string>{} : std::vector<std::string>{std::move(uri)});
}

// Sets code and files together under the lock, so a request cannot see half of a change. They
// serve every later request until replaced.
void FakePortal::respond(uint32_t code, std::vector<std::string> uris) {
    std::lock_guard lock(mutex_);
    code_ = code;
    uris_ = std::move(uris);
}

std::vector<FakePortal::Request> FakePortal::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void FakePortal::serve() {
    // The short timeout lets stop_ be seen while the bus is quiet; a lost connection ends the loop
    // too.
    while (!stop_ && dbus_connection_read_write(service_, 20)) {
        while (DBusMessage* message = dbus_connection_pop_message(service_)) {
            const bool open = dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser", "OpenFile");
            const bool save = dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser", "SaveFile");
            if (!open && !save) {
                dbus_message_unref(message);
                continue;
            }
            Request request;
            request.method = open ? "OpenFile" : "SaveFile";
            // Used in the path when the caller sends no handle_token.
            std::string token = "t";
            DBusMessageIter args, options;
            dbus_message_iter_init(message, &args);
            dbus_message_iter_next(&args); // parent window
            dbus_message_iter_next(&args); // title
            dbus_message_iter_recurse(&args, &options);
            for (; dbus_message_iter_get_arg_type(&options) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&options)) {
                DBusMessageIter entry, variant;
                dbus_message_iter_recurse(&options, &entry);
                const char* key = "";
                dbus_message_iter_get_basic(&entry, &key);
                dbus_message_iter_next(&entry);
                dbus_message_iter_recurse(&entry, &variant);
                const std::string name = key;
                if (name == "filters") {
                    request.filters = readFilters(&variant);
                } else if (name == "directory" || name == "multiple") {
                    // D-Bus booleans take four bytes, and get_basic() writes all of them, so a
                    // plain bool would be overrun.
                    dbus_bool_t value = FALSE;
                    dbus_message_iter_get_basic(&variant, &value);
                    (name == "directory" ? request.directory : request.multiple) = value;
                } else if (name == "handle_token") {
                    const char* value = "";
                    dbus_message_iter_get_basic(&variant, &value);
                    token = value;
                }
            }
            uint32_t code;
            std::vector<std::string> uris;
            {
                // The request is recorded before any answer goes out, so a test that has seen the
                // response also finds the request. The script is copied so that sending happens
                // outside the lock.
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
                code = code_;
                uris = uris_;
            }
            const std::string handle = requestPath(dbus_message_get_sender(message), token);
            DBusMessage* reply = dbus_message_new_method_return(message);
            const char* handlePath = handle.c_str();
            dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handlePath, DBUS_TYPE_INVALID);
            // Sent ahead of the signal, so the caller has the request handle before the response
            // for it arrives.
            dbus_connection_send(service_, reply, nullptr);
            dbus_message_unref(reply);

            // Response(u code, a{sv} results) with results["uris"] = the scripted URIs.
            DBusMessage* signal = dbus_message_new_signal(handle.c_str(), "org.freedesktop.portal.Request", "Response");
            dbus_message_set_destination(signal, dbus_message_get_sender(message));
            DBusMessageIter out, results, entry, variant, list;
            dbus_message_iter_init_append(signal, &out);
            dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &code);
            dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &results);
            // Without files the dictionary is still opened and closed but stays empty, because the
            // signal's signature requires it.
            if (!uris.empty()) {
                const char* key = "uris";
                dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
                dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
                dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
                dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &list);
                for (const std::string& uri : uris) {
                    const char* value = uri.c_str();
                    dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &value);
                }
                // Containers close from the innermost outward, in reverse order of opening.
                dbus_message_iter_close_container(&variant, &list);
                dbus_message_iter_close_container(&entry, &variant);
                dbus_message_iter_close_container(&results, &entry);
            }
            dbus_message_iter_close_container(&out, &results);
            dbus_connection_send(service_, signal, nullptr);
            // Pushes out reply and signal now instead of leaving them for the next read.
            dbus_connection_flush(service_);
            dbus_message_unref(signal);
            // Released last, because the sender name used above points into this message.
            dbus_message_unref(message);
        }
    }
}

} // namespace velmora_test
