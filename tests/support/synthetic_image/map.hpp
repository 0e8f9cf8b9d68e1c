#pragma once
// Which builder writes each byte of the synthetic image: the map is made by running the builders
// in their order on a watched image. It answers "who writes 0x802B775C" (a game address can lie in
// several sections' data, so the answer names each ROM place that holds it), names two builders
// that write one byte with different values (the later write hides the earlier, so one of them is
// wrong or dead), and checks that a test's named change over the image writes only bytes some
// builder writes (a change of a byte no builder writes changes nothing the image chose), and that
// a fixture's data of its own beside the image changes no byte a builder writes.
#include <cstdint>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/rom_builder.hpp"
#include "synthetic_image/layout.hpp"
#include "us_common/sections.hpp"

namespace synthetic_image {

// One builder of the image, by the name a developer searches for.
struct builder {
    const char* name;
    void (*put)(support::RomBuilder&);
};

// Where a ROM offset lies: "main segment 0x80012345", "section 49 0x80267000", or the bare ROM
// offset for the files past every section.
inline std::string where(uint32_t rom_offset) {
    char text[64];
    for (uint32_t n = 0; n < us::section_count; n++) {
        const us::section_row& s = us::section(n);
        if (rom_offset >= s.rom_start && rom_offset < s.rom_end) {
            const uint32_t vram = s.vram + (rom_offset - s.rom_start);
            if (n == us::main_segment) {
                std::snprintf(text, sizeof text, "main segment 0x%08X", vram);
            } else {
                std::snprintf(text, sizeof text, "section %u 0x%08X", n, vram);
            }
            return text;
        }
    }
    std::snprintf(text, sizeof text, "ROM 0x%06X", rom_offset);
    return text;
}

// The ROM offsets that hold a game address: the main segment's and every section's that covers it.
inline std::vector<uint32_t> rom_places(uint32_t vram) {
    std::vector<uint32_t> out;
    for (uint32_t n = 0; n < us::section_count; n++) {
        const us::section_row& s = us::section(n);
        if (vram >= s.vram && vram - s.vram < s.rom_end - s.rom_start) {
            out.push_back(s.rom_start + (vram - s.vram));
        }
    }
    return out;
}

class ImageMap {
public:
    // Two builders that write one run of bytes with different values, the earlier first.
    struct clash {
        uint32_t offset, bytes;
        const char* earlier;
        const char* later;
    };
    // A run of bytes one builder's write holds.
    struct run {
        uint32_t offset, bytes;
        const char* builder;
    };

    explicit ImageMap(std::span<const builder> builders) : builders_(builders) {
        support::RomBuilder rom;
        rom.size(image_size);
        writer_.assign(image_size, 0);
        for (size_t b = 0; b < builders.size(); b++) {
            const auto index = static_cast<uint16_t>(b + 1);
            rom.watch([this, index](const support::RomBuilder& image, uint32_t offset, const std::vector<uint8_t>& bytes) {
                record(image, index, offset, bytes);
            });
            builders[b].put(rom);
        }
        rom.watch(nullptr);
        image_ = rom.bytes();
    }

    // The builder whose write a byte holds (the last to write it), or nullptr.
    const char* writer(uint32_t rom_offset) const {
        return rom_offset < writer_.size() && writer_[rom_offset] != 0 ? builders_[writer_[rom_offset] - 1].name
                                                                        : nullptr;
    }
    const std::vector<clash>& clashes() const { return clashes_; }
    const std::vector<uint8_t>& image() const { return image_; }

    // The written bytes as runs of one builder each, in ROM order.
    std::vector<run> runs() const {
        std::vector<run> out;
        for (uint32_t i = 0; i < writer_.size(); i++) {
            if (writer_[i] == 0) {
                continue;
            }
            if (!out.empty() && out.back().offset + out.back().bytes == i && out.back().builder == writer(i)) {
                out.back().bytes++;
            } else {
                out.push_back({i, 1, writer(i)});
            }
        }
        return out;
    }

    // Applies `change`, a test's named change over the image, to `rom`; throws naming the change
    // and the first place it writes that no builder writes.
    template <class Change>
    void apply(support::RomBuilder& rom, const char* name, Change&& change) const {
        const std::string stray = first_fault(rom, change, [this](uint32_t at, uint8_t) {
            return writer(at) == nullptr ? where(at) : std::string();
        });
        if (!stray.empty()) {
            throw std::logic_error(std::string("the image change `") + name + "` writes " + stray +
                                   ", which no builder of the image writes");
        }
    }

    // Applies `addition`, a fixture's data of its own beside the image (a table of a screen the
    // image's runs never show, in a place the image leaves empty), to `rom`; throws naming the
    // addition, the first place and the builder when it writes a byte a builder writes with another
    // value: that is a change of the image's data, to be named as one through `apply`. A byte a
    // builder writes, written again with the builder's value, changes nothing.
    template <class Addition>
    void add(support::RomBuilder& rom, const char* name, Addition&& addition) const {
        const std::string over = first_fault(rom, addition, [this](uint32_t at, uint8_t value) {
            const char* builder = writer(at);
            return builder != nullptr && image_[at] != value ? where(at) + ", which " + builder + " writes"
                                                              : std::string();
        });
        if (!over.empty()) {
            throw std::logic_error(std::string("the fixture's data `") + name + "` changes " + over +
                                   " with another value: a change of the image is named");
        }
    }

private:
    // Runs `write` on `rom` with each byte it writes shown to `fault` (its ROM offset and value),
    // which names what is wrong with it or gives an empty text; the first fault's text.
    template <class Write, class Fault>
    static std::string first_fault(support::RomBuilder& rom, Write& write, Fault&& fault) {
        std::string first;
        struct unwatch {
            support::RomBuilder& rom;
            ~unwatch() { rom.watch(nullptr); }
        } watched{rom};
        rom.watch([&](const support::RomBuilder&, uint32_t offset, const std::vector<uint8_t>& bytes) {
            for (uint32_t i = 0; i < bytes.size() && first.empty(); i++) {
                first = fault(offset + i, bytes[i]);
            }
        });
        write(rom);
        return first;
    }

    void record(const support::RomBuilder& image, uint16_t index, uint32_t offset, const std::vector<uint8_t>& bytes) {
        if (size_t{offset} + bytes.size() > writer_.size()) {
            writer_.resize(size_t{offset} + bytes.size(), 0);
        }
        const std::vector<uint8_t>& old = image.bytes();
        for (uint32_t i = 0; i < bytes.size(); i++) {
            const uint32_t at = offset + i;
            const uint16_t before = writer_[at];
            const uint8_t was = at < old.size() ? old[at] : 0;
            if (before != 0 && before != index && was != bytes[i]) {
                const char* earlier = builders_[before - 1].name;
                const char* later = builders_[index - 1].name;
                if (!clashes_.empty() && clashes_.back().offset + clashes_.back().bytes == at &&
                    clashes_.back().earlier == earlier && clashes_.back().later == later) {
                    clashes_.back().bytes++;
                } else {
                    clashes_.push_back({at, 1, earlier, later});
                }
            }
            writer_[at] = index;
        }
    }

    std::span<const builder> builders_;
    std::vector<uint16_t> writer_;
    std::vector<clash> clashes_;
    std::vector<uint8_t> image_;
};

} // namespace synthetic_image
