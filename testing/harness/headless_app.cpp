#include "testing/harness/headless_app.hpp"

#include "engine/app/plugins.hpp"
#include "engine/app/time.hpp"

namespace kelvane_testing::harness {

HeadlessApp::HeadlessApp() {
    app_.add_plugins(engine::MinimalPlugins{});
    app_.insert_resource(
        engine::TimeUpdateStrategy{engine::TimeUpdateStrategy::ManualDuration{engine::Duration(kHeadlessFrameNs)}});
}

void HeadlessApp::update(std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        app_.update();
        ++updates_;
    }
}

bool HeadlessApp::run_until(const std::function<bool(engine::World&)>& done, std::uint32_t max_updates) {
    for (std::uint32_t i = 0; i < max_updates; ++i) {
        if (done(app_.world()))
            return true;
        update();
    }
    return done(app_.world());
}

}  // namespace kelvane_testing::harness
