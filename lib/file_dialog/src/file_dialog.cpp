/*
 * Talks to the desktop portal over a private D-Bus connection and turns its answer into local
 * paths. init() must succeed first: it opens the connection that run_request() later uses and
 * shutdown() releases. The public dialog calls differ only in the method name and flags they pass
 * on, the single-path ones going through run_single(). run_request() subscribes to a response,
 * sends the call, then pops messages until that response arrives or the connection drops. The URIs
 * in the response are decoded by file_uri_to_path(), and each failure leaves its text in error_.
 */
#include "file_dialog/file_dialog.hpp"

#include <dbus/dbus.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace vlm::platform {
namespace {

constexpr const char* portal_bus_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_object = "/org/freedesktop/portal/desktop";
constexpr const char* chooser_interface = "org.freedesktop.portal.FileChooser";
constexpr const char* request_interface = "org.freedesktop.portal.Request";

// Gives 0 to 15, or -1 for a character that is not a hex digit, which lets file_uri_to_path() test
// and convert with the same function.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends a{sv} entries to an open dict iterator.
void append_bool_option(DBusMessageIter* dict, const char* key, dbus_bool_t value) {
    DBusMessageIter entry, variant;
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "b", &variant);
    // libdbus reads a full dbus_bool_t through this pointer, which is wider than a C++ bool, hence
    // the parameter type.
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &value);
    // Containers close innermost first; the parent iterator cannot be used again until its child
    // is closed.
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(dict, &entry);
}

// Same shape as append_bool_option() with a string inside the variant. D-Bus strings are UTF-8, so
// value has to be too.
void append_string_option(DBusMessageIter* dict, const char* key, const std::string& value) {
    DBusMessageIter entry, variant;
    // libdbus wants the address of a char pointer, not the text itself, so the pointer needs a
    // variable of its own. The text is copied into the message.
    const char* v = value.c_str();
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &v);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(dict, &entry);
}

// filters: a(sa(us)), each pattern kind 0 (glob) "*.ext".
void append_filters(DBusMessageIter* dict, const std::vector<FileFilter>& filters) {
    // With no filters the option is left out altogether; the folder pickers rely on this.
    if (filters.empty()) {
        return;
    }
    const char* key = "filters";
    DBusMessageIter entry, variant, list;
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(sa(us))", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &list);
    for (const FileFilter& f : filters) {
        DBusMessageIter filter, patterns;
        const char* name = f.name.c_str();
        // Structs and dict entries take a null signature because their type follows from what is
        // appended; arrays and variants must name theirs.
        dbus_message_iter_open_container(&list, DBUS_TYPE_STRUCT, nullptr, &filter);
        dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &name);
        dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &patterns);
        for (const std::string& ext : f.extensions) {
            DBusMessageIter pattern;
            dbus_uint32_t kind = 0;
            // Extension "z64" becomes the pair (0, "*.z64"). The string may die at the end of the
            // pass because appending copies it.
            std::string glob = "*." + ext;
            const char* g = glob.c_str();
            dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &pattern);
            dbus_message_iter_append_basic(&pattern, DBUS_TYPE_UINT32, &kind);
            dbus_message_iter_append_basic(&pattern, DBUS_TYPE_STRING, &g);
            dbus_message_iter_close_container(&patterns, &pattern);
        }
        dbus_message_iter_close_container(&filter, &patterns);
        dbus_message_iter_close_container(&list, &filter);
    }
    dbus_message_iter_close_container(&variant, &list);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(dict, &entry);
}

