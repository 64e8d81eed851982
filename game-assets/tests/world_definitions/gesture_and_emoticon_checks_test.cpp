// The checks of the gesture library, the gesture editor settings and the emoticon dictionary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game-assets/tests/source_document/parsed_source_fixture.hpp"
#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/gesture_and_emoticon_checks.hpp"

namespace {

using namespace kelvane_game_assets::world_definitions;
using parsed_source_fixture::parse;

using Kinds = std::vector<BehaviorAuxiliaryErrorKind>;

Kinds kinds_of(const BehaviorAuxiliaryErrors& errors) {
    Kinds kinds;
    for (const auto& error : errors)
        kinds.push_back(error.kind);
    return kinds;
}

Kinds gesture_library(const std::string& text) {
    BehaviorAuxiliaryErrors errors;
    check_gesture_library_document(parse(text), errors);
    return kinds_of(errors);
}

Kinds gesture_manager(const std::string& text) {
    return kinds_of(check_gesture_manager_document(parse(text)));
}

Kinds emoticons(const std::string& entries) {
    BehaviorAuxiliaryErrors errors;
    check_emoticon_dictionary_document(parse("<TQParticleDictionary>" + entries + "</TQParticleDictionary>"), errors);
    return kinds_of(errors);
}

TEST(GestureLibraryCheck, Cases) {
    const std::pair<std::string, Kinds> cases[] = {
        {"<gestures/>", {}},
        {"<gestures><gesture><traceScoreDistance/><point><anything/></point><event/></gesture></gestures>", {}},
        {"<gestures><Gesture/><gesture><Point/></gesture></gestures>",
         {UnsupportedChild{"gestures", "Gesture"}, UnsupportedChild{"gesture", "Point"}}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(gesture_library(text), expected) << text;
}

TEST(GestureManagerCheck, Cases) {
    const std::pair<std::string, Kinds> cases[] = {
        {"<FAGestureMgr><gestureEditing directory='d' fileToEdit='f'/></FAGestureMgr>", {}},
        {"<FAGestureMgr><other/></FAGestureMgr>", {MissingField{"FAGestureMgr", "gestureEditing"}}},
        {"<FAGestureMgr><other/><gestureEditing/><more/></FAGestureMgr>",
         {UnsupportedChild{"FAGestureMgr", "other"}, UnsupportedChild{"FAGestureMgr", "more"},
          MissingField{"gestureEditing", "directory"}, MissingField{"gestureEditing", "fileToEdit"}}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(gesture_manager(text), expected) << text;
    const auto errors = check_gesture_manager_document(parse("<FAGestureMgr/>", "AI/GestureMgr.xml"));
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].path, "ai/gesturemgr.xml");
    EXPECT_FALSE(errors[0].span.has_value());
}

TEST(EmoticonDictionaryCheck, Cases) {
    auto entry = [](const std::string& name, const std::string& body) {
        return "<" + name + ">" + body + "</" + name + ">";
    };
    const std::string good = "<Conditions><TQParticleDefinition xmlFile='fx/heart.xml' removeTime='0.5'/></Conditions>";
    const std::pair<std::string, Kinds> cases[] = {
        {entry("Happy", good) + entry("happy", good), {}},
        {entry("Tiny", "<conditions><tqparticledefinition xmlFile='x' removeTime='1e-300'/></conditions>"), {}},
        {"<DictionaryDir><junk/></DictionaryDir><dictionarydir/>", {}},
        {entry("Direct", "<TQParticleDefinition xmlFile='x' removeTime='1'/>"),
         {InvalidField{"Direct", "Conditions/TQParticleDefinition", "0 definitions"}}},
        {entry("Twice", good + good), {InvalidField{"Twice", "Conditions/TQParticleDefinition", "2 definitions"}}},
        {entry("NoFile", "<Conditions><TQParticleDefinition removeTime='1'/></Conditions>"),
         {MissingField{"NoFile", "xmlFile"}}},
        {entry("NoTime", "<Conditions><TQParticleDefinition xmlFile='x'/></Conditions>"),
         {MissingField{"NoTime", "removeTime"}}},
        {entry("Zero", "<Conditions><TQParticleDefinition xmlFile='x' removeTime='0'/></Conditions>"),
         {InvalidField{"Zero", "removeTime", "0"}}},
        {entry("Negative", "<Conditions><TQParticleDefinition xmlFile='x' removeTime='-1'/></Conditions>"),
         {InvalidField{"Negative", "removeTime", "-1"}}},
        {entry("NaN", "<Conditions><TQParticleDefinition xmlFile='x' removeTime='nan'/></Conditions>"),
         {InvalidField{"NaN", "removeTime", "nan"}}},
        {entry("Inf", "<Conditions><TQParticleDefinition xmlFile='x' removeTime='inf'/></Conditions>"),
         {InvalidField{"Inf", "removeTime", "inf"}}},
        {entry("Word", "<Conditions><TQParticleDefinition xmlFile='x' removeTime='soon'/></Conditions>"),
         {InvalidField{"Word", "removeTime", "soon"}}},
    };
    for (const auto& [entries, expected] : cases)
        EXPECT_EQ(emoticons(entries), expected) << entries;
}

TEST(EmoticonDictionaryCheck, DefinitionsAcrossConditionsInOrder) {
    const auto document = parse(
        "<E><Conditions><TQParticleDefinition id='1'/>x<TQParticleDefinition id='2'/></Conditions>"
        "<Other><TQParticleDefinition id='no'/></Other>"
        "<CONDITIONS><tqParticleDefinition id='3'/></CONDITIONS></E>");
    ConditionsParticleDefinitionScan scan{document.root.children, {}};
    std::vector<std::string> ids;
    while (const auto* definition = next_conditions_particle_definition(scan))
        ids.push_back(definition->attribute("id")->str());
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3"}));
}

}  // namespace
