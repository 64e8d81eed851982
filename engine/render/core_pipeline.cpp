#include "engine/render/core_pipeline.hpp"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/app/app.hpp"
#include "engine/log/log.hpp"
#include "engine/render/light.hpp"
#include "engine/render/pipeline_cache.hpp"
#include "engine/render/render_assets.hpp"
#include "engine/render/render_frame.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/render/window_surfaces.hpp"

namespace engine {

namespace {

constexpr std::string_view kTarget = "engine::render";
constexpr VkFormat kDepthFormat = VK_FORMAT_D32_SFLOAT;

// std140 layout of the shaders' View block.
struct ViewUniform {
    float clip_from_world[16];
    float camera_position[4];
    float ambient[4];
    std::uint32_t light_counts[4];
    float directional[kMaxDirectionalLights * 2][4];
    float point[kMaxPointLights * 2][4];
};
static_assert(sizeof(ViewUniform) == 64 + 16 + 16 + 16 + 8 * 16 + 32 * 16);

// Copies of screen pixels waiting for the frame's fence.
struct PendingReadback {
    Entity main_entity;
    GpuBuffer buffer;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkExtent2D extent{};
};
struct PendingReadbacks {
    std::vector<PendingReadback> readbacks;
};

// Image targets that reported a problem, so the log says it once.
struct ReportedTargets {
    std::vector<AssetId<Image>> images;
};

std::string label_of(const auto& id) {
    return to_string(id.untyped());
}

void store(float out[4], glm::vec3 v, float w) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = w;
}

// ---- prepare assets ------------------------------------------------------------------------------------------

void prepare_meshes(ResMut<ExtractedAssets<Mesh>> extracted, ResMut<GpuMeshes> meshes, Res<RenderContext> context,
                    ResMut<RenderFrame> frame) {
    ExtractedAssets<Mesh>& e = extracted.bypass_change_detection();
    for (AssetId<Mesh> id : e.removed)
        meshes.bypass_change_detection().assets.erase(id);
    for (auto& [id, mesh] : e.changed) {
        meshes.bypass_change_detection().assets.erase(id);
        if (auto gpu = upload_mesh(context->device, mesh, label_of(id), &frame.bypass_change_detection()))
            meshes.bypass_change_detection().assets.emplace(id, std::move(*gpu));
    }
    e.changed.clear();
    e.removed.clear();
}

void write_material_set(VkDevice device, GpuMaterial& material, const GpuTexture& texture) {
    VkDescriptorBufferInfo buffer{material.uniform.handle(), 0, sizeof(MaterialUniform)};
    VkDescriptorImageInfo image{texture.sampler, texture.image.view(), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    VkWriteDescriptorSet writes[2] = {vk_info<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET),
                                      vk_info<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET)};
    writes[0].dstSet = material.set;
    writes[0].dstBinding = 0;
    writes[0].descriptorCount = 1;
    writes[0].descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
    writes[0].pBufferInfo = &buffer;
    writes[1].dstSet = material.set;
    writes[1].dstBinding = 1;
    writes[1].descriptorCount = 1;
    writes[1].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    writes[1].pImageInfo = &image;
    vkUpdateDescriptorSets(device, 2, writes, 0, nullptr);
}

std::optional<GpuMaterial> make_material(const std::shared_ptr<RenderDevice>& device, const MaterialLayouts& layouts,
                                         const StandardMaterial& source) {
    GpuMaterial out;
    out.device = device;
    out.source = source;
    const MaterialUniform values = material_uniform(source);
    auto uniform =
        GpuBuffer::with_data(device, std::as_bytes(std::span(&values, 1)), VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT);
    if (!uniform)
        return std::nullopt;
    out.uniform = std::move(*uniform);
    VkDescriptorPoolSize sizes[] = {{VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1},
                                    {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1}};
    auto pool_info = vk_info<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    pool_info.maxSets = 1;
    pool_info.poolSizeCount = 2;
    pool_info.pPoolSizes = sizes;
    if (vkCreateDescriptorPool(device->device(), &pool_info, nullptr, &out.pool) != VK_SUCCESS)
        return std::nullopt;
    auto alloc = vk_info<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
    alloc.descriptorPool = out.pool;
    alloc.descriptorSetCount = 1;
    alloc.pSetLayouts = &layouts.material_layout;
    if (vkAllocateDescriptorSets(device->device(), &alloc, &out.set) != VK_SUCCESS)
        return std::nullopt;
    return out;
}