// Reads every entry of results["uris"] (as) from a Response signal's second argument.
std::vector<std::string> all_uris(DBusMessageIter* results) {
    std::vector<std::string> out;
    if (dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY) {
        return out;
    }
    DBusMessageIter dict;
    dbus_message_iter_recurse(results, &dict);
    // The type turns invalid past the last entry, so this also ends at once on an empty
    // dictionary.
    while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter entry, variant;
        dbus_message_iter_recurse(&dict, &entry);
        const char* key = nullptr;
        if (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING) {
            // The key points into the message, which keeps ownership; it must not be freed or used
            // after the message is released.
            dbus_message_iter_get_basic(&entry, &key);
            dbus_message_iter_next(&entry);
        }
        // After the step above, entry stands on the value. A key of another name is passed over,
        // so the order of results does not matter.
        if (key != nullptr && std::string(key) == "uris" && dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_VARIANT) {
            dbus_message_iter_recurse(&entry, &variant);
            if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_ARRAY) {
                DBusMessageIter uris;
                dbus_message_iter_recurse(&variant, &uris);
                for (; dbus_message_iter_get_arg_type(&uris) == DBUS_TYPE_STRING; dbus_message_iter_next(&uris)) {
                    const char* uri = nullptr;
                    dbus_message_iter_get_basic(&uris, &uri);
                    // Copied into a std::string, so the list stays valid after run_request()
                    // releases the message.
                    out.emplace_back(uri != nullptr ? uri : "");
                }
            }
            return out;
        }
        dbus_message_iter_next(&dict);
    }
    return out;
}

// Reads up to the terminating null, so unique_name must not be null. A connection from
// dbus_bus_get_private() is already registered and therefore has a name.
std::string sanitize_for_path(const char* unique_name) {
    // ":1.42" -> "1_42", as the portal forms request paths from the caller's bus name.
    std::string out;
    for (const char* p = unique_name; *p != 0; p++) {
        if (*p == ':') continue;
        out.push_back(*p == '.' ? '_' : *p);
    }
    return out;
}

} // namespace

// Defined here so that the header needs no libdbus types. The connection is owned, but a plain
// delete of Bus does not release it; shutdown() does that.
struct FileDialog::Bus {
    DBusConnection* connection = nullptr;
};

std::string file_uri_to_path(const std::string& uri) {
    const std::string prefix = "file://";
    // A text shorter than the prefix compares unequal here, so the substr below stays in range.
    if (uri.compare(0, prefix.size(), prefix) != 0) {
        return {};
    }
    std::string rest = uri.substr(prefix.size());
    if (rest.empty() || rest[0] != '/') {
        return {}; // a host part other than the local one
    }
    std::string out;
    for (size_t i = 0; i < rest.size(); i++) {
        // An escape needs two hex digits after the percent sign. A cut-off or malformed one, such
        // as "%4" at the end or "%zz", is copied as plain text.
        if (rest[i] == '%' && i + 2 < rest.size() + 0 && hex_digit(rest[i + 1]) >= 0 && hex_digit(rest[i + 2]) >= 0) {
            // For "%20" this is 2 * 16 + 0 = 32, a space. Escapes decode byte by byte, so a
            // multi-byte UTF-8 character comes out as its bytes in order.
            char c = static_cast<char>(hex_digit(rest[i + 1]) * 16 + hex_digit(rest[i + 2]));
            // A zero byte would cut the path short once it is passed as a C string, naming a
            // different file, so the whole URI is refused.
            if (c == 0) {
                return {};
            }
            out.push_back(c);
            // Skips the two digits; the loop's own step skips the percent sign.
            i += 2;
        } else {
            out.push_back(rest[i]);
        }
    }
    return out;
}

FileDialog::FileDialog() = default;

// Defined where Bus is complete, as destroying the unique_ptr requires.
FileDialog::~FileDialog() { shutdown(); }

bool FileDialog::available() const { return bus_ != nullptr; }

bool FileDialog::init() {
    // Drops an earlier connection, so init() can be repeated and a failed attempt leaves
    // available() false.
    shutdown();
    DBusError err;
    dbus_error_init(&err);
    // A private connection is shared with no other libdbus user in the process, so it may be
    // closed here and its messages popped without taking them from anyone.
    DBusConnection* c = dbus_bus_get_private(DBUS_BUS_SESSION, &err);
    if (c == nullptr) {
        error_ = std::string("no session bus: ") + (err.message ? err.message : "unknown error");
        dbus_error_free(&err);
        return false;
    }
    // libdbus by default ends the process when a bus connection is lost; here the loss should only
    // fail the dialog.
    dbus_connection_set_exit_on_disconnect(c, FALSE);
    // The portal may be started on demand; a name that is neither owned nor activatable means none.
    bool present = dbus_bus_name_has_owner(c, portal_bus_name, &err);
    // Starting is tried only after a clear "no owner". If the query itself failed, err is already
    // set and has to be kept for the message below.
    if (!present && !dbus_error_is_set(&err)) {
        dbus_uint32_t reply = 0;
        present = dbus_bus_start_service_by_name(c, portal_bus_name, 0, &reply, &err);
    }
    if (!present) {
        error_ = std::string("no desktop portal on the session bus") + (err.message ? std::string(": ") + err.message : "");
        dbus_error_free(&err);
        // A private connection must be closed before its last reference is dropped.
        dbus_connection_close(c);
        dbus_connection_unref(c);
        return false;
    }
    // Set only after both checks pass, so a non-null bus_ implies a usable connection pointer.
    bus_ = std::make_unique<Bus>();
    bus_->connection = c;
    error_.clear();
    return true;
}

