// Attachment records shared by framebuffers and graphics pipelines, whose render passes must be
// built alike to stay compatible.
#pragma once

#include <volk.h>

namespace strata {

// Depth and stencil use the same operations; the layout holds from start to end.
inline VkAttachmentDescription depthAttachmentDescription(VkFormat format, VkSampleCountFlagBits samples,
                                                          VkAttachmentLoadOp loadOp, VkAttachmentStoreOp storeOp,
                                                          VkImageLayout layout) {
    VkAttachmentDescription attachment{};
    attachment.format = format;
    attachment.samples = samples;
    attachment.loadOp = loadOp;
    attachment.storeOp = storeOp;
    attachment.stencilLoadOp = loadOp;
    attachment.stencilStoreOp = storeOp;
    attachment.initialLayout = layout;
    attachment.finalLayout = layout;
    return attachment;
}

inline VkAttachmentDescription colorAttachmentDescription(VkFormat format, VkSampleCountFlagBits samples) {
    VkAttachmentDescription attachment = depthAttachmentDescription(
        format, samples, VK_ATTACHMENT_LOAD_OP_LOAD, VK_ATTACHMENT_STORE_OP_STORE, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    return attachment;
}

// One graphics subpass over the given references and a render pass around it.
inline VkResult createSinglePassRenderPass(VkDevice device, const VkAttachmentDescription* attachments,
                                           uint32_t attachmentCount, const VkAttachmentReference* colorReferences,
                                           uint32_t colorCount, const VkAttachmentReference* depthReference,
                                           VkRenderPass* renderPass) {
    VkSubpassDescription subpass{};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = colorCount;
    subpass.pColorAttachments = colorReferences;
    subpass.pDepthStencilAttachment = depthReference;
    VkRenderPassCreateInfo createInfo{VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO};
    createInfo.attachmentCount = attachmentCount;
    createInfo.pAttachments = attachments;
    createInfo.subpassCount = 1;
    createInfo.pSubpasses = &subpass;
    return vkCreateRenderPass(device, &createInfo, nullptr, renderPass);
}

} // namespace strata
