// Finding the peer on the local network by broadcast pass phrases.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "net/pass_phrase.hpp"
#include "net/session.hpp"

namespace vlm::net {
namespace {

constexpr std::string_view query_prefix = "VLM_LAN_QUERY ";
constexpr std::string_view announce_prefix = "VLM_LAN_ANNOUNCE ";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// "VLM_LAN_ANNOUNCE <phrase> [<port>]": the phrase is up to 127 non-blank characters; a missing
// port means the default host port. Parsed from the received bytes only, no terminator needed.
bool parse_announcement(std::string_view text, std::string& phrase, uint16_t& port) {
    size_t i = announce_prefix.size();
    while (i < text.size() && is_blank(text[i])) i++;
    size_t start = i;
    while (i < text.size() && !is_blank(text[i]) && i - start < 127) i++;
    if (i == start) {
        return false;
    }
    phrase.assign(text.substr(start, i - start));
    while (i < text.size() && !is_blank(text[i])) i++; // rest of an over-long phrase
    while (i < text.size() && is_blank(text[i])) i++;
    if (i == text.size()) {
        port = lan_port;
        return true;
    }
    size_t digits_start = i;
    if (text[i] == '+' || text[i] == '-') i++;
    size_t first_digit = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - first_digit < 6) i++;
    if (i == first_digit) {
        port = lan_port; // no number where the port would be: treated as missing
        return true;
    }
    long value = std::strtol(std::string(text.substr(digits_start, i - digits_start)).c_str(), nullptr, 10);
    if (value < 1 || value > 65535) {
        return false;
    }
    port = static_cast<uint16_t>(value);
    return true;
}

} // namespace

void Session::handle_lan_text(const std::string& text, const Endpoint& from) {
    // A host answers a matching query with probes until it is connected, whoever holds its slot:
    // the joiner then says hello as to any host it found, and the query itself takes no slot (a
    // neighbour that knows the broadcast phrase could otherwise hold it without a handshake).
    if (mode_ == NetplayMode::HostTraversal || mode_ == NetplayMode::HostDirect) {
        if (state_.load() == NetplayState::Connected || text.compare(0, query_prefix.size(), query_prefix) != 0) {
            return;
        }
        if (room_words_.empty() ||
            normalize_pass_phrase(std::string_view(text).substr(query_prefix.size())) != normalize_pass_phrase(room_words_)) {
            return;
        }
        if (!(last_lan_guest_ == from)) {
            last_lan_guest_ = from;
            std::fprintf(stderr, "[Netplay LAN] Found matching guest directly on local LAN (%s:%u)!\n",
                         from.ip_text().c_str(), from.port);
        }
        send_probe_burst(from);
        return;
    }
    // A joiner still looking for its peer listens: a LAN text never moves a known peer.
    if (peer_known_) {
        return;
    }
    if (text.size() < announce_prefix.size() || text.compare(0, announce_prefix.size(), announce_prefix) != 0) {
        return;
    }
    std::string phrase;
    uint16_t port = 0;
    if (!parse_announcement(text, phrase, port)) {
        return;
    }
    if (room_words_.empty() || normalize_pass_phrase(phrase) != normalize_pass_phrase(room_words_)) {
        return;
    }
    peer_address_ = Endpoint{from.ip, port};
    peer_known_ = true;
    std::fprintf(stderr, "[Netplay LAN] Found matching host directly on local LAN (%s:%u)!\n", from.ip_text().c_str(),
                 port);
    send_probe_burst(peer_address_);
    send_plain(peer_address_, build_hello());
}

} // namespace vlm::net
