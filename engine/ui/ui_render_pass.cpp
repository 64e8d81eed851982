#include "engine/ui/ui_render_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "engine/log/log.hpp"
#include "engine/render/core_pipeline.hpp"
#include "engine/render/pipeline_cache.hpp"
#include "engine/render/render_frame.hpp"
#include "engine/render/render_world.hpp"

namespace engine {

// The UI's embedded SPIR-V modules ("ui.vert", "ui.frag"), generated at build time.
std::span<const std::uint32_t> ui_shader_spirv(std::string_view name);

namespace {

constexpr std::string_view kTarget = "engine::ui";

VkShaderModule make_module(VkDevice device, std::string_view name) {
    std::span<const std::uint32_t> words = ui_shader_spirv(name);
    if (words.empty())
        return VK_NULL_HANDLE;
    auto info = vk_info<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    info.codeSize = words.size_bytes();
    info.pCode = words.data();
    VkShaderModule module = VK_NULL_HANDLE;
    if (vkCreateShaderModule(device, &info, nullptr, &module) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    return module;
}

}  // namespace

void build_ui_batches(std::span<const UiQuad> quads, std::vector<UiVertex>& vertices,
                      std::unordered_map<Entity, std::vector<UiBatch>>& batches) {
    vertices.clear();
    batches.clear();
    // Vertices of one camera stay together so each camera draws from one range.
    std::vector<Entity> cameras;
    for (const UiQuad& q : quads)
        if (std::find(cameras.begin(), cameras.end(), q.camera) == cameras.end())
            cameras.push_back(q.camera);
    for (Entity camera : cameras) {
        std::vector<UiBatch>& list = batches[camera];
        for (const UiQuad& q : quads) {
            if (q.camera != camera)
                continue;
            const glm::vec2 h = q.size * 0.5f;
            const glm::vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
            const glm::vec2 uv[4] = {q.uv_min, {q.uv_max.x, q.uv_min.y}, q.uv_max, {q.uv_min.x, q.uv_max.y}};
            const auto first = static_cast<std::uint32_t>(vertices.size());
            for (int corner : {0, 1, 2, 0, 2, 3})
                vertices.push_back(UiVertex{q.corners[corner], uv[corner], q.color, local[corner], q.size, q.radius,
                                            q.border, static_cast<std::uint32_t>(q.mode)});
            if (!list.empty() && list.back().texture == q.texture && list.back().clip == q.clip) {
                list.back().vertex_count += 6;
            } else {
                list.push_back(UiBatch{q.texture, q.clip, first, 6});
            }
        }
    }
}

std::optional<VkRect2D> ui_scissor(const std::optional<Rect>& clip, const VkRect2D& area) {
    if (!clip)
        return area;
    const glm::vec2 offset(static_cast<float>(area.offset.x), static_cast<float>(area.offset.y));
    const glm::vec2 end =
        offset + glm::vec2(static_cast<float>(area.extent.width), static_cast<float>(area.extent.height));
    const glm::vec2 lo = glm::clamp(glm::floor(clip->min + offset), offset, end);
    const glm::vec2 hi = glm::clamp(glm::ceil(clip->max + offset), offset, end);
    if (!(hi.x > lo.x) || !(hi.y > lo.y))
        return std::nullopt;
    return VkRect2D{{static_cast<std::int32_t>(lo.x), static_cast<std::int32_t>(lo.y)},
                    {static_cast<std::uint32_t>(hi.x - lo.x), static_cast<std::uint32_t>(hi.y - lo.y)}};
}

std::optional<UiRenderResources> UiRenderResources::create(std::shared_ptr<RenderDevice> device) {
    UiRenderResources out;
    out.device_ = std::move(device);
    VkDevice dev = out.device_->device();

    VkDescriptorSetLayoutBinding binding{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT,
                                         nullptr};
    auto set_info = vk_info<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    set_info.bindingCount = 1;
    set_info.pBindings = &binding;
    if (vkCreateDescriptorSetLayout(dev, &set_info, nullptr, &out.set_layout_) != VK_SUCCESS)
        return std::nullopt;

    VkPushConstantRange push{VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(glm::vec2)};
    auto layout_info = vk_info<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    layout_info.setLayoutCount = 1;
    layout_info.pSetLayouts = &out.set_layout_;
    layout_info.pushConstantRangeCount = 1;
    layout_info.pPushConstantRanges = &push;
    if (vkCreatePipelineLayout(dev, &layout_info, nullptr, &out.pipeline_layout_) != VK_SUCCESS)
        return std::nullopt;

    out.vertex_ = make_module(dev, "ui.vert");
    out.fragment_ = make_module(dev, "ui.frag");
    if (!out.vertex_ || !out.fragment_) {
        log::error(kTarget, "ui shaders could not be loaded");
        return std::nullopt;
    }
    return out;
}

UiRenderResources::UiRenderResources(UiRenderResources&& other) noexcept
    : atlas_pages(std::move(other.atlas_pages)),
      batches(std::move(other.batches)),
      scratch(std::move(other.scratch)),
      device_(std::move(other.device_)),
      set_layout_(std::exchange(other.set_layout_, VK_NULL_HANDLE)),
      pipeline_layout_(std::exchange(other.pipeline_layout_, VK_NULL_HANDLE)),
      vertex_(std::exchange(other.vertex_, VK_NULL_HANDLE)),
      fragment_(std::exchange(other.fragment_, VK_NULL_HANDLE)),
      pipelines_(std::exchange(other.pipelines_, {})),
      vertices_(other.vertices_) {}

UiRenderResources::~UiRenderResources() {
    if (!device_)
        return;
    VkDevice dev = device_->device();
    vkDeviceWaitIdle(dev);
    for (const auto& [format, pipeline] : pipelines_)
        if (pipeline)
            vkDestroyPipeline(dev, pipeline, nullptr);
    if (vertex_)
        vkDestroyShaderModule(dev, vertex_, nullptr);
    if (fragment_)
        vkDestroyShaderModule(dev, fragment_, nullptr);
    if (pipeline_layout_)
        vkDestroyPipelineLayout(dev, pipeline_layout_, nullptr);
    if (set_layout_)
        vkDestroyDescriptorSetLayout(dev, set_layout_, nullptr);
}

VkPipeline UiRenderResources::pipeline(VkFormat color_format) {
    if (auto it = pipelines_.find(color_format); it != pipelines_.end())
        return it->second;

    GraphicsPipelineDesc desc;
    desc.layout = pipeline_layout_;
    desc.vertex = vertex_;
    desc.fragment = fragment_;
    desc.bindings = {{0, sizeof(UiVertex), VK_VERTEX_INPUT_RATE_VERTEX}};
    desc.attributes = {
        {0, 0, VK_FORMAT_R32G32_SFLOAT, offsetof(UiVertex, position)},
        {1, 0, VK_FORMAT_R32G32_SFLOAT, offsetof(UiVertex, uv)},
        {2, 0, VK_FORMAT_R32G32B32A32_SFLOAT, offsetof(UiVertex, color)},
        {3, 0, VK_FORMAT_R32G32_SFLOAT, offsetof(UiVertex, local)},
        {4, 0, VK_FORMAT_R32G32_SFLOAT, offsetof(UiVertex, size)},
        {5, 0, VK_FORMAT_R32G32B32A32_SFLOAT, offsetof(UiVertex, radius)},
        {6, 0, VK_FORMAT_R32G32B32A32_SFLOAT, offsetof(UiVertex, border)},
        {7, 0, VK_FORMAT_R32_UINT, offsetof(UiVertex, mode)},
    };
    desc.cull_mode = VK_CULL_MODE_NONE;
    // The fragment stage writes premultiplied colour.
    desc.blend = BlendKind::PremultipliedAlpha;
    desc.color_format = color_format;
    VkPipeline pipeline = create_graphics_pipeline(device_->device(), desc);
    if (!pipeline)
        log::error(kTarget, "ui pipeline could not be created", {{"format", static_cast<std::int64_t>(color_format)}});
    pipelines_.emplace(color_format, pipeline);
    return pipeline;
}

bool UiRenderResources::upload_vertices(RenderFrame& frame, std::span<const UiVertex> vertices) {
    vertices_ = {};
    if (vertices.empty())
        return true;
    vertices_ = frame.upload(std::as_bytes(vertices), alignof(UiVertex));
    if (!vertices_)
        log::error(kTarget, "ui vertices could not be uploaded", {{"bytes", vertices.size_bytes()}});
    return static_cast<bool>(vertices_);
}

void prepare_ui(World& render) {
    auto* context = render.get_resource<RenderContext>();
    auto* quads = render.get_resource<ExtractedUiQuads>();
    if (!context || !context->device || !quads)
        return;
    if (!render.contains_resource<UiRenderResources>()) {
        auto created = UiRenderResources::create(context->device);
        if (!created) {
            log::error(kTarget, "ui renderer could not be created; the ui will not be drawn");
            render.remove_resource<ExtractedUiQuads>();
            return;
        }
        render.insert_resource(std::move(*created));
    }
    UiRenderResources& ui = render.resource<UiRenderResources>();

    if (auto* pages = render.get_resource_mut_untracked<ExtractedGlyphPages>()) {
        auto& samplers = render.resource<SamplerCache>();
        for (auto& [index, image] : pages->changed) {
            if (ui.atlas_pages.size() <= index)
                ui.atlas_pages.resize(index + 1);
            // Glyphs are drawn at their own size: no mip chain, which would blend neighbouring glyphs.
            image.generate_mipmaps = false;
            ui.atlas_pages[index] =
                upload_texture(context->device, samplers, image, "glyph atlas page " + std::to_string(index),
                               &render.resource<RenderFrame>());
        }
        pages->changed.clear();
    }

    build_ui_batches(quads->quads, ui.scratch, ui.batches);
    if (!ui.upload_vertices(render.resource<RenderFrame>(), ui.scratch))
        ui.batches.clear();
}

void ui_pass(World& render) {
    auto* ui = render.get_resource_mut_untracked<UiRenderResources>();
    const auto* current = render.get_resource<CurrentView>();
    if (!ui || !current)
        return;
    const Entity view = current->view;
    const auto* camera = render.get<ExtractedCamera>(view);
    const auto* target = render.get<ViewTarget>(view);
    if (!camera || !target)
        return;
    auto found = ui->batches.find(camera->main_entity);
    if (found == ui->batches.end() || found->second.empty())
        return;
    VkPipeline pipeline = ui->pipeline(target->color.format);
    if (!pipeline)
        return;

    auto& frame = render.resource<RenderFrame>();
    const auto& textures = render.resource<GpuTextures>();
    const auto& white = render.resource<MaterialLayouts>().white;
    VkDevice dev = render.resource<RenderContext>().device->device();
    VkCommandBuffer cmd = frame.commands();

    transition_target(cmd, target->color, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    auto color = vk_info<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    color.imageView = target->color.view;
    color.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    color.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
    color.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    auto info = vk_info<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    info.renderArea = target->area;
    info.layerCount = 1;
    info.colorAttachmentCount = 1;
    info.pColorAttachments = &color;
    vkCmdBeginRendering(cmd, &info);

    const VkRect2D& area = target->area;
    VkViewport viewport{static_cast<float>(area.offset.x),
                        static_cast<float>(area.offset.y),
                        static_cast<float>(area.extent.width),
                        static_cast<float>(area.extent.height),
                        0.0f,
                        1.0f};
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    const glm::vec2 size(static_cast<float>(area.extent.width), static_cast<float>(area.extent.height));
    vkCmdPushConstants(cmd, ui->pipeline_layout(), VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(size), &size);
    VkBuffer buffer = ui->vertex_buffer();
    VkDeviceSize offset = ui->vertex_offset();
    vkCmdBindVertexBuffers(cmd, 0, 1, &buffer, &offset);

    // One descriptor set per texture this camera uses.
    std::vector<std::pair<UiTextureRef, VkDescriptorSet>> sets;
    for (const UiBatch& batch : found->second) {
        const GpuTexture* texture = nullptr;
        switch (batch.texture.kind) {
            case UiTextureRef::Kind::White:
                texture = &white;
                break;
            case UiTextureRef::Kind::Image:
                texture = textures.get(batch.texture.image);
                break;
            case UiTextureRef::Kind::AtlasPage:
                if (batch.texture.page < ui->atlas_pages.size() && ui->atlas_pages[batch.texture.page])
                    texture = &*ui->atlas_pages[batch.texture.page];
                break;
        }
        if (!texture)
            continue;  // an image not uploaded yet
        const std::optional<VkRect2D> scissor = ui_scissor(batch.clip, area);
        if (!scissor)
            continue;

        VkDescriptorSet set = VK_NULL_HANDLE;
        for (const auto& [ref, existing] : sets)
            if (ref == batch.texture)
                set = existing;
        if (!set) {
            set = frame.allocate_set(ui->set_layout());
            if (!set)
                continue;
            VkDescriptorImageInfo image{texture->sampler, texture->image.view(),
                                        VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
            auto write = vk_info<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
            write.dstSet = set;
            write.dstBinding = 0;
            write.descriptorCount = 1;
            write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
            write.pImageInfo = &image;
            vkUpdateDescriptorSets(dev, 1, &write, 0, nullptr);
            sets.emplace_back(batch.texture, set);
        }
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, ui->pipeline_layout(), 0, 1, &set, 0, nullptr);
        vkCmdSetScissor(cmd, 0, 1, &*scissor);
        vkCmdDraw(cmd, batch.vertex_count, 1, batch.first_vertex, 0);
    }
    vkCmdEndRendering(cmd);
}

}  // namespace engine
