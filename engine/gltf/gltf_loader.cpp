#include "engine/gltf/gltf_loader.hpp"

#include <stb/stb_image.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include <glm/gtc/type_ptr.hpp>
#include "engine/animation/animation_clip.hpp"

namespace engine {
namespace {

using Error = tl::unexpected<AssetLoaderError>;

Error fail(std::string message) {
    return Error(AssetLoaderError{std::move(message)});
}

// --- decode budget ----------------------------------------------------------------------------------------------

// The bytes one file has decoded so far, against its limit.
class DecodeBudget {
public:
    DecodeBudget(const GltfDecodeBudget& settings, std::uint64_t file_bytes)
        : settings_(settings), file_bytes_(file_bytes) {}

    // A distinct external file raises the limit as the file's own bytes do.
    void add_file(std::uint64_t bytes) { file_bytes_ += bytes; }

    tl::expected<void, AssetLoaderError> charge(std::uint64_t bytes, std::string_view what) {
        const std::uint64_t limit = settings_.limit(file_bytes_);
        if (bytes > limit - std::min(used_, limit))
            return fail(fmt::format("{} ({} bytes) would pass the file's decode budget of {} bytes ({} used)", what,
                                    bytes, limit, used_));
        used_ += bytes;
        return {};
    }

private:
    GltfDecodeBudget settings_;
    std::uint64_t file_bytes_;
    std::uint64_t used_ = 0;
};

// --- external files ---------------------------------------------------------------------------------------------

// Buffers and images named by URI are read through the load context, relative to the file's folder.
struct ExternalFiles {
    std::function<tl::expected<std::vector<std::byte>, AssetReaderError>(const std::string&)> read;
    std::string folder;  // "source://dir/" or "dir/", possibly empty
    DecodeBudget* budget = nullptr;
    std::set<std::string> seen;  // paths whose size the budget already counts
};

std::optional<std::string> external_path(const ExternalFiles& files, const std::string& uri) {
    // Only plain relative paths: no scheme, no absolute path, no label.
    if (uri.empty() || uri.find(':') != std::string::npos || uri.find('#') != std::string::npos || uri[0] == '/')
        return std::nullopt;
    return files.folder + uri;
}

bool external_exists(const std::string&, void*) {
    return true;
}
std::string external_expand(const std::string& path, void*) {
    return path;
}

bool external_read(std::vector<unsigned char>* out, std::string* err, const std::string& uri, void* user) {
    auto& files = *static_cast<ExternalFiles*>(user);
    auto path = external_path(files, uri);
    if (!path) {
        *err += fmt::format("external file {} is not a relative path\n", uri);
        return false;
    }
    auto bytes = files.read(*path);
    if (!bytes) {
        *err += bytes.error().text() + "\n";
        return false;
    }
    // Each read is kept as its own copy, so a file naming one external file many times pays for each.
    if (files.seen.insert(*path).second)
        files.budget->add_file(bytes->size());
    if (auto charged = files.budget->charge(bytes->size(), fmt::format("external file {}", uri)); !charged) {
        *err += charged.error().message + "\n";
        return false;
    }
    out->resize(bytes->size());
    if (!bytes->empty())
        std::memcpy(out->data(), bytes->data(), bytes->size());
    return true;
}

bool external_write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    *err += "writing is not supported\n";
    return false;
}

// --- images -----------------------------------------------------------------------------------------------------

// The most pixels an embedded or external image may decode to (256 MiB of RGBA).
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 26;

// Images are not decoded while the file is parsed: only those a texture uses are, later, each once. An image in a
// buffer view is read from the buffer then; the bytes of one named by URI are kept (as they are) until then.
bool keep_encoded_image(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                        const unsigned char* bytes, int size, void* user) {
    if (image->bufferView >= 0)
        return true;
    auto& budget = *static_cast<DecodeBudget*>(user);
    if (auto charged = budget.charge(static_cast<std::uint64_t>(size), "an image's encoded bytes"); !charged) {
        *err += charged.error().message + "\n";
        return false;
    }
    image->image.assign(bytes, bytes + size);
    image->as_is = true;
    return true;
}

struct DecodedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, 8 bits a channel
};

// The encoded bytes of image `index`: its buffer view's, or those kept from its URI.
tl::expected<std::span<const unsigned char>, AssetLoaderError> encoded_image(const tinygltf::Model& model,
                                                                             std::size_t index) {
    const tinygltf::Image& image = model.images[index];
    if (image.bufferView < 0) {
        if (!image.as_is || image.image.empty())
            return fail(fmt::format("image {} has no data", index));
        return std::span<const unsigned char>(image.image);
    }
    const tinygltf::BufferView& view = model.bufferViews.at(static_cast<std::size_t>(image.bufferView));
    const std::vector<unsigned char>& buffer = model.buffers.at(static_cast<std::size_t>(view.buffer)).data;
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
        return fail(fmt::format("buffer view {} runs past the end of its buffer", image.bufferView));
    return std::span<const unsigned char>(buffer.data() + view.byteOffset, view.byteLength);
}

