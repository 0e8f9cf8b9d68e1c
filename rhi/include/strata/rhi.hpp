// The render hardware interface: plain description records, enumerations and the abstract
// objects the renderer draws through. Every enumeration starts at 1 for its first real value; 0
// is UNKNOWN. Bit sets are plain 32-bit words whose bits are named in a namespace.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Declared in the global namespace, outside strata, so that RenderWindow can name SDL's window
// type without SDL's headers. Moving it inside the namespace would create a different, unrelated
// type.
struct SDL_Window;

namespace strata {

using RenderWindow = SDL_Window*;

// SPIRV is 2, so the values here are not contiguous and 1 has no name. Compare against the
// enumerator rather than counting up from 1.
enum class RenderShaderFormat : uint32_t { UNKNOWN = 0, SPIRV = 2 };

struct RenderInterfaceCapabilities {
    RenderShaderFormat shaderFormat = RenderShaderFormat::UNKNOWN;
};

// The numbers agree with Vulkan's VkPhysicalDeviceType, where 0 is OTHER, 1 integrated, 2
// discrete, 3 virtual and 4 CPU. Renumbering would end that agreement.
enum class RenderDeviceType : uint32_t { UNKNOWN = 0, INTEGRATED = 1, DISCRETE = 2, VIRTUAL = 3, CPU = 4 };

struct RenderDeviceDescription {
    std::string name = "Unknown";
    RenderDeviceType type = RenderDeviceType::UNKNOWN;
    uint32_t vendor = 0;
    uint64_t driverVersion = 0;
    uint64_t dedicatedVideoMemory = 0;
    // The Vulkan driver id (VkDriverId); 0 when the driver gives none.
    uint32_t driverId = 0;
};

// Mesa's software rasteriser (VK_DRIVER_ID_MESA_LLVMPIPE). It segfaults on its queue thread at a
// hardware resolve that follows, in the same command list, a draw whose pixel program reads 40
// sampled images (33 do not; the raster programs read 66), within the limits it reports and with
// the validation layer silent, so renderers resolve in a shader there.
inline constexpr uint32_t SoftwareRasterizerDriverId = 13;

// The flags start false, so a feature that nobody has probed reads as unsupported. Check the
// matching flag before using an optional part of the interface, such as traceRays or
// getDeviceAddress.
struct RenderDeviceCapabilities {
    bool geometryShader = false;
    bool raytracing = false;
    bool raytracingStateUpdate = false;
    bool sampleLocations = false;
    bool resolveTextureRegion = false;
    bool descriptorIndexing = false;
    bool scalarBlockLayout = false;
    bool bufferDeviceAddress = false;
    bool samplerMirrorClampToEdge = false;
    bool presentWait = false;
    bool displayTiming = false;
    bool preferHDR = false;
};

enum class RenderCommandListType : uint32_t { UNKNOWN = 0, DIRECT = 1, COMPUTE = 2, COPY = 3 };

// ---------------------------------------------------------------------------------------------
// Formats and resource descriptions

enum class RenderFormat : uint32_t {
    UNKNOWN = 0,
    // The values from here on are implicit and follow from position: this one is 1, B8G8R8A8_UNORM
    // is 24 and BC7_UNORM_SRGB, the last, is 74. A format inserted in the middle shifts those
    // after it, which breaks tables indexed by the value and numbers stored outside the program.
    // The numbering is not VkFormat's, so a cast does not convert.
    R32G32B32A32_UNTYPED, R32G32B32A32_FLOAT, R32G32B32A32_UINT, R32G32B32A32_SINT,
    R32G32B32_UNTYPED, R32G32B32_FLOAT, R32G32B32_UINT, R32G32B32_SINT,
    R16G16B16A16_UNTYPED, R16G16B16A16_FLOAT, R16G16B16A16_UNORM, R16G16B16A16_UINT,
    R16G16B16A16_SNORM, R16G16B16A16_SINT,
    R32G32_UNTYPED, R32G32_FLOAT, R32G32_UINT, R32G32_SINT,
    R8G8B8A8_UNTYPED, R8G8B8A8_UNORM, R8G8B8A8_UINT, R8G8B8A8_SNORM, R8G8B8A8_SINT, B8G8R8A8_UNORM,
    R16G16_UNTYPED, R16G16_FLOAT, R16G16_UNORM, R16G16_UINT, R16G16_SNORM, R16G16_SINT,
    R32_UNTYPED, D32_FLOAT, D32_FLOAT_S8X24_UINT, R32_FLOAT, R32_UINT, R32_SINT,
    R8G8_UNTYPED, R8G8_UNORM, R8G8_UINT, R8G8_SNORM, R8G8_SINT,
    R16_UNTYPED, R16_FLOAT, D16_UNORM, R16_UNORM, R16_UINT, R16_SNORM, R16_SINT,
    R8_UNTYPED, R8_UNORM, R8_UINT, R8_SNORM, R8_SINT,
    // From here the formats are block-compressed, storing 4x4 texels at a time, so sizes are
    // counted in blocks and rounded up. BC1 and BC4 take 8 bytes a block and the other families
    // 16. A BC1 row 256 texels wide is 64 blocks, or 512 bytes, while a 2x2 mip still takes one
    // whole block.
    BC1_UNTYPED, BC1_UNORM, BC1_UNORM_SRGB,
    BC2_UNTYPED, BC2_UNORM, BC2_UNORM_SRGB,
    BC3_UNTYPED, BC3_UNORM, BC3_UNORM_SRGB,
    BC4_UNTYPED, BC4_UNORM, BC4_SNORM,
    BC5_UNTYPED, BC5_UNORM, BC5_SNORM,
    BC6H_UNTYPED, BC6H_UF16, BC6H_SF16,
    BC7_UNTYPED, BC7_UNORM, BC7_UNORM_SRGB,
};

// Descriptions that hold a heap type default to UNKNOWN, so the creator has to pick one. The
// choice says which side touches the memory: UPLOAD for CPU writes, READBACK for CPU reads,
// DEFAULT for the GPU.
enum class RenderHeapType : uint32_t { UNKNOWN = 0, DEFAULT = 1, UPLOAD = 2, READBACK = 3, GPU_UPLOAD = 4 };

namespace RenderBufferFlag {
// The bits combine with a bitwise or; a vertex buffer that also feeds an acceleration structure
// build is 0x1 | 0x40 = 0x41. Vulkan fixes a buffer's usage when it is created, so a use left out
// here cannot be added later.
enum : uint32_t {
    NONE = 0x0,
    VERTEX = 0x1,
    INDEX = 0x2,
    UNORDERED_ACCESS = 0x4,
    CONSTANT = 0x8,
    FORMATTED = 0x10,
    ACCELERATION_STRUCTURE = 0x20,
    ACCELERATION_STRUCTURE_INPUT = 0x40,
    ACCELERATION_STRUCTURE_SCRATCH = 0x80,
    SHADER_BINDING_TABLE = 0x100,
};
}

struct RenderBufferDesc {
    uint64_t size = 0;
    RenderHeapType heapType = RenderHeapType::UNKNOWN;
    uint32_t flags = RenderBufferFlag::NONE;
    bool committed = false;
};
// Pins the layout: 8 bytes of size, 4 of heap type, 4 of flags, 1 bool, then padding to a multiple
// of 8 gives 24. A change that alters the size stops the build, but swapping two fields of equal
// width would pass unnoticed.
static_assert(sizeof(RenderBufferDesc) == 24);

struct RenderBufferStructuredView {
    uint32_t structureByteStride = 0;
    uint32_t firstElement = 0;
};

enum class RenderTextureDimension : uint32_t { UNKNOWN = 0, TEXTURE_1D = 1, TEXTURE_2D = 2, TEXTURE_3D = 3 };

enum class RenderTextureArrangement : uint32_t { UNKNOWN = 0, ROW_MAJOR = 1 };

namespace RenderTextureFlag {
// CUBE is 0x10, not the next free bit after UNORDERED_ACCESS; 0x8 has no name here. Test these by
// bit, not by position.
enum : uint32_t {
    NONE = 0x0,
    RENDER_TARGET = 0x1,
    DEPTH_TARGET = 0x2,
    UNORDERED_ACCESS = 0x4,
    CUBE = 0x10,
};
}

struct RenderMultisamplingLocation {
    int8_t x = 0;
    int8_t y = 0;
};

// sampleLocations has room for 16 samples whatever sampleCount is, and the array stays zero until
// filled. The default of one sample describes an ordinary texture without multisampling.
struct RenderMultisampling {
    uint32_t sampleCount = 1;
    RenderMultisamplingLocation sampleLocations[16] = {};
    bool sampleLocationsEnabled = false;
};
// 4 bytes of count, 16 locations of 2 bytes and 1 bool make 37, padded to 40. The struct is
// embedded by value in the texture and graphics pipeline descriptions, so growing it also trips
// their size checks.
static_assert(sizeof(RenderMultisampling) == 40);

// The value a texture is most often cleared to; carried for the renderer, not read by Vulkan.
struct RenderClearValue {
    RenderFormat format = RenderFormat::UNKNOWN;
    float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float depth = 1.0f;
    uint32_t stencil = 0;
};

// The defaults describe no usable texture: the dimension, format and extents are UNKNOWN or zero,
// and Vulkan requires extents, mip count and layer count of at least 1. A plain 2D texture
// therefore still has to set depth, mipLevels and arraySize to 1.
struct RenderTextureDesc {
    RenderTextureDimension dimension = RenderTextureDimension::UNKNOWN;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t mipLevels = 0;
    uint16_t arraySize = 0;
    RenderMultisampling multisampling;
    RenderFormat format = RenderFormat::UNKNOWN;
    RenderTextureArrangement textureArrangement = RenderTextureArrangement::UNKNOWN;
    // A borrowed pointer: the description does not own the clear value, and copying the
    // description copies the pointer alone.
    const RenderClearValue* optimizedClearValue = nullptr;
    uint32_t flags = RenderTextureFlag::NONE;
    bool committed = false;
};
// The five 32-bit fields end at byte 20 and arraySize at 22; two bytes of padding put
// multisampling at 24. It ends at 64, the pointer sits at 72, and the trailing flags and bool are
// padded to 88. This assumes 8-byte pointers.
static_assert(sizeof(RenderTextureDesc) == 88);

enum class RenderTextureViewDimension : uint32_t {
    UNKNOWN = 0, TEXTURE_1D = 1, TEXTURE_2D = 2, TEXTURE_3D = 3, TEXTURE_CUBE = 4,
};

// This enumeration has no UNKNOWN: 0 is IDENTITY, which leaves a channel as it is, so a zeroed
// mapping is a valid one. The numbers agree with Vulkan's VkComponentSwizzle, and the 8-bit base
// type keeps a mapping of four channels at 4 bytes.
enum class RenderSwizzle : uint8_t { IDENTITY = 0, ZERO = 1, ONE = 2, R = 3, G = 4, B = 5, A = 6 };

struct RenderComponentMapping {
    RenderSwizzle r = RenderSwizzle::IDENTITY;
    RenderSwizzle g = RenderSwizzle::IDENTITY;
    RenderSwizzle b = RenderSwizzle::IDENTITY;
    RenderSwizzle a = RenderSwizzle::IDENTITY;
};

struct RenderTextureViewDesc {
    RenderFormat format = RenderFormat::UNKNOWN;
    RenderTextureViewDimension dimension = RenderTextureViewDimension::UNKNOWN;
    // 0xFFFFFFFF has the same bits as VK_REMAINING_MIP_LEVELS, with which Vulkan takes the levels
    // from the base to the last: base level 2 of a 10-level image gives 8 levels. The default of
    // arraySize matches VK_REMAINING_ARRAY_LAYERS in the same way.
    uint32_t mipLevels = 0xFFFFFFFFu;
    uint32_t mipSlice = 0;
    uint32_t arraySize = 0xFFFFFFFFu;
    uint32_t arrayIndex = 0;
    RenderComponentMapping componentMapping;
};
static_assert(sizeof(RenderTextureViewDesc) == 28);

// These values are positions in this list, not VkImageLayout numbers: PRESENT is 10 here, far from
// Vulkan's value. Convert through a mapping, not a cast.
enum class RenderTextureLayout : uint32_t {
    UNKNOWN = 0, GENERAL, SHADER_READ, COLOR_WRITE, DEPTH_WRITE, DEPTH_READ,
    COPY_SOURCE, COPY_DEST, RESOLVE_SOURCE, RESOLVE_DEST, PRESENT,
};

// UNKNOWN at 0 shifts the list by one against VkCompareOp, which starts with NEVER at 0. LESS is 2
// here, and 2 in Vulkan means EQUAL, so a cast would compile and silently compare the wrong way.
enum class RenderComparisonFunction : uint32_t {
    UNKNOWN = 0, NEVER, LESS, EQUAL, LESS_EQUAL, GREATER, NOT_EQUAL, GREATER_EQUAL, ALWAYS,
};

enum class RenderFilter : uint32_t { UNKNOWN = 0, NEAREST = 1, LINEAR = 2 };
enum class RenderMipmapMode : uint32_t { UNKNOWN = 0, NEAREST = 1, LINEAR = 2 };
// MIRROR_ONCE mirrors the texture once and then clamps. In Vulkan that mode is an optional
// feature, which samplerMirrorClampToEdge in the device capabilities reports.
enum class RenderTextureAddressMode : uint32_t { UNKNOWN = 0, WRAP, MIRROR, CLAMP, BORDER, MIRROR_ONCE };
enum class RenderBorderColor : uint32_t { UNKNOWN = 0, TRANSPARENT_BLACK, OPAQUE_BLACK, OPAQUE_WHITE };

struct RenderSamplerDesc {
    RenderFilter minFilter = RenderFilter::LINEAR;
    RenderFilter magFilter = RenderFilter::LINEAR;
    RenderMipmapMode mipmapMode = RenderMipmapMode::LINEAR;
    RenderTextureAddressMode addressU = RenderTextureAddressMode::WRAP;
    RenderTextureAddressMode addressV = RenderTextureAddressMode::WRAP;
    RenderTextureAddressMode addressW = RenderTextureAddressMode::WRAP;
    float mipLODBias = 0.0f;
    // Has no effect while anisotropyEnabled is false, which is the default; in the same way
    // comparisonFunc waits for comparisonEnabled. Setting the value without its switch changes
    // nothing in Vulkan.
    uint32_t maxAnisotropy = 16;
    bool anisotropyEnabled = false;
    RenderComparisonFunction comparisonFunc = RenderComparisonFunction::LESS_EQUAL;
    bool comparisonEnabled = false;
    RenderBorderColor borderColor = RenderBorderColor::OPAQUE_BLACK;
    float minLOD = 0.0f;
    // 1000 equals Vulkan's VK_LOD_CLAMP_NONE and lies far above the level count of real textures,
    // so the smallest mips stay reachable. A maxLOD of 0 would hold sampling at the view's first
    // level.
    float maxLOD = 1000.0f;
    uint32_t shaderVisibility = 0; // not read by this backend
};

namespace RenderShaderStageFlag {
// The bits differ from VkShaderStageFlagBits: COMPUTE is 0x8 here, which is the geometry bit in
// Vulkan, so stage masks need translating bit by bit. VERTEX | PIXEL is 0x5. There is a gap at
// 0x100 before CALLABLE.
enum : uint32_t {
    NONE = 0x0,
    VERTEX = 0x1,
    GEOMETRY = 0x2,
    PIXEL = 0x4,
    COMPUTE = 0x8,
    RAYGEN = 0x10,
    ANY_HIT = 0x20,
    CLOSEST_HIT = 0x40,
    MISS = 0x80,
    CALLABLE = 0x200,
};
}

struct RenderRange {
    uint64_t begin = 0;
    uint64_t end = 0;
};

// ---------------------------------------------------------------------------------------------
// Command-list records

namespace RenderBarrierStage {
enum : uint32_t { NONE = 0x0, GRAPHICS = 0x1, COMPUTE = 0x2, COPY = 0x4 };
}

// Declared ahead so that the records below can hold pointers to the objects before the classes are
// defined near the end of the file. A pointer needs just the name; the records do not own what
// they point to.
class RenderBuffer;
class RenderTexture;
class RenderTextureView;
class RenderBufferFormattedView;
class RenderSampler;
class RenderShader;
class RenderPipeline;
class RenderPipelineLayout;
class RenderDescriptorSet;
class RenderFramebuffer;
class RenderQueryPool;
class RenderAccelerationStructure;
class RenderCommandList;
class RenderCommandFence;
class RenderCommandSemaphore;
class RenderSwapChain;
class RenderPool;

struct RenderBufferBarrier {
    RenderBuffer* buffer = nullptr;
    uint32_t accessBits = 0;
};

// Holds the layout to move to but not the one to leave. Vulkan's image barrier needs both, so the
// current layout has to be known from elsewhere than this record. There are no mip or layer fields
// either, so a barrier cannot single out part of a texture.
struct RenderTextureBarrier {
    RenderTexture* texture = nullptr;
    RenderTextureLayout layout = RenderTextureLayout::UNKNOWN;
};

// Given as origin and size, unlike RenderRect, which is given as edges. The default width and
// height are zero, so a viewport has to be filled in before it covers anything.
struct RenderViewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};