// Images are prepared before materials, so a material always binds the current texture view. A material whose
// texture is not there (yet) is drawn with white until the texture arrives.
void prepare_images_and_materials(World& world) {
    auto& context = world.resource<RenderContext>();
    auto& images = world.resource<ExtractedAssets<Image>>();
    auto& textures = world.resource<GpuTextures>();
    auto& samplers = world.resource<SamplerCache>();
    auto& materials_in = world.resource<ExtractedAssets<StandardMaterial>>();
    auto& materials = world.resource<GpuMaterials>();
    auto& layouts = world.resource<MaterialLayouts>();
    VkDevice dev = context.device->device();

    std::vector<AssetId<Image>> touched;
    for (AssetId<Image> id : images.removed) {
        textures.assets.erase(id);
        touched.push_back(id);
    }
    for (auto& [id, image] : images.changed) {
        textures.assets.erase(id);
        touched.push_back(id);
        if (auto gpu = upload_texture(context.device, samplers, image, label_of(id), &world.resource<RenderFrame>()))
            textures.assets.emplace(id, std::move(*gpu));
    }
    images.changed.clear();
    images.removed.clear();

    for (AssetId<StandardMaterial> id : materials_in.removed)
        materials.assets.erase(id);
    for (auto& [id, source] : materials_in.changed) {
        materials.assets.erase(id);
        if (auto gpu = make_material(context.device, layouts, source)) {
            materials.assets.emplace(id, std::move(*gpu));
        } else {
            log::error(kTarget, "material cannot be prepared", {{"material", label_of(id)}});
            continue;
        }
        GpuMaterial& m = materials.assets.at(id);
        const GpuTexture* texture = source.base_color_texture ? textures.get(source.base_color_texture->id()) : nullptr;
        write_material_set(dev, m, texture ? *texture : layouts.white);
    }
    materials_in.changed.clear();
    materials_in.removed.clear();

    // Materials sampling a re-uploaded or removed image point at its new view, or at white. A frame in flight
    // may still bind the old set, so the material gets a new one and the old one is retired with it.
    if (!touched.empty()) {
        for (auto& [id, m] : materials.assets) {
            if (!m.source.base_color_texture)
                continue;
            const AssetId<Image> image = m.source.base_color_texture->id();
            if (std::find(touched.begin(), touched.end(), image) == touched.end())
                continue;
            std::optional<GpuMaterial> remade = make_material(context.device, layouts, m.source);
            if (!remade) {
                log::error(kTarget, "material cannot be prepared", {{"material", label_of(id)}});
                continue;
            }
            m = std::move(*remade);
            const GpuTexture* texture = textures.get(image);
            write_material_set(dev, m, texture ? *texture : layouts.white);
        }
    }
}

// ---- prepare views -------------------------------------------------------------------------------------------

void begin_frame(World& world) {
    if (!world.resource<RenderFrame>().begin())
        log::error(kTarget, "frame could not begin; nothing is drawn");
    world.resource<PendingReadbacks>().readbacks.clear();
    if (const auto* windows = world.get_resource<ExtractedWindows>())
        world.resource<WindowSurfaces>().update(*windows);
}