// Decodes to 8-bit RGBA (16-bit PNGs too) once the header shows a size the engine holds and the budget allows, so a
// small file cannot make a huge allocation.
tl::expected<DecodedImage, AssetLoaderError> decode_image(const tinygltf::Model& model, std::size_t index,
                                                          DecodeBudget& budget) {
    auto encoded = encoded_image(model, index);
    if (!encoded)
        return tl::unexpected(encoded.error());
    if (encoded->size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return fail(fmt::format("image {} is larger than 2 GiB", index));
    const auto size = static_cast<int>(encoded->size());
    int w = 0;
    int h = 0;
    int components = 0;
    if (!stbi_info_from_memory(encoded->data(), size, &w, &h, &components))
        return fail(fmt::format("image {} could not be decoded", index));
    if (w <= 0 || h <= 0 || static_cast<std::uint32_t>(w) > kMaxImageDimension ||
        static_cast<std::uint32_t>(h) > kMaxImageDimension ||
        static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) > kMaxImagePixels)
        return fail(fmt::format("image {} is {} x {} pixels, larger than images may be", index, w, h));
    const std::uint64_t bytes = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 4;
    if (auto charged = budget.charge(bytes, fmt::format("image {}", index)); !charged)
        return tl::unexpected(charged.error());
    unsigned char* pixels = stbi_load_from_memory(encoded->data(), size, &w, &h, &components, 4);
    if (!pixels)
        return fail(fmt::format("image {} could not be decoded", index));
    DecodedImage out{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), {}};
    out.pixels.assign(pixels, pixels + static_cast<std::size_t>(bytes));
    stbi_image_free(pixels);
    return out;
}

// --- JSON nesting -----------------------------------------------------------------------------------------------

// tinygltf converts "extras" and "extensions" values recursively, so JSON nested deeper than this is refused before
// parsing: a file of brackets would otherwise overflow the loading thread's stack. Real files nest a few levels.
constexpr std::size_t kMaxJsonDepth = 256;

// The deepest nesting of arrays and objects in JSON text, brackets inside strings not counted.
std::size_t json_nesting_depth(const unsigned char* text, std::size_t size) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// The JSON of a file: a GLB's first chunk (as far as the file holds it), or the whole text.
std::pair<const unsigned char*, std::size_t> json_text(const unsigned char* data, std::size_t size, bool binary) {
    if (!binary)
        return {data, size};
    if (size < 20)
        return {data, 0};
    std::uint32_t length = 0;
    std::memcpy(&length, data + 12, sizeof length);
    return {data + 20, std::min<std::size_t>(length, size - 20)};
}

// --- accessors --------------------------------------------------------------------------------------------------

// The bytes of an accessor, checked against its buffer view and buffer, read element by element as numbers.
class AccessorView {
public:
    static tl::expected<AccessorView, AssetLoaderError> open(const tinygltf::Model& model, int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size())
            return fail(fmt::format("accessor {} does not exist", index));
        const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(index)];
        if (accessor.sparse.isSparse)
            return fail(fmt::format("accessor {} is sparse, which is not supported", index));
        const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
        const int component_size =
            tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
        if (components <= 0 || component_size <= 0)
            return fail(fmt::format("accessor {} has an unknown type", index));
        if (accessor.count > kMaxMeshElements)
            return fail(
                fmt::format("accessor {} has {} elements, more than {}", index, accessor.count, kMaxMeshElements));
        AccessorView view;
        view.accessor_ = &accessor;
        view.components_ = static_cast<std::size_t>(components);
        view.component_size_ = static_cast<std::size_t>(component_size);
        view.count_ = accessor.count;
        const std::size_t element_size = view.components_ * view.component_size_;
        if (accessor.bufferView < 0) {
            // Without a view an accessor holds zeros, which only sparse accessors (not supported) build on; one with
            // elements is refused, so a few bytes of JSON cannot make the loader fill gigabytes with zeros.
            if (view.count_ > 0)
                return fail(fmt::format("accessor {} has {} elements but no buffer view", index, view.count_));
            view.zeros_ = true;
            return view;
        }
        if (static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size())
            return fail(
                fmt::format("accessor {} names buffer view {}, which does not exist", index, accessor.bufferView));
        const tinygltf::BufferView& buffer_view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        if (buffer_view.buffer < 0 || static_cast<std::size_t>(buffer_view.buffer) >= model.buffers.size())
            return fail(fmt::format("buffer view {} names buffer {}, which does not exist", accessor.bufferView,
                                    buffer_view.buffer));
        const std::vector<unsigned char>& buffer = model.buffers[static_cast<std::size_t>(buffer_view.buffer)].data;
        view.stride_ = buffer_view.byteStride != 0 ? buffer_view.byteStride : element_size;
        if (view.stride_ < element_size)
            return fail(fmt::format("accessor {} has a stride of {} bytes, less than its {}-byte elements", index,
                                    view.stride_, element_size));
        const std::size_t view_end = buffer_view.byteOffset + buffer_view.byteLength;
        if (buffer_view.byteOffset > buffer.size() || buffer_view.byteLength > buffer.size() - buffer_view.byteOffset)
            return fail(fmt::format("buffer view {} runs past the end of its buffer", accessor.bufferView));
        if (view.count_ > 0) {
            const std::size_t needed = accessor.byteOffset + (view.count_ - 1) * view.stride_ + element_size;
            if (accessor.byteOffset > buffer_view.byteLength || needed > buffer_view.byteLength)
                return fail(fmt::format("accessor {} runs past the end of its buffer view", index));
        }
        (void)view_end;
        view.data_ = buffer.data() + buffer_view.byteOffset + accessor.byteOffset;
        return view;
    }

    std::size_t count() const { return count_; }
    std::size_t components() const { return components_; }
    int type() const { return accessor_->type; }
    int component_type() const { return accessor_->componentType; }
    bool normalized() const { return accessor_->normalized; }

    // Component `c` of element `i` as a float; normalised integers map to [0, 1] or [-1, 1].
    float real(std::size_t i, std::size_t c) const {
        if (zeros_)
            return 0.0f;
        const unsigned char* p = data_ + i * stride_ + c * component_size_;
        switch (accessor_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float v;
                std::memcpy(&v, p, sizeof v);
                return v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return normalized() ? static_cast<float>(*p) / 255.0f : static_cast<float>(*p);
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const auto v = static_cast<float>(static_cast<std::int8_t>(*p));
                return normalized() ? std::max(v / 127.0f, -1.0f) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p, sizeof v);
                return normalized() ? static_cast<float>(v) / 65535.0f : static_cast<float>(v);
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t v;
                std::memcpy(&v, p, sizeof v);
                return normalized() ? std::max(static_cast<float>(v) / 32767.0f, -1.0f) : static_cast<float>(v);
            }
            default:
                return static_cast<float>(integer(i, c));
        }
    }

    // Component `c` of element `i` as an unsigned integer (integer component types only).
    std::uint32_t integer(std::size_t i, std::size_t c) const {
        if (zeros_)
            return 0;
        const unsigned char* p = data_ + i * stride_ + c * component_size_;
        switch (accessor_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p, sizeof v);
                return v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t v;
                std::memcpy(&v, p, sizeof v);
                return v;
            }
            default:
                return 0;
        }
    }

    // Copies every element's first `n` components when they are plain floats; false (nothing copied) otherwise.
    bool copy_floats(float* out, std::size_t n) const {
        if (zeros_ || accessor_->componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || n > components_)
            return false;
        for (std::size_t i = 0; i < count_; ++i)
            std::memcpy(out + i * n, data_ + i * stride_, n * sizeof(float));
        return true;
    }

    bool is_unsigned_integer() const {
        return component_type() == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
               component_type() == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
               component_type() == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    }

