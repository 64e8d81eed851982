#include "game-assets/model_source/netimmerse_texture_coordinate_animation_lowering.hpp"

#include <cmath>

#include <fmt/format.h>

namespace kelvane_game_assets::model_source::netimmerse_texture_coordinate_animation_lowering {
namespace {

tl::unexpected<NifKeyCurveError> fail(std::string message) {
    return tl::unexpected(NifKeyCurveError{std::move(message)});
}

std::string optional_code_debug(const std::optional<std::uint32_t>& code) {
    return code ? fmt::format("Some({})", *code) : std::string("None");
}

}  // namespace

tl::expected<std::pair<float, float>, NifKeyCurveError> nif_tcb_tangents(const std::vector<NetImmerseFloatKey>& keys,
                                                                         std::size_t index) {
    const NetImmerseFloatKey& key = keys[index];
    if (!key.tbc)
        return fail("missing TCB coefficients");
    const std::size_t n = keys.size();
    float delta_in = 0, delta_out = 0, dt_in = 1, dt_out = 1;
    if (n > 1 && index > 0 && index + 1 < n) {
        delta_in = key.value - keys[index - 1].value;
        delta_out = keys[index + 1].value - key.value;
        dt_in = key.time - keys[index - 1].time;
        dt_out = keys[index + 1].time - key.time;
    } else if (n > 1 && index + 1 == n) {
        delta_in = delta_out = key.value - keys[index - 1].value;
    } else if (n > 1) {
        delta_in = delta_out = keys[index + 1].value - key.value;
    }
    const float t = key.tbc->tension, c = key.tbc->continuity, b = key.tbc->bias;
    const float k = (1 - t) / (dt_in + dt_out);
    const float incoming = ((1 + c) * (1 - b) * delta_out + (1 - c) * (1 + b) * delta_in) * k * dt_in;
    const float outgoing = ((1 - b) * (1 - c) * delta_out + (1 + b) * (1 + c) * delta_in) * k * dt_out;
    return std::pair(incoming, outgoing);
}

tl::expected<std::vector<NifKeyCurveSegment>, NifKeyCurveError> build_nif_key_curve(
    const NetImmerseFloatKeyGroup& group) {
    const auto& keys = group.keys;
    for (const NetImmerseFloatKey& key : keys) {
        if (!std::isfinite(key.time) || !std::isfinite(key.value))
            return fail("non-finite key");
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (!(keys[i].time > keys[i - 1].time))
            return fail("key times must increase");
    }

    std::vector<NifKeyCurveSegment> curve;
    curve.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const NetImmerseFloatKey& key = keys[i];
        if (i + 1 == keys.size()) {
            curve.push_back(NifKeyCurveSegment{key.time, key.value, 0, 0, 0});
            break;
        }
        const auto code = group.interpolation;
        if (!code || (*code != 1 && *code != 2 && *code != 3 && *code != 5))
            return fail(fmt::format("unsupported key interpolation {}", optional_code_debug(code)));
        const float c0 = key.value;
        const float delta = keys[i + 1].value - key.value;
        float c1 = 0, c2 = 0, c3 = 0;
        if (*code == 1) {
            c1 = delta;
        } else if (*code == 2 || *code == 3) {
            float m0 = 0, m1 = 0;
            if (*code == 2) {
                if (!key.backward)
                    return fail("missing outgoing tangent");
                if (!keys[i + 1].forward)
                    return fail("missing incoming tangent");
                m0 = *key.backward;
                m1 = *keys[i + 1].forward;
            } else {
                const auto out = nif_tcb_tangents(keys, i);
                if (!out)
                    return tl::unexpected(out.error());
                const auto in = nif_tcb_tangents(keys, i + 1);
                if (!in)
                    return tl::unexpected(in.error());
                m0 = out->second;
                m1 = in->first;
            }
            c1 = m0;
            c2 = std::fma(m0, -2.0F, 3.0F * delta) - m1;
            c3 = std::fma(delta, -2.0F, m0) + m1;
        }
        if (!std::isfinite(c0) || !std::isfinite(c1) || !std::isfinite(c2) || !std::isfinite(c3))
            return fail("non-finite key polynomial");
        curve.push_back(NifKeyCurveSegment{key.time, c0, c1, c2, c3});
    }
    return curve;
}

}  // namespace kelvane_game_assets::model_source::netimmerse_texture_coordinate_animation_lowering