TargetImage resolve_target(World& world, const TargetKey& key) {
    if (const Entity* window = std::get_if<Entity>(&key)) {
        VkSemaphore wait = VK_NULL_HANDLE;
        TargetImage target =
            world.resource<WindowSurfaces>().acquire(*window, world.resource<RenderFrame>().slot(), &wait);
        if (wait)
            world.resource<RenderFrame>().wait_before(
                wait, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_2_COPY_BIT);
        return target;
    }
    const AssetId<Image> id = std::get<AssetId<Image>>(key);
    auto& textures = world.resource<GpuTextures>();
    auto it = textures.assets.find(id);
    if (it == textures.assets.end())
        return {};
    GpuTexture& texture = it->second;
    if (!texture.renderable) {
        auto& reported = world.resource<ReportedTargets>().images;
        if (std::find(reported.begin(), reported.end(), id) == reported.end()) {
            reported.push_back(id);
            log::error(kTarget, "camera target image cannot be drawn into",
                       {{"image", label_of(id)}, {"format", to_string(texture.format)}});
        }
        return {};
    }
    const GpuImageDesc& desc = texture.image.desc();
    return TargetImage{texture.image.image(),  texture.image.view(),        desc.format,
                       texture.image.extent(), texture.image.layout_slot(), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
}

GpuImage* depth_for(World& world, const TargetKey& key, VkExtent2D extent) {
    auto& depths = world.resource<DepthTextures>().textures;
    auto it = depths.find(key);
    if (it != depths.end() && it->second.extent().width == extent.width && it->second.extent().height == extent.height)
        return &it->second;
    auto image = GpuImage::create(world.resource<RenderContext>().device,
                                  {extent.width, extent.height, kDepthFormat,
                                   VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT, VK_IMAGE_ASPECT_DEPTH_BIT});
    if (!image) {
        log::error(kTarget, "depth buffer could not be created", {{"reason", to_string(image.error())}});
        return nullptr;
    }
    return &(depths.insert_or_assign(key, std::move(*image)).first->second);
}

std::optional<VkRect2D> view_area(const ExtractedCamera& camera, VkExtent2D extent) {
    if (!camera.viewport)
        return VkRect2D{{0, 0}, extent};
    const Viewport& v = *camera.viewport;
    const std::uint32_t x = std::min(v.physical_position.x, extent.width);
    const std::uint32_t y = std::min(v.physical_position.y, extent.height);
    const std::uint32_t w = std::min(v.physical_size.x, extent.width - x);
    const std::uint32_t h = std::min(v.physical_size.y, extent.height - y);
    if (w == 0 || h == 0)
        return std::nullopt;
    return VkRect2D{{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}, {w, h}};
}

ViewUniform view_uniform(World& world, const ExtractedCamera& camera, const glm::mat4& clip_from_view) {
    ViewUniform u{};
    const glm::mat4 clip_from_world = clip_from_view * glm::inverse(camera.world_from_view);
    std::memcpy(u.clip_from_world, &clip_from_world[0][0], sizeof(u.clip_from_world));
    const glm::vec3 camera_position = glm::vec3(camera.world_from_view[3]);
    store(u.camera_position, camera_position, 1.0f);
    if (const auto* ambient = world.get_resource<ExtractedAmbientLight>())
        store(u.ambient, ambient->value, 0.0f);

    std::uint32_t directional = 0;
    WorldQuery<const ExtractedDirectionalLight&> lights(world);
    for (const ExtractedDirectionalLight& light : lights.get()) {
        if (directional == kMaxDirectionalLights)
            break;
        store(u.directional[directional * 2], glm::normalize(light.direction_to_light), 0.0f);
        store(u.directional[directional * 2 + 1], light.radiance, 0.0f);
        ++directional;
    }
    std::vector<ExtractedPointLight> points;
    WorldQuery<const ExtractedPointLight&> point_query(world);
    for (const ExtractedPointLight& light : point_query.get())
        points.push_back(light);
    std::sort(points.begin(), points.end(), [&](const ExtractedPointLight& a, const ExtractedPointLight& b) {
        return glm::dot(a.position - camera_position, a.position - camera_position) <
               glm::dot(b.position - camera_position, b.position - camera_position);
    });
    const std::uint32_t point_count =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(points.size()), kMaxPointLights);
    for (std::uint32_t i = 0; i < point_count; ++i) {
        store(u.point[i * 2], points[i].position, points[i].range);
        store(u.point[i * 2 + 1], points[i].radiance, 0.0f);
    }
    u.light_counts[0] = directional;
    u.light_counts[1] = point_count;
    return u;
}