private:
    const tinygltf::Accessor* accessor_ = nullptr;
    const unsigned char* data_ = nullptr;
    std::size_t components_ = 0;
    std::size_t component_size_ = 0;
    std::size_t stride_ = 0;
    std::size_t count_ = 0;
    bool zeros_ = false;
};

template <class V>
std::vector<V> read_vectors(const AccessorView& view) {
    constexpr std::size_t n = sizeof(V) / sizeof(typename V::value_type);
    std::vector<V> out(view.count());
    if constexpr (std::is_same_v<typename V::value_type, float>)
        if (out.empty() || (view.components() == n && view.copy_floats(reinterpret_cast<float*>(out.data()), n)))
            return out;
    for (std::size_t i = 0; i < view.count(); ++i)
        for (std::size_t c = 0; c < n && c < view.components(); ++c) {
            if constexpr (std::is_floating_point_v<typename V::value_type>)
                out[i][static_cast<glm::length_t>(c)] = view.real(i, c);
            else
                out[i][static_cast<glm::length_t>(c)] = static_cast<typename V::value_type>(view.integer(i, c));
        }
    return out;
}

// Converts an accessor to an attribute's format; fails when the accessor's shape cannot hold it.
tl::expected<void, AssetLoaderError> insert_accessor(Mesh& mesh, const MeshVertexAttribute& attribute,
                                                     const AccessorView& view, const std::string& gltf_name) {
    auto wrong = [&] { return fail(fmt::format("attribute {} cannot be read as {}", gltf_name, attribute.name)); };
    const std::size_t components = view.components();
    const bool is_float_like = view.component_type() == TINYGLTF_COMPONENT_TYPE_FLOAT || view.normalized();
    tl::expected<void, MeshError> inserted;
    switch (attribute.format) {
        case VertexFormat::Float32:
        case VertexFormat::Float32x2:
        case VertexFormat::Float32x3:
        case VertexFormat::Float32x4: {
            const std::size_t wanted = attribute.format == VertexFormat::Float32     ? 1
                                       : attribute.format == VertexFormat::Float32x2 ? 2
                                       : attribute.format == VertexFormat::Float32x3 ? 3
                                                                                     : 4;
            // Colours may come as RGB; alpha is then 1.
            const bool rgb_colour = attribute.id == Mesh::ATTRIBUTE_COLOR.id && components == 3;
            if (!is_float_like || (components != wanted && !rgb_colour) || view.type() == TINYGLTF_TYPE_MAT4 ||
                view.type() == TINYGLTF_TYPE_MAT3 || view.type() == TINYGLTF_TYPE_MAT2)
                return wrong();
            if (wanted == 1) {
                std::vector<float> values(view.count());
                for (std::size_t i = 0; i < view.count(); ++i)
                    values[i] = view.real(i, 0);
                inserted = mesh.insert_attribute(attribute, values);
            } else if (wanted == 2) {
                inserted = mesh.insert_attribute(attribute, read_vectors<glm::vec2>(view));
            } else if (wanted == 3) {
                inserted = mesh.insert_attribute(attribute, read_vectors<glm::vec3>(view));
            } else {
                auto values = read_vectors<glm::vec4>(view);
                if (rgb_colour)
                    for (glm::vec4& v : values)
                        v.a = 1.0f;
                inserted = mesh.insert_attribute(attribute, values);
            }
            break;
        }
        case VertexFormat::Uint32: {
            if (!view.is_unsigned_integer() || view.normalized() || components != 1)
                return wrong();
            std::vector<std::uint32_t> values(view.count());
            for (std::size_t i = 0; i < view.count(); ++i)
                values[i] = view.integer(i, 0);
            inserted = mesh.insert_attribute(attribute, values);
            break;
        }
        case VertexFormat::Uint16x4:
            if (!view.is_unsigned_integer() || view.normalized() || components != 4 ||
                view.component_type() == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
                return wrong();
            inserted = mesh.insert_attribute(attribute, read_vectors<glm::u16vec4>(view));
            break;
        case VertexFormat::Unorm8x4:
            if (view.component_type() != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE || components != 4)
                return wrong();
            inserted = mesh.insert_attribute(attribute, read_vectors<glm::u8vec4>(view));
            break;
    }
    if (!inserted)
        return fail(fmt::format("attribute {}: {}", gltf_name, to_string(inserted.error())));
    return {};
}

std::optional<MeshVertexAttribute> standard_attribute(std::string_view name) {
    static const std::pair<std::string_view, MeshVertexAttribute> kStandard[] = {
        {"POSITION", Mesh::ATTRIBUTE_POSITION},    {"NORMAL", Mesh::ATTRIBUTE_NORMAL},
        {"TEXCOORD_0", Mesh::ATTRIBUTE_UV_0},      {"TEXCOORD_1", Mesh::ATTRIBUTE_UV_1},
        {"TANGENT", Mesh::ATTRIBUTE_TANGENT},      {"COLOR_0", Mesh::ATTRIBUTE_COLOR},
        {"JOINTS_0", Mesh::ATTRIBUTE_JOINT_INDEX}, {"WEIGHTS_0", Mesh::ATTRIBUTE_JOINT_WEIGHT},
    };
    for (const auto& [gltf, attribute] : kStandard)
        if (gltf == name)
            return attribute;
    return std::nullopt;
}

tl::expected<PrimitiveTopology, AssetLoaderError> topology(int mode) {
    switch (mode) {
        case TINYGLTF_MODE_POINTS:
            return PrimitiveTopology::PointList;
        case TINYGLTF_MODE_LINE:
            return PrimitiveTopology::LineList;
        case TINYGLTF_MODE_LINE_STRIP:
            return PrimitiveTopology::LineStrip;
        case -1:  // absent: triangles
        case TINYGLTF_MODE_TRIANGLES:
            return PrimitiveTopology::TriangleList;
        case TINYGLTF_MODE_TRIANGLE_STRIP:
            return PrimitiveTopology::TriangleStrip;
        default:
            return fail(fmt::format("primitive mode {} is not supported", mode));
    }
}

tl::expected<Mesh, AssetLoaderError> read_primitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                                                    const GltfCustomVertexAttributes& custom, DecodeBudget& budget) {
    auto mode = topology(primitive.mode);
    if (!mode)
        return tl::unexpected(mode.error());
    Mesh mesh(*mode);
    for (const auto& [name, accessor] : primitive.attributes) {
        std::optional<MeshVertexAttribute> attribute = standard_attribute(name);
        if (!attribute && name.size() > 1 && name[0] == '_')
            if (auto it = custom.find(std::string_view(name).substr(1)); it != custom.end())
                attribute = it->second;
        if (!attribute)
            continue;  // attributes nobody declared are not read
        auto view = AccessorView::open(model, accessor);
        if (!view)
            return tl::unexpected(view.error());
        if (auto charged = budget.charge(std::uint64_t{view->count()} * vertex_format_size(attribute->format),
                                         fmt::format("attribute {}", name));
            !charged)
            return tl::unexpected(charged.error());
        if (auto inserted = insert_accessor(mesh, *attribute, *view, name); !inserted)
            return tl::unexpected(inserted.error());
    }
    if (primitive.indices >= 0) {
        auto view = AccessorView::open(model, primitive.indices);
        if (!view)
            return tl::unexpected(view.error());
        if (!view->is_unsigned_integer() || view->components() != 1)
            return fail(fmt::format("index accessor {} does not hold unsigned integers", primitive.indices));
        const bool wide = view->component_type() == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        if (auto charged = budget.charge(std::uint64_t{view->count()} * (wide ? 4 : 2), "the indices"); !charged)
            return tl::unexpected(charged.error());
        if (wide) {
            std::vector<std::uint32_t> indices(view->count());
            for (std::size_t i = 0; i < indices.size(); ++i)
                indices[i] = view->integer(i, 0);
            mesh.insert_indices(Indices::u32(std::move(indices)));
        } else {
            std::vector<std::uint16_t> indices(view->count());
            for (std::size_t i = 0; i < indices.size(); ++i)
                indices[i] = static_cast<std::uint16_t>(view->integer(i, 0));
            mesh.insert_indices(Indices::u16(std::move(indices)));
        }
    }
    if (auto valid = mesh.validate(); !valid)
        return fail(std::string(to_string(valid.error())));
    return mesh;
}