// Edges rather than sizes: left 10 and right 110 span 100 pixels. Vulkan's VkRect2D wants an
// offset and an extent, so conversion subtracts, and right or bottom must not be smaller than left
// or top.
struct RenderRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The depth is back minus front, so a box for a 2D texture needs back = 1. Leaving both at 0
// describes a region with no depth and therefore no texels.
struct RenderBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t front = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t back = 0;
};

struct RenderColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

// size is in bytes for the part of the buffer that starts at offset, and format gives the index
// width: 36 indices of R16_UINT take 72 bytes, of R32_UINT 144.
struct RenderIndexBufferView {
    const RenderBuffer* buffer = nullptr;
    uint64_t offset = 0;
    uint32_t size = 0;
    RenderFormat format = RenderFormat::UNKNOWN;
};

struct RenderVertexBufferView {
    const RenderBuffer* buffer = nullptr;
    uint64_t offset = 0;
    uint32_t size = 0;
};

struct RenderInputSlot;

enum class RenderTextureCopyType : uint32_t { UNKNOWN = 0, SUBRESOURCE = 1, PLACED_FOOTPRINT = 2 };

// One end of a texture copy: either a mip and layer of a texture, or texels laid out in a buffer.
// type says which union member is live, and the factories below set the pointer, type and member
// together. Filling the fields by hand risks a type that disagrees with the union.
struct RenderTextureCopyLocation {
    const RenderTexture* texture = nullptr;
    const RenderBuffer* buffer = nullptr;
    RenderTextureCopyType type = RenderTextureCopyType::UNKNOWN;
    // The two members share storage, so mipLevel overlaps format and arrayIndex overlaps width.
    // Reading placedFootprint from a location made for mip 3 would see 3 as a format; check type
    // first.
    union {
        struct {
            uint32_t mipLevel;
            uint32_t arrayIndex;
        } subresource;
        struct {
            RenderFormat format;
            uint32_t width;
            uint32_t height;
            uint32_t depth;
            uint32_t rowWidth;
            uint64_t offset;
        } placedFootprint;
    };

