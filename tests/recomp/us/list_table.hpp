#pragma once
// The rows of the Markdown tables the census lists keep: `| a | `b` | c |` as its cells, each
// trimmed of spaces and of the backticks around a name.
#include <sstream>
#include <string>
#include <vector>

namespace list_table {

inline std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line.substr(line.starts_with("|") ? 1 : 0));
    for (std::string c; std::getline(s, c, '|');) {
        const auto first = c.find_first_not_of(" `");
        const auto last = c.find_last_not_of(" `");
        out.push_back(first == std::string::npos ? std::string() : c.substr(first, last - first + 1));
    }
    return out;
}

} // namespace list_table
