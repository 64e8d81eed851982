// Corrections of the classic effect sources: the missing texture-stage semicolon and the glow effects' look-up
// texture declarations.
#include <gtest/gtest.h>

#include <string>

#include "fpk/text/effect_source_patches.hpp"

namespace {

using kelvane_fpk::text::patch_effect_source_text;

constexpr std::string_view kUsesLookUp = "pass P0 { Texture[1] = (lutTexture); }\n";

std::string look_up_block() {
    return "\nsampler lutSampler = sampler_state\n{\n    MinFilter = LINEAR;\n    MagFilter = LINEAR;\n"
           "    MipFilter = POINT;\n    AddressU = CLAMP;\n    AddressV = CLAMP;\n};\n"
           "texture lutTexture : TextureLUT = NULL;\ndword lutTexCoordIndex : TexCoordIndexLUT = 1;\n"
           "float4x4 vecLocalToWorld : VecToWorld;\nfloat4x4 vecWorldToView : VecWorldToView;\n"
           "float4x4 lutScaleOffset : LUTScaleOffset;\n\n";
}

TEST(EffectSourcePatches, AddsTheMissingSemicolonInFxFilesOnly) {
    struct Case {
        std::string_view path;
        std::string_view text;
        std::string_view patched;
    };
    const Case cases[] = {
        {"fx/a.fx", "ColorOp[1] = SelectArg1\r\nx\nColorOp[1] = SelectArg1\n",
         "ColorOp[1] = SelectArg1;\r\nx\nColorOp[1] = SelectArg1;\n"},
        {"fx\\Glow.FX", "ColorOp[1] = SelectArg1\n", "ColorOp[1] = SelectArg1;\n"},
        {"fx/glow.fxh", "ColorOp[1] = SelectArg1\n", "ColorOp[1] = SelectArg1\n"},
        {"fx/glow", "ColorOp[1] = SelectArg1\n", "ColorOp[1] = SelectArg1\n"},
        {"fx/.fx", "ColorOp[1] = SelectArg1\n", "ColorOp[1] = SelectArg1\n"},
        {"a.fx", "ColorOp[1]  = SelectArg1\nColorOp[0] = SelectArg1\nColorOp[1] = SelectArg1;\nColorOp[1] = SelectArg1",
         "ColorOp[1]  = SelectArg1\nColorOp[0] = SelectArg1\nColorOp[1] = SelectArg1;\nColorOp[1] = SelectArg1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(patch_effect_source_text(c.path, c.text), c.patched) << c.path;
        EXPECT_EQ(patch_effect_source_text(c.path, patch_effect_source_text(c.path, c.text)), c.patched) << c.path;
    }
}

TEST(EffectSourcePatches, DeclaresTheLookUpTextureInTheGlowEffects) {
    const std::string declared_in_comment = "// texture lutTexture\n" + std::string(kUsesLookUp);
    const std::string capitalised = "Texture lutTexture;\n" + std::string(kUsesLookUp);
    struct Case {
        std::string_view path;
        std::string text;
        bool gets_block;
    };
    const Case cases[] = {
        {"fx/basegLOW_FRES.FX", std::string(kUsesLookUp), true},
        {"BaseGlow_fres_vtx.fx", std::string(kUsesLookUp), true},
        {"fx/BaseGlow_fres2.fx", std::string(kUsesLookUp), false},
        {"BaseGlow_fres.fxh", std::string(kUsesLookUp), false},
        {"BaseGlow_fres.fx", "pass P0 { Texture[0] = (lutTexture); }\n", false},
        {"BaseGlow_fres.fx", declared_in_comment, false},
        {"BaseGlow_fres.fx", capitalised, true},  // the test is case-sensitive
    };
    for (const Case& c : cases) {
        const std::string patched = patch_effect_source_text(c.path, c.text);
        EXPECT_EQ(patched, c.gets_block ? look_up_block() + c.text : c.text) << c.path;
        EXPECT_EQ(patch_effect_source_text(c.path, patched), patched) << c.path;
    }
    EXPECT_EQ(look_up_block().size(), 366u + 1u);
}

}  // namespace
