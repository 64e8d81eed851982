#include "visitors/donations/guest_donation_decision_and_payment_plugin.hpp"

namespace kelvane_visitors::donations {

void GuestDonationDecisionAndPaymentPlugin::build(engine::App&) {}

}  // namespace kelvane_visitors::donations
