// In-memory corrections of known faults in the classic game's D3D9 effect sources, applied to the decoded text of
// every effect source before it reaches the effect compiler: a missing semicolon after one texture-stage state
// assignment, and the look-up texture declarations that the two glow effects use without declaring.
#pragma once

#include <string>
#include <string_view>

namespace kelvane_fpk::text {

// The patched text when the path's file name has the extension "fx" (any case), otherwise an unchanged copy.
// Applying it twice gives the result of applying it once. Pure; may be called from any thread.
std::string patch_effect_source_text(std::string_view path, std::string_view text);

}  // namespace kelvane_fpk::text