    // Initialises placedFootprint because it is the larger member, 32 bytes against 8, so its
    // fields start at zero instead of holding leftovers. type stays UNKNOWN until a factory or the
    // caller sets it.
    RenderTextureCopyLocation() : placedFootprint{} {}

    // Leaves buffer null, and the union assignment makes subresource the live member. The texture
    // is borrowed and has to stay alive until the GPU has finished the copy.
    static RenderTextureCopyLocation Subresource(const RenderTexture* texture, uint32_t mipLevel = 0,
                                                 uint32_t arrayIndex = 0) {
        RenderTextureCopyLocation location;
        location.texture = texture;
        location.type = RenderTextureCopyType::SUBRESOURCE;
        location.subresource = {mipLevel, arrayIndex};
        return location;
    }

    // The mirror case, which leaves texture null. width, height and depth describe the texels in
    // the buffer, while rowWidth is separate so that rows may be stored wider than the part that
    // is copied. The braces fill the union by position, so their order must follow the field order
    // above.
    static RenderTextureCopyLocation PlacedFootprint(const RenderBuffer* buffer, RenderFormat format,
                                                     uint32_t width, uint32_t height, uint32_t depth,
                                                     uint32_t rowWidth, uint64_t offset = 0) {
        RenderTextureCopyLocation location;
        location.buffer = buffer;
        location.type = RenderTextureCopyType::PLACED_FOOTPRINT;
        location.placedFootprint = {format, width, height, depth, rowWidth, offset};
        return location;
    }
};

