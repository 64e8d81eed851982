#include "game-assets/world_definitions/lower/economy_component_transactions.hpp"

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "fpk/text/unicode_text.hpp"
#include "game-assets/source_document/teal_quill_source_numeric_lexeme.hpp"
#include "game-assets/world_definitions/lower/definition_numeric_attribute_readers.hpp"
#include "game-assets/world_definitions/lower/definition_queries_across_declared_types.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"

namespace kelvane_game_assets::world_definitions::lower {

using kelvane_game_data::stable_id::StableId;
using source_document::OrderedSourceElement;

namespace {

using Elements = std::vector<const OrderedSourceElement*>;

WorldDefinitionLoweringError definition_error(const SourceDefinition& definition, std::string message) {
    return new_source_element_error_from_string(definition.document(), definition.element(), std::move(message));
}

// The letters and digits of a name, lower-cased: two names match loosely exactly when these are equal.
std::string loose_name_key(std::string_view name) {
    std::string key;
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z')
            key.push_back(static_cast<char>(c - 'A' + 'a'));
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key.push_back(c);
    }
    return key;
}

// The source words compare exactly, case included and untrimmed.
template <typename Enum, std::size_t N>
std::optional<Enum> word_value(const std::pair<std::string_view, Enum> (&table)[N], std::string_view word) {
    for (const auto& [text, value] : table)
        if (text == word)
            return value;
    return std::nullopt;
}

constexpr std::pair<std::string_view, TransactionType> kTransactionTypes[] = {
    {"debit", TransactionType::Debit},           {"credit", TransactionType::Credit},
    {"setCash", TransactionType::SetCash},       {"addUser", TransactionType::AddUser},
    {"removeUser", TransactionType::RemoveUser},
};
constexpr std::pair<std::string_view, TransactionCostType> kCostTypes[] = {
    {"set", TransactionCostType::Set},
    {"parent", TransactionCostType::Parent},
    {"%parent", TransactionCostType::PercentOfParent},
    {"random", TransactionCostType::Random},
};
constexpr std::pair<std::string_view, TransactionPeriod> kPeriods[] = {
    {"demand", TransactionPeriod::Demand},   {"once", TransactionPeriod::Once},     {"daily", TransactionPeriod::Daily},
    {"monthly", TransactionPeriod::Monthly}, {"yearly", TransactionPeriod::Yearly},
};

template <typename Enum, std::size_t N>
tl::expected<Enum, WorldDefinitionLoweringError> read_transaction_word(
    const SourceDefinition& definition, const std::pair<std::string_view, Enum> (&table)[N],
    std::optional<std::string_view> value, std::string_view absent_word, std::string_view label) {
    const std::string_view word = value.value_or(absent_word);
    if (const auto mapped = word_value(table, word))
        return *mapped;
    return tl::unexpected(definition_error(definition, fmt::format("unmapped transaction {} {}", label, word)));
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number of the type with an optional leading "+" (or "-" where the type is signed) and nothing else.
template <typename Integer>
std::optional<Integer> parse_plain_decimal(std::string_view text) {
    const bool plus = !text.empty() && text.front() == '+';
    const std::string_view body = plus ? text.substr(1) : text;
    const std::size_t first_digit = !plus && !body.empty() && body.front() == '-' ? 1 : 0;
    if (body.size() <= first_digit || !is_digit(body[first_digit]))
        return std::nullopt;
    Integer value = 0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (error != std::errc() || end != body.data() + body.size())
        return std::nullopt;
    return value;
}

std::optional<StableId> optional_key_id(std::optional<std::string_view> value) {
    if (!value || kelvane_fpk::text::trim_white_space(*value).empty())
        return std::nullopt;
    return stable_id_from_source_key(*value);
}

// Steps 3 to 14 for one transaction name; `named` holds the elements whose name loosely matches it.
tl::expected<AuthoredTransaction, WorldDefinitionLoweringError> lower_transaction(const SourceDefinition& definition,
                                                                                  const Elements& named,
                                                                                  std::string_view name, StableId id) {
    auto attribute = [&](std::string_view attribute_name) {
        return find_transaction_attribute(named, name, attribute_name);
    };
    AuthoredTransaction record;
    record.transaction_id = id;

    const auto type = read_transaction_word(definition, kTransactionTypes, attribute("type"), "debit", "type");
    if (!type)
        return tl::unexpected(type.error());
    record.transaction_type = *type;
    const auto cost_type = read_transaction_word(definition, kCostTypes, attribute("costType"), "set", "costType");
    if (!cost_type)
        return tl::unexpected(cost_type.error());
    record.cost_type = *cost_type;
    const auto period = read_transaction_word(definition, kPeriods, attribute("period"), "demand", "period");
    if (!period)
        return tl::unexpected(period.error());
    record.period = *period;

    if (const auto choices_text = attribute("costChoice")) {
        auto choices = parse_transaction_cost_choices(definition.document(), definition.element(), *choices_text);
        if (!choices)
            return tl::unexpected(choices.error());
        record.cost_choices = std::move(*choices);
    }
    const auto cost_index = parse_plain_decimal<std::uint64_t>(attribute("costIndex").value_or("0"));
    if (!cost_index)
        return tl::unexpected(definition_error(definition, "invalid transaction costIndex"));
    record.cost_index = *cost_index;
    if (!record.cost_choices.empty() && record.cost_index >= record.cost_choices.size())
        return tl::unexpected(definition_error(definition, "transaction costIndex exceeds costChoice"));

    if (const auto category = attribute("category"))
        record.category_id = stable_id_from_source_key(*category);

    for (const auto& [amount_name, amount] :
         {std::pair{"cost", &record.cost}, std::pair{"minCost", &record.min_cost},
          std::pair{"maxCost", &record.max_cost}, std::pair{"costStep", &record.cost_step}}) {
        const auto read = read_transaction_amount(definition, named, name, amount_name);
        if (!read)
            return tl::unexpected(read.error());
        *amount = *read;
    }

    const auto frequency = parse_plain_decimal<std::int32_t>(attribute("frequency").value_or("1"));
    if (!frequency)
        return tl::unexpected(definition_error(definition, "invalid transaction frequency"));
    record.frequency = *frequency;

    for (const auto& [flag_name, flag] :
         {std::pair{"aggregate", &record.aggregate}, std::pair{"trackOnParent", &record.track_on_parent}}) {
        const auto read = read_transaction_flag(attribute(flag_name), true, definition, name, flag_name);
        if (!read)
            return tl::unexpected(read.error());
        *flag = *read;
    }

    record.target_id = optional_key_id(attribute("target"));
    record.next_transaction_id = optional_key_id(attribute("nextTransaction"));
    return record;
}

// Every chain of "nextTransaction" links must end at a record without one. A record whose chain is known to end
// settles every record that reaches it, so the check stays linear in the number of records.
tl::expected<void, WorldDefinitionLoweringError> validate_transaction_chains(
    const SourceDefinition& definition, const std::vector<AuthoredTransaction>& records) {
    std::unordered_map<std::string_view, std::size_t> by_id;
    auto id_key = [](const StableId& id) {
        return std::string_view(reinterpret_cast<const char*>(id.bytes.data()), id.bytes.size());
    };
    for (std::size_t i = 0; i < records.size(); ++i)
        by_id.emplace(id_key(records[i].transaction_id), i);

    enum class State : std::uint8_t { Unknown, Walking, Ends };
    std::vector<State> states(records.size(), State::Unknown);
    std::vector<std::size_t> walked;
    for (std::size_t start = 0; start < records.size(); ++start) {
        walked.clear();
        std::size_t current = start;
        while (states[current] == State::Unknown) {
            states[current] = State::Walking;
            walked.push_back(current);
            const auto& next = records[current].next_transaction_id;
            if (!next) {
                states[current] = State::Ends;
                break;
            }
            const auto found = by_id.find(id_key(*next));
            if (found == by_id.end())
                return tl::unexpected(definition_error(definition, "transaction chain references missing operation"));
            current = found->second;
        }
        if (states[current] == State::Walking)
            return tl::unexpected(definition_error(definition, "transaction chain contains a cycle"));
        for (const std::size_t i : walked)
            states[i] = State::Ends;
    }
    return {};
}

}  // namespace

std::optional<std::string_view> find_transaction_attribute(std::span<const OrderedSourceElement* const> elements,
                                                           std::string_view transaction_name,
                                                           std::string_view attribute_name) {
    for (const OrderedSourceElement* element : elements) {
        const auto name = find_source_attribute_value(*element, "name");
        if (!name || !source_names_match_loosely(*name, transaction_name))
            continue;
        if (const auto value = find_source_attribute_value(*element, attribute_name))
            return value;
    }
    return std::nullopt;
}

tl::expected<float, WorldDefinitionLoweringError> read_transaction_amount(
    const SourceDefinition& definition, std::span<const OrderedSourceElement* const> elements,
    std::string_view transaction_name, std::string_view attribute_name) {
    const auto text = find_transaction_attribute(elements, transaction_name, attribute_name);
    if (!text)
        return 0.0F;
    const auto value = source_document::parse_source_f32(*text);
    if (!value || !std::isfinite(*value))
        return tl::unexpected(
            definition_error(definition, fmt::format("invalid transaction {} {}", transaction_name, attribute_name)));
    return *value;
}

tl::expected<std::vector<AuthoredTransaction>, WorldDefinitionLoweringError> lower_economy_component_transactions(
    const SourceDefinition& definition) {
    Elements transactions;
    for (const OrderedSourceElement* component : collect_source_elements_across_types(definition, "FAEconomyComponent"))
        for (const OrderedSourceElement& child : component->child_elements())
            if (source_names_match_loosely(child.name, "FATransaction") ||
                source_names_match_loosely(child.name, "TQGTransaction"))
                transactions.push_back(&child);

    // The elements of each loose name, in list order, so that each record's attribute lookups stay among its own.
    // Every attribute of a record is looked up among the elements of its loose name alone, so all records of one
    // loose name hold the same fields but their id; the first one built is kept and copied for the others, or
    // thousands of names that match loosely would rescan one another's elements for every field.
    struct LooseNameGroup {
        Elements elements;
        std::optional<AuthoredTransaction> first_record;
    };
    std::map<std::string, LooseNameGroup, std::less<>> by_loose_name;
    for (const OrderedSourceElement* element : transactions)
        if (const auto name = find_source_attribute_value(*element, "name"))
            by_loose_name[loose_name_key(*name)].elements.push_back(element);

    std::vector<AuthoredTransaction> records;
    std::set<StableId> seen;
    for (const OrderedSourceElement* element : transactions) {
        const auto name = find_source_attribute_value(*element, "name");
        if (!name)
            return tl::unexpected(definition_error(definition, "transaction has no name"));
        const StableId id = stable_id_from_source_key(*name);
        if (!seen.insert(id).second)
            continue;
        LooseNameGroup& group = by_loose_name.find(loose_name_key(*name))->second;
        if (group.first_record) {
            records.push_back(*group.first_record);
            records.back().transaction_id = id;
            continue;
        }
        auto record = lower_transaction(definition, group.elements, *name, id);
        if (!record)
            return tl::unexpected(std::move(record.error()));
        group.first_record = *record;
        records.push_back(std::move(*record));
    }
    if (auto chains = validate_transaction_chains(definition, records); !chains)
        return tl::unexpected(std::move(chains.error()));
    return records;
}

}  // namespace kelvane_game_assets::world_definitions::lower
