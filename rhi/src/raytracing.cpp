// Ray-tracing pipelines, acceleration structures, build sizes, shader binding tables and ray
// dispatch. Every Vulkan path runs only on devices that enabled ray tracing; elsewhere creation
// reports that it is not supported and leaves a null handle.
#include "strata/vulkan.hpp"

#include "check.hpp"
#include "strata/vulkan_rules.hpp"

#include <cstring>
#include <unordered_map>

namespace strata {

namespace {

bool raytracingAvailable(const VulkanDevice* device) {
    // Prints a message on refusal, which suits creation and setup calls. The command-list methods
    // test the capability directly and return silently, so recording does not repeat the message.
    if (!device->capabilities.raytracing) {
        std::fprintf(stderr, "Ray tracing is not supported by this device.\n");
        return false;
    }
    return true;
}

uint64_t alignUp(uint64_t value, uint64_t alignment) {
    // Integer division makes this work for alignments that are not powers of two, and the test
    // avoids dividing by zero. For 300 and 256: (300 + 255) / 256 = 2, times 256 = 512. A value
    // already aligned is unchanged.
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

VkDeviceAddress bufferAddress(const RenderBufferReference& reference) {
    // Without a buffer the result is 0 and the offset is dropped, so an absent buffer cannot turn
    // into a small, bogus address.
    return reference.buffer ? reference.buffer->getDeviceAddress() + reference.offset : 0;
}

VkBuildAccelerationStructureFlagsKHR buildFlags(bool preferFastBuild, bool preferFastTrace) {
    // With neither preference the flags stay 0. Vulkan accepts at most one of these two bits in a
    // build, so callers must not request both. The size query and the later build both derive
    // their flags here, which keeps them equal.
    VkBuildAccelerationStructureFlagsKHR flags = 0;
    if (preferFastBuild) {
        flags |= VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_BUILD_BIT_KHR;
    }
    if (preferFastTrace) {
        flags |= VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_TRACE_BIT_KHR;
    }
    return flags;
}

std::span<const VkAccelerationStructureGeometryKHR> storedGeometries(const RenderBottomLevelASBuildInfo& info) {
    // Views the bytes that setBottomLevelASBuildInfo stored as geometry records again, without
    // copying. The count follows from the byte length, and the view is valid only while buildData
    // is neither changed nor destroyed.
    return {reinterpret_cast<const VkAccelerationStructureGeometryKHR*>(info.buildData.data()),
            info.buildData.size() / sizeof(VkAccelerationStructureGeometryKHR)};
}

// The size query and the real build share this description. The query passes address 0, because
// Vulkan does not read the instances when computing sizes.
VkAccelerationStructureGeometryKHR instancesGeometry(VkDeviceAddress instances) {
    VkAccelerationStructureGeometryKHR geometry{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR};
    geometry.geometryType = VK_GEOMETRY_TYPE_INSTANCES_KHR;
    geometry.geometry.instances = {VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR};
    // Points at one contiguous array of instance records. arrayOfPointers keeps its zero value,
    // which is what tells Vulkan not to expect an array of pointers.
    geometry.geometry.instances.data.deviceAddress = instances;
    return geometry;
}

} // namespace

uint64_t roundUp256(uint64_t size) { return alignUp(size, 256); }

uint32_t meshPrimitiveCount(const RenderBottomLevelASMesh& mesh) {
    // Three indices make a triangle, or three vertices when there is no index buffer. Leftovers
    // are dropped: 10 vertices give 3 triangles. An index count without an index buffer has no
    // influence.
    return (mesh.indexBuffer.buffer ? mesh.indexCount : mesh.vertexCount) / 3;
}

ShaderBindingTableLayout shaderBindingTableLayout(const RenderShaderBindingGroups& groups, uint32_t handleSize,
                                                  uint32_t handleAlignment, uint32_t baseAlignment) {
    ShaderBindingTableLayout layout;
    // Rounding the stride itself up to the base alignment puts every record, not just the first of
    // a group, on a valid group start. A handle size of 32 with alignments 32 and 64 gives a
    // stride of 64. traceRays relies on this when startIndex moves a region's start.
    layout.stride = static_cast<uint32_t>(alignUp(alignUp(handleSize, handleAlignment), baseAlignment));
    uint64_t total = 0;
    auto place = [&](const RenderShaderBindingGroup& group, RenderShaderBindingGroupInfo& info) {
        info = {};
        // An empty group keeps its zeroed info and takes no space. traceRays recognizes it by the
        // zero size and passes a null address.
        if (group.programIndicesCount == 0) {
            return;
        }
        info.offset = total;
        info.size = uint64_t(group.programIndicesCount) * layout.stride;
        info.stride = layout.stride;
        total += info.size;
    };
    // Groups are packed in this order. With a stride of 64 and 1 ray generation, 2 miss and 3 hit
    // records, the offsets are 0, 64 and 192. The total of 384 then rounds up to a table of 512
    // bytes.
    place(groups.rayGen, layout.groups.rayGen);
    place(groups.miss, layout.groups.miss);
    place(groups.hitGroup, layout.groups.hitGroup);
    place(groups.callable, layout.groups.callable);
    layout.tableSize = roundUp256(total);
    return layout;
}

void fillShaderBindingTable(const ShaderBindingTableLayout& layout, const RenderShaderBindingGroups& groups,
                            std::span<const uint8_t> handles, uint32_t handleSize, std::vector<uint8_t>& table) {
    // Clears leftovers from an earlier fill and zeroes the padding between handle and stride.
    // Records skipped below also stay zero.
    table.assign(layout.tableSize, 0);
    auto fill = [&](const RenderShaderBindingGroup& group, const RenderShaderBindingGroupInfo& info) {
        for (uint32_t i = 0; i < group.programIndicesCount; ++i) {
            uint64_t source = uint64_t(group.programIndices[i]) * handleSize;
            // Rejects indices past the last handle. The index UINT32_MAX, which getProgram returns
            // for unknown names, gives a 64-bit source offset far beyond the array, so nothing is
            // copied. The product is formed in 64 bits so that it cannot wrap back into range.
            if (source + handleSize <= handles.size()) {
                std::memcpy(table.data() + info.offset + uint64_t(i) * info.stride, handles.data() + source,
                            handleSize);
            }
        }
    };
    fill(groups.rayGen, layout.groups.rayGen);
    fill(groups.miss, layout.groups.miss);
    fill(groups.hitGroup, layout.groups.hitGroup);
    fill(groups.callable, layout.groups.callable);
}

VkAccelerationStructureInstanceKHR packInstance(const RenderTopLevelASInstance& instance,
                                                uint64_t bottomLevelAddress) {
    VkAccelerationStructureInstanceKHR record{};
    // Copies twelve floats, a matrix of three rows and four columns. The description must already
    // store it row by row, as nothing is transposed here.
    std::memcpy(record.transform.matrix, instance.transform, sizeof(record.transform.matrix));
    // The record packs this field into 24 bits and the mask into the 8 beside it. Larger IDs lose
    // their upper bits: 0x1000005 is stored as 5. The hit group offset below has the same 24-bit
    // limit.
    record.instanceCustomIndex = instance.instanceID & 0xFFFFFF;
    record.mask = instance.instanceMask & 0xFF;
    record.instanceShaderBindingTableRecordOffset = instance.instanceContributionToHitGroupIndex & 0xFFFFFF;
    record.flags = instance.flags & 0xFF;
    record.accelerationStructureReference = bottomLevelAddress;
    return record;
}

// Works out stages, shader groups and program names without calling Vulkan. A ray generation
// symbol, a miss symbol, a closest-hit symbol and one hit group give stages 0 to 2 and groups 0 to
// 2, where group 2 refers to stage 2. Group order matters, since handles are later fetched by
// group index.
RaytracingLayout raytracingLayout(const RenderRaytracingPipelineDesc& desc) {
    RaytracingLayout layout;
    std::unordered_map<std::string, uint32_t> stageByName;
    // A repeated name keeps its place in the list but now refers to the newer group. The older
    // group stays in layout.groups, so the indices of other groups do not shift.
    auto registerProgram = [&](const std::string& name, uint32_t group) {
        for (auto& entry : layout.programs) {
            if (entry.first == name) {
                entry.second = group;
                return;
            }
        }
        layout.programs.emplace_back(name, group);
    };
    auto group = [](VkRayTracingShaderGroupTypeKHR type) {
        VkRayTracingShaderGroupCreateInfoKHR info{VK_STRUCTURE_TYPE_RAY_TRACING_SHADER_GROUP_CREATE_INFO_KHR};
        info.type = type;
        // Members must be marked unused explicitly, because zero is a valid stage index and would
        // refer to the first shader.
        info.generalShader = VK_SHADER_UNUSED_KHR;
        info.closestHitShader = VK_SHADER_UNUSED_KHR;
        info.anyHitShader = VK_SHADER_UNUSED_KHR;
        info.intersectionShader = VK_SHADER_UNUSED_KHR;
        return info;
    };
    for (uint32_t l = 0; l < desc.librariesCount; ++l) {
        const RenderRaytracingPipelineLibrary& library = desc.libraries[l];
        for (uint32_t s = 0; s < library.symbolsCount; ++s) {
            const RenderRaytracingPipelineLibrarySymbol& symbol = library.symbols[s];
            // Read before the push, so it is the index the new stage is about to take. Libraries
            // and symbols are visited in order, giving a single numbering across them.
            auto stageIndex = static_cast<uint32_t>(layout.stages.size());
            layout.stages.push_back({toVk(symbol.type), l, s});
            // Lookups use the export name and fall back to the import name when none is given. The
            // import name remains the shader's entry point when the pipeline is created.
            std::string exportName = symbol.exportName ? symbol.exportName : symbol.importName;
            // Ray generation and miss shaders each get a general group of their own, addressable
            // by name. Other symbol types get just a stage here; hit shaders become reachable
            // through the hit groups below.
            if (symbol.type == RenderRaytracingShaderType::RAYGEN || symbol.type == RenderRaytracingShaderType::MISS) {
                VkRayTracingShaderGroupCreateInfoKHR general = group(VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR);
                general.generalShader = stageIndex;
                registerProgram(exportName, static_cast<uint32_t>(layout.groups.size()));
                layout.groups.push_back(general);
            }
            // If two symbols share an export name, the later one replaces the earlier, matching
            // how registerProgram treats duplicates.
            stageByName[exportName] = stageIndex;
        }
    }
    auto stageOf = [&](const char* name) {
        // Optional members of a hit group may be null, and these count as unused rather than as an
        // unknown name.
        if (!name) {
            return VK_SHADER_UNUSED_KHR;
        }
        auto it = stageByName.find(name);
        // An unknown member is left unused so the driver reports the incomplete group.
        return it == stageByName.end() ? VK_SHADER_UNUSED_KHR : it->second;
    };
    // Runs after all libraries so that a hit group can name symbols from any of them. Hit groups
    // therefore follow the general groups in the numbering.
    for (uint32_t h = 0; h < desc.hitGroupsCount; ++h) {
        const RenderRaytracingPipelineHitGroup& hitGroup = desc.hitGroups[h];
        registerProgram(hitGroup.hitGroupName, static_cast<uint32_t>(layout.groups.size()));
        VkRayTracingShaderGroupCreateInfoKHR triangles =
            group(VK_RAY_TRACING_SHADER_GROUP_TYPE_TRIANGLES_HIT_GROUP_KHR);
        triangles.closestHitShader = stageOf(hitGroup.closestHitName);
        triangles.anyHitShader = stageOf(hitGroup.anyHitName);
        triangles.intersectionShader = stageOf(hitGroup.intersectionName);
        layout.groups.push_back(triangles);
    }
    return layout;
}

// Pipelines

VulkanRaytracingPipeline::VulkanRaytracingPipeline(VulkanDevice* device, const RenderRaytracingPipelineDesc& desc,
                                                   const RenderPipeline*)
    : VulkanPipeline(device, Type::RAYTRACING) {
    RaytracingLayout layout = raytracingLayout(desc);
    // The names are stored before the support check, so getProgram and descriptorSetCount give the
    // same answers on a device without ray tracing, even though no pipeline handle exists there.
    for (const auto& [name, index] : layout.programs) {
        nameProgramMap[name] = index;
    }
    auto pipelineLayout = static_cast<const VulkanPipelineLayout*>(desc.pipelineLayout);
    descriptorSetCount = pipelineLayout ? static_cast<uint32_t>(pipelineLayout->descriptorSetLayouts.size()) : 0;
    if (!raytracingAvailable(device)) {
        return;
    }

    // Specialization records of all symbols share two arrays, one slice per symbol.
    std::vector<VkSpecializationMapEntry> entries;
    std::vector<uint32_t> data;
    // Records positions instead of pointers, because entries and data may still move while they
    // grow. Pointers are formed in the second loop, once both arrays are complete.
    std::vector<std::pair<size_t, uint32_t>> slices; // per stage: first entry, count
    for (const RaytracingStage& stage : layout.stages) {
        const RenderRaytracingPipelineLibrarySymbol& symbol = desc.libraries[stage.library].symbols[stage.symbol];
        slices.emplace_back(entries.size(), symbol.specConstantsCount);
        for (uint32_t j = 0; j < symbol.specConstantsCount; ++j) {
            // Offsets restart at 0 for each stage, since they count from that stage's own pData
            // and not from the start of the shared array.
            entries.push_back({symbol.specConstants[j].index, 4 * j, 4});
            data.push_back(symbol.specConstants[j].value);
        }
    }
    // Sized up front so that the addresses taken in the loop stay valid until the pipeline is
    // created; growing it there could move earlier records.
    std::vector<VkSpecializationInfo> specInfos(layout.stages.size());
    std::vector<VkPipelineShaderStageCreateInfo> stages;
    for (size_t i = 0; i < layout.stages.size(); ++i) {
        const RaytracingStage& stage = layout.stages[i];
        const RenderRaytracingPipelineLibrary& library = desc.libraries[stage.library];
        VkPipelineShaderStageCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
        info.stage = stage.stage;
        info.module = static_cast<const VulkanShader*>(library.shader)->vk;
        info.pName = library.symbols[stage.symbol].importName;
        if (slices[i].second > 0) {
            // With two constants in stage 0 and three in stage 1, the slices are {0, 2} and {2,
            // 3}. Stage 1 then points two elements into both arrays and has 12 bytes of data.
            specInfos[i] = {slices[i].second, entries.data() + slices[i].first, 4 * slices[i].second,
                            data.data() + slices[i].first};
            info.pSpecializationInfo = &specInfos[i];
        }
        stages.push_back(info);
    }
    VkRayTracingPipelineCreateInfoKHR createInfo{VK_STRUCTURE_TYPE_RAY_TRACING_PIPELINE_CREATE_INFO_KHR};
    createInfo.stageCount = static_cast<uint32_t>(stages.size());
    createInfo.pStages = stages.data();
    createInfo.groupCount = static_cast<uint32_t>(layout.groups.size());
    createInfo.pGroups = layout.groups.data();
    createInfo.maxPipelineRayRecursionDepth = desc.maxRecursionDepth;
    createInfo.layout = pipelineLayout->vk;
    // The first null handle means no deferred operation, so the call finishes before the local
    // arrays are destroyed; the second means no pipeline cache.
    if (succeeded(vkCreateRayTracingPipelinesKHR(device->vk, VK_NULL_HANDLE, VK_NULL_HANDLE, 1, &createInfo, nullptr,
                                                 &vk),
                  "vkCreateRayTracingPipelinesKHR")) {
        // Set after success alone. setShaderBindingTableInfo uses it to size the handle array and
        // to tell Vulkan how many handles to fetch.
        groupCount = createInfo.groupCount;
    }
}

VulkanRaytracingPipeline::~VulkanRaytracingPipeline() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyPipeline(device->vk, vk, nullptr);
    }
}