// AVERAGE suits colour, but for depth it can produce a value that no sample had: samples 0.2 and
// 0.8 average to 0.5, a surface that is not there. MIN and MAX keep a real sample, 0.2 or 0.8.
enum class RenderResolveMode : uint32_t { UNKNOWN = 0, MIN = 1, AVERAGE = 2, MAX = 3 };

// ---------------------------------------------------------------------------------------------
// Framebuffers and memory pools

struct RenderFramebufferDesc {
    // Points to an array of pointers, and colorAttachmentsCount is the one count for both this
    // array and colorAttachmentViews. When both are given, entry i of each describes the same
    // attachment.
    const RenderTexture** colorAttachments = nullptr;
    const RenderTextureView** colorAttachmentViews = nullptr;
    uint32_t colorAttachmentsCount = 0;
    const RenderTexture* depthAttachment = nullptr;
    const RenderTextureView* depthAttachmentView = nullptr;
    bool depthAttachmentReadOnly = false;
};

// The block counts and the linear switch have counterparts in MemoryPoolCreateInfo, where a
// maximum of 0 means no limit. That record takes a memory type index where this one takes a heap
// type, so creating a pool involves choosing a memory type.
struct RenderPoolDesc {
    RenderHeapType heapType = RenderHeapType::UNKNOWN;
    uint32_t minBlockCount = 0;
    uint32_t maxBlockCount = 0;
    bool useLinearAlgorithm = false;
};

// ---------------------------------------------------------------------------------------------
// Descriptor sets and pipeline layouts

enum class RenderDescriptorRangeType : uint32_t {
    UNKNOWN = 0,
    CONSTANT_BUFFER,
    FORMATTED_BUFFER,
    READ_WRITE_FORMATTED_BUFFER,
    TEXTURE,
    READ_WRITE_TEXTURE,
    SAMPLER,
    STRUCTURED_BUFFER,
    READ_WRITE_STRUCTURED_BUFFER,
    BYTE_ADDRESS_BUFFER,
    READ_WRITE_BYTE_ADDRESS_BUFFER,
    ACCELERATION_STRUCTURE,
};

// count is the number of descriptors at one binding, so a table of 16 textures is one range with
// count 16. immutableSampler points to an array of sampler pointers and stays null when samplers
// are set later.
struct RenderDescriptorRange {
    RenderDescriptorRangeType type = RenderDescriptorRangeType::UNKNOWN;
    uint32_t count = 0;
    uint32_t binding = 0;
    const RenderSampler** immutableSampler = nullptr;
};
static_assert(sizeof(RenderDescriptorRange) == 24);

// Used both to create a set and, inside RenderPipelineLayoutDesc, to describe what a pipeline
// expects. Vulkan lets a set be bound only where the two layouts match, so build both from the
// same description.
struct RenderDescriptorSetDesc {
    const RenderDescriptorRange* descriptorRanges = nullptr;
    uint32_t descriptorRangesCount = 0;
    // Just the last range can be open-ended, because Vulkan allows a variable descriptor count
    // solely on the binding with the highest number in a set. boundlessRangeSize then supplies the
    // size for that range.
    bool lastRangeIsBoundless = false;
    uint32_t boundlessRangeSize = 0;
};
static_assert(sizeof(RenderDescriptorSetDesc) == 24);

// Vulkan requires offset and size to be multiples of 4 and guarantees no more than 128 bytes of
// push constants, so larger blocks depend on the device. The default stageFlags of NONE makes the
// range visible to no shader stage.
struct RenderPushConstantRange {
    uint32_t binding = 0; // not read by this backend
    uint32_t set = 0;     // not read by this backend
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t stageFlags = RenderShaderStageFlag::NONE;
};
static_assert(sizeof(RenderPushConstantRange) == 20);

struct RenderPipelineLayoutDesc {
    const RenderPushConstantRange* pushConstantRanges = nullptr;
    uint32_t pushConstantRangesCount = 0;
    const RenderDescriptorSetDesc* descriptorSetDescs = nullptr;
    uint32_t descriptorSetDescsCount = 0;
};

// ---------------------------------------------------------------------------------------------
// Pipelines

struct RenderSpecConstant {
    uint32_t index = 0;
    uint32_t value = 0;
};

struct RenderComputePipelineDesc {
    const RenderPipelineLayout* pipelineLayout = nullptr;
    const RenderShader* computeShader = nullptr;
    const RenderSpecConstant* specConstants = nullptr;
    uint32_t specConstantsCount = 0;
    // Declared in the shader on Vulkan; not read by this backend.
    uint32_t threadGroupSizeX = 1;
    uint32_t threadGroupSizeY = 1;
    uint32_t threadGroupSizeZ = 1;
};

enum class RenderInputSlotClassification : uint32_t { UNKNOWN = 0, PER_VERTEX_DATA = 1, PER_INSTANCE_DATA = 2 };

// stride is the distance in bytes between consecutive elements. A 12-byte position followed by a
// 4-byte R8G8B8A8_UNORM colour gives a stride of 16, with the colour's alignedByteOffset at 12.
// PER_INSTANCE_DATA advances once per instance instead of once per vertex.
struct RenderInputSlot {
    uint32_t index = 0;
    uint32_t stride = 0;
    RenderInputSlotClassification classification = RenderInputSlotClassification::PER_VERTEX_DATA;
};
static_assert(sizeof(RenderInputSlot) == 12);

struct RenderInputElement {
    const char* semanticName = nullptr;
    uint32_t semanticIndex = 0;
    // Vulkan matches vertex inputs to the shader by this number, not by semanticName, so it has to
    // equal the location declared in the SPIR-V.
    uint32_t location = 0;
    RenderFormat format = RenderFormat::UNKNOWN;
    uint32_t slotIndex = 0;
    uint32_t alignedByteOffset = 0;
};
static_assert(sizeof(RenderInputElement) == 32);

enum class RenderPrimitiveTopology : uint32_t {
    UNKNOWN = 0, POINT_LIST, LINE_LIST, LINE_STRIP, TRIANGLE_LIST, TRIANGLE_STRIP, TRIANGLE_FAN,
};

// NONE is 1 here while Vulkan's VK_CULL_MODE_NONE is 0 and its front bit is 1. A cast would turn
// no culling into front-face culling.
enum class RenderCullMode : uint32_t { UNKNOWN = 0, NONE = 1, FRONT = 2, BACK = 3 };

enum class RenderFrontFace : uint32_t { UNKNOWN = 0, CLOCKWISE = 1, COUNTER_CLOCKWISE = 2 };

