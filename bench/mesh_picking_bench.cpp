// Picking a ray against a 50,000-triangle mesh (a bumpy grid of 250 x 100 cells): the bounding-volume hierarchy
// beside the brute-force loop over every triangle, both over the same rays (about three in four hit), and the
// hierarchy's one-time build.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/picking/mesh_bvh.hpp"

namespace {

constexpr int kColumns = 250;
constexpr int kRows = 100;

const std::vector<glm::vec3>& triangles() {
    static const std::vector<glm::vec3> out = [] {
        auto point = [](int i, int j) {
            const float x = -25.0f + 50.0f * static_cast<float>(i) / kColumns;
            const float y = -10.0f + 20.0f * static_cast<float>(j) / kRows;
            return glm::vec3(x, y, 0.5f * std::sin(x) * std::cos(0.7f * y));
        };
        std::vector<glm::vec3> t;
        t.reserve(std::size_t{kColumns} * kRows * 6);
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kColumns; ++i)
                t.insert(t.end(), {point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j), point(i + 1, j + 1),
                                   point(i, j + 1)});
        return t;
    }();
    return out;
}

// Rays from above, at a slant, aimed at points over and around the grid.
const std::vector<engine::Ray3d>& rays() {
    static const std::vector<engine::Ray3d> out = [] {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> x(-30.0f, 30.0f);
        std::uniform_real_distribution<float> y(-12.0f, 12.0f);
        std::vector<engine::Ray3d> r;
        for (int i = 0; i < 1024; ++i) {
            const glm::vec3 aim(x(random), y(random), 0.0f);
            const glm::vec3 origin = aim + glm::vec3(x(random) * 0.2f, y(random) * 0.2f, 20.0f);
            r.push_back({origin, glm::normalize(aim - origin)});
        }
        return r;
    }();
    return out;
}

void BM_BvhRayCast(benchmark::State& state) {
    const engine::MeshBvh bvh(triangles());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bvh.ray_cast(rays()[i]));
        i = (i + 1) % rays().size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BvhRayCast);

void BM_BruteForceRayCast(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::ray_cast_brute_force(rays()[i], triangles()));
        i = (i + 1) % rays().size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BruteForceRayCast);

void BM_BvhBuild(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::MeshBvh(triangles()).nodes().size());
}
BENCHMARK(BM_BvhBuild)->Unit(benchmark::kMillisecond);

}  // namespace