uint32_t VulkanRaytracingPipeline::getProgram(const std::string& name) const {
    // The result is a group index, to be placed in programIndices of a shader binding group.
    // fillShaderBindingTable multiplies it by the handle size to find the handle.
    auto it = nameProgramMap.find(name);
    // Unregistered names get an index past every group, which a table fill leaves zeroed.
    return it == nameProgramMap.end() ? UINT32_MAX : it->second;
}

// Acceleration structures

VulkanAccelerationStructure::VulkanAccelerationStructure(VulkanDevice* device,
                                                         const RenderAccelerationStructureDesc& desc)
    : device(device), type(desc.type) {
    if (!raytracingAvailable(device)) {
        return;
    }
    VkAccelerationStructureCreateInfoKHR createInfo{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_CREATE_INFO_KHR};
    // The structure lives inside the caller's buffer, and destroying it leaves that buffer alone.
    // The buffer must outlive the structure.
    createInfo.buffer = static_cast<const VulkanBuffer*>(desc.buffer)->vk;
    // Vulkan requires a multiple of 256 here. The build info rounds its structure sizes up to 256,
    // so several structures can be placed one after another in a buffer.
    createInfo.offset = desc.offset;
    createInfo.size = desc.size;
    createInfo.type = toVk(desc.type);
    succeeded(vkCreateAccelerationStructureKHR(device->vk, &createInfo, nullptr, &vk),
              "vkCreateAccelerationStructureKHR");
}

