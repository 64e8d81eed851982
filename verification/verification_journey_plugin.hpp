// The journey verification run: runs the scripted journeys of the command line and writes their reports.
#pragma once

#include "engine/app/app.hpp"
#include "verification/verification_options/verification_options_types.hpp"

namespace kelvane_verification {

class VerificationJourneyPlugin final : public engine::Plugin {
public:
    explicit VerificationJourneyPlugin(verification_options::VerificationJourneyRun options)
        : options_(std::move(options)) {}
    const verification_options::VerificationJourneyRun& options() const { return options_; }
    void build(engine::App& app) override;

private:
    verification_options::VerificationJourneyRun options_;
};

}  // namespace kelvane_verification
