#include "engine/render/render_assets.hpp"

#include <cstring>

#include "engine/log/log.hpp"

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

// A device-local buffer holding `bytes`, filled through a staging buffer.
tl::expected<GpuBuffer, GpuAllocationError> device_local_buffer(const std::shared_ptr<RenderDevice>& device,
                                                                std::span<const std::byte> bytes,
                                                                VkBufferUsageFlags usage) {
    auto staging = GpuBuffer::with_data(device, bytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
    if (!staging)
        return staging;
    auto buffer = GpuBuffer::create(device, bytes.size(), usage | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                    GpuBuffer::Memory::DeviceLocal);
    if (!buffer)
        return buffer;
    const VkResult result = device->submit_and_wait([&](VkCommandBuffer cmd) {
        const VkBufferCopy region{0, 0, bytes.size()};
        vkCmdCopyBuffer(cmd, staging->handle(), buffer->handle(), 1, &region);
    });
    if (result != VK_SUCCESS)
        return tl::unexpected(GpuAllocationError::CreationFailed);
    return buffer;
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

GpuMaterial& GpuMaterial::operator=(GpuMaterial&& other) noexcept {
    if (this != &other) {
        if (device && pool)
            vkDestroyDescriptorPool(device->device(), pool, nullptr);
        source = std::move(other.source);
        uniform = std::move(other.uniform);
        pool = std::exchange(other.pool, VK_NULL_HANDLE);
        set = std::exchange(other.set, VK_NULL_HANDLE);
        device = std::move(other.device);
    }
    return *this;
}

GpuMaterial::~GpuMaterial() {
    if (device && pool)
        vkDestroyDescriptorPool(device->device(), pool, nullptr);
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
    info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = vk_address_mode(settings.address_mode_u);
    info.addressModeV = vk_address_mode(settings.address_mode_v);
    info.addressModeW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    info.maxLod = 0.0f;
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

    VkDescriptorSetLayout set_layouts[2] = {out.view_layout, out.material_layout};
    VkPushConstantRange push{VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(DrawPushConstants)};
    auto layout_info = vk_info<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    layout_info.setLayoutCount = 2;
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
    if (view_layout)
        vkDestroyDescriptorSetLayout(dev, view_layout, nullptr);
}

// ---- upload --------------------------------------------------------------------------------------------------

std::optional<GpuMesh> upload_mesh(const std::shared_ptr<RenderDevice>& device, const Mesh& mesh,
                                   const std::string& label) {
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
    auto vertices = device_local_buffer(device, packed, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT);
    if (!vertices) {
        log::error(kTarget, "mesh cannot be uploaded", {{"mesh", label}, {"reason", to_string(vertices.error())}});
        return std::nullopt;
    }
    out.vertex_buffer = std::move(*vertices);

    out.indexed = mesh.indices().has_value();
    if (const auto& indices = mesh.indices(); indices && indices->size() > 0) {
        auto buffer = device_local_buffer(device, std::span(indices->bytes(), indices->byte_size()),
                                          VK_BUFFER_USAGE_INDEX_BUFFER_BIT);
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
                                         const Image& source, const std::string& label) {
    const bool decode =
        texture_upload_plan(source.format(), device->info().texture_compression_bc) == TextureUpload::DecodeToRgba8;
    std::optional<Image> decoded;
    if (decode)
        decoded = source.to_rgba8();
    const Image& image = decoded ? *decoded : source;

    GpuTexture out;
    out.format = image.format();
    out.renderable = image.format() == ImageFormat::Rgba8UnormSrgb || image.format() == ImageFormat::Rgba8Unorm;
    VkImageUsageFlags usage =
        VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    if (out.renderable)
        usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    auto gpu_image = GpuImage::create(
        device, {image.width(), image.height(), vk_format(image.format()), usage, VK_IMAGE_ASPECT_COLOR_BIT});
    if (!gpu_image) {
        log::error(kTarget, "image cannot be uploaded", {{"image", label}, {"reason", to_string(gpu_image.error())}});
        return std::nullopt;
    }
    auto staging =
        GpuBuffer::with_data(device, std::as_bytes(std::span(image.data())), VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
    if (!staging) {
        log::error(kTarget, "image cannot be uploaded", {{"image", label}, {"reason", to_string(staging.error())}});
        return std::nullopt;
    }
    VkResult result = device->submit_and_wait([&](VkCommandBuffer cmd) {
        gpu_image->transition(cmd, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        VkBufferImageCopy region{};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {image.width(), image.height(), 1};
        vkCmdCopyBufferToImage(cmd, staging->handle(), gpu_image->image(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                               &region);
        gpu_image->transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    });
    if (result != VK_SUCCESS) {
        log::error(kTarget, "image upload did not finish", {{"image", label}, {"vk_result", static_cast<int>(result)}});
        return std::nullopt;
    }
    out.image = std::move(*gpu_image);
    out.sampler = samplers.get(source.sampler);
    return out;
}

}  // namespace engine