VulkanAccelerationStructure::~VulkanAccelerationStructure() {
    // The handle is null when the device lacks ray tracing or creation failed, so the extension
    // function is not called in those cases.
    if (vk != VK_NULL_HANDLE) {
        vkDestroyAccelerationStructureKHR(device->vk, vk, nullptr);
    }
}

// Build information and tables

void VulkanDevice::setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo,
                                             const RenderBottomLevelASMesh* meshes, uint32_t meshCount,
                                             bool preferFastBuild, bool preferFastTrace) {
    if (!raytracingAvailable(this)) {
        return;
    }
    std::vector<VkAccelerationStructureGeometryKHR> geometries;
    auto& primitiveCounts = scratch<uint32_t>();
    uint32_t total = 0;
    for (uint32_t i = 0; i < meshCount; ++i) {
        const RenderBottomLevelASMesh& mesh = meshes[i];
        VkAccelerationStructureGeometryKHR geometry{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR};
        geometry.geometryType = VK_GEOMETRY_TYPE_TRIANGLES_KHR;
        // Guarantees that the any-hit shader runs at most once per triangle for a ray. Without it
        // an implementation may repeat calls, which would upset shaders that count or accumulate
        // hits.
        geometry.flags = VK_GEOMETRY_NO_DUPLICATE_ANY_HIT_INVOCATION_BIT_KHR;
        if (mesh.isOpaque) {
            geometry.flags |= VK_GEOMETRY_OPAQUE_BIT_KHR;
        }
        auto& triangles = geometry.geometry.triangles;
        triangles = {VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_TRIANGLES_DATA_KHR};
        triangles.vertexFormat = toVk(mesh.vertexFormat);
        triangles.vertexData.deviceAddress = bufferAddress(mesh.vertexBuffer);
        triangles.vertexStride = mesh.vertexStride;
        // Vulkan wants the highest vertex index, not the count: 24 vertices give 23. The test
        // keeps an empty mesh at 0 instead of wrapping to the largest 32-bit value.
        triangles.maxVertex = mesh.vertexCount > 0 ? mesh.vertexCount - 1 : 0;
        // Without an index buffer, vertices are taken in order, three per triangle, in line with
        // meshPrimitiveCount.
        triangles.indexType = VK_INDEX_TYPE_NONE_KHR;
        if (mesh.indexBuffer.buffer) {
            triangles.indexType = toVkIndexType(mesh.indexFormat);
            triangles.indexData.deviceAddress = bufferAddress(mesh.indexBuffer);
        }
        uint32_t primitives = meshPrimitiveCount(mesh);
        // The size query takes one maximum per geometry, so this list must have the same order and
        // length as geometries.
        primitiveCounts.push_back(primitives);
        total += primitives;
        geometries.push_back(geometry);
    }
    VkAccelerationStructureBuildGeometryInfoKHR build{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR};
    build.type = VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR;
    build.flags = buildFlags(preferFastBuild, preferFastTrace);
    build.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    build.geometryCount = meshCount;
    build.pGeometries = geometries.data();
    VkAccelerationStructureBuildSizesInfoKHR sizes{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR};
    // The result holds for this geometry, these flags and these counts. buildBottomLevelAS
    // therefore rebuilds its flags from the preferences stored below.
    vkGetAccelerationStructureBuildSizesKHR(vk, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR, &build,
                                            primitiveCounts.data(), &sizes);
    buildInfo.meshCount = meshCount;
    buildInfo.primitiveCount = total;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    buildInfo.scratchSize = roundUp256(sizes.buildScratchSize);
    buildInfo.accelerationStructureSize = roundUp256(sizes.accelerationStructureSize);
    const auto* bytes = reinterpret_cast<const uint8_t*>(geometries.data());
    // Keeps the geometry records as raw bytes for buildBottomLevelAS. They contain device
    // addresses, not vertex data, so the vertex and index buffers must still exist at those
    // addresses when the build runs.
    buildInfo.buildData.assign(bytes, bytes + geometries.size() * sizeof(VkAccelerationStructureGeometryKHR));
}

