#include "engine/render/render_assets.hpp"

#include <cstring>

#include "engine/log/log.hpp"
#include "engine/render/render_frame.hpp"

namespace engine {

namespace {

constexpr std::string_view kTarget = "engine::render";

VkFormat vk_format(ImageFormat format) {
    switch (format) {
        case ImageFormat::Rgba8UnormSrgb:
            return VK_FORMAT_R8G8B8A8_SRGB;
        case ImageFormat::Rgba8Unorm:
            return VK_FORMAT_R8G8B8A8_UNORM;
        case ImageFormat::R8Unorm:
            return VK_FORMAT_R8_UNORM;
        case ImageFormat::Bc1RgbaUnormSrgb:
            return VK_FORMAT_BC1_RGBA_SRGB_BLOCK;
        case ImageFormat::Bc1RgbaUnorm:
            return VK_FORMAT_BC1_RGBA_UNORM_BLOCK;
        case ImageFormat::Bc2RgbaUnormSrgb:
            return VK_FORMAT_BC2_SRGB_BLOCK;
        case ImageFormat::Bc2RgbaUnorm:
            return VK_FORMAT_BC2_UNORM_BLOCK;
        case ImageFormat::Bc3RgbaUnormSrgb:
            return VK_FORMAT_BC3_SRGB_BLOCK;
        case ImageFormat::Bc3RgbaUnorm:
            return VK_FORMAT_BC3_UNORM_BLOCK;
    }
    return VK_FORMAT_UNDEFINED;
}

VkFilter vk_filter(ImageFilter filter) {
    return filter == ImageFilter::Nearest ? VK_FILTER_NEAREST : VK_FILTER_LINEAR;
}

VkSamplerAddressMode vk_address_mode(ImageAddressMode mode) {
    switch (mode) {
        case ImageAddressMode::Repeat:
            return VK_SAMPLER_ADDRESS_MODE_REPEAT;
        case ImageAddressMode::ClampToEdge:
            return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        case ImageAddressMode::MirrorRepeat:
            return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
    }
    return VK_SAMPLER_ADDRESS_MODE_REPEAT;
}

void copy_linear(float out[4], const Color& color) {
    const glm::vec4 linear = color.to_linear();
    for (int i = 0; i < 4; ++i)
        out[i] = linear[i];
}

// Records `record(cmd, staging buffer, offset)` with `bytes` staged: in the recording frame, or in a one-time
// submission waited for.
template <class F>
bool record_upload(const std::shared_ptr<RenderDevice>& device, RenderFrame* frame, std::span<const std::byte> bytes,
                   VkDeviceSize alignment, F&& record) {
    if (frame && frame->recording()) {
        UniformSlice slice = frame->upload(bytes, alignment);
        if (!slice)
            return false;
        record(frame->commands(), slice.buffer, slice.offset);
        return true;
    }
    auto staging = GpuBuffer::with_data(device, bytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
    if (!staging)
        return false;
    return device->submit_and_wait([&](VkCommandBuffer cmd) {
        record(cmd, staging->handle(), VkDeviceSize{0});
        flush_uploads(cmd);
    }) == VK_SUCCESS;
}

// A device-local buffer holding `bytes`, filled through staging memory.
tl::expected<GpuBuffer, GpuAllocationError> device_local_buffer(const std::shared_ptr<RenderDevice>& device,
                                                                std::span<const std::byte> bytes,
                                                                VkBufferUsageFlags usage, RenderFrame* frame) {
    auto buffer = GpuBuffer::create(device, bytes.size(), usage | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                    GpuBuffer::Memory::DeviceLocal);
    if (!buffer)
        return buffer;
    const bool recorded =
        record_upload(device, frame, bytes, 16, [&](VkCommandBuffer cmd, VkBuffer staging, VkDeviceSize offset) {
            const VkBufferCopy region{offset, 0, bytes.size()};
            vkCmdCopyBuffer(cmd, staging, buffer->handle(), 1, &region);
        });
    if (!recorded)
        return tl::unexpected(GpuAllocationError::CreationFailed);
    return buffer;
}

VkDeviceSize texel_block_bytes(ImageFormat format) {
    switch (format) {
        case ImageFormat::Rgba8UnormSrgb:
        case ImageFormat::Rgba8Unorm:
            return 4;
        case ImageFormat::R8Unorm:
            return 1;
        case ImageFormat::Bc1RgbaUnormSrgb:
        case ImageFormat::Bc1RgbaUnorm:
            return 8;
        default:
            return 16;
    }
}

void pipeline_barrier(VkCommandBuffer cmd, std::span<const VkImageMemoryBarrier2> barriers) {
    auto dependency = vk_info<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    dependency.imageMemoryBarrierCount = static_cast<std::uint32_t>(barriers.size());
    dependency.pImageMemoryBarriers = barriers.data();
    vkCmdPipelineBarrier2(cmd, &dependency);
}

// Copies every level the image carries, makes the missing ones by halving the one before (linear blits), and
// leaves every level ready for sampling.
void record_texture_upload(VkCommandBuffer cmd, const GpuImage& gpu, const Image& image, VkBuffer staging,
                           VkDeviceSize offset) {
    const VkImage handle = gpu.image();
    const std::uint32_t levels = gpu.desc().mip_levels;
    const std::uint32_t given = std::min(image.mip_level_count(), levels);
    const VkImageMemoryBarrier2 to_dst = image_barrier(handle, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                                                       VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    pipeline_barrier(cmd, std::span(&to_dst, 1));
    std::vector<VkBufferImageCopy> regions;
    for (std::uint32_t level = 0; level < given; ++level) {
        VkBufferImageCopy region{};
        region.bufferOffset = offset + image.mip_level_offset(level);
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, 0, 1};
        region.imageExtent = {image.mip_level_width(level), image.mip_level_height(level), 1};
        regions.push_back(region);
    }
    vkCmdCopyBufferToImage(cmd, staging, handle, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                           static_cast<std::uint32_t>(regions.size()), regions.data());
    for (std::uint32_t level = given; level < levels; ++level) {
        const VkImageMemoryBarrier2 source =
            image_barrier(handle, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                          VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, level - 1, 1);
        pipeline_barrier(cmd, std::span(&source, 1));
        VkImageBlit blit{};
        blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level - 1, 0, 1};
        blit.srcOffsets[1] = {static_cast<std::int32_t>(image.mip_level_width(level - 1)),
                              static_cast<std::int32_t>(image.mip_level_height(level - 1)), 1};
        blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, 0, 1};
        blit.dstOffsets[1] = {static_cast<std::int32_t>(image.mip_level_width(level)),
                              static_cast<std::int32_t>(image.mip_level_height(level)), 1};
        vkCmdBlitImage(cmd, handle, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, handle, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                       1, &blit, VK_FILTER_LINEAR);
    }
    // Levels that were blit sources are in TRANSFER_SRC, the others in TRANSFER_DST.
    std::vector<VkImageMemoryBarrier2> to_read;
    if (levels > given) {
        to_read.push_back(image_barrier(handle, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                        VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, given - 1, levels - given));
        if (given > 1)
            to_read.push_back(image_barrier(handle, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                            VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0, given - 1));
        to_read.push_back(image_barrier(handle, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                        VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, levels - 1, 1));
    } else {
        to_read.push_back(image_barrier(handle, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                        VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL));
    }
    pipeline_barrier(cmd, to_read);
}

}  // namespace

