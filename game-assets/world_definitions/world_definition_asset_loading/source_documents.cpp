#include "game-assets/world_definitions/world_definition_asset_loading/source_documents.hpp"

#include <utility>

#include <fmt/format.h>

#include "game-assets/source_document/path.hpp"
#include "game-assets/world_definitions/source_document_ordering.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/binder_family_references.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/companion_documents.hpp"
#include "game-assets/world_definitions/world_definition_asset_loading/source_references.hpp"

namespace kelvane_game_assets::world_definitions {

namespace {

using kelvane_fpk::io::IoError;
using kelvane_fpk::io::IoErrorKind;
using source_document::OrderedSourceDocument;

constexpr std::string_view kGameContextPath = "config/gamectxt.xml";

// The working state of one gathering.
class Gathering {
public:
    Gathering(OrderedSourceDocument root, const asset_source::InstallationAssetSource& source,
              AuthoredBinderTypeIndex& index, engine::LoadContext& context, std::string_view root_path)
        : source_(source), index_(index), context_(context), root_path_(root_path) {
        documents_.push_back(std::move(root));
        visited_.insert(root_path_);
    }

    tl::expected<GatheredSourceDocuments, IoError> run() {
        for (auto phase : {&Gathering::gather_companions, &Gathering::gather_binder_families,
                           &Gathering::gather_rope_test_object, &Gathering::gather_bestiary_entries,
                           &Gathering::gather_viewing_area, &Gathering::gather_source_references}) {
            if (auto done = (this->*phase)(); !done)
                return tl::unexpected(std::move(done.error()));
        }
        std::vector<std::string> order;
        std::set<std::string> seen;
        append_dependency_order(root_path_, edges_, seen, order);
        return GatheredSourceDocuments{order_source_documents_by_keys(std::move(documents_), order), revision_};
    }

private:
    using Step = tl::expected<void, IoError>;

    // Loads a path text not yet visited; returns the new document's position.
    tl::expected<std::size_t, IoError> load(const std::string& path_text) {
        visited_.insert(path_text);
        auto document = load_source_document(context_, path_text);
        if (!document)
            return tl::unexpected(std::move(document.error()));
        documents_.push_back(std::move(*document));
        return documents_.size() - 1;
    }

    // Loads the path when it is new and records the edge from `from` (if any).
    Step load_linked(const std::string& from, const std::string& path_text) {
        if (visited_.contains(path_text))
            return {};
        if (auto loaded = load(path_text); !loaded)
            return tl::unexpected(std::move(loaded.error()));
        edges_[from].insert(path_text);
        return {};
    }

    std::span<const OrderedSourceDocument> document_at(std::size_t position) const {
        return std::span<const OrderedSourceDocument>(documents_).subspan(position, 1);
    }

    // Binder lookups of one gathering must all see one archive revision.
    Step record_revision(std::uint64_t revision, std::string_view message) {
        if (revision_ && *revision_ != revision)
            return tl::unexpected(IoError{IoErrorKind::Other, std::string(message), {}});
        revision_ = revision;
        return {};
    }

    Step gather_companions() {
        for (const std::string& companion : list_root_companion_documents(source_, root_path_, documents_.front())) {
            if (auto linked = load_linked(root_path_, companion); !linked)
                return linked;
        }
        return {};
    }

    Step gather_binder_families() {
        std::set<BinderFamilyReference> families = collect_binder_family_references(documents_);
        while (!families.empty()) {
            const BinderFamilyReference family = families.extract(families.begin()).value();
            BinderFamilyResolution resolution =
                resolve_binder_family(source_, index_, family.document_key, family.family_name);
            std::string path;
            if (auto* indexed = std::get_if<BinderFamilyIndexed>(&resolution)) {
                if (auto same = record_revision(indexed->revision,
                                                "archive revision changed while resolving authored binder families");
                    !same)
                    return same;
                path = std::move(indexed->path);
            } else if (auto* direct = std::get_if<BinderFamilyDirect>(&resolution)) {
                path = std::move(direct->path);
            } else {
                continue;
            }
            edges_[family.document_key].insert(path);
            if (visited_.contains(path))
                continue;
            auto loaded = load(path);
            if (!loaded)
                return tl::unexpected(std::move(loaded.error()));
            families.merge(collect_binder_family_references(document_at(*loaded)));
        }
        return {};
    }

    Step gather_rope_test_object() {
        if (!declares_sky_track(documents_))
            return {};
        return load_linked(root_path_, std::string(kRopeTestObjectPath));
    }

