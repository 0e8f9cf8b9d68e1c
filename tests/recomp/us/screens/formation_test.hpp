#pragma once
// What the formation editor's tests share: a number written as "what 0x..", the editor's
// sounds and the flag-word requests of the front end logged as "A 0x.." and "B 0x.." lines
// (each stub logging an empty name before its line, which the tests leave out).
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"

namespace us_test {

inline std::string hex(const char* what, uint32_t v) {
    char text[32];
    std::snprintf(text, sizeof text, "%s 0x%X", what, v);
    return text;
}

// A logged call as the call logs spell it: its arguments as signed words.
inline std::string call(const char* name, std::initializer_list<int64_t> args) {
    std::string out = std::string(name) + "(";
    bool first = true;
    for (int64_t a : args) {
        out += (first ? "" : ",") + std::to_string(static_cast<int32_t>(a));
        first = false;
    }
    return out + ")";
}

inline void log_flag_words(support::CallLog& log) {
    log.add_with_args(us::frontend::fn::set_fe_flag_a, "", 0, 0, [&log](recomp_context* c) { log.note(hex("A", uint32_t(c->r4))); });
    log.add_with_args(us::frontend::fn::set_fe_flag_b, "", 0, 0, [&log](recomp_context* c) { log.note(hex("B", uint32_t(c->r4))); });
}

// The editor's sounds, as "sound N".
inline void log_editor_sounds(support::CallLog& log) {
    log.add(us::frontend::fn::request_sound_256, "sound 256");
    log.add(us::frontend::fn::request_sound_257, "sound 257");
    log.add(us::frontend::fn::request_sound_337, "sound 337");
}

// The lines logged since the last take, without the empty names.
inline std::vector<std::string> take_lines(support::CallLog& log) {
    std::vector<std::string> out;
    for (const std::string& line : log.take()) {
        if (!line.empty()) {
            out.push_back(line);
        }
    }
    return out;
}

} // namespace us_test