enum class RenderBlend : uint32_t {
    UNKNOWN = 0, ZERO, ONE, SRC_COLOR, INV_SRC_COLOR, SRC_ALPHA, INV_SRC_ALPHA, DEST_ALPHA,
    INV_DEST_ALPHA, DEST_COLOR, INV_DEST_COLOR, SRC_ALPHA_SAT, BLEND_FACTOR, INV_BLEND_FACTOR,
    SRC1_COLOR, INV_SRC1_COLOR, SRC1_ALPHA, INV_SRC1_ALPHA,
};

enum class RenderBlendOperation : uint32_t { UNKNOWN = 0, ADD, SUBTRACT, REV_SUBTRACT, MIN, MAX };

// Both the order and the start differ from VkLogicOp, which goes CLEAR, AND, AND_REVERSE, so not
// even subtracting one converts these. They need a case each.
enum class RenderLogicOperation : uint32_t {
    UNKNOWN = 0, CLEAR, SET, COPY, COPY_INVERTED, NOOP, INVERT, AND, NAND, OR, NOR, XOR, EQUIV,
    AND_REVERSE, AND_INVERTED, OR_REVERSE, OR_INVERTED,
};

// The SATURATE forms stop at the limits and the plain ones wrap: with 8-bit stencil,
// INCREMENT_SATURATE keeps 255 at 255 and INCREMENT takes it to 0.
enum class RenderStencilOp : uint32_t {
    UNKNOWN = 0, KEEP, ZERO, REPLACE, INCREMENT_SATURATE, DECREMENT_SATURATE, INVERT, INCREMENT, DECREMENT,
};

// The defaults form a face that does nothing: ALWAYS passes each fragment and KEEP leaves the
// stored value alone, so enabling stencil without filling the faces changes no output.
struct RenderStencilFace {
    RenderStencilOp passOp = RenderStencilOp::KEEP;
    RenderStencilOp failOp = RenderStencilOp::KEEP;
    RenderStencilOp depthFailOp = RenderStencilOp::KEEP;
    RenderComparisonFunction stencilFunction = RenderComparisonFunction::ALWAYS;
};
static_assert(sizeof(RenderStencilFace) == 16);

// The default factors are a plain overwrite, source * 1 + destination * 0, so turning blendEnabled
// on by itself looks the same as leaving it off. Ordinary transparency needs SRC_ALPHA and
// INV_SRC_ALPHA: alpha 0.25 then gives a quarter of the source and three quarters of the
// destination.
struct RenderBlendDesc {
    bool blendEnabled = false;
    RenderBlend srcBlend = RenderBlend::ONE;
    RenderBlend dstBlend = RenderBlend::ZERO;
    RenderBlendOperation blendOp = RenderBlendOperation::ADD;
    RenderBlend srcBlendAlpha = RenderBlend::ONE;
    RenderBlend dstBlendAlpha = RenderBlend::ZERO;
    RenderBlendOperation blendOpAlpha = RenderBlendOperation::ADD;
    // One bit for each of the four colour channels, so 0xF writes them all. Vulkan applies the
    // write mask even when blending is off.
    uint8_t renderTargetWriteMask = 0xF;
};
static_assert(sizeof(RenderBlendDesc) == 32);

struct RenderGraphicsPipelineDesc {
    static constexpr uint32_t MaxRenderTargets = 8;

    const RenderPipelineLayout* pipelineLayout = nullptr;
    const RenderShader* vertexShader = nullptr;
    const RenderShader* geometryShader = nullptr;
    const RenderShader* pixelShader = nullptr;
    // LESS goes with the default clear depth of 1.0: a fragment at 0.5 passes against 1.0, and a
    // later one at 0.7 fails against 0.5. A reversed depth range needs GREATER and a clear to 0.
    // The function is not consulted while depthEnabled is false.
    RenderComparisonFunction depthFunction = RenderComparisonFunction::LESS;
    bool depthClipEnabled = false;
    int32_t depthBias = 0;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    // With dynamic bias, Vulkan ignores the values fixed in the pipeline and takes those recorded
    // in the command list, which is the purpose of setDepthBias. The command must then be recorded
    // before drawing.
    bool dynamicDepthBiasEnabled = false;
    bool depthEnabled = false;
    bool depthWriteEnabled = false;
    bool stencilEnabled = false;
    uint32_t stencilReadMask = 0xFF;
    uint32_t stencilWriteMask = 0xFF;
    uint32_t stencilReference = 0;
    RenderStencilFace stencilFrontFace;
    RenderStencilFace stencilBackFace;
    RenderMultisampling multisampling;
    bool alphaToCoverageEnabled = false;
    RenderPrimitiveTopology primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    RenderCullMode cullMode = RenderCullMode::NONE;
    RenderFrontFace frontFace = RenderFrontFace::CLOCKWISE;
    RenderFormat renderTargetFormat[MaxRenderTargets] = {};
    // The empty braces still run the defaults of RenderBlendDesc for the eight entries, so a
    // target left untouched has blending off and a write mask of 0xF, not 0. Entries at or past
    // renderTargetCount are spare.
    RenderBlendDesc renderTargetBlend[MaxRenderTargets] = {};
    uint32_t renderTargetCount = 0;
    bool logicOpEnabled = false;
    RenderLogicOperation logicOp = RenderLogicOperation::NOOP;
    RenderFormat depthTargetFormat = RenderFormat::UNKNOWN;
    const RenderInputSlot* inputSlots = nullptr;
    uint32_t inputSlotsCount = 0;
    const RenderInputElement* inputElements = nullptr;
    uint32_t inputElementsCount = 0;
    const RenderSpecConstant* specConstants = nullptr;
    uint32_t specConstantsCount = 0;
};
// The eight blend records of 32 bytes make up 256 of these 512 bytes. The figure also depends on
// 8-byte pointers and on the sizes of the stencil and multisampling structs, so a change to one of
// those shows up here too.
static_assert(sizeof(RenderGraphicsPipelineDesc) == 512);

// ---------------------------------------------------------------------------------------------
// Ray tracing

enum class RenderRaytracingShaderType : uint32_t {
    UNKNOWN = 0, RAYGEN, MISS, CLOSEST_HIT, ANY_HIT, INTERSECTION, CALLABLE,
};

struct RenderRaytracingPipelineLibrarySymbol {
    const char* importName = nullptr;
    RenderRaytracingShaderType type = RenderRaytracingShaderType::UNKNOWN;
    const char* exportName = nullptr;
    const RenderSpecConstant* specConstants = nullptr;
    uint32_t specConstantsCount = 0;
};
static_assert(sizeof(RenderRaytracingPipelineLibrarySymbol) == 40);

struct RenderRaytracingPipelineLibrary {
    const RenderShader* shader = nullptr;
    const RenderRaytracingPipelineLibrarySymbol* symbols = nullptr;
    uint32_t symbolsCount = 0;
};
static_assert(sizeof(RenderRaytracingPipelineLibrary) == 24);