// --- materials and textures -------------------------------------------------------------------------------------

ImageFilter filter(int gltf, ImageFilter fallback) {
    switch (gltf) {
        case TINYGLTF_TEXTURE_FILTER_NEAREST:
        case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST:
        case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR:
            return ImageFilter::Nearest;
        case TINYGLTF_TEXTURE_FILTER_LINEAR:
        case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST:
        case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR:
            return ImageFilter::Linear;
        default:
            return fallback;
    }
}

ImageFilter mipmap_filter(int gltf, ImageFilter fallback) {
    switch (gltf) {
        case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST:
        case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST:
            return ImageFilter::Nearest;
        case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR:
        case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR:
            return ImageFilter::Linear;
        default:
            return fallback;
    }
}

ImageAddressMode address_mode(int gltf) {
    switch (gltf) {
        case TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE:
            return ImageAddressMode::ClampToEdge;
        case TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT:
            return ImageAddressMode::MirrorRepeat;
        default:
            return ImageAddressMode::Repeat;
    }
}

tl::expected<Image, AssetLoaderError> read_texture(const tinygltf::Model& model, std::size_t index, DecodedImage source,
                                                   const ImageSampler& default_sampler) {
    const tinygltf::Texture& texture = model.textures[index];
    auto image = Image::create(source.width, source.height, ImageFormat::Rgba8UnormSrgb, std::move(source.pixels));
    if (!image)
        return fail(fmt::format("image {}: {}", texture.source, to_string(image.error())));
    image->sampler = default_sampler;
    if (texture.sampler >= 0 && static_cast<std::size_t>(texture.sampler) < model.samplers.size()) {
        const tinygltf::Sampler& s = model.samplers[static_cast<std::size_t>(texture.sampler)];
        ImageSampler sampler;
        sampler.mag_filter = filter(s.magFilter, sampler.mag_filter);
        sampler.min_filter = filter(s.minFilter, sampler.min_filter);
        sampler.mipmap_filter = mipmap_filter(s.minFilter, sampler.mipmap_filter);
        sampler.address_mode_u = address_mode(s.wrapS);
        sampler.address_mode_v = address_mode(s.wrapT);
        image->sampler = sampler;
    }
    return std::move(*image);
}

