#version 450
// UI quads: positions come in viewport pixels (y down) and leave in clip space; everything else passes through
// for the fragment stage.

layout(push_constant) uniform View {
    vec2 viewport_size;
} view;

layout(location = 0) in vec2 in_position;
layout(location = 1) in vec2 in_uv;
layout(location = 2) in vec4 in_color;
layout(location = 3) in vec2 in_local;
layout(location = 4) in vec2 in_size;
layout(location = 5) in vec4 in_radius;
layout(location = 6) in vec4 in_border;
layout(location = 7) in uint in_mode;

layout(location = 0) out vec2 out_uv;
layout(location = 1) out vec4 out_color;
layout(location = 2) out vec2 out_local;
layout(location = 3) flat out vec2 out_size;
layout(location = 4) flat out vec4 out_radius;
layout(location = 5) flat out vec4 out_border;
layout(location = 6) flat out uint out_mode;

void main() {
    out_uv = in_uv;
    out_color = in_color;
    out_local = in_local;
    out_size = in_size;
    out_radius = in_radius;
    out_border = in_border;
    out_mode = in_mode;
    gl_Position = vec4(in_position / view.viewport_size * 2.0 - 1.0, 0.0, 1.0);
}
