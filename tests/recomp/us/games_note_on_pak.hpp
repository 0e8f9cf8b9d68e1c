// The game's note on a controller pak in the pak file system's layout: a pak brought with the
// note on it, and the note read back from a pak's bytes. Whole-game runs use them to give the game
// a stored note at boot and to read what its stores wrote.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "librecomp/memory.hpp"
#include "shell/pak_images.hpp"
#include "whole_game_run.hpp"

namespace games_note_on_pak {

// The pak of port 0 holding the game's note (the note descriptor the image leaves zero: no game,
// company or name; the note of 0x7900 bytes on pages 5 to 125, chained in the page-use table and
// its copy), whose image holds `image`.
inline constexpr uint32_t page_bytes = 256, page_table = 1 * page_bytes, page_table_copy = 2 * page_bytes;
inline constexpr uint32_t directory = 3 * page_bytes, first_note_page = 5;
inline vlm::PakImage pak_with_the_games_note(const std::vector<uint8_t>& image) {
    vlm::PakImage pak = vlm::formatted_pak_image();
    const uint32_t pages = static_cast<uint32_t>(image.size() / page_bytes);
    for (uint32_t k = 0; k < pages; k++) {
        const uint32_t page = first_note_page + k, next = k + 1 == pages ? 1 : page + 1;
        pak[page_table + 2 * page] = static_cast<uint8_t>(next >> 8);
        pak[page_table + 2 * page + 1] = static_cast<uint8_t>(next);
    }
    uint32_t sum = 0;
    for (uint32_t i = 2 * first_note_page; i < page_bytes; i++) {
        sum += pak[page_table + i];
    }
    pak[page_table + 1] = static_cast<uint8_t>(sum);
    std::copy_n(pak.begin() + page_table, page_bytes, pak.begin() + page_table_copy);
    pak[directory + 6] = 0;
    pak[directory + 7] = static_cast<uint8_t>(first_note_page);
    std::copy(image.begin(), image.end(), pak.begin() + first_note_page * page_bytes);
    return pak;
}
inline solstice::ConnectedDeviceInfo pak_in_the_first(int controller) { return {controller <= 1 ? 1u : 0u, controller == 0 ? 1u : 0u}; }

// The note of the game on a pak: its first page from the directory's first entry, its pages
// chained in the page-use table (a next page of 1 ends the chain).
inline std::vector<uint8_t> games_note(const std::vector<uint8_t>& pak) {
    std::vector<uint8_t> note;
    uint32_t page = static_cast<uint32_t>(pak[directory + 6]) << 8 | pak[directory + 7];
    for (uint32_t n = 0; page >= first_note_page && page * page_bytes < pak.size() && n < 128; n++) {
        note.insert(note.end(), pak.begin() + page * page_bytes, pak.begin() + (page + 1) * page_bytes);
        page = static_cast<uint32_t>(pak[page_table + 2 * page]) << 8 | pak[page_table + 2 * page + 1];
    }
    return note;
}
inline uint32_t be32(const std::vector<uint8_t>& b, uint32_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 | static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// A pak in controller 1's port, kept as a file in `folder`, served to the game's pak hooks while it
// lives.
struct ServedPak {
    explicit ServedPak(const std::filesystem::path& folder)
        : store(1, [] { return std::string(); }), file(folder / "controllerpak_p1.mpk") {
        store.set_folder(folder);
        vlm::serve_pak_hooks_from(&store);
    }
    ~ServedPak() { vlm::serve_pak_hooks_from(nullptr); }
    ServedPak(const ServedPak&) = delete;
    ServedPak& operator=(const ServedPak&) = delete;
    vlm::PakImages store;
    std::filesystem::path file;
};

} // namespace games_note_on_pak