void prepare_views(World& world) {
    std::vector<Entity> views;
    WorldQuery<Entity, const ExtractedCamera&> cameras(world);
    for (auto [entity, camera] : cameras.get())
        views.push_back(entity);

    auto& frame = world.resource<RenderFrame>();
    auto& layouts = world.resource<MaterialLayouts>();
    VkDevice dev = world.resource<RenderContext>().device->device();
    for (Entity entity : views) {
        ExtractedCamera& camera = *world.get_mut_untracked<ExtractedCamera>(entity);
        TargetImage color = resolve_target(world, camera.target);
        if (!color)
            continue;
        std::optional<VkRect2D> area = view_area(camera, color.extent);
        if (!area)
            continue;
        GpuImage* depth = nullptr;
        if (camera.is_3d) {
            depth = depth_for(world, camera.target, color.extent);
            if (!depth)
                continue;
        }
        camera.projection.update(static_cast<float>(area->extent.width), static_cast<float>(area->extent.height));
        const ViewUniform values = view_uniform(world, camera, camera.projection.clip_from_view());
        UniformSlice slice = frame.upload_uniform(std::as_bytes(std::span(&values, 1)));
        VkDescriptorSet set = frame.allocate_set(layouts.view_layout);
        if (!slice.buffer || !set)
            continue;
        VkDescriptorBufferInfo buffer{slice.buffer, slice.offset, slice.size};
        auto write = vk_info<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
        write.dstSet = set;
        write.dstBinding = 0;
        write.descriptorCount = 1;
        write.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        write.pBufferInfo = &buffer;
        vkUpdateDescriptorSets(dev, 1, &write, 0, nullptr);
        world.insert(entity, ViewTarget{color, depth, *area}, ViewUniformSet{set});
    }
}

// Uploads the frame's joint matrices into its upload memory and binds them to one descriptor set.
void prepare_joint_matrices(World& world) {
    world.insert_resource(JointMatricesSet{});
    const auto* joints = world.get_resource<ExtractedJoints>();
    if (!joints || joints->matrices.empty())
        return;
    auto& frame = world.resource<RenderFrame>();
    UniformSlice slice = frame.upload_storage(std::as_bytes(std::span(joints->matrices)));
    VkDescriptorSet set = frame.allocate_set(world.resource<MaterialLayouts>().joints_layout);
    if (!slice.buffer || !set) {
        log::error(kTarget, "joint matrices could not be uploaded; skinned meshes are not drawn",
                   {{"joint_count", joints->matrices.size()}});
        return;
    }
    VkDescriptorBufferInfo buffer{slice.buffer, slice.offset, slice.size};
    auto write = vk_info<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
    write.dstSet = set;
    write.dstBinding = 0;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    write.pBufferInfo = &buffer;
    vkUpdateDescriptorSets(world.resource<RenderContext>().device->device(), 1, &write, 0, nullptr);
    world.insert_resource(JointMatricesSet{set});
}

// ---- queue ---------------------------------------------------------------------------------------------------

void queue_mesh_draws(World& world) {
    const auto& meshes = world.resource<GpuMeshes>();
    const auto& materials = world.resource<GpuMaterials>();
    std::vector<ExtractedMeshInstance> instances;
    WorldQuery<const ExtractedMeshInstance&> instance_query(world);
    for (const ExtractedMeshInstance& i : instance_query.get())
        instances.push_back(i);

    std::vector<std::pair<Entity, ViewPhases>> out;
    WorldQuery<Entity, const ExtractedCamera&, With<ViewTarget>> views(world);
    for (auto [entity, camera] : views.get()) {
        if (!camera.is_3d)
            continue;
        ViewPhases phases;
        const glm::mat4 view_from_world = glm::inverse(camera.world_from_view);
        for (const ExtractedMeshInstance& instance : instances) {
            if (!camera.layers.intersects(instance.layers))
                continue;
            if (!meshes.get(instance.mesh))
                continue;
            const GpuMaterial* material = materials.get(instance.material);
            if (!material)
                continue;
            // Distance in front of the camera (view space looks down -Z).
            const float depth = -(view_from_world * instance.world_from_local[3]).z;
            DrawItem item{instance.mesh, instance.material,    instance.world_from_local,
                          depth,         instance.first_joint, instance.joint_count};
            if (std::holds_alternative<alpha_mode::Blend>(material->source.alpha_mode))
                phases.transparent.push_back(item);
            else
                phases.opaque.push_back(item);
        }
        std::stable_sort(phases.opaque.begin(), phases.opaque.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.view_depth < b.view_depth; });
        std::stable_sort(phases.transparent.begin(), phases.transparent.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.view_depth > b.view_depth; });
        out.emplace_back(entity, std::move(phases));
    }
    for (auto& [entity, phases] : out)
        world.insert(entity, std::move(phases));
}

// ---- passes --------------------------------------------------------------------------------------------------

