#include "fpk/text/effect_source_patches.hpp"

#include "fpk/archive/archive_path_key.hpp"

namespace kelvane_fpk::text {

namespace {

// Declarations of the look-up texture, its sampler and the matrices the glow effects use.
constexpr std::string_view kLookUpBlock =
    "\n"
    "sampler lutSampler = sampler_state\n"
    "{\n"
    "    MinFilter = LINEAR;\n"
    "    MagFilter = LINEAR;\n"
    "    MipFilter = POINT;\n"
    "    AddressU = CLAMP;\n"
    "    AddressV = CLAMP;\n"
    "};\n"
    "texture lutTexture : TextureLUT = NULL;\n"
    "dword lutTexCoordIndex : TexCoordIndexLUT = 1;\n"
    "float4x4 vecLocalToWorld : VecToWorld;\n"
    "float4x4 vecWorldToView : VecWorldToView;\n"
    "float4x4 lutScaleOffset : LUTScaleOffset;\n";
static_assert(kLookUpBlock.size() == 366);

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t found = text.find(from, pos);
        if (found == std::string_view::npos)
            break;
        out.append(text.substr(pos, found - pos));
        out.append(to);
        pos = found + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace

std::string patch_effect_source_text(std::string_view path, std::string_view text) {
    const auto file_name = archive::archive_path_file_name(path);
    const auto extension = file_name ? archive::file_name_extension(*file_name) : std::nullopt;
    if (!extension || !archive::equals_ignore_ascii_case(*extension, "fx"))
        return std::string(text);

    std::string patched = replace_all(text, "ColorOp[1] = SelectArg1\r\n", "ColorOp[1] = SelectArg1;\r\n");
    patched = replace_all(patched, "ColorOp[1] = SelectArg1\n", "ColorOp[1] = SelectArg1;\n");

    const bool glow_effect = archive::equals_ignore_ascii_case(*file_name, "BaseGlow_fres.fx") ||
                             archive::equals_ignore_ascii_case(*file_name, "BaseGlow_fres_vtx.fx");
    if (glow_effect && patched.find("Texture[1] = (lutTexture)") != std::string::npos &&
        patched.find("texture lutTexture") == std::string::npos) {
        std::string with_block;
        with_block.reserve(kLookUpBlock.size() + 1 + patched.size());
        with_block.append(kLookUpBlock);
        with_block.push_back('\n');
        with_block.append(patched);
        return with_block;
    }
    return patched;
}

}  // namespace kelvane_fpk::text