// Shaders are referred to by name rather than by index, so a renamed symbol has to be renamed here
// as well. In Vulkan a group without an intersection shader is for triangles, and the closest-hit
// and any-hit entries may be absent.
struct RenderRaytracingPipelineHitGroup {
    const char* hitGroupName = nullptr;
    const char* closestHitName = nullptr;
    const char* anyHitName = nullptr;
    const char* intersectionName = nullptr;
};
static_assert(sizeof(RenderRaytracingPipelineHitGroup) == 32);

struct RenderRaytracingPipelineDesc {
    const RenderRaytracingPipelineLibrary* libraries = nullptr;
    uint32_t librariesCount = 0;
    const RenderRaytracingPipelineHitGroup* hitGroups = nullptr;
    uint32_t hitGroupsCount = 0;
    const RenderPipelineLayout* pipelineLayout = nullptr;
    uint32_t maxPayloadSize = 0;
    uint32_t maxAttributeSize = 0;
    // A depth of 1 lets the ray generation shader trace but forbids hit and miss shaders from
    // tracing again. A reflection ray cast from a closest-hit shader needs 2, and the device sets
    // the upper limit.
    uint32_t maxRecursionDepth = 1;
};

enum class RenderAccelerationStructureType : uint32_t { UNKNOWN = 0, TOP_LEVEL = 1, BOTTOM_LEVEL = 2 };

// The structure lives inside a buffer supplied by the caller, which must outlive it and be created
// with the ACCELERATION_STRUCTURE flag. Vulkan requires offset to be a multiple of 256, so when
// packing several into one buffer, a structure that ends at byte 300 is followed by one at 512.
struct RenderAccelerationStructureDesc {
    RenderAccelerationStructureType type = RenderAccelerationStructureType::UNKNOWN;
    const RenderBuffer* buffer = nullptr;
    uint64_t offset = 0;
    uint64_t size = 0;
};

struct RenderBufferReference {
    const RenderBuffer* buffer = nullptr;
    uint64_t offset = 0;
};

// Vulkan counts triangles, not indices, so an indexCount of 36 is 12 primitives. isOpaque lets
// traversal skip any-hit shaders for the mesh, so leave it false where those shaders must run, as
// for cut-out foliage.
struct RenderBottomLevelASMesh {
    RenderBufferReference indexBuffer;
    RenderBufferReference vertexBuffer;
    RenderFormat indexFormat = RenderFormat::UNKNOWN;
    RenderFormat vertexFormat = RenderFormat::UNKNOWN;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    uint32_t vertexStride = 0;
    bool isOpaque = false;
};

// Passed by reference to setBottomLevelASBuildInfo to be filled, then read by buildBottomLevelAS.
// Between the two, the caller uses the sizes to create the scratch buffer and the structure's own
// buffer. Vulkan geometry records refer to vertex and index data by address, so those buffers must
// stay alive until the build has finished on the GPU.
struct RenderBottomLevelASBuildInfo {
    uint32_t meshCount = 0;
    uint32_t primitiveCount = 0;
    bool preferFastBuild = false;
    bool preferFastTrace = false;
    uint64_t scratchSize = 0;
    uint64_t accelerationStructureSize = 0;
    // Vulkan geometry records (one per mesh), kept as bytes so this header stays free of Vulkan.
    std::vector<uint8_t> buildData;
};

struct RenderTopLevelASInstance {
    RenderBufferReference bottomLevelAS;
    uint32_t instanceID = 0;
    // A ray meets the instance only if this mask and the ray's mask share a bit, so 0xFF accepts
    // any ray whose mask is not 0. Vulkan's instance record keeps 8 bits for the mask and the
    // flags and 24 for the instance ID and the hit group index; larger values do not fit although
    // these fields are 32 bits wide.
    uint32_t instanceMask = 0xFF;
    uint32_t instanceContributionToHitGroupIndex = 0;
    uint32_t flags = 0;
    // Three rows of four, starting as the identity. The fourth column is the translation, so
    // transform[0][3] = 5 moves the instance 5 units along x.
    float transform[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
};

struct RenderTopLevelASBuildInfo {
    // Instance records prepared on the CPU. buildTopLevelAS takes a separate GPU buffer and offset
    // for the instances, so these bytes have to be in that buffer before the build runs.
    std::vector<uint8_t> instancesBufferData;
    uint32_t instanceCount = 0;
    bool preferFastBuild = false;
    bool preferFastTrace = false;
    uint64_t scratchSize = 0;
    uint64_t accelerationStructureSize = 0;
};

struct RenderShaderBindingGroup {
    const uint32_t* programIndices = nullptr;
    uint32_t programIndicesCount = 0;
};

struct RenderShaderBindingGroups {
    RenderShaderBindingGroup rayGen;
    RenderShaderBindingGroup miss;
    RenderShaderBindingGroup hitGroup;
    RenderShaderBindingGroup callable;
};

// Describes where one group's records lie in the table: record i starts at offset + i * stride, so
// offset 128 and stride 64 put record 2 at byte 256. setShaderBindingTableInfo gets no GPU buffer,
// so offset cannot be an address; it is relative to the table, whose own place comes with
// traceRays.
struct RenderShaderBindingGroupInfo {
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t stride = 0;
    uint32_t startIndex = 0;
};

struct RenderShaderBindingGroupsInfo {
    RenderShaderBindingGroupInfo rayGen;
    RenderShaderBindingGroupInfo miss;
    RenderShaderBindingGroupInfo hitGroup;
    RenderShaderBindingGroupInfo callable;
};

struct RenderShaderBindingTableInfo {
    std::vector<uint8_t> tableBufferData;
    RenderShaderBindingGroupsInfo groups;
};

// ---------------------------------------------------------------------------------------------
// Swap chain

struct RenderSwapChainDesc {
    RenderWindow window = nullptr;
    RenderFormat format = RenderFormat::B8G8R8A8_UNORM;
    uint32_t textureCount = 2;
    bool usePresentWait = false;
    uint32_t maxFrameLatency = 1;
};

// ---------------------------------------------------------------------------------------------
// Objects. Creation that fails in the driver prints the failing call and hands back null.

class RenderBufferFormattedView {
public:
    // Virtual here and in the other object classes because callers hold them as unique_ptr to the
    // abstract type. Without it, deleting through the base would be undefined and the backend's
    // own destructor would not run.
    virtual ~RenderBufferFormattedView() = default;
};

class RenderBuffer {
public:
    virtual ~RenderBuffer() = default;
    // Pair each map with an unmap. MemoryAllocator counts its mappings, and for memory that is not
    // host-coherent it invalidates on map and flushes on unmap, so CPU writes to such memory may
    // stay unseen by the GPU until the unmap.
    virtual void* map(uint32_t subresource = 0, const RenderRange* readRange = nullptr) = 0;
    virtual void unmap(uint32_t subresource = 0, const RenderRange* writtenRange = nullptr) = 0;
    virtual std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) = 0;
    virtual void setName(const std::string& name) = 0;
    // Needs the bufferDeviceAddress capability. The address is a bare number that does not keep
    // the buffer alive, so whatever stores it must not outlast the buffer.
    virtual uint64_t getDeviceAddress() const = 0;
};