VkRenderingAttachmentInfo color_attachment(const ExtractedCamera& camera, const ViewTarget& target) {
    auto color = vk_info<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    color.imageView = target.color.view;
    color.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    color.loadOp = camera.clear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
    color.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    if (camera.clear) {
        const glm::vec4 c = *camera.clear;
        color.clearValue.color = {{c.r, c.g, c.b, c.a}};
    }
    return color;
}

void set_viewport(VkCommandBuffer cmd, const VkRect2D& area) {
    VkViewport viewport{static_cast<float>(area.offset.x),
                        static_cast<float>(area.offset.y),
                        static_cast<float>(area.extent.width),
                        static_cast<float>(area.extent.height),
                        0.0f,
                        1.0f};
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdSetScissor(cmd, 0, 1, &area);
}

void draw_items(World& world, VkCommandBuffer cmd, const ViewTarget& target, const ViewUniformSet& uniforms,
                const std::vector<DrawItem>& items) {
    auto& pipelines = world.resource<PipelineCache>();
    const auto& meshes = world.resource<GpuMeshes>();
    const auto& materials = world.resource<GpuMaterials>();
    const auto& layouts = world.resource<MaterialLayouts>();
    const auto& defaults = world.resource<DefaultVertexData>();
    const auto* joints = world.get_resource<JointMatricesSet>();
    const VkDescriptorSet joint_set = joints ? joints->set : VK_NULL_HANDLE;
    for (const DrawItem& item : items) {
        const GpuMesh* mesh = meshes.get(item.mesh);
        const GpuMaterial* material = materials.get(item.material);
        if (!mesh || !material || mesh->vertex_count == 0 || (mesh->indexed && mesh->index_count == 0))
            continue;
        const bool skinned = item.joint_count > 0;
        if (skinned && !joint_set)
            continue;
        const PipelineKey key =
            standard_pipeline_key(*mesh, material->source, target.color.format, kDepthFormat, skinned);
        VkPipeline pipeline = pipelines.get(key);
        if (!pipeline)
            continue;
        vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        VkDescriptorSet sets[3] = {uniforms.set, material->set, joint_set};
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layouts.pipeline_layout, 0, key.skinned ? 3 : 2,
                                sets, 0, nullptr);

        VkBuffer buffers[std::size(kStandardVertexLocations)];
        VkDeviceSize offsets[std::size(kStandardVertexLocations)];
        for (std::size_t i = 0; i < std::size(kStandardVertexLocations); ++i) {
            const std::uint32_t location = kStandardVertexLocations[i];
            const bool present = std::any_of(key.vertex_inputs.begin(), key.vertex_inputs.end(),
                                             [&](const auto& input) { return input.first == location; });
            if (present) {
                buffers[i] = mesh->vertex_buffer.handle();
                offsets[i] = mesh->find(location)->offset;
            } else {
                buffers[i] = defaults.buffer.handle();
                offsets[i] = location == 1   ? defaults.normal_offset
                             : location == 2 ? defaults.uv_offset
                                             : defaults.color_offset;
            }
        }
        vkCmdBindVertexBuffers(cmd, 0, static_cast<std::uint32_t>(std::size(buffers)), buffers, offsets);
        if (key.skinned) {
            const VkBuffer skin_buffers[2] = {mesh->vertex_buffer.handle(), mesh->vertex_buffer.handle()};
            const VkDeviceSize skin_offsets[2] = {mesh->find(kJointWeightLocation)->offset,
                                                  mesh->find(kJointIndexLocation)->offset};
            vkCmdBindVertexBuffers(cmd, static_cast<std::uint32_t>(std::size(buffers)), 2, skin_buffers, skin_offsets);
        }

        DrawPushConstants push{};
        std::memcpy(push.world_from_local, &item.world_from_local[0][0], sizeof(push.world_from_local));
        glm::mat3 linear(item.world_from_local);
        const glm::mat3 normal =
            std::abs(glm::determinant(linear)) > 1e-12f ? glm::inverseTranspose(linear) : glm::mat3(1.0f);
        for (int c = 0; c < 3; ++c)
            store(&push.normal_matrix[c * 4], normal[c], 0.0f);
        push.vertex_flags = mesh->find(Mesh::ATTRIBUTE_NORMAL.id) ? kVertexHasNormal : 0u;
        if (key.skinned) {
            push.first_joint = item.first_joint;
            push.joint_count = item.joint_count;
        }
        vkCmdPushConstants(cmd, layouts.pipeline_layout, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0,
                           sizeof(push), &push);
        if (mesh->indexed) {
            vkCmdBindIndexBuffer(cmd, mesh->index_buffer.handle(), 0, mesh->index_type);
            vkCmdDrawIndexed(cmd, mesh->index_count, 1, 0, 0, 0);
        } else {
            vkCmdDraw(cmd, mesh->vertex_count, 1, 0, 0);
        }
    }
}

