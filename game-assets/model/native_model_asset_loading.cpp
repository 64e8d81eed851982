#include "game-assets/model/native_model_asset_loading.hpp"

#include <cstring>
#include <span>
#include <utility>

#include "engine/asset/asset_plugin.hpp"
#include "game-assets/asset_source/asset_loader_load_protocol.hpp"
#include "game-assets/asset_source/asset_read_statistics.hpp"
#include "game-assets/model_source/native_geometry/tqb_geometry_and_skin_lowering.hpp"
#include "game-assets/model_source/native_model_glb_encoding.hpp"
#include "game-assets/model_source/teal_quill_tqb_source/object_block_framing.hpp"

namespace kelvane_game_assets::model::native_model_asset_loading {

namespace {

using kelvane_fpk::io::IoError;
using kelvane_fpk::io::IoErrorKind;
namespace glb = model_source::native_model_glb_encoding;
namespace geometry = model_source::native_geometry;

// The custom attributes of converted models, as the game's glTF plugin declares them for other files.
constexpr engine::MeshVertexAttribute kUv2{"Vertex_Uv_2", 8, engine::VertexFormat::Float32x2};
constexpr engine::MeshVertexAttribute kUvEffects{"Vertex_UvEffects", 9, engine::VertexFormat::Float32x3};
constexpr engine::MeshVertexAttribute kAuxiliaryVector{"Vertex_AuxiliaryVector", 10, engine::VertexFormat::Float32x3};

IoError other(std::string message) {
    return IoError{IoErrorKind::Other, std::move(message), {}};
}

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

tl::expected<std::vector<std::uint8_t>, IoError> convert_tqb_model_to_glb(const std::string& source_path,
                                                                          std::span<const std::uint8_t> bytes) {
    auto document = model_source::teal_quill_tqb_source::read_tqb_model_document(source_path, bytes);
    if (!document)
        return tl::unexpected(other(document.error().display()));
    std::vector<geometry::LoweredNativeGeometry> geometries;
    for (const auto& piece : geometry::select_tqb_render_pieces(*document, 0)) {
        auto lowered = geometry::lower_tqb_geometry_object(*document, piece);
        if (!lowered)
            return tl::unexpected(other(lowered.error().display()));
        if (*lowered)
            geometries.push_back(std::move(**lowered));
    }
    auto encoded = glb::encode_native_model_glb(geometries);
    if (!encoded)
        return tl::unexpected(other(encoded.error().display()));
    return std::move(*encoded);
}

std::optional<NativeModelSourceKind> native_model_source_kind(std::string_view source_path) {
    const auto slash = source_path.find_last_of('/');
    const std::string_view component = slash == std::string_view::npos ? source_path : source_path.substr(slash + 1);
    const auto dot = component.find_last_of('.');
    if (component == ".." || dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    const std::string_view extension = component.substr(dot + 1);
    if (extension.size() != 3)
        return std::nullopt;
    std::string lower(3, ' ');
    for (std::size_t i = 0; i < 3; ++i)
        lower[i] = ascii_lower(extension[i]);
    if (lower == "tqb")
        return NativeModelSourceKind::Tqb;
    if (lower == "nif")
        return NativeModelSourceKind::Nif;
    return std::nullopt;
}

engine::GltfLoaderSettings native_model_gltf_settings() {
    engine::GltfLoaderSettings settings;
    settings.custom_vertex_attributes.insert_or_assign("_UV_2", kUv2);
    settings.custom_vertex_attributes.insert_or_assign("_UV_EFFECTS", kUvEffects);
    settings.custom_vertex_attributes.insert_or_assign("_AUXILIARY_VECTOR", kAuxiliaryVector);
    return settings;
}

tl::expected<engine::Gltf, kelvane_fpk::io::IoError> load_native_model_asset(
    const asset_source::InstallationAssetSource& source, engine::Reader& reader, engine::LoadContext& context) {
    const asset_source::AssetLoaderTranslationTiming timing(source, "native_model");
    auto bytes = asset_source::read_whole_source(reader);
    if (!bytes)
        return tl::unexpected(std::move(bytes.error()));
    const std::string source_path = asset_source::asset_source_path_text(context.path());
    const auto kind = native_model_source_kind(source_path);
    if (!kind)
        return tl::unexpected(other("unsupported native model source"));
    if (*kind == NativeModelSourceKind::Nif)
        return tl::unexpected(asset_source::missing_conversion_error(source_path, "NIF model conversion"));

    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    auto converted = convert_tqb_model_to_glb(source_path, file);
    if (!converted)
        return tl::unexpected(std::move(converted.error()));
    std::vector<std::byte> glb_bytes(converted->size());
    std::memcpy(glb_bytes.data(), converted->data(), converted->size());
    engine::BytesReader glb(std::move(glb_bytes));
    auto document = engine::GltfLoader().load(glb, native_model_gltf_settings(), context);
    if (!document)
        return tl::unexpected(other(std::move(document.error().message)));
    return std::move(*document);
}

tl::expected<engine::Gltf, engine::AssetLoaderError> NativeModelAssetLoader::load(engine::Reader& reader,
                                                                                  const engine::NoSettings&,
                                                                                  engine::LoadContext& context) const {
    auto model = load_native_model_asset(source_, reader, context);
    if (!model)
        return tl::unexpected(asset_source::asset_loader_error(std::move(model.error())));
    return std::move(*model);
}

void NativeModelAssetPlugin::build(engine::App& app) {
    engine::init_asset<engine::Gltf>(app);
    engine::preregister_asset_loader<NativeModelAssetLoader>(app, NativeModelAssetLoader::claimed_extensions());
}

void NativeModelAssetPlugin::finish(engine::App& app) {
    engine::register_asset_loader(
        app, NativeModelAssetLoader{app.world().resource<asset_source::InstallationAssetSource>()});
}

}  // namespace kelvane_game_assets::model::native_model_asset_loading
