#version 450
// UI quads: an image times the vertex colour, a glyph's coverage from the R8 atlas in the vertex colour, or a
// rectangle (filled, or its border only) with rounded corners, anti-aliased over one pixel. Output is premultiplied.
// The target is sRGB, so blending happens in linear light; glyph coverage is first turned into the alpha that puts
// down as much ink as a browser does, which blends text in its stored (sRGB) values with a contrast boost.

layout(set = 0, binding = 0) uniform sampler2D tex;

layout(location = 0) in vec2 in_uv;
layout(location = 1) in vec4 in_color;
layout(location = 2) in vec2 in_local;
layout(location = 3) flat in vec2 in_size;
layout(location = 4) flat in vec4 in_radius;
layout(location = 5) flat in vec4 in_border;
layout(location = 6) flat in uint in_mode;

layout(location = 0) out vec4 out_color;

const uint MODE_IMAGE = 0u;
const uint MODE_GLYPH = 1u;
const uint MODE_RECT = 2u;
const uint MODE_BORDER = 3u;

// Signed distance from p to a box centred at the origin with corner radii (top-left, top-right, bottom-right,
// bottom-left), y down.
// How browsers weigh text coverage: they blend in a space of gamma 1.2 over the stored values, after raising the
// coverage of text drawn over a light background by up to a fifth.
const float TEXT_GAMMA = 1.2;
const float TEXT_CONTRAST = 0.2;

float srgb_encode(float linear) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * pow(linear, 1.0 / 2.4) - 0.055;
}

float srgb_decode(float encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : pow((encoded + 0.055) / 1.055, 2.4);
}

// The alpha that, blended in linear light, leaves the stored value a browser would leave for this coverage. The
// background is taken to be the text's perceptual opposite, as browsers take it.
float glyph_alpha(float coverage, vec3 linear_color) {
    float text = srgb_encode(dot(linear_color, vec3(0.2126, 0.7152, 0.0722)));
    float background = 1.0 - text;
    float text_luma = pow(text, TEXT_GAMMA);
    float background_luma = pow(background, TEXT_GAMMA);
    float boosted = coverage + (1.0 - coverage) * coverage * TEXT_CONTRAST * background_luma;
    float text_linear = srgb_decode(text);
    float background_linear = srgb_decode(background);
    if (abs(text_linear - background_linear) < 1.0 / 64.0)
        return boosted;
    float stored = pow(mix(background_luma, text_luma, boosted), 1.0 / TEXT_GAMMA);
    return clamp((srgb_decode(stored) - background_linear) / (text_linear - background_linear), 0.0, 1.0);
}

float rounded_box(vec2 p, vec2 half_size, vec4 radius) {
    float r = p.x > 0.0 ? (p.y > 0.0 ? radius.z : radius.y) : (p.y > 0.0 ? radius.w : radius.x);
    vec2 q = abs(p) - half_size + r;
    return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
}

void main() {
    vec4 color = in_color;
    if (in_mode == MODE_IMAGE) {
        color *= texture(tex, in_uv);
    } else if (in_mode == MODE_GLYPH) {
        color.a *= glyph_alpha(texture(tex, in_uv).r, in_color.rgb);
    } else {
        vec2 half_size = in_size * 0.5;
        float coverage = clamp(0.5 - rounded_box(in_local, half_size, in_radius), 0.0, 1.0);
        if (in_mode == MODE_BORDER) {
            // border: left, top, right, bottom widths
            vec2 inner_center = vec2(in_border.x - in_border.z, in_border.y - in_border.w) * 0.5;
            vec2 inner_half = max(half_size - vec2(in_border.x + in_border.z, in_border.y + in_border.w) * 0.5, 0.0);
            vec4 inner_radius = max(in_radius - vec4(max(in_border.x, in_border.y), max(in_border.z, in_border.y),
                                                     max(in_border.z, in_border.w), max(in_border.x, in_border.w)),
                                    0.0);
            float inner = clamp(0.5 - rounded_box(in_local - inner_center, inner_half, inner_radius), 0.0, 1.0);
            coverage *= 1.0 - inner;
        }
        color.a *= coverage;
    }
    out_color = vec4(color.rgb * color.a, color.a);
}