Color linear_color(const std::vector<double>& factor, std::size_t n, Color fallback) {
    if (factor.size() < n)
        return fallback;
    const auto c = [&](std::size_t i) { return static_cast<float>(factor[i]); };
    return Color::linear_rgba(c(0), c(1), c(2), n == 4 ? c(3) : 1.0f);
}

StandardMaterial read_material(const tinygltf::Material& material, const std::vector<Handle<Image>>& textures) {
    StandardMaterial out;
    out.base_color = linear_color(material.pbrMetallicRoughness.baseColorFactor, 4, Color::WHITE);
    const int texture = material.pbrMetallicRoughness.baseColorTexture.index;
    if (texture >= 0 && static_cast<std::size_t>(texture) < textures.size())
        out.base_color_texture = textures[static_cast<std::size_t>(texture)];
    out.emissive = linear_color(material.emissiveFactor, 3, Color::BLACK);
    out.double_sided = material.doubleSided;
    out.unlit = material.extensions.count("KHR_materials_unlit") != 0;
    if (material.alphaMode == "MASK")
        out.alpha_mode = alpha_mode::Mask{static_cast<float>(material.alphaCutoff)};
    else if (material.alphaMode == "BLEND")
        out.alpha_mode = alpha_mode::Blend{};
    return out;
}

// --- nodes ------------------------------------------------------------------------------------------------------

Transform node_transform(const tinygltf::Node& node) {
    Transform t;
    if (node.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
        t.translation = glm::vec3(m[3]);
        t.scale = glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
        if (glm::determinant(glm::mat3(m)) < 0.0f)
            t.scale.x = -t.scale.x;
        const glm::mat3 r{glm::vec3(m[0]) / t.scale.x, glm::vec3(m[1]) / t.scale.y, glm::vec3(m[2]) / t.scale.z};
        if (t.scale.x != 0.0f && t.scale.y != 0.0f && t.scale.z != 0.0f)
            t.rotation = glm::normalize(glm::quat_cast(r));
        return t;
    }
    if (node.translation.size() == 3)
        t.translation = glm::vec3(node.translation[0], node.translation[1], node.translation[2]);
    if (node.rotation.size() == 4)  // x, y, z, w in the file
        t.rotation = glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                               static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
    if (node.scale.size() == 3)
        t.scale = glm::vec3(node.scale[0], node.scale[1], node.scale[2]);
    return t;
}

// The nodes must form a forest: every child exists, has one parent, and no node is its own ancestor. Spawning
// walks the tree, so a loop would never end.
tl::expected<std::vector<bool>, AssetLoaderError> check_forest(const std::vector<GltfNode>& nodes) {
    std::vector<bool> has_parent(nodes.size(), false);
    for (std::size_t n = 0; n < nodes.size(); ++n)
        for (std::size_t child : nodes[n].children) {
            if (child >= nodes.size())
                return fail(fmt::format("node {} has child {}, which does not exist", n, child));
            if (has_parent[child])
                return fail(fmt::format("node {} has more than one parent", child));
            has_parent[child] = true;
        }
    std::vector<bool> reached(nodes.size(), false);
    std::vector<std::size_t> stack;
    for (std::size_t n = 0; n < nodes.size(); ++n)
        if (!has_parent[n])
            stack.push_back(n);
    while (!stack.empty()) {
        const std::size_t n = stack.back();
        stack.pop_back();
        reached[n] = true;
        for (std::size_t child : nodes[n].children)
            stack.push_back(child);
    }
    for (std::size_t n = 0; n < nodes.size(); ++n)
        if (!reached[n])
            return fail(fmt::format("node {} is its own ancestor", n));
    return has_parent;
}

tl::expected<GltfSkin, AssetLoaderError> read_skin(const tinygltf::Model& model, const tinygltf::Skin& skin,
                                                   std::size_t node_count, DecodeBudget& budget) {
    GltfSkin out;
    out.name = skin.name;
    for (int joint : skin.joints) {
        if (joint < 0 || static_cast<std::size_t>(joint) >= node_count)
            return fail(fmt::format("skin {} has joint {}, which does not exist", skin.name, joint));
        out.joints.push_back(static_cast<std::size_t>(joint));
    }
    if (auto charged = budget.charge(std::uint64_t{out.joints.size()} * sizeof(glm::mat4),
                                     fmt::format("skin {}'s inverse bind matrices", skin.name));
        !charged)
        return tl::unexpected(charged.error());
    out.inverse_bind_matrices.assign(out.joints.size(), glm::mat4(1.0f));
    if (skin.inverseBindMatrices >= 0) {
        auto view = AccessorView::open(model, skin.inverseBindMatrices);
        if (!view)
            return tl::unexpected(view.error());
        if (view->type() != TINYGLTF_TYPE_MAT4 || view->component_type() != TINYGLTF_COMPONENT_TYPE_FLOAT ||
            view->count() < out.joints.size())
            return fail(
                fmt::format("skin {} has inverse bind matrices that are not one float matrix per joint", skin.name));
        for (std::size_t j = 0; j < out.joints.size(); ++j)
            for (std::size_t c = 0; c < 16; ++c)
                glm::value_ptr(out.inverse_bind_matrices[j])[c] = view->real(j, c);
    }
    return out;
}

std::string folder_of(const AssetPath& path) {
    std::string folder = path.path();
    const std::size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    if (!path.source().name().empty())
        folder = path.source().name() + "://" + folder;
    return folder;
}

