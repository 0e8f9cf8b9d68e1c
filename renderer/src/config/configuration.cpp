/*
 * Loads, checks and stores the user's settings as JSON and works out where on disk they belong.
 * One visitor walks the settings by key, so reading, writing and validation cover the same set,
 * and overloads chosen by enum type supply the stored names. Reading builds a complete record
 * before it replaces the current one and falls back to defaults on failure. It does not check
 * ranges, so a caller must validate afterwards. The path helpers find a home folder, derive file
 * paths from it and create the folder.
 */
#include "tessera/config/configuration.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <pwd.h>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "base/saturate.hpp"
#include "velmora/json_text.hpp"

namespace Tessera {

namespace {

using json = nlohmann::json;
using Config = UserConfiguration;

// The names the file stores, in enumeration order; a name the file has that is not listed reads
// as the first one, and so does a value out of range when writing.
std::span<const char* const> enumNames(Config::GraphicsAPI) {
    static constexpr const char* names[] = {"D3D12", "Vulkan", "Metal", "Automatic"};
    return names;
}
std::span<const char* const> enumNames(Config::Resolution) {
    static constexpr const char* names[] = {"Original", "WindowIntegerScale", "Manual"};
    return names;
}
std::span<const char* const> enumNames(Config::Antialiasing) {
    static constexpr const char* names[] = {"None", "MSAA2X", "MSAA4X", "MSAA8X"};
    return names;
}
std::span<const char* const> enumNames(Config::Filtering) {
    static constexpr const char* names[] = {"Nearest", "Linear", "AntiAliasedPixelScaling"};
    return names;
}
std::span<const char* const> enumNames(Config::AspectRatio) {
    static constexpr const char* names[] = {"Original", "Expand", "Manual"};
    return names;
}
std::span<const char* const> enumNames(Config::Upscale2D) {
    static constexpr const char* names[] = {"Original", "ScaledOnly", "All"};
    return names;
}
std::span<const char* const> enumNames(Config::RefreshRate) {
    static constexpr const char* names[] = {"Original", "Display", "Manual"};
    return names;
}
std::span<const char* const> enumNames(Config::InternalColorFormat) {
    static constexpr const char* names[] = {"Standard", "High", "Automatic"};
    return names;
}
std::span<const char* const> enumNames(Config::HardwareResolve) {
    static constexpr const char* names[] = {"Disabled", "Enabled", "Automatic"};
    return names;
}

// Every field with its key, in record order; one list serves reading, writing and validation.
template <typename C, typename Visitor>
void forEachField(C& c, Visitor&& visit) {
    // A key added here is at once read, written and, if it is an enum, clamped; a new enum type
    // also needs its enumNames overload above.
    visit("graphicsAPI", c.graphicsAPI);
    visit("resolution", c.resolution);
    visit("displayBuffering", c.displayBuffering);
    visit("antialiasing", c.antialiasing);
    visit("resolutionMultiplier", c.resolutionMultiplier);
    visit("downsampleMultiplier", c.downsampleMultiplier);
    visit("filtering", c.filtering);
    visit("aspectRatio", c.aspectRatio);
    visit("aspectTarget", c.aspectTarget);
    visit("extAspectRatio", c.extAspectRatio);
    visit("extAspectTarget", c.extAspectTarget);
    visit("upscale2D", c.upscale2D);
    visit("threePointFiltering", c.threePointFiltering);
    visit("refreshRate", c.refreshRate);
    visit("refreshRateTarget", c.refreshRateTarget);
    visit("internalColorFormat", c.internalColorFormat);
    visit("hardwareResolve", c.hardwareResolve);
    visit("idleWorkActive", c.idleWorkActive);
    visit("developerMode", c.developerMode);
}

struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void wrongType(const char* key, const char* expected, const json& value) {
    throw FileError(std::string("value of \"") + key + "\" must be " + expected + ", but is " + value.type_name());
}

// Enums are lenient: a wrong type or unknown name gives entry 0. The other kinds throw through
// wrongType, which makes read drop the entire file, so a 1 where a boolean belongs resets every
// setting.
template <typename E>
void readField(const char* key, const json& value, E& field) {
    if constexpr (std::is_enum_v<E>) {
        auto names = enumNames(E{});
        auto found = value.is_string() ? std::find(names.begin(), names.end(), value.get_ref<const std::string&>())
                                       : names.end();
        // "Metal" is found at offset 2 and becomes enumerator 2, so the name lists must match the
        // declaration order.
        field = static_cast<E>(found == names.end() ? 0 : found - names.begin());
    } else if constexpr (std::is_same_v<E, bool>) {
        if (!value.is_boolean()) {
            wrongType(key, "a boolean", value);
        }
        field = value.get<bool>();
    } else if constexpr (std::is_same_v<E, double>) {
        if (!value.is_number()) {
            wrongType(key, "a number", value);
        }
        field = value.get<double>();
    } else {
        // Whole numbers beyond 32 bits and floats both saturate; floats truncate toward zero.
        if (value.is_number_unsigned()) {
            // The unsigned test comes first because the library also reports unsigned values as
            // integers; 2^63 read as int64_t would turn negative and clamp to the wrong end. Here
            // 3000000000 becomes 2147483647.
            field = static_cast<E>(std::min<uint64_t>(value.get<uint64_t>(), INT32_MAX));
        } else if (value.is_number_integer()) {
            field = static_cast<E>(std::clamp<int64_t>(value.get<int64_t>(), INT32_MIN, INT32_MAX));
        } else if (value.is_number_float()) {
            field = saturatingCast<int32_t>(value.get<double>());
        } else {
            wrongType(key, "a number", value);
        }
    }
}

template <typename E>
json fieldValue(const E& field) {
    if constexpr (std::is_enum_v<E>) {
        auto names = enumNames(E{});
        auto index = static_cast<int32_t>(field);
        return index >= 0 && static_cast<size_t>(index) < names.size() ? names[index] : names[0];
    } else {
        return field;
    }
}

// Throws on malformed JSON or a wrong shape and leaves the reporting to read. Keys absent from the
// file keep the defaults that parsed was built with, and keys not in forEachField are ignored.
UserConfiguration parse(std::istream& in) {
    json document = json::parse(in);
    UserConfiguration parsed;
    if (!document.is_object()) {
        throw FileError(std::string("the document must be an object, but is ") + document.type_name());
    }
    auto section = document.find("configuration");
    if (section == document.end()) {
        return parsed;
    }
    if (!section->is_object()) {
        throw FileError(std::string("\"configuration\" must be an object, but is ") + section->type_name());
    }
    forEachField(parsed, [&](const char* key, auto& field) {
        auto value = section->find(key);
        if (value != section->end()) {
            readField(key, *value, field);
        }
    });
    return parsed;
}

// Unlike fieldValue, too large a value ends at the last name, not the first: with last 3, 9
// becomes 3 and -1 becomes 0.
template <typename E>
void clampEnum(E& field, int32_t last) {
    field = static_cast<E>(std::clamp(static_cast<int32_t>(field), 0, last));
}

} // namespace

// The assignment happens only after parse has returned, so a failure midway cannot leave a mixture
// of old and new fields. Afterwards the record holds file values or plain defaults, not the
// previous settings.
bool UserConfiguration::read(std::istream& in) {
    try {
        *this = parse(in);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "JSON parsing error: %s\n", e.what());
        *this = UserConfiguration{};
        return false;
    }
    // End of input does not set bad, so only a stream I/O error gives false here, with the parsed
    // values kept.
    return !in.bad();
}

