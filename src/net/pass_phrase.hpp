#pragma once
// Pass phrases: a traversal host id (8 hex digits) written as a region tag and four soccer words,
// one word per byte of the id. Pure functions shared by the session, the launcher and its settings.
#include <array>
#include <string>
#include <string_view>

namespace vlm::net {

// Both peers must hold the same list: byte value b of a host id is written as word b.
extern const std::array<std::string_view, 256> pass_phrase_words;

bool is_region_tag(std::string_view text);
std::string normalize_pass_phrase(std::string_view text);
std::string decode_pass_phrase(std::string_view text);
std::string host_id_to_words(std::string_view host_id);
std::string encode_pass_phrase(std::string_view region, std::string_view host_id);

} // namespace vlm::net