bool valid_index(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// The most names all node paths may hold together: a path's id hashes every name on it, so a tree whose depths add
// up to more (a chain of a hundred thousand nodes) is refused rather than hashed for minutes.
constexpr std::size_t kMaxPathNames = std::size_t{1} << 24;

// Gives every node its animation target id: the names from its top-level ancestor down to it. The nodes form a
// forest (checked before).
tl::expected<void, AssetLoaderError> assign_target_ids(std::vector<GltfNode>& nodes,
                                                       const std::vector<bool>& has_parent) {
    std::vector<std::size_t> roots;
    for (std::size_t n = nodes.size(); n-- > 0;)
        if (!has_parent[n])
            roots.push_back(n);

    // The names all paths hold together, before any is hashed.
    std::size_t total = 0;
    std::vector<std::pair<std::size_t, std::size_t>> pending;  // node, depth
    for (std::size_t r : roots)
        pending.emplace_back(r, 1);
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        total += depth;
        if (total > kMaxPathNames)
            return fail("the node tree is too deep to give its nodes animation ids");
        for (std::size_t child : nodes[node].children)
            pending.emplace_back(child, depth + 1);
    }

    // Depth-first with an explicit stack; a node is entered once, then left after its children.
    struct Step {
        std::size_t node;
        bool leaving;
    };
    std::vector<Step> stack;
    for (std::size_t r : roots)
        stack.push_back({r, false});
    // A node without a name stands in paths as "GltfNode<index>", so unnamed siblings keep distinct ids.
    std::vector<std::string> unnamed(nodes.size());
    for (std::size_t n = 0; n < nodes.size(); ++n)
        if (nodes[n].name.empty())
            unnamed[n] = fmt::format("GltfNode{}", n);
    std::vector<std::string_view> path;
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        if (step.leaving) {
            path.pop_back();
            continue;
        }
        path.push_back(nodes[step.node].name.empty() ? unnamed[step.node] : nodes[step.node].name);
        nodes[step.node].target_id = AnimationTargetId::from_names(path);
        stack.push_back({step.node, true});
        for (auto child = nodes[step.node].children.rbegin(); child != nodes[step.node].children.rend(); ++child)
            stack.push_back({*child, false});
    }
    return {};
}

std::vector<float> read_floats(const AccessorView& view) {
    std::vector<float> out(view.count() * view.components());
    for (std::size_t i = 0; i < view.count(); ++i)
        for (std::size_t c = 0; c < view.components(); ++c)
            out[i * view.components() + c] = view.real(i, c);
    return out;
}

tl::expected<AnimationClip, AssetLoaderError> read_animation(const tinygltf::Model& model,
                                                             const tinygltf::Animation& animation,
                                                             const std::vector<GltfNode>& nodes, DecodeBudget& budget) {
    AnimationClip clip;
    for (std::size_t c = 0; c < animation.channels.size(); ++c) {
        const tinygltf::AnimationChannel& channel = animation.channels[c];
        auto bad = [&](std::string_view why) { return fail(fmt::format("animation channel {}: {}", c, why)); };
        if (!valid_index(channel.target_node, nodes.size()))
            continue;  // a channel without a node animates nothing here
        if (!valid_index(channel.sampler, animation.samplers.size()))
            return bad("its sampler does not exist");
        const tinygltf::AnimationSampler& sampler = animation.samplers[static_cast<std::size_t>(channel.sampler)];
        AnimatedProperty property;
        if (channel.target_path == "translation")
            property = AnimatedProperty::Translation;
        else if (channel.target_path == "rotation")
            property = AnimatedProperty::Rotation;
        else if (channel.target_path == "scale")
            property = AnimatedProperty::Scale;
        else if (channel.target_path == "weights")
            property = AnimatedProperty::MorphWeights;
        else
            return bad("its target path is not known");
        Interpolation interpolation = Interpolation::Linear;
        if (sampler.interpolation == "STEP")
            interpolation = Interpolation::Step;
        else if (sampler.interpolation == "CUBICSPLINE")
            interpolation = Interpolation::CubicSpline;
        else if (!sampler.interpolation.empty() && sampler.interpolation != "LINEAR")
            return bad("its interpolation is not known");
        auto input = AccessorView::open(model, sampler.input);
        if (!input)
            return tl::unexpected(input.error());
        auto output = AccessorView::open(model, sampler.output);
        if (!output)
            return tl::unexpected(output.error());
        if (input->components() != 1 || input->component_type() != TINYGLTF_COMPONENT_TYPE_FLOAT)
            return bad("its times are not floats");
        if (output->component_type() != TINYGLTF_COMPONENT_TYPE_FLOAT && !output->normalized())
            return bad("its values are not floats");
        if (auto charged = budget.charge((std::uint64_t{input->count()} * input->components() +
                                          std::uint64_t{output->count()} * output->components()) *
                                             sizeof(float),
                                         "the keyframes");
            !charged)
            return bad(charged.error().message);
        std::size_t width = 0;
        if (property == AnimatedProperty::MorphWeights && input->count() > 0)
            width = output->count() / input->count() / (interpolation == Interpolation::CubicSpline ? 3 : 1);
        auto curve = AnimationCurve::create(property, interpolation, read_floats(*input), read_floats(*output), width);
        if (!curve)
            return bad(display(curve.error()));
        clip.add_curve(nodes[static_cast<std::size_t>(channel.target_node)].target_id, std::move(*curve));
    }
    return clip;
}