void VulkanDevice::setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo,
                                          const RenderTopLevelASInstance* instances, uint32_t instanceCount,
                                          bool preferFastBuild, bool preferFastTrace) {
    if (!raytracingAvailable(this)) {
        return;
    }
    // Sized exactly, so a reused buildInfo keeps no old records. These bytes have the layout that
    // buildTopLevelAS expects to find in the instances buffer.
    buildInfo.instancesBufferData.resize(size_t(instanceCount) * sizeof(VkAccelerationStructureInstanceKHR));
    for (uint32_t i = 0; i < instanceCount; ++i) {
        VkAccelerationStructureInstanceKHR record = packInstance(instances[i], bufferAddress(instances[i].bottomLevelAS));
        // Copied bytewise because the destination is a byte vector. Record i starts at i times the
        // record size, the tight packing Vulkan expects of an instance array.
        std::memcpy(buildInfo.instancesBufferData.data() + i * sizeof(record), &record, sizeof(record));
    }
    VkAccelerationStructureGeometryKHR geometry = instancesGeometry(0);
    VkAccelerationStructureBuildGeometryInfoKHR build{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR};
    build.type = VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR;
    build.flags = buildFlags(preferFastBuild, preferFastTrace);
    build.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    build.geometryCount = 1;
    build.pGeometries = &geometry;
    VkAccelerationStructureBuildSizesInfoKHR sizes{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR};
    // There is a single geometry holding all instances, so the address of the count serves as an
    // array of one.
    vkGetAccelerationStructureBuildSizesKHR(vk, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR, &build,
                                            &instanceCount, &sizes);
    buildInfo.instanceCount = instanceCount;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    buildInfo.scratchSize = roundUp256(sizes.buildScratchSize);
    buildInfo.accelerationStructureSize = roundUp256(sizes.accelerationStructureSize);
}

