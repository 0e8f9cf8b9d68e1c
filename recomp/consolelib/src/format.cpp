/*
 * Walks a format string in emulated memory, rebuilds each conversion as a host format and lets
 * `snprintf` render it. `reader` supplies the format and string bytes, `arguments` takes the
 * variable arguments in order, and `output` gathers the text in a 128-byte piece on the emulated
 * stack. Each full piece goes to the game's output routine, whose return value becomes its
 * argument for the next one. A return of 0 ends the loop and turns the result into -1.
 */
#include "consolelib/format.hpp"

#include <cstdio>
#include <string>

#include "librecomp/calling_convention.hpp"
#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/translated.hpp"

namespace consolelib {
namespace {

constexpr const char* routine_name = "format_output";
constexpr uint32_t piece_bytes = 128;
// Widths and precisions beyond this are taken as this: no console text is that wide, and a bad
// format must not make the host allocate without bound.
constexpr int32_t field_limit = 4096;

class reader {
public:
    reader(const uint8_t* rdram, uint32_t at) : rdram_(rdram), at_(at) {}

    // The next byte of a string in emulated memory; running off its end is fatal.
    uint8_t byte(const char* what) {
        if (!recomp::rdram_range_ok(at_, 1)) [[unlikely]] {
            recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                     "%s: the %s runs past emulated memory at 0x%08X\n", routine_name, what, at_);
        }
        return recomp::load_u8(rdram_, at_++);
    }
    // Reads through `byte`, so looking ahead has the same range check, then steps back so that the
    // next read sees the same byte.
    uint8_t peek(const char* what) {
        const uint8_t b = byte(what);
        at_--;
        return b;
    }

private:
    const uint8_t* rdram_;
    uint32_t at_;
};

class arguments {
public:
    arguments(const uint8_t* rdram, uint32_t at) : rdram_(rdram), at_(at) {}
    uint32_t word() {
        const uint32_t v = load(at_);
        at_ += 4;
        return v;
    }
    // Rounds up to the next multiple of 8 first: from an address ending in 0x14 the pair is read
    // at 0x18 and 0x1C, and the word at 0x14 is skipped as padding. The high word is taken in a
    // statement of its own because the order of two `word` calls in one expression is not fixed.
    uint64_t pair() {
        at_ = (at_ + 7) & ~7u;
        const uint64_t hi = word();
        return hi << 32 | word();
    }

private:
    uint32_t load(uint32_t at) const {
        if (!recomp::rdram_range_ok(at, 4)) [[unlikely]] {
            recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                                     "%s: an argument at 0x%08X lies outside emulated memory\n", routine_name, at);
        }
        return recomp::load_u32(rdram_, at);
    }
    const uint8_t* rdram_;
    uint32_t at_;
};

// Collects text and hands it to the output routine a buffer's worth at a time.
class output {
public:
    output(uint8_t* rdram, recomp_context* ctx, uint32_t routine, uint32_t arg)
        : rdram_(rdram), ctx_(ctx), routine_(routine), arg_(arg), frame_(ctx, piece_bytes) {}

    // Flushes as soon as the piece is full, so `used_` stays below `piece_bytes` between
    // characters and the store cannot leave the frame. The stop is tested per character because a
    // flush in the middle of the text can set it; the rest of the text is then discarded.
    bool put(const char* text, size_t n) {
        for (size_t i = 0; i < n; i++) {
            if (stopped_) {
                return false;
            }
            recomp::store_u8(rdram_, frame_.addr(used_++), static_cast<uint8_t>(text[i]));
            if (used_ == piece_bytes) {
                flush();
            }
        }
        return !stopped_;
    }
    // Does nothing when no text is waiting, so the output routine never sees a count of 0. A text
    // of 300 bytes goes out as pieces of 128, 128 and 44, the last one by the flush at the end of
    // `format_output`.
    bool flush() {
        if (used_ != 0 && !stopped_) {
            const uint32_t n = used_;
            used_ = 0;
            arg_ = recomp::call<uint32_t>(rdram_, ctx_, recomp::fn_addr{routine_}, arg_, frame_.addr(), n);
            stopped_ = arg_ == 0;
            // Counts what was handed over, whatever the routine did with it; this is why a sink
            // that drops text still yields the full length.
            written_ += n;
        }
        return !stopped_;
    }
    int32_t result() const { return stopped_ ? -1 : static_cast<int32_t>(written_); }

private:
    uint8_t* rdram_;
    recomp_context* ctx_;
    uint32_t routine_;
    uint32_t arg_;
    recomp::StackFrame frame_;
    uint32_t used_ = 0;
    uint32_t written_ = 0;
    bool stopped_ = false;
};

