#include "game-assets/behavior/behavior_feedback_entries.hpp"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

#include <fmt/core.h>

#include "fpk/text/unicode_text.hpp"

namespace kelvane_game_assets::behavior {

namespace {

using source_document::OrderedSourceElement;

// The attribute readers of behaviour documents: exact attribute names, values as written. A reader that fails
// returns an empty value and keeps the first failure, which ends the entry.
class EntryAttributes {
public:
    explicit EntryAttributes(const OrderedSourceElement& element) : element_(element) {}

    std::string_view name() const { return element_.name.view(); }
    const std::optional<FeedbackEntryError>& error() const { return error_; }

    void check_allowed(std::initializer_list<std::string_view> allowed) {
        for (const auto& attribute : element_.attributes)
            if (std::find(allowed.begin(), allowed.end(), attribute.name.view()) == allowed.end())
                return fail(fmt::format("{} has unmapped authored policy", name()));
    }

    // Trimmed; a blank value counts as absent.
    std::optional<std::string> text(std::string_view attribute) const {
        const auto* value = element_.attribute(attribute);
        if (value == nullptr)
            return std::nullopt;
        const std::string_view trimmed = kelvane_fpk::text::trim_white_space(value->view());
        if (trimmed.empty())
            return std::nullopt;
        return std::string(trimmed);
    }

    std::string required_text(std::string_view attribute) {
        auto value = text(attribute);
        if (!value)
            fail(fmt::format("{} has no {}", name(), attribute));
        return value.value_or(std::string());
    }

    // Absent: false.
    bool boolean(std::string_view attribute) { return optional_boolean(attribute).value_or(false); }

    std::optional<bool> optional_boolean(std::string_view attribute) {
        const auto* value = element_.attribute(attribute);
        if (value == nullptr)
            return std::nullopt;
        std::string lowered(value->view());
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        if (lowered == "1" || lowered == "yes" || lowered == "true")
            return true;
        if (lowered == "0" || lowered == "no" || lowered == "false")
            return false;
        return invalid<bool>(attribute);
    }

    // An optional "+" and decimal digits within the type's range; signed types also accept "-".
    template <class Integer>
    std::optional<Integer> integer(std::string_view attribute) {
        const auto* value = element_.attribute(attribute);
        if (value == nullptr)
            return std::nullopt;
        std::string_view digits = value->view();
        bool negative = false;
        if (!digits.empty() && (digits.front() == '+' || (std::is_signed_v<Integer> && digits.front() == '-'))) {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return invalid<Integer>(attribute);
        std::int64_t magnitude = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
        const std::int64_t signed_value = negative ? -magnitude : magnitude;
        if (error != std::errc() || signed_value < std::numeric_limits<Integer>::min() ||
            signed_value > std::numeric_limits<Integer>::max())
            return invalid<Integer>(attribute);
        return static_cast<Integer>(signed_value);
    }

    // A floating-point number written as a whole (an optional "+", digits, fraction, exponent, inf or nan).
    std::optional<float> number(std::string_view attribute) {
        const auto* value = element_.attribute(attribute);
        if (value == nullptr)
            return std::nullopt;
        std::string_view written = value->view();
        if (written.size() > 1 && written.front() == '+' && written[1] != '-' && written[1] != '+')
            written.remove_prefix(1);
        float parsed = 0.0f;
        const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), parsed);
        if (written.empty() || error != std::errc() || end != written.data() + written.size())
            return invalid<float>(attribute);
        return parsed;
    }

private:
    void fail(std::string message) {
        if (!error_)
            error_ = FeedbackEntryError{std::move(message)};
    }
    template <class T>
    std::optional<T> invalid(std::string_view attribute) {
        fail(fmt::format("{} has invalid {}", name(), attribute));
        return std::nullopt;
    }

    const OrderedSourceElement& element_;
    std::optional<FeedbackEntryError> error_;
};

// Each reader checks the attribute names first, then reads the attributes in the order of the entry's fields.
FeedbackEntry read_action(EntryAttributes& in) {
    in.check_allowed({"locID", "useEntityName", "useTargetName", "useTargetContents", "useObjectName"});
    FeedbackAction entry;
    entry.loc_id = in.required_text("locID");
    entry.use_entity_name = in.boolean("useEntityName");
    entry.use_target_name = in.boolean("useTargetName");
    entry.use_target_contents = in.boolean("useTargetContents");
    entry.use_object_name = in.boolean("useObjectName");
    return entry;
}

FeedbackEntry read_message(EntryAttributes& in) {
    in.check_allowed({"locID", "priority", "timeout", "global", "useEntityName", "useTargetName", "useTargetTarget",
                      "useTargetObject", "useTargetSpecies"});
    FeedbackMessage entry;
    entry.loc_id = in.required_text("locID");
    entry.priority = in.integer<std::int16_t>("priority");
    entry.timeout = in.integer<std::uint16_t>("timeout");
    entry.global = in.optional_boolean("global");
    entry.use_entity_name = in.boolean("useEntityName");
    entry.use_target_name = in.boolean("useTargetName");
    entry.use_target_target = in.boolean("useTargetTarget");
    entry.use_target_object = in.boolean("useTargetObject");
    entry.use_target_species = in.boolean("useTargetSpecies");
    return entry;
}

FeedbackEntry read_thought(EntryAttributes& in) {
    in.check_allowed({"locID", "priority", "timeout", "interval", "tolerance", "global", "useEntityName",
                      "useTargetName", "filterAttribute"});
    FeedbackThought entry;
    entry.loc_id = in.required_text("locID");
    entry.priority = in.integer<std::int16_t>("priority");
    entry.timeout = in.integer<std::uint16_t>("timeout");
    entry.interval = in.integer<std::uint16_t>("interval");
    entry.tolerance = in.number("tolerance");
    entry.global = in.optional_boolean("global");
    entry.use_entity_name = in.boolean("useEntityName");
    entry.use_target_name = in.boolean("useTargetName");
    entry.filter_attribute = in.text("filterAttribute");
    return entry;
}

FeedbackEntry read_emoticon(EntryAttributes& in) {
    in.check_allowed({"emoticonName", "emoticonScale", "emoticonEntityNode"});
    FeedbackEmoticon entry;
    entry.emoticon_name = in.required_text("emoticonName");
    entry.emoticon_scale = in.number("emoticonScale");
    entry.emoticon_entity_node = in.text("emoticonEntityNode");
    return entry;
}

}  // namespace

tl::expected<std::optional<FeedbackEntry>, FeedbackEntryError> next_feedback_entry(
    source_document::SourceNodeCursor& nodes) {
    const OrderedSourceElement* element = nodes.next_element();
    if (element == nullptr)
        return std::nullopt;
    const std::string_view name = element->name.view();
    for (const auto& child : element->children)
        if (child.is_element())
            return tl::unexpected(FeedbackEntryError{fmt::format("{} has unmapped nested feedback data", name)});

    EntryAttributes attributes(*element);
    FeedbackEntry entry;
    if (name == "FAEmoticonInfo")
        entry = read_emoticon(attributes);
    else if (name == "FAThoughtInfo")
        entry = read_thought(attributes);
    else if (name == "FAMessageInfo")
        entry = read_message(attributes);
    else if (name == "FAActionInfo")
        entry = read_action(attributes);
    else
        return tl::unexpected(FeedbackEntryError{fmt::format("unsupported feedback entry {}", name)});
    if (attributes.error())
        return tl::unexpected(*attributes.error());
    return entry;
}

}  // namespace kelvane_game_assets::behavior
