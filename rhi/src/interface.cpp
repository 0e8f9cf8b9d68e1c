/*
 * Loads Vulkan through volk, creates the instance and lists the names of the usable GPUs. The
 * constructor does all the work in a fixed order: the loader first, then the extension check, the
 * instance, and the instance's functions, which the device listing needs. A failure prints a
 * message and returns early with instance still null. The factory function turns such an object
 * into a null result, and createDevice does the same for a device that failed.
 */
#include "strata/vulkan.hpp"

#include "check.hpp"

#include <SDL2/SDL_vulkan.h>

#include <set>

namespace strata {

namespace {

const std::set<std::string>& requiredInstanceExtensions() {
    static const std::set<std::string> names = {VK_KHR_SURFACE_EXTENSION_NAME};
    return names;
}

// Enabled when the driver offers them and never reported missing; none are needed in this build.
const std::set<std::string>& optionalInstanceExtensions() {
    static const std::set<std::string> names;
    return names;
}

} // namespace

VulkanInterface::VulkanInterface(RenderWindow window) {
    // Loads the global entry points; no Vulkan function may be called before this has succeeded.
    VkResult res = volkInitialize();
    if (res != VK_SUCCESS) {
        std::fprintf(stderr, "volkInitialize failed with error code 0x%X.\n", static_cast<unsigned>(res));
        return;
    }

    appInfo = {VK_STRUCTURE_TYPE_APPLICATION_INFO};
    appInfo.pApplicationName = "strata";
    appInfo.applicationVersion = VK_MAKE_VERSION(1, 0, 0);
    appInfo.pEngineName = "strata";
    appInfo.engineVersion = VK_MAKE_VERSION(1, 0, 0);
    appInfo.apiVersion = VK_API_VERSION_1_2;

    uint32_t count = 0;
    vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> available(count);
    vkEnumerateInstanceExtensionProperties(nullptr, &count, available.data());

    // A copy, because the window's extensions are added to it and the static set must stay as it
    // is.
    std::set<std::string> required = requiredInstanceExtensions();
    if (window) {
        unsigned int windowCount = 0;
        // The first call reports the count and the second fills the names. If either fails, only
        // the surface extension remains required and construction carries on.
        if (SDL_Vulkan_GetInstanceExtensions(window, &windowCount, nullptr)) {
            std::vector<const char*> names(windowCount);
            if (SDL_Vulkan_GetInstanceExtensions(window, &windowCount, names.data())) {
                required.insert(names.begin(), names.begin() + windowCount);
            }
        }
    }

    // Each name the driver offers is struck off, so what is left over is what it lacks.
    std::set<std::string> missing = required;
    std::set<std::string> supportedOptional;
    for (const VkExtensionProperties& extension : available) {
        missing.erase(extension.extensionName);
        if (optionalInstanceExtensions().count(extension.extensionName)) {
            supportedOptional.insert(extension.extensionName);
        }
    }
    if (!missing.empty()) {
        for (const std::string& name : missing) {
            std::fprintf(stderr, "Missing required extension: %s.\n", name.c_str());
        }
        std::fprintf(stderr, "Unable to create instance. Required extensions are missing.\n");
        return;
    }

    // The pointers refer to strings in required and supportedOptional, which must not change until
    // vkCreateInstance returns.
    std::vector<const char*> enabled;
    for (const std::string& name : required) {
        enabled.push_back(name.c_str());
    }
    for (const std::string& name : supportedOptional) {
        enabled.push_back(name.c_str());
    }
    VkInstanceCreateInfo createInfo{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    createInfo.pApplicationInfo = &appInfo;
    createInfo.enabledExtensionCount = static_cast<uint32_t>(enabled.size());
    createInfo.ppEnabledExtensionNames = enabled.data();
    VkInstance created = VK_NULL_HANDLE;
    if (!succeeded(vkCreateInstance(&createInfo, nullptr, &created), "vkCreateInstance")) {
        return;
    }
    instance = created;
    // Fetches the functions that belong to this instance; the device enumeration below and the
    // calls in VulkanDevice depend on them.
    volkLoadInstance(instance);
    capabilities.shaderFormat = RenderShaderFormat::SPIRV;

    uint32_t deviceCount = 0;
    vkEnumeratePhysicalDevices(instance, &deviceCount, nullptr);
    std::vector<VkPhysicalDevice> devices(deviceCount);
    vkEnumeratePhysicalDevices(instance, &deviceCount, devices.data());
    for (VkPhysicalDevice physicalDevice : devices) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(physicalDevice, &properties);
        // Uses the same limit as chooseDevice, so a name listed here can be passed to createDevice
        // as the preferred device.
        if (static_cast<uint32_t>(properties.deviceType) <= VK_PHYSICAL_DEVICE_TYPE_CPU) {
            deviceNames.emplace_back(properties.deviceName);
        }
    }
}

// Vulkan requires all devices made from an instance to be destroyed before it, so each
// VulkanDevice has to go before this object does.
VulkanInterface::~VulkanInterface() {
    if (instance != VK_NULL_HANDLE) {
        vkDestroyInstance(instance, nullptr);
    }
}

// A name that matches no GPU is not an error: the device then picks by type score.
std::unique_ptr<RenderDevice> VulkanInterface::createDevice(const std::string& preferredDeviceName) {
    auto device = std::make_unique<VulkanDevice>(this, preferredDeviceName);
    if (!device->isValid()) {
        return nullptr;
    }
    return device;
}

const std::vector<std::string>& VulkanInterface::getDeviceNames() const { return deviceNames; }

const RenderInterfaceCapabilities& VulkanInterface::getCapabilities() const { return capabilities; }

std::unique_ptr<RenderInterface> CreateVulkanInterface(RenderWindow window) {
    auto created = std::make_unique<VulkanInterface>(window);
    if (!created->isValid()) {
        return nullptr;
    }
    return created;
}

} // namespace strata