class RenderTextureView {
public:
    virtual ~RenderTextureView() = default;
};

class RenderTexture {
public:
    virtual ~RenderTexture() = default;
    // The caller owns the view separately from the texture. Vulkan does not let a view be used
    // once its image is gone, so release views first.
    virtual std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& desc) = 0;
    virtual void setName(const std::string& name) = 0;
};

class RenderSampler {
public:
    virtual ~RenderSampler() = default;
};

class RenderShader {
public:
    virtual ~RenderShader() = default;
    virtual void setName(const std::string& name) = 0;
};

class RenderAccelerationStructure {
public:
    virtual ~RenderAccelerationStructure() = default;
};

class RenderPipeline {
public:
    virtual ~RenderPipeline() = default;
    virtual void setName(const std::string& name) const = 0;
    // Turns a program's name into the number that RenderShaderBindingGroup lists in
    // programIndices. Such numbers belong to the pipeline asked, so look them up again after
    // building a new one.
    virtual uint32_t getProgram(const std::string& name) const = 0;
};

class RenderPipelineLayout {
public:
    virtual ~RenderPipelineLayout() = default;
};

class RenderDescriptorSet {
public:
    virtual ~RenderDescriptorSet() = default;
    virtual void setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize = 0,
                           const RenderBufferStructuredView* bufferStructuredView = nullptr,
                           const RenderBufferFormattedView* bufferFormattedView = nullptr) = 0;
    // A Vulkan descriptor records the layout along with the image, and the texture has to be in
    // that layout when the shader reads it. Setting the descriptor does not move the texture;
    // barriers() does.
    virtual void setTexture(uint32_t descriptorIndex, const RenderTexture* texture,
                            RenderTextureLayout textureLayout, const RenderTextureView* textureView = nullptr) = 0;
    virtual void setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) = 0;
    virtual void setAccelerationStructure(uint32_t descriptorIndex,
                                          const RenderAccelerationStructure* accelerationStructure) = 0;
};

class RenderFramebuffer {
public:
    virtual ~RenderFramebuffer() = default;
    virtual uint32_t getWidth() const = 0;
    virtual uint32_t getHeight() const = 0;
};

class RenderQueryPool {
public:
    virtual ~RenderQueryPool() = default;
    // Fetches and returns nothing; getResults() then hands out the values, getCount() of them. The
    // usual order is resetQueryPool, writeTimestamp, execute, wait for the fence, then this call,
    // because results read before the GPU has finished may not be available.
    virtual void queryResults() = 0;
    virtual const uint64_t* getResults() const = 0;
    virtual uint32_t getCount() const = 0;
};

class RenderPool {
public:
    virtual ~RenderPool() = default;
    virtual std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) = 0;
};

class RenderCommandFence {
public:
    virtual ~RenderCommandFence() = default;
};

class RenderCommandSemaphore {
public:
    virtual ~RenderCommandSemaphore() = default;
};

class RenderCommandList {
public:
    virtual ~RenderCommandList() = default;
    virtual void begin() = 0;
    virtual void end() = 0;
    // stages is a mask of RenderBarrierStage bits, so work used by both drawing and compute passes
    // 0x1 | 0x2 = 0x3. Both arrays travel in one call, which lets related transitions share a
    // single barrier.
    virtual void barriers(uint32_t stages, const RenderBufferBarrier* bufferBarriers, uint32_t bufferBarriersCount,
                          const RenderTextureBarrier* textureBarriers, uint32_t textureBarriersCount) = 0;
    // Counts thread groups, not threads. For 8x8 groups, a 1920x1080 image needs 240 by 135, and a
    // width of 1921 must be rounded up to 241 or the last column is missed.
    virtual void dispatch(uint32_t threadGroupCountX, uint32_t threadGroupCountY, uint32_t threadGroupCountZ) = 0;
    virtual void traceRays(uint32_t width, uint32_t height, uint32_t depth, const RenderBuffer* shaderBindingTable,
                           uint64_t shaderBindingTableOffset,
                           const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) = 0;
    virtual void drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount, uint32_t startVertexLocation,
                               uint32_t startInstanceLocation) = 0;
    // baseVertexLocation is added to each index before the vertex is fetched: index 5 with base
    // 100 reads vertex 105. It is signed, so it may also shift downwards, and it lets several
    // meshes share one vertex buffer without rewriting their indices.
    virtual void drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount,
                                      uint32_t startIndexLocation, int32_t baseVertexLocation,
                                      uint32_t startInstanceLocation) = 0;
    virtual void setPipeline(const RenderPipeline* pipeline) = 0;
    virtual void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    // Vulkan needs a pipeline layout to push constants, and this call does not take one, so
    // setComputePipelineLayout must come first. The same holds for descriptor sets and for the
    // graphics and raytracing versions, which keep their bindings apart from compute.
    virtual void setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset = 0,
                                         uint32_t size = 0) = 0;
    virtual void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) = 0;
    virtual void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    virtual void setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset = 0,
                                          uint32_t size = 0) = 0;
    virtual void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) = 0;
    // Bindings are recorded at once on this backend, so there is never deferred state to flush.
    virtual void flushGraphicsBindings() = 0;
    virtual void setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    virtual void setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset = 0,
                                            uint32_t size = 0) = 0;
    virtual void setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) = 0;
    virtual void setIndexBuffer(const RenderIndexBufferView* view) = 0;
    virtual void setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                                  const RenderInputSlot* inputSlots) = 0;
    virtual void setViewports(const RenderViewport* viewports, uint32_t count) = 0;
    virtual void setScissors(const RenderRect* scissorRects, uint32_t count) = 0;
    // clearColor and clearDepth name no texture, just an attachment of the current framebuffer, so
    // this has to come before them and before the draws.
    virtual void setFramebuffer(const RenderFramebuffer* framebuffer) = 0;
    // The bias is a float here but an integer in RenderGraphicsPipelineDesc. The clamp comes
    // before the slope factor, and since all three are floats, swapping them still compiles.
    virtual void setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) = 0;
    virtual void clearColor(uint32_t attachmentIndex, RenderColor color, const RenderRect* clearRects = nullptr,
                            uint32_t clearRectsCount = 0) = 0;
    virtual void clearDepth(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                            const RenderRect* clearRects = nullptr, uint32_t clearRectsCount = 0) = 0;
    // Destination first, then source, the reverse of vkCmdCopyBuffer. Both are the same type, so
    // swapped arguments compile and overwrite the data meant to be read. The other copy and
    // resolve calls use this order too.
    virtual void copyBufferRegion(const RenderBuffer* dstBuffer, uint64_t dstOffset, const RenderBuffer* srcBuffer,
                                  uint64_t srcOffset, uint64_t size) = 0;
    virtual void copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                   const RenderTextureCopyLocation& srcLocation, uint32_t dstX = 0,
                                   uint32_t dstY = 0, uint32_t dstZ = 0, const RenderBox* srcBox = nullptr) = 0;
    virtual void copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) = 0;
    virtual void copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) = 0;
    virtual void resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) = 0;
    virtual void resolveTextureRegion(const RenderTexture* dstTexture, uint32_t dstX, uint32_t dstY,
                                      const RenderTexture* srcTexture, const RenderRect* srcRect,
                                      RenderResolveMode resolveMode) = 0;
    // The scratch memory is written during the build, so two builds may share it only with a
    // barrier in between or at separate offsets. A top-level build that refers to this structure
    // also needs a barrier after it.
    virtual void buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                    const RenderBuffer* scratchBuffer, uint64_t scratchOffset,
                                    const RenderBottomLevelASBuildInfo& buildInfo) = 0;
    virtual void buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                 const RenderBuffer* scratchBuffer, uint64_t scratchOffset,
                                 const RenderBuffer* instancesBuffer, uint64_t instancesOffset,
                                 const RenderTopLevelASBuildInfo& buildInfo) = 0;
    virtual void discardTexture(const RenderTexture* texture) = 0;
    virtual void resetQueryPool(const RenderQueryPool* queryPool, uint32_t queryFirstIndex, uint32_t queryCount) = 0;
    virtual void writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) = 0;
};

