#include "engine/render/shader_library.hpp"

#include "engine/log/log.hpp"
#include "engine/render/render_device.hpp"

namespace engine {

VkShaderModule create_shader_module(VkDevice device, std::string_view name) {
    std::span<const std::uint32_t> words = embedded_spirv(name);
    if (words.empty()) {
        log::error("engine::render", "shader is not embedded", {{"shader", name}});
        return VK_NULL_HANDLE;
    }
    auto info = vk_info<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    info.codeSize = words.size_bytes();
    info.pCode = words.data();
    VkShaderModule module = VK_NULL_HANDLE;
    if (vkCreateShaderModule(device, &info, nullptr, &module) != VK_SUCCESS) {
        log::error("engine::render", "shader module could not be created", {{"shader", name}});
        return VK_NULL_HANDLE;
    }
    return module;
}

}  // namespace engine