void VulkanDevice::setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo,
                                             const RenderShaderBindingGroups& groups, const RenderPipeline* pipeline) {
    if (!raytracingAvailable(this)) {
        return;
    }
    auto raytracingPipeline = static_cast<const VulkanRaytracingPipeline*>(pipeline);
    uint32_t handleSize = rtPipelineProperties.shaderGroupHandleSize;
    auto& handles = scratch<uint8_t>();
    // Vulkan writes the handles back to back with no padding, so handle i starts at i *
    // handleSize. fillShaderBindingTable spreads them out to the table's stride.
    handles.resize(size_t(raytracingPipeline->groupCount) * handleSize);
    VkResult res = vkGetRayTracingShaderGroupHandlesKHR(vk, raytracingPipeline->vk, 0, raytracingPipeline->groupCount,
                                                        handles.size(), handles.data());
    // On failure tableInfo is left untouched, so a caller that reuses one still sees its earlier
    // contents.
    if (!succeeded(res, "vkGetRayTracingShaderGroupHandlesKHR")) {
        return;
    }
    ShaderBindingTableLayout layout =
        shaderBindingTableLayout(groups, handleSize, rtPipelineProperties.shaderGroupHandleAlignment,
                                 rtPipelineProperties.shaderGroupBaseAlignment);
    // Offsets and bytes come from the same layout and belong together. A table uploaded from one
    // call must not be traced with the groups of another.
    tableInfo.groups = layout.groups;
    fillShaderBindingTable(layout, groups, handles, handleSize, tableInfo.tableBufferData);
}