// Core3d: the main pass of a 3D camera.
void main_pass_3d(World& world) {
    const Entity view = world.resource<CurrentView>().view;
    const auto* camera = world.get<ExtractedCamera>(view);
    const auto* target = world.get<ViewTarget>(view);
    const auto* uniforms = world.get<ViewUniformSet>(view);
    if (!camera || !target || !uniforms || !target->depth)
        return;
    VkCommandBuffer cmd = world.resource<RenderFrame>().commands();

    transition_target(cmd, target->color, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    target->depth->transition(cmd, VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL);
    VkRenderingAttachmentInfo color = color_attachment(*camera, *target);
    auto depth = vk_info<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    depth.imageView = target->depth->view();
    depth.imageLayout = VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL;
    depth.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    depth.storeOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    depth.clearValue.depthStencil = {1.0f, 0};
    auto info = vk_info<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    info.renderArea = target->area;
    info.layerCount = 1;
    info.colorAttachmentCount = 1;
    info.pColorAttachments = &color;
    info.pDepthAttachment = &depth;
    vkCmdBeginRendering(cmd, &info);
    set_viewport(cmd, target->area);
    if (const auto* phases = world.get<ViewPhases>(view)) {
        draw_items(world, cmd, *target, *uniforms, phases->opaque);
        draw_items(world, cmd, *target, *uniforms, phases->transparent);
    }
    vkCmdEndRendering(cmd);
}

// Core2d: the main pass of a 2D camera. It clears (or keeps) its viewport; 2D content draws here.
void main_pass_2d(World& world) {
    const Entity view = world.resource<CurrentView>().view;
    const auto* camera = world.get<ExtractedCamera>(view);
    const auto* target = world.get<ViewTarget>(view);
    if (!camera || !target)
        return;
    VkCommandBuffer cmd = world.resource<RenderFrame>().commands();
    transition_target(cmd, target->color, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    VkRenderingAttachmentInfo color = color_attachment(*camera, *target);
    auto info = vk_info<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    info.renderArea = target->area;
    info.layerCount = 1;
    info.colorAttachmentCount = 1;
    info.pColorAttachments = &color;
    vkCmdBeginRendering(cmd, &info);
    vkCmdEndRendering(cmd);
}

// RenderGraph: each camera with a target, in ascending order (ties by entity), through its core pipeline.
void run_camera_driver(World& world) {
    struct Entry {
        std::int32_t order;
        Entity main_entity;
        Entity view;
        bool is_3d;
    };
    std::vector<Entry> entries;
    WorldQuery<Entity, const ExtractedCamera&, With<ViewTarget>> views(world);
    for (auto [entity, camera] : views.get())
        entries.push_back({camera.order, camera.main_entity, entity, camera.is_3d});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.main_entity < b.main_entity;
    });
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i].order == entries[i - 1].order)
            log::debug(kTarget, "cameras share an order; they draw in entity order", {{"order", entries[i].order}});
    for (const Entry& e : entries) {
        world.insert_resource(CurrentView{e.view});
        run_schedule(world, e.is_3d ? Core3d : Core2d);
    }
    world.remove_resource<CurrentView>();
}

// ---- read-back, submission, presentation ---------------------------------------------------------------------

