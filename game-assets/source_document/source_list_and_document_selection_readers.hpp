// Recurring shapes of classic definition documents, read lazily: the items of a separated list as stable ids, the
// created objects of detach create lists with their destinations, the documents that may hold photo-mode data for
// one entity document, and the deep copy of an element. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game-assets/source_document/source_document.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::source_document {

using kelvane_game_data::stable_id::StableId;

// --- Separated lists ---------------------------------------------------------------------------------------------

// The rest of one list text. Items are separated by tab, line feed, form feed, carriage return, space, "," and ";".
struct SourceListCursor {
    std::string_view text;
    std::size_t position = 0;
};

// The normalised stable id (`stable_id_from_source_key`) of the next non-empty item; none at the end.
std::optional<StableId> next_source_list_stable_id(SourceListCursor& cursor);

// --- Create lists --------------------------------------------------------------------------------------------

// Where an object created by a detach goes.
struct CreateListDestination {
    enum class Kind : std::uint8_t { Kill = 0, Drop = 1, Fall = 2, Named = 3 };

    Kind kind = Kind::Named;
    // The destination's id for `Named`; all zero when the entry has no destination.
    StableId named{};

    friend bool operator==(const CreateListDestination&, const CreateListDestination&) = default;
};

// Absent: `Named` with the all-zero id; otherwise the value's normalised key "kill", "drop" or "fall", or `Named`
// with the stable id of the key.
CreateListDestination parse_detach_destination(std::optional<std::string_view> value);

struct CreateListEntry {
    StableId object;
    CreateListDestination destination;

    friend bool operator==(const CreateListEntry&, const CreateListEntry&) = default;
};

// The entries of the create-list elements (normalised name "createlist") among a sequence of nodes, consumable
// from both ends: every element child of a create-list element is one entry.
class CreateListCursor {
public:
    explicit CreateListCursor(std::span<const OrderedSourceNode> nodes) : nodes_(nodes), back_(nodes.size()) {}

    std::optional<CreateListEntry> next();
    std::optional<CreateListEntry> next_back();

private:
    struct Inner {
        std::span<const OrderedSourceNode> children;
        std::size_t front = 0;
        std::size_t back = 0;
    };
    const OrderedSourceElement* next_create_list_element();
    const OrderedSourceElement* next_back_create_list_element();

    std::span<const OrderedSourceNode> nodes_;
    std::size_t front_ = 0;
    std::size_t back_ = 0;
    std::optional<Inner> front_inner_;
    std::optional<Inner> back_inner_;
};

inline std::optional<CreateListEntry> next_create_list_destination(CreateListCursor& cursor) {
    return cursor.next();
}

// --- Photo-mode documents ------------------------------------------------------------------------------------

struct PhotoModeDocumentCursor {
    std::span<const OrderedSourceDocument> documents;
    // An archive lookup key.
    std::string target_key;
    std::size_t position = 0;
};

// A copy of the next document that may hold photo-mode data for the target; none at the end.
std::optional<OrderedSourceDocument> next_photo_mode_source_document(PhotoModeDocumentCursor& cursor);

// --- Copies --------------------------------------------------------------------------------------------------

// An independent copy; long texts are shared with the original, not copied.
OrderedSourceElement clone_source_element(const OrderedSourceElement& element);

}  // namespace kelvane_game_assets::source_document
