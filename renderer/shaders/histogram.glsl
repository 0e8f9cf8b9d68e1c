// 256 luminance bins of the exposure histogram; bin 0 holds pixels darker than the range.
const uint histogramBins = 256u;
