// Staff request controllers: collection across binders and declared types (binder names hiding base binders,
// suppression), thresholds chosen by the attribute key's prefix, test types, flags, request data and errors.
#include "game-assets/world_definitions/lower/staff_request_controller_source_lowering.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game-assets/tests/world_definitions/lowering_source_set_fixture.hpp"

namespace kelvane_game_assets::world_definitions::lower {
namespace {

using kelvane_game_data::stable_id::stable_id_from_name;
using SourceSet = lowering_test::LoweringSourceSet;
using Threshold = StaffRequestThreshold;

// A binder named `name` (none when empty) holding the given controllers in one instance.
std::string binder(std::string_view name, std::string_view controllers) {
    const std::string named = name.empty() ? "" : fmt::format(" binderName='{}'", name);
    return fmt::format("<binder><TQNamedBinder{}><instance>{}</instance></TQNamedBinder></binder>", named, controllers);
}

tl::expected<std::vector<StaffRequestControllerDefinition>, WorldDefinitionLoweringError> lower_object(
    const SourceSet& set) {
    std::vector<StaffRequestControllerDefinition> controllers;
    if (auto lowered = lower_staff_request_controllers(set.definition("bin"), controllers); !lowered)
        return tl::unexpected(lowered.error());
    return controllers;
}

TEST(StaffRequestControllerTest, FieldsFromAttributesAndRequestData) {
    struct Case {
        std::string_view controller;
        StaffRequestControllerDefinition expected;
    };
    const auto id = stable_id_from_name("bin");
    const auto with = [&](auto change) {
        StaffRequestControllerDefinition record;
        record.id = id;
        change(record);
        return record;
    };
    const Case cases[] = {
        {"<FAAIStaffRequestController/>", with([](auto&) {})},
        {"<FAAIStaffRequestController attribName='b_Full' thresholdValue='1' cancelThresholdValue='No'/>",
         with([](auto& r) {
             r.attribute_key = stable_id_from_name("b_full");
             r.threshold = Threshold::of_flag(true);
             r.cancel_threshold = Threshold::of_flag(false);
         })},
        {"<FAAIStaffRequestController attribName='b_Full'/>", with([](auto& r) {
             r.attribute_key = stable_id_from_name("b_full");
             r.threshold = Threshold::of_flag(false);
             r.cancel_threshold = Threshold::of_flag(false);
         })},
        {"<FAAIStaffRequestController attribName='f_Litter' threshold_value='75.5' cancelThresholdValue='10' "
         "testType='0' cancel_test_type='+2' triggerOnCreation='YES' triggerOnDestruction='0'>"
         "<FAStaffRequestData priority='5' tokenKey='Rake' subjectType=' ' target='Self' staff='Keeper'/>"
         "</FAAIStaffRequestController>",
         with([](auto& r) {
             r.attribute_key = stable_id_from_name("f_litter");
             r.threshold = Threshold::of_number(75.5F);
             r.cancel_threshold = Threshold::of_number(10.0F);
             r.test_type = 0;
             r.cancel_test_type = 2;
             r.trigger_on_creation = true;
             r.priority = 5.0F;
             r.token_key = stable_id_from_name("rake");
             r.target = stable_id_from_name("self");
             r.staff = stable_id_from_name("keeper");
         })},
        // No underscore: a number; no key at all: the value is not read.
        {"<FAAIStaffRequestController attribName='hunger' thresholdValue='30'/>", with([](auto& r) {
             r.attribute_key = stable_id_from_name("hunger");
             r.threshold = Threshold::of_number(30.0F);
         })},
        {"<FAAIStaffRequestController thresholdValue='lots'/>", with([](auto&) {})},
    };
    for (const Case& c : cases) {
        const SourceSet set({{"objects/bin.xml", "<object id='bin'>" + binder("", c.controller) + "</object>"}});
        const auto lowered = lower_object(set);
        ASSERT_TRUE(lowered) << c.controller << ": " << lowered.error().display();
        ASSERT_EQ(lowered->size(), 1u) << c.controller;
        EXPECT_EQ(lowered->front(), c.expected) << c.controller;
    }
}

// The controllers' test types, in collection order, with their binder names.
std::vector<std::pair<int, std::optional<DefinitionId>>> summary(
    const std::vector<StaffRequestControllerDefinition>& controllers) {
    std::vector<std::pair<int, std::optional<DefinitionId>>> out;
    for (const auto& controller : controllers)
        out.emplace_back(controller.test_type, controller.binder_name);
    return out;
}

TEST(StaffRequestControllerTest, DerivedBindersHideBaseBindersOfTheSameName) {
    const auto c = [](int test_type) { return fmt::format("<FAAIStaffRequestController testType='{}'/>", test_type); };
    const SourceSet set({
        {"objects/base.xml", "<object id='base'>" + binder("Main", c(0)) + binder("", c(1)) +
                                 binder("Side",
                                        "<deep><FAAIStaffRequestController testType='2'>"
                                        "<FAAIStaffRequestController testType='4'/>"
                                        "</FAAIStaffRequestController></deep>") +
                                 "</object>"},
        {"objects/mid.xml", "<object id='mid'>" + binder("main", c(3)) + "</object>"},
        {"objects/bin.xml", "<object id='bin'><types><base/><mid/><bin/><nowhere/></types>" + binder("", c(4)) +
                                binder(" MAIN ", c(1)) + "</object>"},
    });
    const auto lowered = lower_object(set);
    ASSERT_TRUE(lowered) << lowered.error().display();
    const auto main = stable_id_from_name("main");
    const auto side = stable_id_from_name("side");
    EXPECT_EQ(summary(*lowered), (std::vector<std::pair<int, std::optional<DefinitionId>>>{
                                     {4, std::nullopt}, {1, main}, {1, std::nullopt}, {2, side}}));
    for (const auto& controller : *lowered)
        EXPECT_EQ(controller.id, stable_id_from_name("bin"));
}

TEST(StaffRequestControllerTest, SuppressionCutsOffInheritedControllers) {
    const std::string suppressed = "<suppressed><FAAIStaffRequestController/></suppressed>";
    const std::string base =
        "<object id='base'>" + binder("", "<FAAIStaffRequestController testType='0'/>") + "</object>";
    const auto mid = [&](std::string_view extra) {
        return "<object id='mid'>" + binder("", "<FAAIStaffRequestController testType='1'/>") + std::string(extra) +
               "</object>";
    };
    const std::string own = binder("", "<FAAIStaffRequestController testType='2'/>");
    struct Case {
        std::string bin;
        std::string mid;
        std::vector<int> test_types;
    };
    const Case cases[] = {
        {"<object id='bin'><types><base/><mid/></types>" + own + "</object>", mid(""), {2, 1, 0}},
        {"<object id='bin'><types><base/><mid/></types>" + own + suppressed + "</object>", mid(""), {2}},
        {"<object id='bin'><types><base/><mid/></types>" + own + "</object>", mid(suppressed), {2, 1}},
        // A "suppressed" element without a controller child suppresses nothing.
        {"<object id='bin'><types><base/><mid/></types>" + own + "<suppressed><x/></suppressed></object>",
         mid(""),
         {2, 1, 0}},
        // Only the first "suppressed" element counts.
        {"<object id='bin'><types><base/><mid/></types>" + own + "<suppressed/>" + suppressed + "</object>",
         mid(""),
         {2, 1, 0}},
        {"<object id='bin'><types><base/><mid/></types>" + own +
             "<Sup_pressed><FAAI_StaffRequestController/>"
             "</Sup_pressed></object>",
         mid(""),
         {2}},
    };
    for (const Case& c : cases) {
        const SourceSet set({{"objects/base.xml", base}, {"objects/mid.xml", c.mid}, {"objects/bin.xml", c.bin}});
        const auto lowered = lower_object(set);
        ASSERT_TRUE(lowered) << c.bin << ": " << lowered.error().display();
        std::vector<int> test_types;
        for (const auto& controller : *lowered)
            test_types.push_back(controller.test_type);
        EXPECT_EQ(test_types, c.test_types) << c.bin << c.mid;
    }
}

TEST(StaffRequestControllerTest, FailuresBlameTheLoweredDefinition) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<FAAIStaffRequestController level='1'/>",
         "authored staff request controller attribute \"level\" is not supported"},
        {"<FAAIStaffRequestController testType='5'/>",
         "authored staff request testType 5 is outside the supported comparison set 0..=4"},
        {"<FAAIStaffRequestController cancelTestType='-1'/>",
         "authored staff request testType -1 is outside the supported comparison set 0..=4"},
        // The value is shown as read, in decimal.
        {"<FAAIStaffRequestController testType=' +05 '/>",
         "authored staff request testType 5 is outside the supported comparison set 0..=4"},
        {"<FAAIStaffRequestController testType='2.0'/>", "authored staff request testType \"2.0\" is not an integer"},
        {"<FAAIStaffRequestController testType='four'/>", "authored staff request testType \"four\" is not an integer"},
        {"<FAAIStaffRequestController attribName='s_TransportationMode'/>",
         "authored staff request attribute key \"s_TransportationMode\" has an unsupported \"s\" prefix; threshold "
         "thresholdValue does not support this attribute type"},
        {"<FAAIStaffRequestController attribName='B_Full'/>",
         "authored staff request attribute key \"B_Full\" has an unsupported \"B\" prefix; threshold thresholdValue "
         "does not "
         "support this attribute type"},
        {"<FAAIStaffRequestController attribName='ff_Level'/>",
         "authored staff request attribute key \"ff_Level\" has an unsupported \"ff\" prefix; threshold thresholdValue "
         "does "
         "not support this attribute type"},
        {"<FAAIStaffRequestController attribName='i_Count' thresholdValue='1'/>",
         "authored staff request attribute key \"i_Count\" has an unsupported \"i\" prefix; threshold thresholdValue "
         "does not "
         "support this attribute type"},
        {"<FAAIStaffRequestController attribName='F_Level'/>",
         "authored staff request attribute key \"F_Level\" has an unsupported \"F\" prefix; threshold thresholdValue "
         "does not "
         "support this attribute type"},
        {"<FAAIStaffRequestController attribName='f_Level' thresholdValue='1e99'/>",
         "authored staff request thresholdValue \"1e99\" is not a finite number"},
        // A blank key is still a key: its threshold value is read.
        {"<FAAIStaffRequestController attribName=' ' thresholdValue='lots'/>",
         "authored staff request thresholdValue \"lots\" is not a finite number"},
        {"<FAAIStaffRequestController attribName='Level' cancelThresholdValue='x'/>",
         "authored staff request cancelThresholdValue \"x\" is not a finite number"},
        {"<FAAIStaffRequestController attribName='b_Full' thresholdValue='2'/>",
         "authored staff request thresholdValue \"2\" is not a boolean"},
        {"<FAAIStaffRequestController triggerOnDestruction=' Maybe '/>",
         "authored staff request triggerOnDestruction \"maybe\" is not a boolean"},
        {"<FAAIStaffRequestController><FAStaffRequestData/><FA_Staff_Request_Data/></FAAIStaffRequestController>",
         "authored staff request controller declares more than one FAStaffRequestData child"},
        {"<FAAIStaffRequestController><FAStaffRequestData urgency='1'/></FAAIStaffRequestController>",
         "authored FAStaffRequestData attribute urgency is not supported"},
        {"<FAAIStaffRequestController><FAStaffRequestData priority='inf'/></FAAIStaffRequestController>",
         "authored staff request priority inf is not a finite number"},
    };
    for (const auto& [controller, message] : cases) {
        // The controller sits in a declared type's document; the error still blames the lowered definition.
        const SourceSet set({{"objects/base.xml", "<object id='base'>" + binder("", controller) + "</object>"},
                             {"objects/bin.xml", "<object id='bin'><types><base/></types></object>"}});
        const auto lowered = lower_object(set);
        ASSERT_FALSE(lowered) << controller;
        const SourceDefinition& bin = set.definition("bin");
        EXPECT_EQ(lowered.error().display(),
                  fmt::format("objects/bin.xml:{}..{}: {}", bin.element().span.start, bin.element().span.end, message));
    }
}

}  // namespace
}  // namespace kelvane_game_assets::world_definitions::lower