// Commands

void VulkanCommandList::buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                           const RenderBuffer* scratchBuffer, uint64_t scratchOffset,
                                           const RenderBottomLevelASBuildInfo& buildInfo) {
    if (!device()->capabilities.raytracing) {
        return;
    }
    std::span<const VkAccelerationStructureGeometryKHR> geometries = storedGeometries(buildInfo);
    VkAccelerationStructureBuildGeometryInfoKHR build{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR};
    build.type = VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR;
    build.flags = buildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    build.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    build.dstAccelerationStructure = static_cast<const VulkanAccelerationStructure*>(dstAccelerationStructure)->vk;
    build.geometryCount = static_cast<uint32_t>(geometries.size());
    build.pGeometries = geometries.data();
    // The scratch region must hold at least the scratchSize from the build info and must not be
    // used by another build at the same time.
    build.scratchData.deviceAddress = bufferAddress({scratchBuffer, scratchOffset});
    VkAccelerationStructureBuildRangeInfoKHR range{buildInfo.primitiveCount, 0, 0, 0};
    const VkAccelerationStructureBuildRangeInfoKHR* ranges = &range;
    vkCmdBuildAccelerationStructuresKHR(vk, 1, &build, &ranges);
}

void VulkanCommandList::buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                        const RenderBuffer* scratchBuffer, uint64_t scratchOffset,
                                        const RenderBuffer* instancesBuffer, uint64_t instancesOffset,
                                        const RenderTopLevelASBuildInfo& buildInfo) {
    if (!device()->capabilities.raytracing) {
        return;
    }
    // Unlike in the size query, the address matters now: the packed records must be in this buffer
    // by the time the build executes.
    VkAccelerationStructureGeometryKHR geometry = instancesGeometry(bufferAddress({instancesBuffer, instancesOffset}));
    VkAccelerationStructureBuildGeometryInfoKHR build{VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR};
    build.type = VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR;
    build.flags = buildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    build.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    build.dstAccelerationStructure = static_cast<const VulkanAccelerationStructure*>(dstAccelerationStructure)->vk;
    build.geometryCount = 1;
    build.pGeometries = &geometry;
    build.scratchData.deviceAddress = bufferAddress({scratchBuffer, scratchOffset});
    // For a top-level build the primitive count is the number of instances. The three zeros are
    // offsets, so reading starts at the first record.
    VkAccelerationStructureBuildRangeInfoKHR range{buildInfo.instanceCount, 0, 0, 0};
    // Vulkan expects an array with one range pointer per build; with a single build, the address
    // of this pointer serves as that array.
    const VkAccelerationStructureBuildRangeInfoKHR* ranges = &range;
    vkCmdBuildAccelerationStructuresKHR(vk, 1, &build, &ranges);
}