bool UserConfiguration::write(std::ostream& out) const {
    json section = json::object();
    forEachField(*this, [&](const char* key, const auto& field) { section[key] = fieldValue(field); });
    json document = {{"configuration", std::move(section)}};
    out << vlm::dump_json(document) << '\n';
    return !out.bad();
}

// Enum fields are clamped first, because an unlisted value would pass the API check at the end. A
// number outside its range moves to the nearer limit.
void UserConfiguration::validate() {
    forEachField(*this, [](const char*, auto& field) {
        using E = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_enum_v<E>) {
            clampEnum(field, static_cast<int32_t>(enumNames(E{}).size()) - 1);
        }
    });
    displayBuffering = displayBuffering > 0 ? 1 : 0;
    resolutionMultiplier = std::clamp(resolutionMultiplier, 0.0, 32.0);
    downsampleMultiplier = std::clamp(downsampleMultiplier, 1, 32);
    // 0.1f widened to double is about 0.1000000015, so a stored 0.1 is raised by that small
    // amount.
    constexpr double minimumAspect = static_cast<double>(0.1f);
    aspectTarget = std::clamp(aspectTarget, minimumAspect, 100.0);
    extAspectTarget = std::clamp(extAspectTarget, minimumAspect, 100.0);
    refreshRateTarget = std::clamp(refreshRateTarget, 10, 1000);
    // Also catches an unknown API name: it was read as entry 0, D3D12, and becomes Automatic here.
    if (!isGraphicsAPISupported(graphicsAPI)) {
        graphicsAPI = GraphicsAPI::Automatic;
    }
}

uint32_t UserConfiguration::sampleCount(Antialiasing antialiasing) {
    switch (antialiasing) {
    case Antialiasing::MSAA2X: return 2;
    case Antialiasing::MSAA4X: return 4;
    case Antialiasing::MSAA8X: return 8;
    default: return 1;
    }
}

// Works by exclusion, so Automatic counts as supported and validate leaves it alone.
bool UserConfiguration::isGraphicsAPISupported(GraphicsAPI api) {
    return api != GraphicsAPI::D3D12 && api != GraphicsAPI::Metal;
}

UserConfiguration::GraphicsAPI UserConfiguration::resolveGraphicsAPI(GraphicsAPI api) {
    return api == GraphicsAPI::Automatic ? GraphicsAPI::Vulkan : api;
}

void ApplicationPaths::assign(const std::filesystem::path& dataFolder) {
    dataPath = dataFolder;
    // Joining an empty folder with a file name would give a relative path in the working
    // directory, so both paths are emptied instead.
    if (dataFolder.empty()) {
        configurationPath.clear();
        imguiPath.clear();
        return;
    }
    configurationPath = dataFolder / configurationFileName;
    imguiPath = dataFolder / imguiFileName;
}

std::filesystem::path userDataPath(const std::string& applicationName) {
    const char* home = std::getenv("HOME");
    if (home == nullptr) {
        const passwd* entry = getpwuid(getuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    if (home == nullptr) {
        return {};
    }
    std::filesystem::path base = home;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(base / ".config", ec))) {
        base /= ".config";
    }
    return base / ("." + applicationName);
}

bool createDataFolder(const ApplicationPaths& paths) {
    std::error_code ec;
    if (std::filesystem::is_directory(paths.dataPath, ec)) {
        return true;
    }
    std::filesystem::create_directories(paths.dataPath, ec);
    // create_directories also returns false when the folder was already there, so success is
    // judged by the error code and a second look.
    return !ec && std::filesystem::is_directory(paths.dataPath, ec);
}

} // namespace Tessera