    Step gather_bestiary_entries() {
        if (!is_bestiary_entry_root_path(root_path_))
            return {};
        std::vector<std::string> entries = list_bestiary_entry_documents(source_);
        sort_by_source_path_key(entries);
        for (const std::string& entry : entries) {
            if (visited_.contains(entry))
                continue;
            if (auto loaded = load(entry); !loaded)
                return tl::unexpected(std::move(loaded.error()));
        }
        return {};
    }

    Step gather_viewing_area() {
        if (!declares_viewing_area(documents_))
            return {};
        const auto viewing_area = resolve_document_reference(source_, root_path_, "ViewingArea.xml");
        if (!viewing_area)
            return {};
        return load_linked(root_path_, *viewing_area);
    }

    // The path text of a reference, or the failure that ends the gathering.
    tl::expected<std::string, IoError> resolve_reference(const SourceReference& reference) {
        if (reference.kind == SourceReferenceKind::Document) {
            auto path = resolve_document_reference(source_, reference.document_key, reference.name);
            if (!path)
                return tl::unexpected(IoError{IoErrorKind::NotFound,
                                              fmt::format("{} references missing {} {}", reference.document_key,
                                                          "source document", reference.name),
                                              {}});
            return std::move(*path);
        }
        // The binder directories come from the game context, so a change to it must reload this definition.
        if (auto context_bytes = context_.read_asset_bytes(kGameContextPath); !context_bytes)
            return tl::unexpected(IoError{IoErrorKind::Other, context_bytes.error().text(), {}});
        auto found = find_authored_binder_type_document(index_, source_, reference.document_key, reference.name);
        if (!found)
            return tl::unexpected(std::move(found.error()));
        if (auto same =
                record_revision(found->revision, "archive revision changed while resolving authored binder references");
            !same)
            return tl::unexpected(std::move(same.error()));
        return std::move(found->path);
    }

    Step gather_source_references() {
        SourceReferenceSet references = collect_source_references(documents_);
        while (!references.empty()) {
            const SourceReference reference = references.extract(references.begin()).value();
            auto path = resolve_reference(reference);
            if (!path)
                return tl::unexpected(std::move(path.error()));
            edges_[reference.document_key].insert(*path);
            if (visited_.contains(*path))
                continue;
            auto loaded = load(*path);
            if (!loaded)
                return tl::unexpected(std::move(loaded.error()));
            references.merge(collect_source_references(document_at(*loaded)));
        }
        return {};
    }

    const asset_source::InstallationAssetSource& source_;
    AuthoredBinderTypeIndex& index_;
    engine::LoadContext& context_;
    std::string root_path_;
    std::vector<OrderedSourceDocument> documents_;
    std::set<std::string> visited_;
    SourceDocumentEdges edges_;
    std::optional<std::uint64_t> revision_;
};

}  // namespace

tl::expected<OrderedSourceDocument, IoError> load_source_document(engine::LoadContext& context,
                                                                  std::string_view path_text) {
    const auto bytes = context.read_asset_bytes(path_text);
    if (!bytes)
        return tl::unexpected(IoError{IoErrorKind::Other, bytes.error().text(), {}});
    auto document =
        source_document::parse_source_document(source_document::normalize_relative_source_path(path_text), *bytes);
    if (!document)
        return tl::unexpected(IoError{IoErrorKind::InvalidData, document.error().display(), {}});
    return std::move(*document);
}

void append_dependency_order(const std::string& path, const SourceDocumentEdges& edges, std::set<std::string>& seen,
                             std::vector<std::string>& order) {
    struct Frame {
        const std::string* path;
        const std::set<std::string>* targets;
        std::set<std::string>::const_iterator next;
    };
    const auto enter = [&](const std::string& entered, std::vector<Frame>& stack) {
        if (!seen.insert(entered).second)
            return;
        const auto found = edges.find(entered);
        const std::set<std::string>* targets = found == edges.end() ? nullptr : &found->second;
        stack.push_back(Frame{&entered, targets, targets ? targets->begin() : std::set<std::string>::const_iterator()});
    };
    std::vector<Frame> stack;
    enter(path, stack);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.targets != nullptr && top.next != top.targets->end()) {
            const std::string& target = *top.next++;
            enter(target, stack);
            continue;
        }
        order.push_back(*top.path);
        stack.pop_back();
    }
}

tl::expected<GatheredSourceDocuments, IoError> gather_world_definition_source_documents(
    OrderedSourceDocument root, const asset_source::InstallationAssetSource& source, AuthoredBinderTypeIndex& index,
    engine::LoadContext& context, std::string_view root_path) {
    return Gathering(std::move(root), source, index, context, root_path).run();
}

}  // namespace kelvane_game_assets::world_definitions
