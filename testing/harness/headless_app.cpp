#include "testing/harness/headless_app.hpp"

#include <thread>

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

bool HeadlessApp::run_until(const std::function<bool(engine::World&)>& done,
                            std::chrono::steady_clock::duration timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done(app_.world()))
            return true;
        update();
        std::this_thread::yield();
    }
    return done(app_.world());
}

}  // namespace kelvane_testing::harness