// Caps the upper end only, so callers deal with negative values first.
int32_t bounded(int64_t v) { return v > field_limit ? field_limit : static_cast<int32_t>(v); }

// Measures with a first `snprintf` and writes with a second, so the text has no fixed size limit.
// The length comes from the measurement and not from a search for a zero, so a zero byte printed
// by %c is kept. A failed measurement gives an empty text.
std::string host_format(const char* spec, auto value) {
    const int n = std::snprintf(nullptr, 0, spec, value);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, spec, value);
    return out;
}

} // namespace

void format_output(uint8_t* rdram, recomp_context* ctx) {
    const auto [routine, arg, format, va] = recomp::read_args<uint32_t, uint32_t, uint32_t, uint32_t>(rdram, ctx);
    reader fmt(rdram, format);
    arguments args(rdram, va);
    output out(rdram, ctx, routine, arg);
    for (;;) {
        const uint8_t c = fmt.byte("format string");
        if (c == 0) {
            break;
        }
        if (c != '%') {
            const char ch = static_cast<char>(c);
            if (!out.put(&ch, 1)) {
                break;
            }
            continue;
        }
        // The conversion as read, for copying through when it is not one the library knows.
        std::string seen = "%";
        std::string flags;
        // Zeros are consumed here as flags, so the width digits read later never start with one:
        // "%08x" gives flag 0 and width 8.
        while (true) {
            const uint8_t f = fmt.peek("format string");
            if (f != '-' && f != '+' && f != ' ' && f != '#' && f != '0') {
                break;
            }
            flags.push_back(static_cast<char>(fmt.byte("format string")));
        }
        seen += flags;
        int32_t width = -1;
        if (fmt.peek("format string") == '*') {
            seen.push_back(static_cast<char>(fmt.byte("format string")));
            const auto w = static_cast<int32_t>(args.word());
            if (w < 0) {
                // A negative width from an argument means left-justified: -6 becomes the flag '-'
                // and width 6. Negating in 64 bits keeps the lowest 32-bit value from overflowing.
                flags.push_back('-');
                width = bounded(-static_cast<int64_t>(w));
            } else {
                width = bounded(w);
            }
        } else {
            int64_t w = -1;
            while (fmt.peek("format string") >= '0' && fmt.peek("format string") <= '9') {
                const uint8_t d = fmt.byte("format string");
                seen.push_back(static_cast<char>(d));
                w = (w < 0 ? 0 : w) * 10 + (d - '0');
                // Capping after every digit keeps the value small however many digits follow; the
                // digits are still consumed and kept in `seen`.
                w = w > field_limit ? field_limit : w;
            }
            width = static_cast<int32_t>(w);
        }
        int32_t precision = -1;
        if (fmt.peek("format string") == '.') {
            seen.push_back(static_cast<char>(fmt.byte("format string")));
            if (fmt.peek("format string") == '*') {
                seen.push_back(static_cast<char>(fmt.byte("format string")));
                const auto p = static_cast<int32_t>(args.word());
                // A negative precision from an argument counts as none given, while a '.' with no
                // digits after it means precision 0.
                precision = p < 0 ? -1 : bounded(p);
            } else {
                int64_t p = 0;
                while (fmt.peek("format string") >= '0' && fmt.peek("format string") <= '9') {
                    const uint8_t d = fmt.byte("format string");
                    seen.push_back(static_cast<char>(d));
                    p = p * 10 + (d - '0');
                    p = p > field_limit ? field_limit : p;
                }
                precision = static_cast<int32_t>(p);
            }
        }
        int size = 0; // -2 hh, -1 h, 1 l, 2 ll
        while (true) {
            const uint8_t s = fmt.peek("format string");
            if (s == 'h') {
                size = size == -1 ? -2 : -1;
            } else if (s == 'l') {
                size = size == 1 ? 2 : 1;
            } else if (s == 'L') {
                size = 2;
            } else {
                break;
            }
            seen.push_back(static_cast<char>(fmt.byte("format string")));
        }
        const uint8_t conv = fmt.byte("format string");
        if (conv == 0) {
            // The format ended inside a conversion: what was read of it goes out as text, and no
            // more is read past the zero.
            out.put(seen.data(), seen.size());
            break;
        }
        // Built from the parsed values instead of `seen`, so a '*' is already replaced by its
        // number and the limits apply. The size letters are left out, since each case below adds
        // the one that matches its host type.
        std::string spec = "%" + flags;
        if (width >= 0) {
            spec += std::to_string(width);
        }
        if (precision >= 0) {
            spec += "." + std::to_string(precision);
        }
        std::string text;
        switch (conv) {
        case 'd':
        case 'i': {
            // A single word is sign-extended to 64 bits, so one host format serves every size. The
            // narrower sizes still take a whole word and cut it down: 0x1FF with hh prints -1 here
            // and 255 with %hhu.
            int64_t v = size == 2 ? static_cast<int64_t>(args.pair()) : static_cast<int32_t>(args.word());
            if (size == -1) {
                v = static_cast<int16_t>(v);
            } else if (size == -2) {
                v = static_cast<int8_t>(v);
            }
            text = host_format((spec + "lld").c_str(), static_cast<long long>(v));
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'p': {
            // Here a single word is zero-extended, so 0xFFFFFFFF prints as ffffffff and not as
            // sixteen digits.
            uint64_t v = size == 2 && conv != 'p' ? args.pair() : args.word();
            if (size == -1) {
                v = static_cast<uint16_t>(v);
            } else if (size == -2) {
                v = static_cast<uint8_t>(v);
            }
            // A pointer is a 32-bit address in hexadecimal, as the library prints it.
            const char c2 = conv == 'p' ? 'x' : static_cast<char>(conv);
            text = host_format((spec + "ll" + c2).c_str(), static_cast<unsigned long long>(v));
            break;
        }
        case 'c':
            text = host_format((spec + "c").c_str(), static_cast<int>(static_cast<uint8_t>(args.word())));
            break;
        case 's': {
            reader str(rdram, args.word());
            std::string s;
            // With a precision, reading stops after that many bytes, so such a string needs no
            // terminating zero. Without one the string must end inside emulated memory.
            while (precision < 0 || static_cast<int32_t>(s.size()) < precision) {
                const uint8_t b = str.byte("string argument");
                if (b == 0) {
                    break;
                }
                s.push_back(static_cast<char>(b));
            }
            text = host_format((spec + "s").c_str(), s.c_str());
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G': {
            // Floating-point arguments take a pair whatever the size letters say, because a float
            // passed as a variable argument is promoted to double. The bits are copied, not
            // converted.
            const uint64_t bits = args.pair();
            double v;
            static_assert(sizeof(v) == sizeof(bits));
            __builtin_memcpy(&v, &bits, sizeof(v));
            text = host_format((spec + static_cast<char>(conv)).c_str(), v);
            break;
        }
        case '%':
            text = "%";
            break;
        default:
            // No value is taken for an unknown conversion, but words already used for a '*' width
            // or precision stay consumed.
            text = seen + static_cast<char>(conv);
            break;
        }
        if (!out.put(text.data(), text.size())) {
            break;
        }
    }
    // Sends the last partial piece. This has to come before `result`, because the routine can
    // still stop here and turn the count into -1; after an earlier stop it does nothing.
    out.flush();
    recomp::write_result(ctx, out.result());
}

} // namespace consolelib
