#include "game-assets/world_definitions/lower/staff_role_and_job_lowering.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "game-assets/world_definitions/lower/flag_word_vocabularies.hpp"
#include "game-assets/world_definitions/lower/source_field_readers_and_unit_conversions.hpp"
#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

using kelvane_game_data::stable_id::stable_id_from_source_key;

template <std::size_t N>
using Names = std::array<std::string_view, N>;

template <typename T>
using Read = tl::expected<T, WorldDefinitionLoweringError>;

// Jobs bits 0 to 12.
constexpr std::uint64_t kKnownJobBits = 0x1FFF;

// The property of the first present candidate parsed by `parse`, labelled with `label`; the default when absent.
template <typename T, typename Parse>
Read<T> read_optional_number(const SourceDefinition& definition, std::span<const std::string_view> candidates,
                             std::string_view label, T default_value, Parse parse) {
    const auto text = find_inherited_source_property(definition, candidates);
    if (!text)
        return default_value;
    return parse(*text, definition.document(), definition.element(), label);
}

Read<StaffJobWork> read_staff_job_work(const SourceDefinition& definition, StaffJobKind job) {
    static constexpr Names<2> kFillAmount = {"amount", "fillAmount"};
    static constexpr Names<2> kCleanAmount = {"amount", "cleanAmount"};
    static constexpr Names<2> kRepairAmount = {"amount", "repairAmount"};
    static constexpr Names<1> kAmount = {"amount"};
    static constexpr Names<1> kTreatment = {"treatment"};
    static constexpr Names<1> kTranquilizer = {"tranquilizer"};
    const auto amount = [&](std::span<const std::string_view> names) {
        return read_optional_number<std::uint16_t>(definition, names, "amount", 1, parse_typed_field_u16);
    };
    using namespace staff_job_work;
    switch (job) {
        case StaffJobKind::Feed:
        case StaffJobKind::RefillWater:
            return amount(kFillAmount).map([](std::uint16_t a) -> StaffJobWork { return Fill{a}; });
        case StaffJobKind::CleanHabitat:
        case StaffJobKind::EmptyBin:
        case StaffJobKind::SweepLitter:
        case StaffJobKind::MaintainTank:
            return amount(kCleanAmount).map([](std::uint16_t a) -> StaffJobWork { return Clean{a}; });
        case StaffJobKind::Repair:
            return amount(kRepairAmount).map([](std::uint16_t a) -> StaffJobWork { return Repair{a}; });
        case StaffJobKind::Treat:
            return Treat{read_typed_field_stable_id(definition, kTreatment)};
        case StaffJobKind::Educate:
        case StaffJobKind::Entertain:
            return amount(kAmount).map([](std::uint16_t a) -> StaffJobWork { return Engage{a}; });
        case StaffJobKind::Tranquilize:
            return Tranquilize{read_typed_field_stable_id(definition, kTranquilizer)};
        case StaffJobKind::Capture:
            return Capture{};
        case StaffJobKind::OperateShow:
            return OperateShow{};
    }
    return Capture{};
}

}  // namespace

tl::expected<void, WorldDefinitionLoweringError> lower_staff_role(const SourceDefinition& definition,
                                                                  LoweredDefinitionFragment& fragment) {
    static constexpr Names<2> kJobOverrides = {"jobOverrides", "jobs"};
    static constexpr Names<1> kNamePool = {"namePool"};
    static constexpr Names<2> kObject = {"object", "entity"};
    static constexpr Names<2> kRole = {"role", "staffType"};
    static constexpr Names<3> kWage = {"wageCentsPerMonth", "wage", "salary"};
    static constexpr Names<3> kMoveSpeed = {"moveSpeedMps", "moveSpeed", "speed"};
    static constexpr Names<3> kRadius = {"navigationRadiusM", "radiusM", "radius"};
    static constexpr Names<2> kPermittedJobs = {"permittedJobs", "jobs"};

    StaffDefinition staff;
    staff.job_overrides = collect_source_stable_id_list(find_inherited_source_property(definition, kJobOverrides));
    const auto pool = find_inherited_source_property(definition, kNamePool);
    staff.name_pool_id =
        stable_id_from_source_key(pool ? std::string(*pool) : fmt::format("personname:{}", definition.key));
    staff.id = stable_id_from_source_key(definition.key);
    staff.secondary_id = read_typed_field_stable_id(definition, kObject);

    const auto role_word = read_required_typed_field_text(definition, kRole);
    if (!role_word)
        return tl::unexpected(role_word.error());
    const auto role = parse_staff_kind(*role_word);
    if (!role)
        return tl::unexpected(role.error());
    staff.staff_kind = static_cast<StaffRoleKind>(*role);

    // Whole cents under every name.
    const auto wage = read_optional_number<std::int32_t>(definition, kWage, kWage[0], 0, parse_typed_field_i32);
    if (!wage)
        return tl::unexpected(wage.error());
    staff.wage_cents_per_month = *wage;
    const auto speed = read_required_typed_field_f32(definition, kMoveSpeed);
    if (!speed)
        return tl::unexpected(speed.error());
    staff.move_speed_mps = *speed;
    const auto radius = read_required_typed_field_f32(definition, kRadius);
    if (!radius)
        return tl::unexpected(radius.error());
    staff.navigation_radius_m = *radius;

    const auto jobs =
        parse_source_flag_list(find_inherited_source_property(definition, kPermittedJobs), staff_job_capability_bit);
    if (!jobs)
        return tl::unexpected(jobs.error());
    if ((*jobs & ~kKnownJobBits) != 0)
        return tl::unexpected(new_source_element_error(definition.document(), definition.element(),
                                                       "staff role contains unknown job capability bits"));
    staff.permitted_job_bits = static_cast<std::uint32_t>(*jobs);
    fragment.staff.push_back(std::move(staff));
    return {};
}

tl::expected<void, WorldDefinitionLoweringError> lower_staff_job(const SourceDefinition& definition,
                                                                 LoweredDefinitionFragment& fragment) {
    static constexpr Names<2> kKind = {"kind", "jobType"};
    static constexpr Names<1> kDuration = {"durationTicks"};
    static constexpr Names<2> kRadius = {"interactionRadiusCm", "radiusCm"};
    static constexpr Names<1> kPriority = {"priority"};

    const auto word = read_required_typed_field_text(definition, kKind);
    if (!word)
        return tl::unexpected(word.error());
    const auto kind = parse_staff_job(*word);
    if (!kind)
        return tl::unexpected(kind.error());

    StaffJobDefinition job;
    job.job = static_cast<StaffJobKind>(*kind);
    auto work = read_staff_job_work(definition, job.job);
    if (!work)
        return tl::unexpected(std::move(work.error()));
    job.work = *work;
    job.id = stable_id_from_source_key(definition.key);
    const auto duration = read_required_typed_field_u32(definition, kDuration);
    if (!duration)
        return tl::unexpected(duration.error());
    job.duration_ticks = *duration;
    const auto radius = read_optional_number<std::uint16_t>(definition, kRadius, kRadius[0], 0, parse_typed_field_u16);
    if (!radius)
        return tl::unexpected(radius.error());
    job.interaction_radius_cm = *radius;
    job.capability_bit = 1U << *kind;
    const auto priority =
        read_optional_number<std::int16_t>(definition, kPriority, kPriority[0], 0, parse_typed_field_i16);
    if (!priority)
        return tl::unexpected(priority.error());
    job.priority = *priority;
    fragment.staff_jobs.push_back(std::move(job));
    return {};
}

}  // namespace kelvane_game_assets::world_definitions::lower
