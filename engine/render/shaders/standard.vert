#version 450
// Standard material, vertex stage: places the mesh in clip space and passes the world position, normal, UV and
// vertex colour on. Missing attributes are read from a constant default binding.

layout(set = 0, binding = 0) uniform View {
    mat4 clip_from_world;
    vec4 camera_position;
    vec4 ambient;
    uvec4 light_counts;
    vec4 directional[8];
    vec4 point[32];
} view;

layout(push_constant) uniform Draw {
    mat4 world_from_local;
    vec4 normal_matrix[3];
    uint vertex_flags;
} draw;

layout(location = 0) in vec3 in_position;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_uv;
layout(location = 5) in vec4 in_color;

layout(location = 0) out vec3 out_world_position;
layout(location = 1) out vec3 out_world_normal;
layout(location = 2) out vec2 out_uv;
layout(location = 3) out vec4 out_color;

void main() {
    vec4 world = draw.world_from_local * vec4(in_position, 1.0);
    mat3 normal_matrix = mat3(draw.normal_matrix[0].xyz, draw.normal_matrix[1].xyz, draw.normal_matrix[2].xyz);
    out_world_position = world.xyz;
    out_world_normal = normal_matrix * in_normal;
    out_uv = in_uv;
    out_color = in_color;
    gl_Position = view.clip_from_world * world;
    gl_PointSize = 1.0;
}
