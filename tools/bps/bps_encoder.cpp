#include "bps_encoder.hpp"

#include <zlib.h>

#include <algorithm>

namespace bps_tool {
namespace {

enum Command : uint64_t { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

constexpr size_t min_match = 4;
// The index tables grow with the images, from 1 Ki to 4 Mi entries.
unsigned hash_bits_for(size_t size) {
    unsigned bits = 10;
    while (bits < 22 && (size_t{1} << bits) < size) {
        ++bits;
    }
    return bits;
}

uint32_t hash_at(const uint8_t* p, unsigned bits) {
    uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    return (v * 2654435761u) >> (32 - bits);
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

uint32_t crc(const std::vector<uint8_t>& data) {
    return static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

class Encoder {
public:
    Encoder(const std::vector<uint8_t>& source, const std::vector<uint8_t>& target, EncodeStats& stats)
        : src_(source), tgt_(target), stats_(stats), bits_(hash_bits_for(std::max(source.size(), target.size()))),
          source_index_(size_t{1} << bits_, -1), target_index_(size_t{1} << bits_, -1) {
        for (size_t i = 0; i + min_match <= src_.size(); ++i) {
            source_index_[hash_at(&src_[i], bits_)] = static_cast<int64_t>(i);
        }
    }

    void run(std::vector<uint8_t>& out) {
        out_ = &out;
        size_t pos = 0;
        size_t literal_start = 0;
        while (pos < tgt_.size()) {
            Match m = best_match(pos);
            if (m.length < min_match) {
                remember_target(pos);
                ++pos;
                continue;
            }
            flush_literals(literal_start, pos);
            emit(m, pos);
            remember_target(pos);
            pos += m.length;
            literal_start = pos;
        }
        flush_literals(literal_start, pos);
    }

private:
    struct Match {
        Command command = TargetRead;
        size_t from = 0;
        size_t length = 0;
    };

    size_t common(const std::vector<uint8_t>& a, size_t ai, size_t ti) const {
        size_t n = 0;
        // Reading the target itself past `ti` is what makes an overlapping copy.
        while (ti + n < tgt_.size() && ai + n < a.size() && a[ai + n] == tgt_[ti + n]) {
            ++n;
        }
        return n;
    }

    Match best_match(size_t pos) const {
        Match best;
        auto consider = [&](Command c, size_t from, size_t length) {
            if (length > best.length) {
                best = {c, from, length};
            }
        };
        if (pos < src_.size()) {
            consider(SourceRead, pos, common(src_, pos, pos));
        }
        if (pos + min_match <= tgt_.size()) {
            uint32_t h = hash_at(&tgt_[pos], bits_);
            if (source_index_[h] >= 0) {
                consider(SourceCopy, static_cast<size_t>(source_index_[h]), common(src_, static_cast<size_t>(source_index_[h]), pos));
            }
            if (target_index_[h] >= 0) {
                consider(TargetCopy, static_cast<size_t>(target_index_[h]), common(tgt_, static_cast<size_t>(target_index_[h]), pos));
            }
        }
        // A run of one repeated byte is a copy one byte back.
        if (pos > 0) {
            consider(TargetCopy, pos - 1, common(tgt_, pos - 1, pos));
        }
        return best;
    }

    void remember_target(size_t pos) {
        if (pos + min_match <= tgt_.size()) {
            target_index_[hash_at(&tgt_[pos], bits_)] = static_cast<int64_t>(pos);
        }
    }

    void action(Command c, size_t length) { put_number(*out_, ((length - 1) << 2) | c); }

    void offset(size_t& position, size_t to) {
        int64_t delta = static_cast<int64_t>(to) - static_cast<int64_t>(position);
        put_number(*out_, (static_cast<uint64_t>(delta < 0 ? -delta : delta) << 1) | (delta < 0 ? 1 : 0));
        position = to;
    }

    void flush_literals(size_t start, size_t end) {
        if (end > start) {
            action(TargetRead, end - start);
            out_->insert(out_->end(), tgt_.begin() + static_cast<ptrdiff_t>(start), tgt_.begin() + static_cast<ptrdiff_t>(end));
            ++stats_.target_reads;
        }
    }

    void emit(const Match& m, size_t pos) {
        action(m.command, m.length);
        switch (m.command) {
        case SourceRead: ++stats_.source_reads; break;
        case SourceCopy:
            offset(source_pos_, m.from);
            source_pos_ += m.length;
            ++stats_.source_copies;
            break;
        case TargetCopy:
            offset(target_pos_, m.from);
            target_pos_ += m.length;
            ++stats_.target_copies;
            stats_.overlapping_target_copies += m.from + m.length > pos ? 1 : 0;
            break;
        default: break;
        }
    }

    const std::vector<uint8_t>& src_;
    const std::vector<uint8_t>& tgt_;
    EncodeStats& stats_;
    unsigned bits_;
    std::vector<int64_t> source_index_;
    std::vector<int64_t> target_index_;
    std::vector<uint8_t>* out_ = nullptr;
    size_t source_pos_ = 0;
    size_t target_pos_ = 0;
};

} // namespace

void put_number(std::vector<uint8_t>& out, uint64_t value) {
    while (true) {
        uint8_t low = value & 0x7F;
        value >>= 7;
        if (value == 0) {
            out.push_back(0x80 | low);
            return;
        }
        out.push_back(low);
        --value;
    }
}

void put_footer(std::vector<uint8_t>& patch, const std::vector<uint8_t>& source, const std::vector<uint8_t>& target) {
    put_u32(patch, crc(source));
    put_u32(patch, crc(target));
    put_u32(patch, crc(patch));
}

std::vector<uint8_t> encode(const std::vector<uint8_t>& source, const std::vector<uint8_t>& target,
                            const std::string& metadata, EncodeStats* stats) {
    EncodeStats local;
    std::vector<uint8_t> out = {'B', 'P', 'S', '1'};
    put_number(out, source.size());
    put_number(out, target.size());
    put_number(out, metadata.size());
    out.insert(out.end(), metadata.begin(), metadata.end());
    Encoder(source, target, stats ? *stats : local).run(out);
    put_footer(out, source, target);
    return out;
}

} // namespace bps_tool