void FileDialog::shutdown() {
    // Does nothing without a connection, so repeated calls and the destructor after an explicit
    // shutdown() are fine.
    if (bus_ && bus_->connection != nullptr) {
        dbus_connection_close(bus_->connection);
        dbus_connection_unref(bus_->connection);
    }
    bus_.reset();
}

DialogResult FileDialog::open_file(const std::string& title, const std::vector<FileFilter>& filters, std::string& path) {
    return run_single("OpenFile", title, filters, false, {}, path);
}

DialogResult FileDialog::pick_folder(const std::string& title, std::string& path) {
    // Folders use the same portal method as files; the directory flag makes the difference.
    return run_single("OpenFile", title, {}, true, {}, path);
}

DialogResult FileDialog::open_files(const std::string& title, const std::vector<FileFilter>& filters,
                                    std::vector<std::string>& paths) {
    return run_request("OpenFile", title, filters, false, true, {}, paths);
}

DialogResult FileDialog::pick_folders(const std::string& title, std::vector<std::string>& paths) {
    return run_request("OpenFile", title, {}, true, true, {}, paths);
}

DialogResult FileDialog::save_file(const std::string& title, const std::vector<FileFilter>& filters,
                                   const std::string& suggested_name, std::string& path) {
    return run_single("SaveFile", title, filters, false, suggested_name, path);
}

DialogResult FileDialog::run_single(const char* method, const std::string& title,
                                    const std::vector<FileFilter>& filters, bool directory,
                                    const std::string& suggested_name, std::string& path) {
    // A local list keeps the caller's path unchanged on Cancel and Error.
    std::vector<std::string> paths;
    const DialogResult result = run_request(method, title, filters, directory, false, suggested_name, paths);
    if (result == DialogResult::Okay) {
        // front() is valid because run_request() returns Okay only with at least one path.
        path = paths.front();
    }
    return result;
}

