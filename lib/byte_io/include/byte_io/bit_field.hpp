#pragma once
// A field of `Width` bits at bit `Position` of a `Word`, read and written as `T` (an integer,
// an enumeration or bool). Position and width are checked where the field is declared; a value
// too wide for its field does not compile in a constant expression, and at run time is cut to
// the width, as a command word's encoder on the console does.
#include <climits>
#include <cstdint>
#include <type_traits>

namespace vlm {

template <unsigned Position, unsigned Width, typename T = uint32_t, typename Word = uint32_t>
struct BitField {
    static_assert(std::is_unsigned_v<Word>, "a bit field lives in an unsigned word");
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "a bit field holds an integer, enumeration or bool");
    static_assert(Width >= 1 && Width <= sizeof(Word) * CHAR_BIT, "a bit field is 1 to word-size bits wide");
    static_assert(Position <= sizeof(Word) * CHAR_BIT - Width, "a bit field lies inside its word");

    static constexpr unsigned position = Position;
    static constexpr unsigned width = Width;
    static constexpr Word low_mask = Width == sizeof(Word) * CHAR_BIT ? static_cast<Word>(~Word{0})
                                                                        : static_cast<Word>((Word{1} << Width) - 1);
    static constexpr Word mask = static_cast<Word>(low_mask << Position);

    // The field's bits as T; a signed T is sign-extended from the field's top bit.
    static constexpr T get(Word word) {
        const Word raw = static_cast<Word>((word >> Position) & low_mask);
        if constexpr (std::is_same_v<T, bool>) {
            return raw != 0;
        } else if constexpr (std::is_signed_v<Underlying>) {
            using S = std::make_signed_t<Word>;
            constexpr unsigned spare = sizeof(Word) * CHAR_BIT - Width;
            return static_cast<T>(static_cast<Underlying>(static_cast<S>(static_cast<Word>(raw << spare)) >> spare));
        } else {
            return static_cast<T>(static_cast<Underlying>(raw));
        }
    }

    // Whether value survives a round trip through the field.
    static constexpr bool fits(T value) { return get(encode_unchecked(value)) == value; }

    // `word` with this field replaced by value; the other bits are kept.
    static constexpr Word set(Word word, T value) {
        if (std::is_constant_evaluated() && !fits(value)) {
            throw "value too wide for its bit field";
        }
        return static_cast<Word>((word & ~mask) | encode_unchecked(value));
    }

    // A word holding only this field.
    static constexpr Word make(T value) { return set(Word{0}, value); }

private:
    using Underlying = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                                   std::type_identity<T>>::type;

    static constexpr Word encode_unchecked(T value) {
        return static_cast<Word>((static_cast<Word>(static_cast<Underlying>(value)) & low_mask) << Position);
    }
};

} // namespace vlm
