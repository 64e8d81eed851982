// Turns the references that user-interface documents write (images, cursors, models, sounds, documents; any
// letter case, either slash) into the winners that the source planner chose, registers the resolved files as
// dependencies by stable id, and resolves list row templates. Winner map keys are a scope, NUL and a text:
// (document key, NUL, reference key) for one document, ("*", NUL, reference key) for any document, and
// ("@basename", NUL, file name) for any reference with that file name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <tl/expected.hpp>

#include "game-assets/asset_source/installation_asset_source.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/ui_document/source/authored_ui_source_element_types.hpp"
#include "game-assets/ui_document/source/lower/authored_ui_lowering_helpers.hpp"
#include "game-assets/ui_document/source/lower/authored_ui_lowering_types.hpp"
#include "game-assets/ui_document/source/ui_text_quoting.hpp"

namespace kelvane_game_assets::ui_document::source::lower {

// The log target of the cursor warning.
inline constexpr std::string_view kAuthoredUiAssetDependencyResolutionTarget =
    "kelvane_game_assets::ui_document::source::lower::authored_ui_asset_dependency_resolution";

// The directory dependency extensions, in the order tried.
inline constexpr std::array<std::string_view, 15> kUiDirectoryDependencyExtensions = {
    "bmp", "cur", "dds", "jpg", "jpeg", "png", "tga", "nif", "tqb", "wav", "mp3", "ogg", "xml", "fa2", "old"};

// Slashes unified, "." and ".." resolved, lossy UTF-8, ASCII lower case.
std::string ui_reference_key(std::string_view reference);
std::string ui_any_document_key(std::string_view reference_key);

// The scoped key, the any-document key, a winner equal to the reference key, the file-name key, and the single
// distinct winner with the reference key's file name, in this order.
std::optional<std::string> resolve_ui_reference_winner(std::string_view document_key, std::string_view reference,
                                                       const UiWinnerMap& winners);

// As above in the context's document; no winner is the error
// "UI {kind} reference {quoted reference} has no planner-selected winner".
tl::expected<std::string, UiLoweringError> resolve_ui_reference_winner_by_text(std::string_view reference,
                                                                               const UiWinnerMap& winners,
                                                                               std::string_view kind_word,
                                                                               const UiLoweringContext& context);

// Rewrites every reference of the element and its descendants that has a winner; the others keep their text.
void resolve_ui_element_reference_winners(std::string_view document_key, AuthoredUiSourceElement& element,
                                          const UiWinnerMaps& winners);

// Absent: no id. Otherwise (the empty text included) the winner's id, registered as a dependency.
tl::expected<std::optional<StableId>, UiLoweringError> resolve_and_register_ui_dependency(
    std::optional<std::string_view> reference, const UiWinnerMap& winners, std::string_view kind_word,
    UiLoweringState& state, const UiLoweringContext& context);

// The image form: an absent or empty reference gives no id.
tl::expected<std::optional<StableId>, UiLoweringError> resolve_and_register_ui_image(
    std::optional<std::string_view> reference, UiLoweringState& state, const UiLoweringContext& context);

// No id for an absent or empty key and for keys the planner marked as needing no loading.
tl::expected<std::optional<StableId>, UiLoweringError> resolve_ui_image_key(std::optional<std::string_view> key,
                                                                            UiLoweringState& state,
                                                                            const UiLoweringContext& context);

// A cursor that cannot be resolved logs a warning and leaves the default cursor; a resolved one is also a cursor
// image. Never fails.
std::optional<StableId> resolve_authored_ui_cursor(std::optional<std::string_view> cursor, UiLoweringState& state,
                                                   const UiLoweringContext& context);

// Finds a dependency beside the requesting document (archives first, then loose files) and files its winner under
// the any-document keys of the fragment reference, of the reference without "ui/fragment/", and of the winner.
void register_directory_dependency_winner(const asset_source::InstallationAssetSource& source,
                                          std::string_view requesting_document_path,
                                          std::string_view dependency_file_name, std::string_view fragment_reference,
                                          UiWinnerMaps& winners);

using ReferencedUiAssetTexts = std::map<StableId, std::pair<std::string, std::uint8_t>>;

// Records (text, class code) under the text's stable id when the id is known; replaces an earlier entry.
void record_referenced_ui_asset_text(ReferencedUiAssetTexts& texts, const std::set<StableId>& known_ids,
                                     std::string_view text, std::uint8_t class_code);

// --- List row templates --------------------------------------------------------------------------------------

struct UiDiagnostic {
    std::string code;
    std::string message;

    friend bool operator==(const UiDiagnostic&, const UiDiagnostic&) = default;
};

using ParsedUiTemplates = std::map<std::string, source_document::OrderedSourceElement>;

template <class LoweredRow>
struct ResolvedUiRowTemplate {
    std::string row_path;
    StableId row_id;
    LoweredRow row;
    UiWinnerMaps winners;
};

// The row lowering of the document lowering: `lower` lowers a copied template element, `copy_named` adds the
// named templates to a lowered row.
template <class LoweredRow>
struct UiRowTemplateLowering {
    std::function<tl::expected<LoweredRow, UiDiagnostic>(source_document::OrderedSourceElement,
                                                         const ParsedUiTemplates&)>
        lower;
    std::function<void(LoweredRow&, const ParsedUiTemplates&, const std::set<std::string>&)> copy_named;
};

// Resolves the named row templates in the set's order; the first missing or failing template puts its error in
// the slot and ends the sequence.
template <class LoweredRow>
class ResolvedRowTemplateCursor {
public:
    ResolvedRowTemplateCursor(const std::set<std::string>& names, const ParsedUiTemplates& templates,
                              const UiWinnerMaps& winners, UiRowTemplateLowering<LoweredRow> lowering,
                              std::optional<UiDiagnostic>& error)
        : names_(names),
          next_(names.begin()),
          templates_(templates),
          winners_(winners),
          lowering_(std::move(lowering)),
          error_(error) {}

    std::optional<ResolvedUiRowTemplate<LoweredRow>> next() {
        if (error_ || next_ == names_.end())
            return std::nullopt;
        const std::string& name = *next_++;
        const auto found = templates_.find(name);
        if (found == templates_.end()) {
            error_ = UiDiagnostic{"ui/template-resolution",
                                  "list row template " + quote_program_string(name) + " does not resolve"};
            next_ = names_.end();
            return std::nullopt;
        }
        std::string row_path = source_document::normalize_relative_source_path(ui_template_row_path(name));
        auto row = lowering_.lower(found->second, templates_);
        if (!row) {
            error_ = std::move(row.error());
            next_ = names_.end();
            return std::nullopt;
        }
        lowering_.copy_named(*row, templates_, names_);
        const StableId row_id = kelvane_game_data::stable_id::stable_id_from_name(row_path);
        return ResolvedUiRowTemplate<LoweredRow>{std::move(row_path), row_id, std::move(*row), winners_};
    }

private:
    const std::set<std::string>& names_;
    std::set<std::string>::const_iterator next_;
    const ParsedUiTemplates& templates_;
    const UiWinnerMaps& winners_;
    UiRowTemplateLowering<LoweredRow> lowering_;
    std::optional<UiDiagnostic>& error_;
};

template <class LoweredRow>
std::optional<ResolvedUiRowTemplate<LoweredRow>> next_resolved_row_template(
    ResolvedRowTemplateCursor<LoweredRow>& cursor) {
    return cursor.next();
}

}  // namespace kelvane_game_assets::ui_document::source::lower
