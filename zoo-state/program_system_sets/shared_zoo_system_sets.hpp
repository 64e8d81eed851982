// System sets declared with the shared zoo state, so that subsystems can order single hand-offs against each other
// without depending on one another. The plugins that use a set configure its place and order.
#pragma once

#include <cstdint>

namespace kelvane_zoo_state::program_system_sets {

// The construction transaction stages of a fixed step, in this order; the economy settles in SettleEconomy.
enum class EconomyTransactionStageSet : std::uint8_t {
    Prepare,
    RequestEconomy,
    SettleEconomy,
    CompleteEconomy,
    Apply,
    Cleanup
};

// Animals and navigation: the systems that project animation root motion into navigation agents.
struct AnimalAnimationNavigationProjection {};
struct ZooCleanlinessProjection {};

// Construction core hand-offs.
struct ConstructionCursorUpdateSet {};
struct ConstructionPreviewCancellationSet {};
struct ConstructionFailureRollbackDispatchSet {};
struct ConstructionDomainApplicationDispatchSet {};
struct ConstructionDomainPreparationCollectionSet {};
struct ConstructionDomainAcknowledgementCollectionSet {};
struct FixedConstructionTransactionMaterializationSet {};
struct FixedConstructionPreparedDomainEditMaterializationSet {};
struct ObjectPlacementPreviewUpdateSet {};

// The shell's screen navigation inside FramePhaseSet::Intent; the simulation control is applied after it.
struct ShellNavigationAfterSettings {};

// Staff and guests.
struct StaffBehaviorSettlement {};
struct StaffJobRequestCreation {};
struct GuestViewingBegin {};
struct GuestLifecycleAdvance {};
struct GuestReactionApplication {};
struct GuestDestinationSelection {};

// Economy and feeding.
struct EconomyServiceCleanupSet {};
struct EconomyUiPolicyApplicationSet {};
struct ContainerQuantityHydration {};

}  // namespace kelvane_zoo_state::program_system_sets
