#pragma once
// The renderer's three settings records. Only the user configuration persists (as "tessera.json"
// in the per-user data folder); the emulator and enhancement switches last until the program ends.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace Tessera {

struct UserConfiguration {
    enum class GraphicsAPI : int32_t { D3D12, Vulkan, Metal, Automatic };
    enum class Resolution : int32_t { Original, WindowIntegerScale, Manual };
    enum class Antialiasing : int32_t { None, MSAA2X, MSAA4X, MSAA8X };
    enum class Filtering : int32_t { Nearest, Linear, AntiAliasedPixelScaling };
    enum class AspectRatio : int32_t { Original, Expand, Manual };
    enum class Upscale2D : int32_t { Original, ScaledOnly, All };
    enum class RefreshRate : int32_t { Original, Display, Manual };
    enum class InternalColorFormat : int32_t { Standard, High, Automatic };
    enum class HardwareResolve : int32_t { Disabled, Enabled, Automatic };

    // 16/9 in single precision, widened: what the settings file has always stored.
    static constexpr double defaultAspectTarget = static_cast<double>(16.0f / 9.0f);

    GraphicsAPI graphicsAPI = GraphicsAPI::Automatic;
    Resolution resolution = Resolution::WindowIntegerScale;
    int32_t displayBuffering = 0; // 0 double buffering, 1 triple buffering
    Antialiasing antialiasing = Antialiasing::None;
    double resolutionMultiplier = 2.0;
    int32_t downsampleMultiplier = 1;
    Filtering filtering = Filtering::AntiAliasedPixelScaling;
    AspectRatio aspectRatio = AspectRatio::Original;
    double aspectTarget = defaultAspectTarget;
    AspectRatio extAspectRatio = AspectRatio::Original;
    double extAspectTarget = defaultAspectTarget;
    Upscale2D upscale2D = Upscale2D::ScaledOnly;
    bool threePointFiltering = true;
    RefreshRate refreshRate = RefreshRate::Original;
    int32_t refreshRateTarget = 60; // Hz
    InternalColorFormat internalColorFormat = InternalColorFormat::Automatic;
    HardwareResolve hardwareResolve = HardwareResolve::Automatic;
    bool idleWorkActive = true;
    bool developerMode = false;

    // Brings every field into its range; an API this platform lacks becomes Automatic.
    void validate();
    uint32_t sampleCount() const { return sampleCount(antialiasing); }
    static uint32_t sampleCount(Antialiasing antialiasing);
    static bool isGraphicsAPISupported(GraphicsAPI api);
    static GraphicsAPI resolveGraphicsAPI(GraphicsAPI api);

    // A file that does not parse, or holds a value of the wrong type, prints
    // "JSON parsing error: ..." and leaves the defaults; false then, and on a stream error.
    bool read(std::istream& in);
    bool write(std::ostream& out) const;

    friend bool operator==(const UserConfiguration&, const UserConfiguration&) = default;
};

struct EmulatorConfiguration {
    bool postBlendNoise = true;
    bool postBlendNoiseNegative = false;
    bool renderToRAM = true;
    bool copyWithGPU = true;
};

struct EnhancementConfiguration {
    enum class PresentationMode : int32_t { Console, SkipBuffering, PresentEarly };

    bool reinterpretationFixULS = true;
    PresentationMode presentationMode = PresentationMode::SkipBuffering;
    bool removeBlackBorders = true;
    bool fixRectLR = true;
    bool forceBranch = false;
    bool fixBilerpMismatch = true;
    bool framebufferFastPath = true;
    bool scaleLOD = false;
};

// The data folder and the files that live in it; all empty when the folder is.
struct ApplicationPaths {
    static constexpr const char* configurationFileName = "tessera.json";
    static constexpr const char* imguiFileName = "tessera-imgui.ini";

    std::filesystem::path dataPath;
    std::filesystem::path configurationPath;
    std::filesystem::path imguiPath;

    void assign(const std::filesystem::path& dataFolder);
    bool isEmpty() const { return dataPath.empty(); }
};

// "~/.config/.<name>", or "~/.<name>" when the home folder has no ".config"; empty when there is
// no home folder to be found.
std::filesystem::path userDataPath(const std::string& applicationName);

// True when the data folder exists as a folder afterwards.
bool createDataFolder(const ApplicationPaths& paths);

} // namespace Tessera
