// Line plots over Dear ImGui: series of recent samples (rings read from their oldest entry) drawn
// against one value axis from zero, with a legend. Series are collected first and drawn together,
// since the axis must hold the largest value of all of them.
#pragma once

#include <imgui.h>

#include <string>
#include <utility>
#include <vector>

namespace Tessera::plot {

class LinePlot {
public:
    LinePlot(std::string title, std::string valueLabel) : title_(std::move(title)), valueLabel_(std::move(valueLabel)) {}

    // `count` samples of a ring whose oldest sample is at `offset`.
    void line(const char* label, const double* values, int count, int offset);
    // The plot as one item of the current window: its title, the axis, the lines and the legend.
    // A width or height of 0 takes the available width or a default height.
    void draw(ImVec2 size = ImVec2(0.0f, 0.0f)) const;

    struct Series {
        std::string label;
        std::vector<float> values; // oldest first
    };
    const std::vector<Series>& series() const { return series_; }
    // The top of the value axis: the largest value rounded up to 1, 2 or 5 times a power of ten,
    // and 1 when no value is above 0.
    float axisTop() const;

private:
    std::string title_;
    std::string valueLabel_;
    std::vector<Series> series_;
};

} // namespace Tessera::plot