class RenderSwapChain {
public:
    virtual ~RenderSwapChain() = default;
    // The semaphores make presentation wait on the GPU until the frame's commands are done. Pass
    // the index that acquireTexture gave, once the texture has been moved to the PRESENT layout.
    virtual bool present(uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores,
                         uint32_t waitSemaphoreCount) = 0;
    virtual void wait() = 0;
    virtual bool resize() = 0;
    virtual bool needsResize() const = 0;
    virtual void setVsyncEnabled(bool vsyncEnabled) = 0;
    virtual bool isVsyncEnabled() const = 0;
    virtual uint32_t getWidth() const = 0;
    virtual uint32_t getHeight() const = 0;
    // Returns a raw pointer, unlike the create calls: the swap chain keeps ownership, so the
    // caller must not delete the texture or hold it past the swap chain's life.
    virtual RenderTexture* getTexture(uint32_t textureIndex) = 0;
    virtual uint32_t getTextureCount() const = 0;
    // Hands the image index back through the pointer, so check the result before using it. The
    // image may still be in use when this returns; signalSemaphore says when it is free, and the
    // commands that draw to it must wait on that semaphore.
    virtual bool acquireTexture(RenderCommandSemaphore* signalSemaphore, uint32_t* textureIndex) = 0;
    virtual RenderWindow getWindow() const = 0;
    virtual bool isEmpty() const = 0;
    virtual uint32_t getRefreshRate() const = 0;
};

class RenderCommandQueue {
public:
    virtual ~RenderCommandQueue() = default;
    // Lists always take the queue's own type; the argument is not read.
    virtual std::unique_ptr<RenderCommandList> createCommandList(
        RenderCommandListType type = RenderCommandListType::UNKNOWN) = 0;
    virtual std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) = 0;
    // Links the frame together: wait on the semaphore from acquireTexture, signal the one that
    // present waits on, and signal the fence for the CPU. The lists and what they refer to must
    // stay alive until the fence is signalled, because the GPU reads them after this call has
    // returned.
    virtual void executeCommandLists(const RenderCommandList** commandLists, uint32_t commandListCount,
                                     RenderCommandSemaphore** waitSemaphores = nullptr,
                                     uint32_t waitSemaphoreCount = 0,
                                     RenderCommandSemaphore** signalSemaphores = nullptr,
                                     uint32_t signalSemaphoreCount = 0,
                                     RenderCommandFence* signalFence = nullptr) = 0;
    // Blocks the CPU, whereas semaphores order work on the GPU. Wait on a fence that was handed to
    // executeCommandLists; one that nothing will signal leaves the caller waiting.
    virtual void waitForCommandFence(RenderCommandFence* fence) = 0;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc& desc) = 0;
    // size is in bytes. SPIR-V is a stream of 32-bit words, so Vulkan requires a multiple of 4,
    // and entryPointName must match an entry point in the module.
    virtual std::unique_ptr<RenderShader> createShader(const void* data, uint64_t size, const char* entryPointName,
                                                       RenderShaderFormat format) = 0;
    virtual std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                                     const RenderPipeline* previousPipeline = nullptr) = 0;
    virtual std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) = 0;
    virtual std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) = 0;
    virtual std::unique_ptr<RenderAccelerationStructure> createAccelerationStructure(
        const RenderAccelerationStructureDesc& desc) = 0;
    virtual std::unique_ptr<RenderPool> createPool(const RenderPoolDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc& desc) = 0;
    virtual std::unique_ptr<RenderCommandFence> createCommandFence() = 0;
    virtual std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() = 0;
    virtual std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderQueryPool> createQueryPool(uint32_t queryCount) = 0;
    // Fills buildInfo and records no GPU work. The preferences default to a fast build, which
    // suits geometry rebuilt often; static meshes gain more from preferFastTrace, at the price of
    // a slower build.
    virtual void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo,
                                           const RenderBottomLevelASMesh* meshes, uint32_t meshCount,
                                           bool preferFastBuild = true, bool preferFastTrace = false) = 0;
    virtual void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo,
                                        const RenderTopLevelASInstance* instances, uint32_t instanceCount,
                                        bool preferFastBuild = true, bool preferFastTrace = false) = 0;
    // Takes the pipeline because the table is made of that pipeline's shader group handles. A
    // table built for one pipeline does not fit another, so run this again when the pipeline is
    // replaced.
    virtual void setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo,
                                           const RenderShaderBindingGroups& groups,
                                           const RenderPipeline* pipeline) = 0;
    virtual const RenderDeviceCapabilities& getCapabilities() const = 0;
    virtual const RenderDeviceDescription& getDescription() const = 0;
    virtual uint32_t getSampleCountsSupported(RenderFormat format) const = 0;
    // Two slots kept for other backends; this one answers 0 to both.
    virtual uint64_t reservedQuery0() const = 0;
    virtual uint64_t reservedQuery1() const = 0;
};

class RenderInterface {
public:
    virtual ~RenderInterface() = default;
    virtual std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName = "") = 0;
    virtual const std::vector<std::string>& getDeviceNames() const = 0;
    virtual const RenderInterfaceCapabilities& getCapabilities() const = 0;
};

// The entry point for the rest: the interface creates devices, a device creates queues and
// resources, and a queue creates command lists and swap chains. Vulkan requires objects to be
// destroyed before the device and the device before the instance, so release them in reverse
// order, once the GPU is idle.
std::unique_ptr<RenderInterface> CreateVulkanInterface(RenderWindow window = nullptr);

} // namespace strata