void VulkanCommandList::traceRays(uint32_t width, uint32_t height, uint32_t depth,
                                  const RenderBuffer* shaderBindingTable, uint64_t shaderBindingTableOffset,
                                  const RenderShaderBindingGroupsInfo& groupsInfo) {
    if (!device()->capabilities.raytracing) {
        return;
    }
    VkDeviceAddress base = bufferAddress({shaderBindingTable, shaderBindingTableOffset});
    auto region = [base](const RenderShaderBindingGroupInfo& info) {
        VkStridedDeviceAddressRegionKHR r{};
        // startIndex selects the first record within a group: offset 64, index 1 and stride 64
        // give base + 128. An empty group gets address 0 rather than the table's start.
        r.deviceAddress = info.size ? base + info.offset + uint64_t(info.startIndex) * info.stride : 0;
        r.stride = info.stride;
        r.size = info.size;
        return r;
    };
    VkStridedDeviceAddressRegionKHR rayGen = region(groupsInfo.rayGen);
    // A trace launches exactly one ray generation record, and Vulkan requires this region's size
    // to equal its stride. When the group holds several, startIndex picks the one to run.
    rayGen.size = rayGen.stride;
    VkStridedDeviceAddressRegionKHR miss = region(groupsInfo.miss);
    VkStridedDeviceAddressRegionKHR hit = region(groupsInfo.hitGroup);
    VkStridedDeviceAddressRegionKHR callable = region(groupsInfo.callable);
    vkCmdTraceRaysKHR(vk, &rayGen, &miss, &hit, &callable, width, height, depth);
}

} // namespace strata