void record_screenshot_copies(World& world) {
    std::vector<std::pair<Entity, TargetKey>> requests;
    WorldQuery<const ExtractedScreenshot&> query(world);
    for (const ExtractedScreenshot& s : query.get())
        requests.emplace_back(s.main_entity, s.target);
    if (requests.empty())
        return;

    auto& frame = world.resource<RenderFrame>();
    auto& pending = world.resource<PendingReadbacks>();
    const auto& delivery = world.resource<ScreenshotDelivery>();
    const auto& device = world.resource<RenderContext>().device;
    VkCommandBuffer cmd = frame.commands();
    for (auto& [entity, key] : requests) {
        TargetImage target = resolve_target(world, key);
        if (!target) {
            delivery.push({entity, std::nullopt, "the screenshot target does not exist or cannot be read"});
            continue;
        }
        const VkDeviceSize bytes = VkDeviceSize{target.extent.width} * target.extent.height * 4;
        auto buffer =
            GpuBuffer::create(device, bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, GpuBuffer::Memory::HostVisible);
        if (!buffer) {
            delivery.push({entity, std::nullopt, std::string(to_string(buffer.error()))});
            continue;
        }
        transition_target(cmd, target, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        VkBufferImageCopy region{};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {target.extent.width, target.extent.height, 1};
        vkCmdCopyImageToBuffer(cmd, target.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer->handle(), 1, &region);
        // The host reads the copy once the frame's fence is signalled.
        auto to_host = vk_info<VkBufferMemoryBarrier2>(VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER_2);
        to_host.srcStageMask = VK_PIPELINE_STAGE_2_COPY_BIT;
        to_host.srcAccessMask = VK_ACCESS_2_TRANSFER_WRITE_BIT;
        to_host.dstStageMask = VK_PIPELINE_STAGE_2_HOST_BIT;
        to_host.dstAccessMask = VK_ACCESS_2_HOST_READ_BIT;
        to_host.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        to_host.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        to_host.buffer = buffer->handle();
        to_host.size = VK_WHOLE_SIZE;
        auto dependency = vk_info<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
        dependency.bufferMemoryBarrierCount = 1;
        dependency.pBufferMemoryBarriers = &to_host;
        vkCmdPipelineBarrier2(cmd, &dependency);
        pending.readbacks.push_back({entity, std::move(*buffer), target.format, target.extent});
    }
}

// Every target drawn this frame ends in its final layout (presentable, or readable by materials).
void finish_targets(World& world) {
    VkCommandBuffer cmd = world.resource<RenderFrame>().commands();
    WorldQuery<const ViewTarget&> targets(world);
    for (const ViewTarget& t : targets.get())
        transition_target(cmd, t.color, t.color.final_layout);
    // Screenshot-only window targets were acquired without a camera: they still have to be presentable.
    WorldQuery<const ExtractedScreenshot&> shots(world);
    for (const ExtractedScreenshot& s : shots.get()) {
        TargetImage target = resolve_target(world, s.target);
        if (target)
            transition_target(cmd, target, target.final_layout);
    }
}

std::optional<Image> convert_readback(const PendingReadback& r) {
    const std::size_t bytes = std::size_t{r.extent.width} * r.extent.height * 4;
    std::vector<std::uint8_t> pixels(bytes);
    std::memcpy(pixels.data(), r.buffer.mapped(), bytes);
    const bool bgra = r.format == VK_FORMAT_B8G8R8A8_SRGB || r.format == VK_FORMAT_B8G8R8A8_UNORM;
    if (bgra)
        for (std::size_t i = 0; i < bytes; i += 4)
            std::swap(pixels[i], pixels[i + 2]);
    const bool srgb = r.format == VK_FORMAT_B8G8R8A8_SRGB || r.format == VK_FORMAT_R8G8B8A8_SRGB;
    auto image = Image::create(r.extent.width, r.extent.height,
                               srgb ? ImageFormat::Rgba8UnormSrgb : ImageFormat::Rgba8Unorm, std::move(pixels));
    if (!image)
        return std::nullopt;
    return std::move(*image);
}

void submit_frame(World& world) {
    auto& frame = world.resource<RenderFrame>();
    auto& surfaces = world.resource<WindowSurfaces>();
    if (!frame.recording())
        return;
    const std::vector<VkSemaphore> signal = surfaces.present_semaphores();
    const bool submitted = frame.submit(signal);
    if (!signal.empty())
        surfaces.present(world.resource<RenderContext>().device->queue());
    // Read-backs wait for their own frame; other frames run on while the next one is recorded.
    auto& readbacks = world.resource<PendingReadbacks>().readbacks;
    const bool completed = submitted && (readbacks.empty() || frame.wait());
    const auto& delivery = world.resource<ScreenshotDelivery>();
    for (PendingReadback& r : world.resource<PendingReadbacks>().readbacks) {
        std::optional<Image> image = completed ? convert_readback(r) : std::nullopt;
        if (image)
            delivery.push({r.main_entity, std::move(image), {}});
        else
            delivery.push({r.main_entity, std::nullopt, "the frame did not complete"});
    }
    world.resource<PendingReadbacks>().readbacks.clear();
}

// Render: the whole frame's GPU work.
void render_system(World& world) {
    if (!world.resource<RenderFrame>().recording())
        return;
    flush_uploads(world.resource<RenderFrame>().commands());
    run_schedule(world, RenderGraph);
    record_screenshot_copies(world);
    finish_targets(world);
    submit_frame(world);
}

std::optional<DefaultVertexData> make_default_vertex_data(const std::shared_ptr<RenderDevice>& device) {
    // Normal +Z, UV 0, colour white.
    const float values[] = {0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    auto buffer = GpuBuffer::with_data(device, std::as_bytes(std::span(values)), VK_BUFFER_USAGE_VERTEX_BUFFER_BIT);
    if (!buffer)
        return std::nullopt;
    return DefaultVertexData{std::move(*buffer), 0, 16, 32};
}

}  // namespace

void transition_target(VkCommandBuffer cmd, const TargetImage& target, VkImageLayout layout) {
    if (*target.layout == layout)
        return;
    record_image_barrier(cmd, target.image, VK_IMAGE_ASPECT_COLOR_BIT, *target.layout, layout);
    *target.layout = layout;
}

bool insert_gpu_resources(World& render, const std::shared_ptr<RenderDevice>& device) {
    SamplerCache samplers;
    samplers.device = device;
    std::optional<MaterialLayouts> layouts = MaterialLayouts::create(device, samplers);
    std::optional<DefaultVertexData> defaults = make_default_vertex_data(device);
    if (!layouts || !defaults)
        return false;
    const VkPipelineLayout pipeline_layout = layouts->pipeline_layout;
    render.insert_resource(std::move(samplers));
    render.insert_resource(std::move(*layouts));
    render.insert_resource(std::move(*defaults));
    render.insert_resource(PipelineCache(device, pipeline_layout));
    render.insert_resource(RenderFrame(device));
    render.insert_resource(WindowSurfaces(device));
    render.insert_resource(RenderContext{device});
    return true;
}

void add_core_pipeline_systems(SubApp& render_app) {
    World& world = render_app.world();
    world.init_resource<GpuMeshes>();
    world.init_resource<GpuTextures>();
    world.init_resource<GpuMaterials>();
    world.init_resource<ExtractedAssets<Mesh>>();
    world.init_resource<ExtractedAssets<Image>>();
    world.init_resource<ExtractedAssets<StandardMaterial>>();
    world.init_resource<DepthTextures>();
    world.init_resource<PendingReadbacks>();
    world.init_resource<ReportedTargets>();

    Schedule& render = render_app.schedule(Render);
    render.configure_sets(sets(RenderSet::ExtractCommands, RenderSet::PrepareAssets, RenderSet::Prepare,
                               RenderSet::Queue, RenderSet::Render, RenderSet::Cleanup)
                              .chain());
    render.configure_sets(sets(RenderSet::PrepareAssets, RenderSet::Prepare, RenderSet::Queue, RenderSet::Render)
                              .run_if(resource_exists<RenderContext>()));
    render_app.add_systems(Render, system(apply_extract_commands).in_set(RenderSet::ExtractCommands));
    // The frame begins before assets are prepared, so their uploads are recorded into it.
    render_app.add_systems(
        Render,
        systems(begin_frame, prepare_meshes, prepare_images_and_materials).chain().in_set(RenderSet::PrepareAssets));
    render_app.add_systems(Render, systems(prepare_views, prepare_joint_matrices).in_set(RenderSet::Prepare));
    render_app.add_systems(Render, system(queue_mesh_draws).in_set(RenderSet::Queue));
    render_app.add_systems(Render, system(render_system).in_set(RenderSet::Render));
    render_app.add_systems(Render, system(despawn_temporary_render_entities).in_set(RenderSet::Cleanup));
    render_app.add_systems(RenderGraph, system(run_camera_driver));
    render_app.add_systems(Core3d, system(main_pass_3d));
    render_app.add_systems(Core2d, system(main_pass_2d));
}

}  // namespace engine