// Reads the file into a document, adding its sub-assets through `out` (a load context, or a sink that drops them).
template <class Out>
tl::expected<Gltf, AssetLoaderError> read_gltf(const std::vector<std::byte>* bytes,
                                               const GltfCustomVertexAttributes& custom,
                                               const ImageSampler& default_sampler,
                                               const GltfDecodeBudget& budget_settings, std::string folder,
                                               Out& context) {
    if (bytes->size() > std::numeric_limits<unsigned int>::max())
        return fail("the file is larger than 4 GiB");

    DecodeBudget budget(budget_settings, bytes->size());
    ExternalFiles files{
        [&context](const std::string& path) { return context.read_asset_bytes(path); }, std::move(folder), &budget, {}};
    tinygltf::TinyGLTF parser;
    parser.SetFsCallbacks(
        tinygltf::FsCallbacks{&external_exists, &external_expand, &external_read, &external_write, &files});
    parser.SetImageLoader(&keep_encoded_image, &budget);
    tinygltf::Model model;
    std::string err;
    std::string warn;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
    const auto size = static_cast<unsigned int>(bytes->size());
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    if (const auto [json, json_size] = json_text(data, size, binary);
        json_nesting_depth(json, json_size) > kMaxJsonDepth)
        return fail(fmt::format("the glTF JSON nests deeper than {} levels", kMaxJsonDepth));
    const bool parsed =
        binary ? parser.LoadBinaryFromMemory(&model, &err, &warn, data, size, "")
               : parser.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(data), size, "");
    if (!parsed)
        return fail(fmt::format("could not read glTF: {}", err.empty() ? std::string("malformed file") : err));

    Gltf gltf;

    // Only images that textures use are decoded, each once: images in one buffer view count as one. Textures with
    // the same image and sampler share one image asset (labelled by the first), so a file naming one large image
    // from many textures holds its pixels once.
    std::vector<Handle<Image>> textures;
    std::map<std::pair<int, int>, std::size_t> first_texture;
    // An image is known by its buffer view, or by -1 - its index when named by URI.
    std::vector<int> identities;
    std::map<int, std::set<int>> samplers_of;  // the image assets each image becomes
    for (std::size_t t = 0; t < model.textures.size(); ++t) {
        const int source = model.textures[t].source;
        if (!valid_index(source, model.images.size()))
            return fail(fmt::format("texture {} has no image", t));
        const int view = model.images[static_cast<std::size_t>(source)].bufferView;
        identities.push_back(view >= 0 ? view : -1 - source);
        samplers_of[identities.back()].insert(model.textures[t].sampler);
    }
    std::map<int, DecodedImage> decoded;  // kept until the image's last asset takes its pixels
    for (std::size_t t = 0; t < model.textures.size(); ++t) {
        const int source = model.textures[t].source;
        const int identity = identities[t];
        const auto key = std::make_pair(identity, model.textures[t].sampler);
        if (auto same = first_texture.find(key); same != first_texture.end()) {
            textures.push_back(textures[same->second]);
            continue;
        }
        auto pixels = decoded.find(identity);
        if (pixels == decoded.end()) {
            auto decoded_image = decode_image(model, static_cast<std::size_t>(source), budget);
            if (!decoded_image)
                return fail(fmt::format("texture {}: {}", t, decoded_image.error().message));
            pixels = decoded.emplace(identity, std::move(*decoded_image)).first;
        } else if (auto charged = budget.charge(pixels->second.pixels.size(), fmt::format("texture {}", t)); !charged) {
            return tl::unexpected(charged.error());  // the same pixels with another sampler: a second copy
        }
        std::set<int>& pending = samplers_of[identity];
        pending.erase(model.textures[t].sampler);
        auto image =
            read_texture(model, t, pending.empty() ? std::move(pixels->second) : pixels->second, default_sampler);
        if (pending.empty())
            decoded.erase(pixels);
        if (!image)
            return tl::unexpected(image.error());
        first_texture.emplace(key, t);
        textures.push_back(context.template add_labeled_asset<Image>(fmt::format("Texture{}", t), std::move(*image)));
    }

    std::vector<Handle<StandardMaterial>> materials;
    for (std::size_t m = 0; m < model.materials.size(); ++m) {
        materials.push_back(context.template add_labeled_asset<StandardMaterial>(
            fmt::format("Material{}", m), read_material(model.materials[m], textures)));
        gltf.materials.push_back(materials.back().untyped());
        if (!model.materials[m].name.empty())
            gltf.named_materials.emplace(model.materials[m].name, m);
    }

    // Primitives that name no material are drawn with glTF's default one, made once.
    std::optional<Handle<StandardMaterial>> default_material;
    // Primitives of the same geometry (mode, attribute accessors and index accessor) share one mesh asset, labelled
    // by the first, so a file naming one accessor from many primitives decodes it once.
    std::map<std::tuple<int, std::map<std::string, int>, int>, Handle<Mesh>> geometry;
    std::vector<GltfMesh> meshes;
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        GltfMesh mesh{model.meshes[m].name, {}};
        for (std::size_t p = 0; p < model.meshes[m].primitives.size(); ++p) {
            const tinygltf::Primitive& primitive = model.meshes[m].primitives[p];
            GltfPrimitive out;
            const auto key = std::make_tuple(primitive.mode, primitive.attributes, primitive.indices);
            if (auto same = geometry.find(key); same != geometry.end()) {
                out.mesh = same->second;
            } else {
                auto read = read_primitive(model, primitive, custom, budget);
                if (!read)
                    return fail(fmt::format("mesh {} primitive {}: {}", m, p, read.error().message));
                out.mesh =
                    context.template add_labeled_asset<Mesh>(fmt::format("Mesh{}/Primitive{}", m, p), std::move(*read));
                geometry.emplace(key, out.mesh);
            }
            if (primitive.material >= 0) {
                if (!valid_index(primitive.material, materials.size()))
                    return fail(fmt::format("mesh {} primitive {} names material {}, which does not exist", m, p,
                                            primitive.material));
                out.material = materials[static_cast<std::size_t>(primitive.material)];
            } else {
                if (!default_material)
                    default_material = context.template add_labeled_asset<StandardMaterial>("DefaultMaterial", {});
                out.material = default_material;
            }
            mesh.primitives.push_back(std::move(out));
        }
        meshes.push_back(mesh);
        gltf.meshes.push_back(
            context.template add_labeled_asset<GltfMesh>(fmt::format("Mesh{}", m), std::move(mesh)).untyped());
        if (!model.meshes[m].name.empty())
            gltf.named_meshes.emplace(model.meshes[m].name, m);
    }

    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
        const tinygltf::Node& node = model.nodes[n];
        GltfNode out;
        out.name = node.name;
        out.transform = node_transform(node);
        if (node.mesh >= 0) {
            if (!valid_index(node.mesh, meshes.size()))
                return fail(fmt::format("node {} names mesh {}, which does not exist", n, node.mesh));
            out.mesh = static_cast<std::size_t>(node.mesh);
        }
        if (node.skin >= 0) {
            if (!valid_index(node.skin, model.skins.size()))
                return fail(fmt::format("node {} names skin {}, which does not exist", n, node.skin));
            out.skin = static_cast<std::size_t>(node.skin);
        }
        for (int child : node.children) {
            if (child < 0)
                return fail(fmt::format("node {} has child {}, which does not exist", n, child));
            out.children.push_back(static_cast<std::size_t>(child));
        }
        if (!node.name.empty())
            gltf.named_nodes.emplace(node.name, n);
        gltf.nodes.push_back(std::move(out));
    }
    auto has_parent = check_forest(gltf.nodes);
    if (!has_parent)
        return tl::unexpected(has_parent.error());

    if (auto assigned = assign_target_ids(gltf.nodes, *has_parent); !assigned)
        return tl::unexpected(assigned.error());
    for (std::size_t a = 0; a < model.animations.size(); ++a) {
        auto clip = read_animation(model, model.animations[a], gltf.nodes, budget);
        if (!clip)
            return fail(fmt::format("animation {}: {}", a, clip.error().message));
        gltf.animations.push_back(
            context.template add_labeled_asset<AnimationClip>(fmt::format("Animation{}", a), std::move(*clip))
                .untyped());
        if (!model.animations[a].name.empty())
            gltf.named_animations.emplace(model.animations[a].name, a);
    }

    for (const tinygltf::Skin& skin : model.skins) {
        auto read = read_skin(model, skin, gltf.nodes.size(), budget);
        if (!read)
            return tl::unexpected(read.error());
        gltf.skins.push_back(std::move(*read));
    }

    const auto tree = std::make_shared<const GltfNodeTree>(GltfNodeTree{gltf.nodes, meshes, gltf.skins});
    std::vector<std::size_t> named_by(gltf.nodes.size(), 0);  // the last scene (plus one) naming each root
    for (std::size_t s = 0; s < model.scenes.size(); ++s) {
        GltfScene scene{model.scenes[s].name, tree, {}, !model.animations.empty()};
        // Each root once: a repeated one would spawn its whole tree again.
        for (int root : model.scenes[s].nodes) {
            if (!valid_index(root, gltf.nodes.size()) || (*has_parent)[static_cast<std::size_t>(root)])
                return fail(fmt::format("scene {} names node {}, which is not a root node", s, root));
            if (named_by[static_cast<std::size_t>(root)] == s + 1)
                return fail(fmt::format("scene {} names node {} twice", s, root));
            named_by[static_cast<std::size_t>(root)] = s + 1;
            scene.roots.push_back(static_cast<std::size_t>(root));
        }
        gltf.scenes.push_back(
            context.template add_labeled_asset<GltfScene>(fmt::format("Scene{}", s), std::move(scene)).untyped());
        if (!model.scenes[s].name.empty())
            gltf.named_scenes.emplace(model.scenes[s].name, s);
    }
    if (valid_index(model.defaultScene, gltf.scenes.size()))
        gltf.default_scene = static_cast<std::size_t>(model.defaultScene);
    return gltf;
}