VkFormat image_vk_format(ImageFormat format) {
    return vk_format(format);
}

const GpuMesh::Attribute* GpuMesh::find(std::uint32_t id) const {
    for (const Attribute& a : attributes)
        if (a.attribute.id == id)
            return &a;
    return nullptr;
}

// ---- materials -----------------------------------------------------------------------------------------------

GpuMaterial::GpuMaterial(GpuMaterial&& other) noexcept
    : source(std::move(other.source)),
      uniform(std::move(other.uniform)),
      pool(std::exchange(other.pool, VK_NULL_HANDLE)),
      set(std::exchange(other.set, VK_NULL_HANDLE)),
      device(std::move(other.device)) {}

namespace {

// The material's set may be bound by frames still in flight.
void retire_pool(const std::shared_ptr<RenderDevice>& device, VkDescriptorPool pool) {
    if (!device || !pool)
        return;
    RenderDevice* d = device.get();
    d->defer_destroy([d, pool] { vkDestroyDescriptorPool(d->device(), pool, nullptr); });
}

}  // namespace

GpuMaterial& GpuMaterial::operator=(GpuMaterial&& other) noexcept {
    if (this != &other) {
        retire_pool(device, pool);
        source = std::move(other.source);
        uniform = std::move(other.uniform);
        pool = std::exchange(other.pool, VK_NULL_HANDLE);
        set = std::exchange(other.set, VK_NULL_HANDLE);
        device = std::move(other.device);
    }
    return *this;
}

