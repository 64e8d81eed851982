#include "zoo-state/program_system_sets/shared_zoo_system_sets.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/app/schedule.hpp"

namespace kelvane_zoo_state::program_system_sets {
namespace {

// Every shared set is a distinct set identity, named after itself in the schedule's diagnostics.
TEST(SharedZooSystemSets, AreDistinctNamedSetIdentities) {
    const std::vector<std::pair<engine::SystemSet, std::string>> sets = {
        {engine::system_set(EconomyTransactionStageSet::Prepare), "Prepare"},
        {engine::system_set(EconomyTransactionStageSet::RequestEconomy), "RequestEconomy"},
        {engine::system_set(EconomyTransactionStageSet::SettleEconomy), "SettleEconomy"},
        {engine::system_set(EconomyTransactionStageSet::CompleteEconomy), "CompleteEconomy"},
        {engine::system_set(EconomyTransactionStageSet::Apply), "Apply"},
        {engine::system_set(EconomyTransactionStageSet::Cleanup), "Cleanup"},
        {engine::system_set(AnimalAnimationNavigationProjection{}), "AnimalAnimationNavigationProjection"},
        {engine::system_set(ZooCleanlinessProjection{}), "ZooCleanlinessProjection"},
        {engine::system_set(ConstructionCursorUpdateSet{}), "ConstructionCursorUpdateSet"},
        {engine::system_set(ConstructionPreviewCancellationSet{}), "ConstructionPreviewCancellationSet"},
        {engine::system_set(ConstructionFailureRollbackDispatchSet{}), "ConstructionFailureRollbackDispatchSet"},
        {engine::system_set(ConstructionDomainApplicationDispatchSet{}), "ConstructionDomainApplicationDispatchSet"},
        {engine::system_set(ConstructionDomainPreparationCollectionSet{}),
         "ConstructionDomainPreparationCollectionSet"},
        {engine::system_set(ConstructionDomainAcknowledgementCollectionSet{}),
         "ConstructionDomainAcknowledgementCollectionSet"},
        {engine::system_set(FixedConstructionTransactionMaterializationSet{}),
         "FixedConstructionTransactionMaterializationSet"},
        {engine::system_set(FixedConstructionPreparedDomainEditMaterializationSet{}),
         "FixedConstructionPreparedDomainEditMaterializationSet"},
        {engine::system_set(ObjectPlacementPreviewUpdateSet{}), "ObjectPlacementPreviewUpdateSet"},
        {engine::system_set(StaffBehaviorSettlement{}), "StaffBehaviorSettlement"},
        {engine::system_set(StaffJobRequestCreation{}), "StaffJobRequestCreation"},
        {engine::system_set(GuestViewingBegin{}), "GuestViewingBegin"},
        {engine::system_set(GuestLifecycleAdvance{}), "GuestLifecycleAdvance"},
        {engine::system_set(GuestReactionApplication{}), "GuestReactionApplication"},
        {engine::system_set(GuestDestinationSelection{}), "GuestDestinationSelection"},
        {engine::system_set(EconomyServiceCleanupSet{}), "EconomyServiceCleanupSet"},
        {engine::system_set(EconomyUiPolicyApplicationSet{}), "EconomyUiPolicyApplicationSet"},
        {engine::system_set(ContainerQuantityHydration{}), "ContainerQuantityHydration"},
    };
    std::set<engine::SystemSet> distinct;
    for (const auto& [set, name] : sets) {
        EXPECT_NE(set.name.find(name), std::string::npos) << set.name;
        distinct.insert(set);
    }
    EXPECT_EQ(distinct.size(), sets.size());
}

}  // namespace
}  // namespace kelvane_zoo_state::program_system_sets
