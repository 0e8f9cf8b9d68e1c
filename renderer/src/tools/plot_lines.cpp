/*
 * Collects labelled series of numbers and draws them as lines over one shared vertical axis in the
 * current ImGui window. line copies each series in, axisTop chooses a round upper limit across
 * them all, and draw lays out the title, axis, lines and legend. Series must be added before draw
 * is called. A series' position in the list decides its colour, in the plot and in the legend
 * alike.
 */
#include "tessera/tools/plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tessera::plot {
namespace {

// Ten colours far enough apart to tell the frame-time lines from each other.
constexpr ImU32 seriesColors[] = {
    IM_COL32(76, 114, 176, 255), IM_COL32(221, 132, 82, 255), IM_COL32(85, 168, 104, 255),
    IM_COL32(196, 78, 82, 255),  IM_COL32(129, 114, 179, 255), IM_COL32(147, 120, 96, 255),
    IM_COL32(218, 139, 195, 255), IM_COL32(140, 140, 140, 255), IM_COL32(204, 185, 116, 255),
    IM_COL32(100, 181, 205, 255),
};
// Colours repeat after the last one, so series 10 looks like series 0.
constexpr int colorCount = int(sizeof(seriesColors) / sizeof(seriesColors[0]));

} // namespace

// Reads values as a ring buffer whose first sample sits at offset, and stores them unrolled. Null
// or empty input still adds a series, which appears in the legend without a line.
void LinePlot::line(const char* label, const double* values, int count, int offset) {
    Series series{label, {}};
    if (values != nullptr && count > 0) {
        series.values.reserve(size_t(count));
        // Brings any offset into 0 to count - 1, negative ones included: with count 5, offset 7
        // starts at 2 and offset -1 at 4.
        const int start = ((offset % count) + count) % count;
        for (int i = 0; i < count; i++) series.values.push_back(float(values[(start + i) % count]));
    }
    series_.push_back(std::move(series));
}

// Rounds the largest finite value up to 1, 2, 5 or 10 times a power of ten: 37 has power 10, fails
// 10 and 20, and gives 50. With nothing above zero it returns 1, so draw can divide by the result.
float LinePlot::axisTop() const {
    float top = 0.0f;
    for (const Series& series : series_) {
        for (float value : series.values) {
            if (std::isfinite(value)) top = std::max(top, value);
        }
    }
    if (!(top > 0.0f)) return 1.0f;
    const float power = std::pow(10.0f, std::floor(std::log10(top)));
    for (float step : {1.0f, 2.0f, 5.0f, 10.0f}) {
        if (top <= step * power) return step * power;
    }
    // Reached only if rounding in log10 or pow leaves every step below top; draw clamps values to
    // the limit in any case.
    return 10.0f * power;
}

// A width or height of zero or less is chosen here: the available width but at least 100, and ten
// text lines.
void LinePlot::draw(ImVec2 size) const {
    ImGui::TextUnformatted(title_.c_str());
    const float lineHeight = ImGui::GetTextLineHeightWithSpacing();
    if (size.x <= 0.0f) size.x = std::max(ImGui::GetContentRegionAvail().x, 100.0f);
    if (size.y <= 0.0f) size.y = 10.0f * lineHeight;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // Reserves the area in the window's layout, so the legend lands below it. The draw list works
    // in screen coordinates and does not move the cursor.
    ImGui::Dummy(size);
    ImDrawList* drawList = ImGui::GetWindowDrawList();

    const float top = axisTop();
    char tick[32];
    std::snprintf(tick, sizeof(tick), "%g", double(top));
    const float axisWidth = std::max(ImGui::CalcTextSize(tick).x, ImGui::CalcTextSize(valueLabel_.c_str()).x) + 6.0f;
    const ImVec2 plotMin(origin.x + axisWidth, origin.y);
    const ImVec2 plotMax(origin.x + size.x, origin.y + size.y);
    const ImU32 textColor = ImGui::GetColorU32(ImGuiCol_Text);
    drawList->AddRectFilled(plotMin, plotMax, ImGui::GetColorU32(ImGuiCol_FrameBg));
    drawList->AddRect(plotMin, plotMax, ImGui::GetColorU32(ImGuiCol_Border));
    // The axis: its label, the top and zero.
    drawList->AddText(origin, textColor, valueLabel_.c_str());
    drawList->AddText(ImVec2(origin.x, origin.y + lineHeight), textColor, tick);
    drawList->AddText(ImVec2(origin.x, plotMax.y - lineHeight), textColor, "0");

    const float width = plotMax.x - plotMin.x;
    const float height = plotMax.y - plotMin.y;
    std::vector<ImVec2> points;
    for (size_t s = 0; s < series_.size(); s++) {
        const std::vector<float>& values = series_[s].values;
        // A line needs two points, and a single value would make the divisor below zero.
        if (values.size() < 2) continue;
        points.clear();
        for (size_t i = 0; i < values.size(); i++) {
            // Non-finite samples, which axisTop ignores, are drawn at zero. With top 50 and height
            // 100, a value of 37 lies 74 above the bottom edge.
            const float value = std::isfinite(values[i]) ? std::clamp(values[i], 0.0f, top) : 0.0f;
            points.emplace_back(plotMin.x + width * float(i) / float(values.size() - 1),
                                plotMax.y - height * value / top);
        }
        drawList->AddPolyline(points.data(), int(points.size()), seriesColors[s % colorCount], 0, 1.5f);
    }

    // The legend: a coloured square and the label of each series, wrapped to the plot's width.
    const float square = ImGui::GetTextLineHeight();
    float used = 0.0f;
    for (size_t s = 0; s < series_.size(); s++) {
        const float itemWidth = square + 4.0f + ImGui::CalcTextSize(series_[s].label.c_str()).x;
        // With width 200, items of 90 and spacing 8, the second fits (98 + 90 = 188) and the third
        // (196 + 90 = 286) starts a new row.
        if (s > 0 && used + itemWidth < size.x) {
            ImGui::SameLine();
        } else {
            used = 0.0f;
        }
        used += itemWidth + ImGui::GetStyle().ItemSpacing.x;
        // Read after the SameLine decision, so the square lands on the row just chosen.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        drawList->AddRectFilled(at, ImVec2(at.x + square, at.y + square), seriesColors[s % colorCount]);
        ImGui::Dummy(ImVec2(square, square));
        ImGui::SameLine(0.0f, 4.0f);
        ImGui::TextUnformatted(series_[s].label.c_str());
    }
}

} // namespace Tessera::plot
