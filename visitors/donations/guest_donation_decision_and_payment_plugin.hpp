// The engine plugin whose build step registers guest donations.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_visitors::donations {

class GuestDonationDecisionAndPaymentPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_visitors::donations
