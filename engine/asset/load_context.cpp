#include "engine/asset/load_context.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "engine/asset/asset_server_shared.hpp"

namespace engine {

namespace {
// Direct loads run on the task's own stack; this bounds how deep they nest.
constexpr std::size_t kMaxDirectLoadDepth = 32;
}  // namespace

LoadContext::LoadContext(std::shared_ptr<detail::AssetServerShared> server, AssetPath path, AssetPath label_root,
                         std::vector<AssetPath> direct_chain, SharedError error)
    : server_(std::move(server)),
      path_(std::move(path)),
      label_root_(std::move(label_root)),
      direct_chain_(std::move(direct_chain)),
      error_(std::move(error)) {}

LoadContext::LoadContext(LoadContext&&) noexcept = default;
LoadContext& LoadContext::operator=(LoadContext&&) noexcept = default;
LoadContext::~LoadContext() = default;

tl::expected<std::vector<std::byte>, AssetReaderError> LoadContext::read_asset_bytes(std::string_view path) {
    auto parsed = AssetPath::parse(path);
    if (!parsed)
        return tl::unexpected(AssetReaderError::io(std::string(path), parsed.error().message()));
    return read_asset_bytes(*parsed);
}

tl::expected<std::vector<std::byte>, AssetReaderError> LoadContext::read_asset_bytes(const AssetPath& path) {
    AssetPath file = path.without_label();
    parts_.loader_dependencies.push_back(file);
    std::shared_ptr<const AssetReader> reader = server_->reader(file.source());
    if (!reader)
        return tl::unexpected(AssetReaderError::io(file.to_string(), "its asset source is not registered"));
    auto stream = reader->read(file.path());
    if (!stream) {
        AssetReaderError error = std::move(stream.error());
        error.path = file.to_string();
        return tl::unexpected(std::move(error));
    }
    return (*stream)->read_to_end();
}

void LoadContext::add_dependency(const UntypedHandle& handle) {
    if (handle.is_strong())
        parts_.dependencies.push_back(handle);
}

UntypedHandle LoadContext::load_dependency(TypeId type, std::string_view path) {
    UntypedHandle handle = server_->load(type, path, nullptr, nullptr);
    parts_.dependencies.push_back(handle);
    return handle;
}

UntypedHandle LoadContext::load_dependency(TypeId type, const AssetPath& path) {
    UntypedHandle handle = server_->load(type, path, nullptr, nullptr);
    parts_.dependencies.push_back(handle);
    return handle;
}

tl::expected<std::pair<std::unique_ptr<detail::ErasedAsset>, detail::LoadedParts>, AssetLoadError>
LoadContext::load_direct_erased(TypeId type, std::string_view text) {
    auto parsed = AssetPath::parse(text);
    if (!parsed)
        return tl::unexpected(AssetLoadError{AssetLoadError::Kind::MalformedPath, std::string(text),
                                             fmt::format("malformed asset path: it {}", parsed.error().reason())});
    if (parsed->label())
        return tl::unexpected(AssetLoadError{AssetLoadError::Kind::MalformedPath, std::string(text),
                                             "a direct load takes a file path without label"});
    const AssetPath& file = *parsed;
    parts_.loader_dependencies.push_back(file);
    if (file == path_ || std::find(direct_chain_.begin(), direct_chain_.end(), file) != direct_chain_.end())
        return tl::unexpected(AssetLoadError{AssetLoadError::Kind::DirectLoadNesting, file.to_string(),
                                             fmt::format("direct loads lead back to {}", file.to_string())});
    if (direct_chain_.size() >= kMaxDirectLoadDepth)
        return tl::unexpected(AssetLoadError{AssetLoadError::Kind::DirectLoadNesting, file.to_string(),
                                             fmt::format("direct loads nest deeper than {}", kMaxDirectLoadDepth)});
    auto loader = server_->direct_loader(type, file);
    if (!loader)
        return tl::unexpected(std::move(loader.error()));
    std::vector<AssetPath> chain = direct_chain_;
    chain.push_back(path_);
    std::vector<AssetPath> reads;
    auto output = server_->run_load(file, **loader, nullptr, std::move(chain), label_root_, reads, nullptr);
    for (AssetPath& read : reads)
        parts_.loader_dependencies.push_back(std::move(read));
    if (!output)
        return tl::unexpected(std::move(output.error()));
    return std::pair(std::move(output->value), std::move(output->parts));
}

UntypedHandle LoadContext::add_labeled_erased(std::string label, std::unique_ptr<detail::ErasedAsset> value,
                                              detail::LoadedParts parts) {
    if (label.empty()) {
        if (!*error_)
            *error_ = AssetLoadError{AssetLoadError::Kind::LoaderFailed, path_.to_string(),
                                     "the loader added a sub-asset with an empty label"};
        return UntypedHandle();
    }
    UntypedHandle handle = server_->labeled_handle(value->type, label_root_.with_label(label));
    // Sub-assets of the value come first, so that they are stored before it.
    for (detail::LabeledAsset& nested : parts.labeled)
        parts_.labeled.push_back(std::move(nested));
    for (AssetPath& read : parts.loader_dependencies)
        parts_.loader_dependencies.push_back(std::move(read));
    parts_.labeled.push_back(
        detail::LabeledAsset{std::move(label), handle, std::move(value), std::move(parts.dependencies)});
    return handle;
}

LoadContext LoadContext::begin_labeled_asset() const {
    return LoadContext(server_, path_, label_root_, direct_chain_, error_);
}

bool LoadContext::has_labeled_asset(std::string_view label) const {
    return std::any_of(parts_.labeled.begin(), parts_.labeled.end(),
                       [&](const detail::LabeledAsset& entry) { return entry.label == label; });
}

}  // namespace engine