// Blocks until the user answers. paths is replaced only when the portal reports success, and is
// then left empty if no item was a local file.
DialogResult FileDialog::run_request(const char* method, const std::string& title,
                                     const std::vector<FileFilter>& filters, bool directory, bool multiple,
                                     const std::string& suggested_name, std::vector<std::string>& paths) {
    if (!bus_) {
        error_ = "the file dialog is not available";
        return DialogResult::Error;
    }
    DBusConnection* c = bus_->connection;
    std::mt19937_64 rng(std::random_device{}());
    char token_buf[32];
    // The mask keeps 40 bits, at most 10 hex digits, so the token has at most 17 characters and
    // fits the buffer. Letters and digits alone keep it valid as an object path element.
    std::snprintf(token_buf, sizeof token_buf, "velmora%llx", static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFull));
    const std::string token = token_buf;
    // Subscribe before asking, so the response cannot slip past between the call and the match.
    const std::string request_path = std::string("/org/freedesktop/portal/desktop/request/") +
                                     sanitize_for_path(dbus_bus_get_unique_name(c)) + "/" + token;
    const std::string rule = std::string("type='signal',interface='") + request_interface +
                             "',member='Response',path='" + request_path + "'";
    DBusError err;
    dbus_error_init(&err);
    // Passing an error makes this wait for the bus to confirm the rule, so it is in force before
    // the call goes out.
    dbus_bus_add_match(c, rule.c_str(), &err);
    if (dbus_error_is_set(&err)) {
        error_ = err.message ? err.message : "cannot watch the portal's response";
        dbus_error_free(&err);
        return DialogResult::Error;
    }

    DBusMessage* call = dbus_message_new_method_call(portal_bus_name, portal_object, chooser_interface, method);
    DBusMessageIter args, dict;
    dbus_message_iter_init_append(call, &args);
    const char* parent = "";
    const char* t = title.c_str();
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &t);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
    // Must be the token used in request_path, since the portal builds the request object's path
    // from it.
    append_string_option(&dict, "handle_token", token);
    append_bool_option(&dict, "modal", TRUE);
    // "multiple" and "directory" go only with OpenFile; a suggested name goes only with the save
    // call, and only when there is one.
    if (std::string(method) == "OpenFile") {
        append_bool_option(&dict, "multiple", multiple ? TRUE : FALSE);
        if (directory) {
            append_bool_option(&dict, "directory", TRUE);
        }
    } else if (!suggested_name.empty()) {
        append_string_option(&dict, "current_name", suggested_name);
    }
    append_filters(&dict, filters);
    dbus_message_iter_close_container(&args, &dict);

    // The reply carries just the request's handle, not the user's choice, so the default timeout
    // does not limit how long the dialog stays open.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(c, call, DBUS_TIMEOUT_USE_DEFAULT, &err);
    dbus_message_unref(call);
    if (reply == nullptr) {
        error_ = err.message ? err.message : "the portal did not answer";
        dbus_error_free(&err);
        dbus_bus_remove_match(c, rule.c_str(), nullptr);
        return DialogResult::Error;
    }
    const char* handle = nullptr;
    std::string handle_path = request_path;
    // The handle returned by the portal wins over the predicted path. It points into reply, so it
    // is copied before reply is released.
    if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID) && handle != nullptr) {
        handle_path = handle;
    }
    dbus_message_unref(reply);

    // Wait for Response(u code, a{sv} results) on the request object; the user may take long.
    DialogResult result = DialogResult::Error;
    // Set in advance for the case where the connection drops and the loop ends with no response;
    // each outcome below replaces or clears it.
    error_ = "the portal closed the request without an answer";
    bool done = false;
    // Waits up to 100 ms for traffic, then the inner loop empties the queue. A response that
    // arrived during the blocking call is already queued and is found on the first pass.
    while (!done && dbus_connection_read_write(c, 100)) {
        while (DBusMessage* msg = dbus_connection_pop_message(c)) {
            // Other bus messages arrive here too, and the path check keeps a late response to an
            // earlier request from being taken for this one.
            if (dbus_message_is_signal(msg, request_interface, "Response") &&
                handle_path == (dbus_message_get_path(msg) ? dbus_message_get_path(msg) : "")) {
                DBusMessageIter it;
                // Stays in place if the signal carries no number, so a malformed response ends in
                // the error branch.
                dbus_uint32_t code = 2;
                if (dbus_message_iter_init(msg, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_UINT32) {
                    dbus_message_iter_get_basic(&it, &code);
                    dbus_message_iter_next(&it);
                }
                if (code == 0) {
                    // Items that are not local files cannot be opened here and are left out.
                    paths.clear();
                    for (const std::string& uri : all_uris(&it)) {
                        std::string path = file_uri_to_path(uri);
                        if (!path.empty()) {
                            paths.push_back(std::move(path));
                        }
                    }
                    if (paths.empty()) {
                        error_ = "the portal returned no local file";
                    } else {
                        result = DialogResult::Okay;
                        error_.clear();
                    }
                } else if (code == 1) {
                    // Cancelling is not a failure, so the error text is cleared and paths keeps
                    // its contents.
                    result = DialogResult::Cancel;
                    error_.clear();
                } else {
                    error_ = "the portal reported an error";
                }
                done = true;
            }
            // Each popped message is owned here, matching or not, so it is released before done is
            // tested.
            dbus_message_unref(msg);
            if (done) break;
        }
    }
    // The connection outlives the request; without this, a rule would stay behind on the bus for
    // every dialog shown.
    dbus_bus_remove_match(c, rule.c_str(), nullptr);
    return result;
}

} // namespace vlm::platform
