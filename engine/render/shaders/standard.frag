#version 450
// Standard material, fragment stage: base colour times vertex colour and texture, alpha mode, Lambertian
// diffuse lighting from ambient, directional and point lights, then emission. Outputs linear colour; sRGB
// targets encode it when storing.

const uint MATERIAL_UNLIT = 1u;
const uint MATERIAL_TEXTURED = 2u;
const uint MATERIAL_ALPHA_MASK = 4u;
const uint MATERIAL_ALPHA_BLEND = 8u;
const uint MATERIAL_DOUBLE_SIDED = 16u;
const uint VERTEX_HAS_NORMAL = 1u;

layout(set = 0, binding = 0) uniform View {
    mat4 clip_from_world;
    vec4 camera_position;
    vec4 ambient;
    uvec4 light_counts;
    // Per light: direction towards the light, then colour times exposed illuminance.
    vec4 directional[8];
    // Per light: position and range, then colour times exposed intensity over 4 pi.
    vec4 point[32];
} view;

layout(set = 1, binding = 0) uniform Material {
    vec4 base_color;
    vec4 emissive;
    float alpha_cutoff;
    uint flags;
} material;

layout(set = 1, binding = 1) uniform sampler2D base_color_texture;

layout(push_constant) uniform Draw {
    mat4 world_from_local;
    vec4 normal_matrix[3];
    uint vertex_flags;
} draw;

layout(location = 0) in vec3 in_world_position;
layout(location = 1) in vec3 in_world_normal;
layout(location = 2) in vec2 in_uv;
layout(location = 3) in vec4 in_color;

layout(location = 0) out vec4 out_color;

void main() {
    vec4 base = material.base_color * in_color;
    if ((material.flags & MATERIAL_TEXTURED) != 0u) base *= texture(base_color_texture, in_uv);
    if ((material.flags & MATERIAL_ALPHA_MASK) != 0u) {
        if (base.a < material.alpha_cutoff) discard;
        base.a = 1.0;
    } else if ((material.flags & MATERIAL_ALPHA_BLEND) == 0u) {
        base.a = 1.0;
    }

    vec3 color = base.rgb;
    bool lit = (material.flags & MATERIAL_UNLIT) == 0u && (draw.vertex_flags & VERTEX_HAS_NORMAL) != 0u;
    if (lit) {
        vec3 n = normalize(in_world_normal);
        if ((material.flags & MATERIAL_DOUBLE_SIDED) != 0u && !gl_FrontFacing) n = -n;
        vec3 light = view.ambient.rgb;
        for (uint i = 0u; i < view.light_counts.x; ++i) {
            vec3 to_light = view.directional[i * 2u].xyz;
            light += view.directional[i * 2u + 1u].rgb * max(dot(n, to_light), 0.0);
        }
        for (uint i = 0u; i < view.light_counts.y; ++i) {
            vec4 position_range = view.point[i * 2u];
            vec3 d = position_range.xyz - in_world_position;
            float distance_squared = max(dot(d, d), 1e-4);
            float range_squared = position_range.w * position_range.w;
            float fade = clamp(1.0 - (distance_squared * distance_squared) / (range_squared * range_squared), 0.0, 1.0);
            float cos_angle = max(dot(n, d * inversesqrt(distance_squared)), 0.0);
            light += view.point[i * 2u + 1u].rgb * (fade * fade * cos_angle / distance_squared);
        }
        color = base.rgb * light;
    }
    out_color = vec4(color + material.emissive.rgb, base.a);
}