GpuMaterial::~GpuMaterial() {
    retire_pool(device, pool);
}

MaterialUniform material_uniform(const StandardMaterial& material) {
    MaterialUniform u{};
    copy_linear(u.base_color, material.base_color);
    copy_linear(u.emissive, material.emissive);
    u.alpha_cutoff = 0.5f;
    if (material.unlit)
        u.flags |= kMaterialUnlit;
    if (material.base_color_texture)
        u.flags |= kMaterialTextured;
    if (const auto* mask = std::get_if<alpha_mode::Mask>(&material.alpha_mode)) {
        u.flags |= kMaterialAlphaMask;
        u.alpha_cutoff = mask->cutoff;
    }
    if (std::holds_alternative<alpha_mode::Blend>(material.alpha_mode))
        u.flags |= kMaterialAlphaBlend;
    if (material.double_sided)
        u.flags |= kMaterialDoubleSided;
    return u;
}

// ---- samplers and layouts ------------------------------------------------------------------------------------

VkSampler SamplerCache::get(const ImageSampler& settings) {
    for (const auto& [s, sampler] : samplers)
        if (s == settings)
            return sampler;
    auto info = vk_info<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    info.magFilter = vk_filter(settings.mag_filter);
    info.minFilter = vk_filter(settings.min_filter);
    info.mipmapMode =
        settings.mipmap_filter == ImageFilter::Nearest ? VK_SAMPLER_MIPMAP_MODE_NEAREST : VK_SAMPLER_MIPMAP_MODE_LINEAR;
    info.addressModeU = vk_address_mode(settings.address_mode_u);
    info.addressModeV = vk_address_mode(settings.address_mode_v);
    info.addressModeW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    info.maxLod = VK_LOD_CLAMP_NONE;
    const float anisotropy = std::min(static_cast<float>(settings.anisotropy_clamp), device->info().max_anisotropy);
    if (anisotropy > 1.0f) {
        info.anisotropyEnable = VK_TRUE;
        info.maxAnisotropy = anisotropy;
    }
    VkSampler sampler = VK_NULL_HANDLE;
    if (vkCreateSampler(device->device(), &info, nullptr, &sampler) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    samplers.emplace_back(settings, sampler);
    return sampler;
}

SamplerCache::SamplerCache(SamplerCache&& other) noexcept
    : device(std::move(other.device)), samplers(std::exchange(other.samplers, {})) {}

SamplerCache::~SamplerCache() {
    if (!device)
        return;
    vkDeviceWaitIdle(device->device());
    for (const auto& [_, sampler] : samplers)
        vkDestroySampler(device->device(), sampler, nullptr);
}

std::optional<MaterialLayouts> MaterialLayouts::create(std::shared_ptr<RenderDevice> device, SamplerCache& samplers) {
    MaterialLayouts out;
    out.device = device;
    VkDevice dev = device->device();

    VkDescriptorSetLayoutBinding view_binding{0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1,
                                              VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
    auto view_info = vk_info<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    view_info.bindingCount = 1;
    view_info.pBindings = &view_binding;
    if (vkCreateDescriptorSetLayout(dev, &view_info, nullptr, &out.view_layout) != VK_SUCCESS)
        return std::nullopt;

    VkDescriptorSetLayoutBinding material_bindings[2] = {
        {0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr},
        {1, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr},
    };
    auto material_info = vk_info<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    material_info.bindingCount = 2;
    material_info.pBindings = material_bindings;
    if (vkCreateDescriptorSetLayout(dev, &material_info, nullptr, &out.material_layout) != VK_SUCCESS)
        return std::nullopt;

    VkDescriptorSetLayoutBinding joints_binding{0, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_VERTEX_BIT,
                                                nullptr};
    auto joints_info = vk_info<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    joints_info.bindingCount = 1;
    joints_info.pBindings = &joints_binding;
    if (vkCreateDescriptorSetLayout(dev, &joints_info, nullptr, &out.joints_layout) != VK_SUCCESS)
        return std::nullopt;

    VkDescriptorSetLayout set_layouts[3] = {out.view_layout, out.material_layout, out.joints_layout};
    VkPushConstantRange push{VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(DrawPushConstants)};
    auto layout_info = vk_info<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    layout_info.setLayoutCount = 3;
    layout_info.pSetLayouts = set_layouts;
    layout_info.pushConstantRangeCount = 1;
    layout_info.pPushConstantRanges = &push;
    if (vkCreatePipelineLayout(dev, &layout_info, nullptr, &out.pipeline_layout) != VK_SUCCESS)
        return std::nullopt;

    auto white = Image::filled(1, 1, ImageFormat::Rgba8UnormSrgb, {255, 255, 255, 255});
    std::optional<GpuTexture> texture = upload_texture(device, samplers, *white, "white");
    if (!texture)
        return std::nullopt;
    out.white = std::move(*texture);
    return out;
}

MaterialLayouts::MaterialLayouts(MaterialLayouts&& other) noexcept
    : device(std::move(other.device)),
      view_layout(std::exchange(other.view_layout, VK_NULL_HANDLE)),
      material_layout(std::exchange(other.material_layout, VK_NULL_HANDLE)),
      joints_layout(std::exchange(other.joints_layout, VK_NULL_HANDLE)),
      pipeline_layout(std::exchange(other.pipeline_layout, VK_NULL_HANDLE)),
      white(std::move(other.white)) {}

MaterialLayouts::~MaterialLayouts() {
    if (!device)
        return;
    VkDevice dev = device->device();
    if (pipeline_layout)
        vkDestroyPipelineLayout(dev, pipeline_layout, nullptr);
    if (material_layout)
        vkDestroyDescriptorSetLayout(dev, material_layout, nullptr);
    if (joints_layout)
        vkDestroyDescriptorSetLayout(dev, joints_layout, nullptr);
    if (view_layout)
        vkDestroyDescriptorSetLayout(dev, view_layout, nullptr);
}

// ---- upload --------------------------------------------------------------------------------------------------

std::optional<GpuMesh> upload_mesh(const std::shared_ptr<RenderDevice>& device, const Mesh& mesh,
                                   const std::string& label, RenderFrame* frame) {
    if (auto valid = mesh.validate(); !valid) {
        log::error(kTarget, "mesh cannot be drawn", {{"mesh", label}, {"reason", to_string(valid.error())}});
        return std::nullopt;
    }
    GpuMesh out;
    out.topology = mesh.topology();
    out.vertex_count = mesh.vertex_count();

    VkDeviceSize total = 0;
    for (const auto& [id, data] : mesh.attributes()) {
        out.attributes.push_back({data.attribute, total});
        total += data.bytes.size();
        total = (total + 15) & ~VkDeviceSize{15};
    }
    if (out.vertex_count == 0)
        return out;
    std::vector<std::byte> packed(static_cast<std::size_t>(total));
    std::size_t i = 0;
    for (const auto& [id, data] : mesh.attributes())
        std::memcpy(packed.data() + out.attributes[i++].offset, data.bytes.data(), data.bytes.size());
    auto vertices = device_local_buffer(device, packed, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, frame);
    if (!vertices) {
        log::error(kTarget, "mesh cannot be uploaded", {{"mesh", label}, {"reason", to_string(vertices.error())}});
        return std::nullopt;
    }
    out.vertex_buffer = std::move(*vertices);

    out.indexed = mesh.indices().has_value();
    if (const auto& indices = mesh.indices(); indices && indices->size() > 0) {
        auto buffer = device_local_buffer(device, std::span(indices->bytes(), indices->byte_size()),
                                          VK_BUFFER_USAGE_INDEX_BUFFER_BIT, frame);
        if (!buffer) {
            log::error(kTarget, "mesh cannot be uploaded", {{"mesh", label}, {"reason", to_string(buffer.error())}});
            return std::nullopt;
        }
        out.index_buffer = std::move(*buffer);
        out.index_type = indices->is_u32() ? VK_INDEX_TYPE_UINT32 : VK_INDEX_TYPE_UINT16;
        out.index_count = static_cast<std::uint32_t>(indices->size());
    }
    return out;
}

std::optional<GpuTexture> upload_texture(const std::shared_ptr<RenderDevice>& device, SamplerCache& samplers,
                                         const Image& source, const std::string& label, RenderFrame* frame) {
    if (source.array_layer_count() != 1) {
        log::error(kTarget, "image cannot be uploaded", {{"image", label}, {"reason", "array images are not drawn"}});
        return std::nullopt;
    }
    const bool decode =
        texture_upload_plan(source.format(), device->info().texture_compression_bc) == TextureUpload::DecodeToRgba8;
    std::optional<Image> decoded;
    if (decode)
        decoded = source.to_rgba8();
    const Image& image = decoded ? *decoded : source;
    const VkFormat format = vk_format(image.format());

    std::uint32_t levels = image.mip_level_count();
    const VkFormatFeatureFlags blit = VK_FORMAT_FEATURE_BLIT_SRC_BIT | VK_FORMAT_FEATURE_BLIT_DST_BIT |
                                      VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT;
    if (levels == 1 && image.generate_mipmaps && !is_block_compressed(image.format()) &&
        device->supports_format(format, blit))
        levels = full_mip_chain_length(image.width(), image.height());

    GpuTexture out;
    out.format = image.format();
    // Only a single-level RGBA8 image can be a camera's colour attachment.
    out.renderable =
        levels == 1 && (image.format() == ImageFormat::Rgba8UnormSrgb || image.format() == ImageFormat::Rgba8Unorm);
    VkImageUsageFlags usage =
        VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    if (out.renderable)
        usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    auto gpu_image =
        GpuImage::create(device, {image.width(), image.height(), format, usage, VK_IMAGE_ASPECT_COLOR_BIT, levels});
    if (!gpu_image) {
        log::error(kTarget, "image cannot be uploaded", {{"image", label}, {"reason", to_string(gpu_image.error())}});
        return std::nullopt;
    }
    const bool recorded =
        record_upload(device, frame, std::as_bytes(std::span(image.data())), texel_block_bytes(image.format()),
                      [&](VkCommandBuffer cmd, VkBuffer staging, VkDeviceSize offset) {
                          record_texture_upload(cmd, *gpu_image, image, staging, offset);
                      });
    if (!recorded) {
        log::error(kTarget, "image upload did not finish", {{"image", label}});
        return std::nullopt;
    }
    *gpu_image->layout_slot() = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    out.image = std::move(*gpu_image);
    out.sampler = samplers.get(source.sampler);
    return out;
}

void flush_uploads(VkCommandBuffer cmd) {
    auto barrier = vk_info<VkMemoryBarrier2>(VK_STRUCTURE_TYPE_MEMORY_BARRIER_2);
    barrier.srcStageMask = VK_PIPELINE_STAGE_2_COPY_BIT;
    barrier.srcAccessMask = VK_ACCESS_2_TRANSFER_WRITE_BIT;
    barrier.dstStageMask = VK_PIPELINE_STAGE_2_VERTEX_ATTRIBUTE_INPUT_BIT | VK_PIPELINE_STAGE_2_INDEX_INPUT_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_VERTEX_ATTRIBUTE_READ_BIT | VK_ACCESS_2_INDEX_READ_BIT;
    auto dependency = vk_info<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    dependency.memoryBarrierCount = 1;
    dependency.pMemoryBarriers = &barrier;
    vkCmdPipelineBarrier2(cmd, &dependency);
}

}  // namespace engine