// Keeps nothing: sub-assets get empty handles and external files are missing.
struct DroppedAssets {
    template <class T>
    Handle<T> add_labeled_asset(std::string, T) {
        return Handle<T>();
    }
    tl::expected<std::vector<std::byte>, AssetReaderError> read_asset_bytes(const std::string& path) {
        return tl::unexpected(AssetReaderError::not_found(path));
    }
};

}  // namespace

std::uint64_t GltfDecodeBudget::limit(std::uint64_t file_bytes) const {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    if (bytes_per_file_byte != 0 && file_bytes > (kMax - std::min(base_bytes, kMax)) / bytes_per_file_byte)
        return kMax;
    return base_bytes + bytes_per_file_byte * file_bytes;
}

tl::expected<Gltf, AssetLoaderError> GltfLoader::load(Reader& reader, const GltfLoaderSettings& settings,
                                                      LoadContext& context) const {
    auto bytes = reader.read_to_end();
    if (!bytes)
        return fail(bytes.error().text());
    GltfCustomVertexAttributes custom = attributes_;
    for (const auto& [name, attribute] : settings.custom_vertex_attributes)
        custom.insert_or_assign(name, attribute);
    return read_gltf(&*bytes, custom, settings.default_sampler.value_or(default_sampler_), settings.decode_budget,
                     folder_of(context.path()), context);
}

tl::expected<Gltf, AssetLoaderError> read_gltf_unstored(const std::vector<std::byte>& bytes,
                                                        const GltfLoaderSettings& settings) {
    DroppedAssets dropped;
    return read_gltf(&bytes, settings.custom_vertex_attributes, settings.default_sampler.value_or(ImageSampler{}),
                     settings.decode_budget, "", dropped);
}

}  // namespace engine
