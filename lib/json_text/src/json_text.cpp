#include "velmora/json_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vlm {
namespace {

void write_string(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// Shortest round-trip digits, laid out as Python's float repr: plain notation while the decimal
// point falls within 16 digits of the first digit and not more than 4 places before it,
// scientific notation otherwise; a whole number in plain notation keeps its ".0".
void write_double(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    size_t e = sci.find('e');
    std::string_view mantissa = sci.substr(0, e);
    int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    const bool negative = mantissa.front() == '-';
    if (negative) {
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') {
            digits += c;
        }
    }
    int point = exponent + 1; // digits before the decimal point
    if (negative) {
        out += '-';
    }
    if (point > 16 || point < -3) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        char ebuf[16];
        std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += ebuf;
    } else if (point <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-point), '0');
        out += digits;
    } else if (static_cast<size_t>(point) >= digits.size()) {
        out += digits;
        out.append(static_cast<size_t>(point) - digits.size(), '0');
        out += ".0";
    } else {
        out.append(digits, 0, static_cast<size_t>(point));
        out += '.';
        out.append(digits, static_cast<size_t>(point));
    }
}

void write_value(std::string& out, const nlohmann::json& v, int depth);

// Objects and arrays share one layout: empty ones stay on one line, otherwise one member per
// line, indented one level deeper than the brackets.
template <typename Range, typename WriteMember>
void write_container(std::string& out, char open, char close, const Range& members, int depth,
                     WriteMember write_member) {
    out += open;
    bool first = true;
    for (const auto& member : members) {
        out += first ? "\n" : ",\n";
        first = false;
        out.append(static_cast<size_t>(depth + 1) * 4, ' ');
        write_member(member);
    }
    if (!first) {
        out += '\n';
        out.append(static_cast<size_t>(depth) * 4, ' ');
    }
    out += close;
}

void write_value(std::string& out, const nlohmann::json& v, int depth) {
    switch (v.type()) {
    case nlohmann::json::value_t::object:
        // The object's members are kept in a std::map, so they already come in byte order.
        write_container(out, '{', '}', v.items(), depth, [&](const auto& member) {
            write_string(out, member.key());
            out += ": ";
            write_value(out, member.value(), depth + 1);
        });
        return;
    case nlohmann::json::value_t::array:
        write_container(out, '[', ']', v, depth, [&](const nlohmann::json& element) {
            write_value(out, element, depth + 1);
        });
        return;
    case nlohmann::json::value_t::string:
        write_string(out, v.get_ref<const std::string&>());
        return;
    case nlohmann::json::value_t::boolean:
        out += v.get<bool>() ? "true" : "false";
        return;
    case nlohmann::json::value_t::number_integer:
        out += std::to_string(v.get<int64_t>());
        return;
    case nlohmann::json::value_t::number_unsigned:
        out += std::to_string(v.get<uint64_t>());
        return;
    case nlohmann::json::value_t::number_float:
        write_double(out, v.get<double>());
        return;
    default:
        out += "null";
        return;
    }
}

} // namespace

std::string dump_json(const nlohmann::json& value) {
    std::string out;
    write_value(out, value, 0);
    return out;
}

} // namespace vlm
