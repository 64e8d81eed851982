// The renderer's own shaders, compiled from engine/render/shaders/ to SPIR-V at build time and embedded in the
// library, and the shader modules made from them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <vulkan/vulkan.h>

namespace engine {

// The SPIR-V words of the shader file `name` ("standard.vert"); empty when there is none.
std::span<const std::uint32_t> embedded_spirv(std::string_view name);
// The names of every embedded shader.
std::vector<std::string_view> embedded_spirv_names();

// A shader module from an embedded shader; VK_NULL_HANDLE (with an error logged) when it is missing or refused.
VkShaderModule create_shader_module(VkDevice device, std::string_view name);

}  // namespace engine
