#pragma once
// A small encoder for the console's ADPCM: one order-2 predictor fitted to the signal plus a zero
// predictor, and per frame the predictor and scale with the least squared error, each nibble
// chosen from the prediction that the decoder itself will make.
#include <cstdint>
#include <vector>

#include "support/scalar_models.hpp"

namespace rsp_test {

class AdpcmTestEncoder {
public:
    explicit AdpcmTestEncoder(const std::vector<int16_t>& x);

    const std::vector<rsp_model::Predictor>& book() const { return book_; }
    // The codebook as the decoder loads it: per predictor its rows c1 and c2, big-endian.
    std::vector<uint8_t> book_bytes() const;
    // Whole 9-byte frames for every complete 16 samples of x.
    std::vector<uint8_t> encode(const std::vector<int16_t>& x) const;

private:
    std::vector<uint8_t> encode_frame(const int16_t* x, unsigned p, unsigned scale, int16_t p2, int16_t p1,
                                      double& error) const;

    std::vector<rsp_model::Predictor> book_;
};

} // namespace rsp_test
