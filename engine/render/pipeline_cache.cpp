#include "engine/render/pipeline_cache.hpp"

#include <utility>

#include "engine/log/log.hpp"
#include "engine/render/shader_library.hpp"

namespace engine {

namespace {

VkFormat vk_vertex_format(VertexFormat format) {
    switch (format) {
        case VertexFormat::Float32:
            return VK_FORMAT_R32_SFLOAT;
        case VertexFormat::Float32x2:
            return VK_FORMAT_R32G32_SFLOAT;
        case VertexFormat::Float32x3:
            return VK_FORMAT_R32G32B32_SFLOAT;
        case VertexFormat::Float32x4:
            return VK_FORMAT_R32G32B32A32_SFLOAT;
        case VertexFormat::Uint32:
            return VK_FORMAT_R32_UINT;
        case VertexFormat::Uint16x4:
            return VK_FORMAT_R16G16B16A16_UINT;
        case VertexFormat::Unorm8x4:
            return VK_FORMAT_R8G8B8A8_UNORM;
    }
    return VK_FORMAT_UNDEFINED;
}

VkPrimitiveTopology vk_topology(PrimitiveTopology topology) {
    switch (topology) {
        case PrimitiveTopology::PointList:
            return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
        case PrimitiveTopology::LineList:
            return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
        case PrimitiveTopology::LineStrip:
            return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
        case PrimitiveTopology::TriangleList:
            return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
        case PrimitiveTopology::TriangleStrip:
            return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    }
    return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
}

// The format the standard shader declares at each location; a mesh attribute there must have it.
VertexFormat expected_format(std::uint32_t location) {
    switch (location) {
        case 0:
        case 1:
            return VertexFormat::Float32x3;
        case 2:
            return VertexFormat::Float32x2;
        default:
            return VertexFormat::Float32x4;
    }
}

}  // namespace

bool mesh_has_skin_attributes(const GpuMesh& mesh) {
    const GpuMesh::Attribute* weights = mesh.find(kJointWeightLocation);
    const GpuMesh::Attribute* joints = mesh.find(kJointIndexLocation);
    return weights && joints && weights->attribute.format == Mesh::ATTRIBUTE_JOINT_WEIGHT.format &&
           joints->attribute.format == Mesh::ATTRIBUTE_JOINT_INDEX.format;
}

PipelineKey standard_pipeline_key(const GpuMesh& mesh, const StandardMaterial& material, VkFormat color_format,
                                  VkFormat depth_format, bool skinned) {
    PipelineKey key;
    for (std::uint32_t location : kStandardVertexLocations) {
        const GpuMesh::Attribute* a = mesh.find(location);
        // An attribute whose format the shader cannot read is replaced by the default.
        if (a && a->attribute.format == expected_format(location))
            key.vertex_inputs.emplace_back(location, a->attribute.format);
    }
    key.topology = mesh.topology;
    key.blend =
        std::holds_alternative<alpha_mode::Blend>(material.alpha_mode) ? BlendKind::AlphaBlend : BlendKind::Opaque;
    key.cull_back_faces = !material.double_sided;
    key.skinned = skinned && mesh_has_skin_attributes(mesh);
    key.color_format = color_format;
    key.depth_format = depth_format;
    return key;
}

PipelineCache::PipelineCache(std::shared_ptr<RenderDevice> device, VkPipelineLayout layout)
    : device_(std::move(device)), layout_(layout) {
    vertex_ = create_shader_module(device_->device(), "standard.vert");
    skinned_vertex_ = create_shader_module(device_->device(), "standard_skinned.vert");
    fragment_ = create_shader_module(device_->device(), "standard.frag");
}

PipelineCache::PipelineCache(PipelineCache&& other) noexcept
    : device_(std::move(other.device_)),
      layout_(other.layout_),
      vertex_(std::exchange(other.vertex_, VK_NULL_HANDLE)),
      skinned_vertex_(std::exchange(other.skinned_vertex_, VK_NULL_HANDLE)),
      fragment_(std::exchange(other.fragment_, VK_NULL_HANDLE)),
      pipelines_(std::exchange(other.pipelines_, {})) {}

PipelineCache::~PipelineCache() {
    if (!device_)
        return;
    VkDevice dev = device_->device();
    vkDeviceWaitIdle(dev);
    for (const auto& [_, pipeline] : pipelines_)
        if (pipeline)
            vkDestroyPipeline(dev, pipeline, nullptr);
    if (vertex_)
        vkDestroyShaderModule(dev, vertex_, nullptr);
    if (skinned_vertex_)
        vkDestroyShaderModule(dev, skinned_vertex_, nullptr);
    if (fragment_)
        vkDestroyShaderModule(dev, fragment_, nullptr);
}

VkPipeline PipelineCache::get(const PipelineKey& key) {
    auto it = pipelines_.find(key);
    if (it != pipelines_.end())
        return it->second;
    VkPipeline pipeline = build(key);
    if (!pipeline)
        log::error("engine::render", "render pipeline could not be created");
    pipelines_.emplace(key, pipeline);
    return pipeline;
}

VkPipeline PipelineCache::build(const PipelineKey& key) {
    VkShaderModule vertex = key.skinned ? skinned_vertex_ : vertex_;
    if (!vertex || !fragment_)
        return VK_NULL_HANDLE;
    GraphicsPipelineDesc desc;
    desc.layout = layout_;
    desc.vertex = vertex;
    desc.fragment = fragment_;
    // One binding per location: the mesh's attribute, or the zero-stride default.
    for (std::uint32_t i = 0; i < std::size(kStandardVertexLocations); ++i) {
        const std::uint32_t location = kStandardVertexLocations[i];
        bool present = false;
        VertexFormat format = expected_format(location);
        for (const auto& [l, f] : key.vertex_inputs)
            if (l == location) {
                present = true;
                format = f;
            }
        const std::uint32_t stride = present ? vertex_format_size(format) : 0;
        desc.bindings.push_back({i, stride, VK_VERTEX_INPUT_RATE_VERTEX});
        desc.attributes.push_back({location, i, vk_vertex_format(format), 0});
    }
    if (key.skinned) {
        const std::uint32_t weights = static_cast<std::uint32_t>(std::size(kStandardVertexLocations));
        desc.bindings.push_back(
            {weights, vertex_format_size(Mesh::ATTRIBUTE_JOINT_WEIGHT.format), VK_VERTEX_INPUT_RATE_VERTEX});
        desc.attributes.push_back(
            {kJointWeightLocation, weights, vk_vertex_format(Mesh::ATTRIBUTE_JOINT_WEIGHT.format), 0});
        desc.bindings.push_back(
            {weights + 1, vertex_format_size(Mesh::ATTRIBUTE_JOINT_INDEX.format), VK_VERTEX_INPUT_RATE_VERTEX});
        desc.attributes.push_back(
            {kJointIndexLocation, weights + 1, vk_vertex_format(Mesh::ATTRIBUTE_JOINT_INDEX.format), 0});
    }
    desc.topology = vk_topology(key.topology);
    desc.cull_mode = key.cull_back_faces ? VK_CULL_MODE_BACK_BIT : VK_CULL_MODE_NONE;
    // Meshes wind their front faces counter-clockwise seen from the front.
    desc.front_face = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    desc.blend = key.blend;
    desc.color_format = key.color_format;
    desc.depth_format = key.depth_format;
    desc.depth_test = true;
    desc.depth_write = key.blend == BlendKind::Opaque;
    return create_graphics_pipeline(device_->device(), desc);
}

VkPipeline create_graphics_pipeline(VkDevice device, const GraphicsPipelineDesc& desc) {
    if (!desc.vertex || !desc.fragment || !desc.layout)
        return VK_NULL_HANDLE;
    VkPipelineShaderStageCreateInfo stages[2] = {
        {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, VK_SHADER_STAGE_VERTEX_BIT, desc.vertex,
         "main", nullptr},
        {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, VK_SHADER_STAGE_FRAGMENT_BIT, desc.fragment,
         "main", nullptr},
    };
    auto vertex_input =
        vk_info<VkPipelineVertexInputStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    vertex_input.vertexBindingDescriptionCount = static_cast<std::uint32_t>(desc.bindings.size());
    vertex_input.pVertexBindingDescriptions = desc.bindings.data();
    vertex_input.vertexAttributeDescriptionCount = static_cast<std::uint32_t>(desc.attributes.size());
    vertex_input.pVertexAttributeDescriptions = desc.attributes.data();

    auto assembly =
        vk_info<VkPipelineInputAssemblyStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    assembly.topology = desc.topology;

    auto viewport = vk_info<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;

    auto raster =
        vk_info<VkPipelineRasterizationStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.cullMode = desc.cull_mode;
    raster.frontFace = desc.front_face;
    raster.lineWidth = 1.0f;

    auto multisample =
        vk_info<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;

    auto depth =
        vk_info<VkPipelineDepthStencilStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
    depth.depthTestEnable = desc.depth_test ? VK_TRUE : VK_FALSE;
    depth.depthWriteEnable = desc.depth_write ? VK_TRUE : VK_FALSE;
    depth.depthCompareOp = VK_COMPARE_OP_LESS_OR_EQUAL;

    VkPipelineColorBlendAttachmentState blend_attachment{};
    blend_attachment.colorWriteMask =
        VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
    if (desc.blend != BlendKind::Opaque) {
        blend_attachment.blendEnable = VK_TRUE;
        blend_attachment.srcColorBlendFactor =
            desc.blend == BlendKind::AlphaBlend ? VK_BLEND_FACTOR_SRC_ALPHA : VK_BLEND_FACTOR_ONE;
        blend_attachment.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
        blend_attachment.colorBlendOp = VK_BLEND_OP_ADD;
        blend_attachment.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
        blend_attachment.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
        blend_attachment.alphaBlendOp = VK_BLEND_OP_ADD;
    }
    auto blend = vk_info<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    blend.attachmentCount = 1;
    blend.pAttachments = &blend_attachment;

    VkDynamicState dynamic_states[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    auto dynamic = vk_info<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    dynamic.dynamicStateCount = 2;
    dynamic.pDynamicStates = dynamic_states;

    auto rendering = vk_info<VkPipelineRenderingCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO);
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachmentFormats = &desc.color_format;
    rendering.depthAttachmentFormat = desc.depth_format;

    auto info = vk_info<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
    info.pNext = &rendering;
    info.stageCount = 2;
    info.pStages = stages;
    info.pVertexInputState = &vertex_input;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depth;
    info.pColorBlendState = &blend;
    info.pDynamicState = &dynamic;
    info.layout = desc.layout;
    VkPipeline pipeline = VK_NULL_HANDLE;
    if (vkCreateGraphicsPipelines(device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    return pipeline;
}

}  // namespace engine
