/*
 * Encodes 16-bit samples as 9-byte ADPCM frames by trial. The constructor fits one predictor to
 * the whole signal and stores it behind an all-zero one; the other methods only read that book.
 * For each frame, encode tries both predictors with scales 0 to 12 through encode_frame, then
 * decodes the winner so that the next frame starts from the decoder's history.
 */
#include "support/adpcm_encoder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rsp_test {

using rsp_model::Predictor;

AdpcmTestEncoder::AdpcmTestEncoder(const std::vector<int16_t>& x) {
    double r[3] = {};
    for (std::size_t n = 2; n < x.size(); n++) {
        for (int k = 0; k < 3; k++) {
            r[k] += double(x[n]) * x[n - k];
        }
    }
    // Solves the normal equations for x[n] = a1 * x[n - 1] + a2 * x[n - 2]. Silence or fewer than
    // three samples give den = 0, and both weights stay 0.
    const double den = r[0] * r[0] - r[1] * r[1];
    const double a1 = den != 0 ? r[1] * (r[0] - r[2]) / den : 0;
    const double a2 = den != 0 ? (r[0] * r[2] - r[1] * r[1]) / den : 0;
    double g[10] = {1, a1};
    for (int k = 2; k < 10; k++) {
        g[k] = a1 * g[k - 1] + a2 * g[k - 2];
    }
    Predictor fitted{};
    // 2048 stands for 1.0, and g[k] is what remains of a unit residual k samples later. With a1 =
    // 0.5 and a2 = 0 the second row starts 1024, 512.
    for (int i = 0; i < 8; i++) {
        fitted[i] = static_cast<int16_t>(std::clamp(std::lround(2048 * a2 * g[i]), -32768l, 32767l));
        fitted[8 + i] = static_cast<int16_t>(std::clamp(std::lround(2048 * g[i + 1]), -32768l, 32767l));
    }
    book_ = {Predictor{}, fitted};
}

std::vector<uint8_t> AdpcmTestEncoder::book_bytes() const {
    std::vector<uint8_t> out;
    for (const Predictor& p : book_) {
        for (int16_t c : p) {
            out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(c) >> 8));
            out.push_back(static_cast<uint8_t>(c));
        }
    }
    return out;
}

std::vector<uint8_t> AdpcmTestEncoder::encode(const std::vector<int16_t>& x) const {
    std::vector<uint8_t> out;
    int16_t p2 = 0, p1 = 0;
    for (std::size_t f = 0; f + 16 <= x.size(); f += 16) {
        double best_error = -1;
        std::vector<uint8_t> best;
        for (unsigned p = 0; p < book_.size(); p++) {
            for (unsigned scale = 0; scale <= 12; scale++) {
                double error = 0;
                const auto frame = encode_frame(&x[f], p, scale, p2, p1, error);
                if (best_error < 0 || error < best_error) {
                    best_error = error;
                    best = frame;
                }
            }
        }
        out.insert(out.end(), best.begin(), best.end());
        // The trials take p2 and p1 by value; only this call moves the history on.
        rsp_model::adpcm_decode(best.data(), 1, book_, p2, p1);
    }
    return out;
}

std::vector<uint8_t> AdpcmTestEncoder::encode_frame(const int16_t* x, unsigned p, unsigned scale, int16_t p2, int16_t p1,
                                  double& error) const {
    std::vector<uint8_t> frame(9, 0);
    frame[0] = static_cast<uint8_t>((scale << 4) | p);
    const Predictor& c = book_[p];
    for (unsigned half = 0; half < 2; half++) {
        int64_t r[8];
        int16_t y[8];
        for (unsigned m = 0; m < 8; m++) {
            int64_t predicted = int64_t{c[m]} * p2 + int64_t{c[8 + m]} * p1;
            for (unsigned j = 0; j < m; j++) {
                // Residuals of this half count through c2: for m = 2, r[1] is weighted by c[8] and
                // r[0] by c[9].
                predicted += c[8 + m - 1 - j] * r[j];
            }
            const double ideal = (x[8 * half + m] - predicted / 2048.0) / double(1 << scale);
            int best_nibble = 0;
            int64_t best_miss = -1;
            for (int nibble = -8; nibble < 8; nibble++) {
                // Rounding and clamping can let a neighbour beat the nearest nibble, so several
                // are tried.
                if (std::abs(nibble - ideal) > 1.5) {
                    continue;
                }
                const int64_t value = std::clamp<int64_t>(
                    rsp_model::floor_div(predicted + 2048 * (int64_t{nibble} << scale), 2048), -32768, 32767);
                const int64_t miss = std::abs(value - x[8 * half + m]);
                if (best_miss < 0 || miss < best_miss) {
                    best_miss = miss;
                    best_nibble = nibble;
                    y[m] = static_cast<int16_t>(value);
                }
            }
            // No nibble is near enough: an ideal of 20 takes 7, one of -20 takes -8.
            if (best_miss < 0) {
                best_nibble = ideal < 0 ? -8 : 7;
                y[m] = static_cast<int16_t>(std::clamp<int64_t>(
                    rsp_model::floor_div(predicted + 2048 * (int64_t{best_nibble} << scale), 2048), -32768, 32767));
            }
            r[m] = int64_t{best_nibble} << scale;
            error += double(y[m] - x[8 * half + m]) * (y[m] - x[8 * half + m]);
            const unsigned index = 8 * half + m;
            // Even samples take the high nibble: sample 5 goes to the low half of frame[3], and -1
            // is stored as 0xF.
            frame[1 + index / 2] |= static_cast<uint8_t>((best_nibble & 15) << ((index & 1) ? 0 : 4));
        }
        p2 = y[6];
        p1 = y[7];
    }
    return frame;
}

} // namespace rsp_test
