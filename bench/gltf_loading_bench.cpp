// Reading a 50,000-triangle skinned GLB (positions, normals, joints, weights, u32 indices, a two-joint skin) into
// the engine's document, meshes and skins, beside the baseline of tinygltf's bare parse of the same bytes (JSON and
// chunks only, no conversion).
#include <benchmark/benchmark.h>

#include <tiny_gltf.h>

#include <string>
#include <vector>

#include "engine/gltf/gltf_loader.hpp"
#include "testing/gltf/glb_builder.hpp"

namespace {

// 25,000 quads of two triangles.
const std::vector<std::byte>& skinned_glb() {
    static const std::vector<std::byte> bytes = kelvane_testing::gltf::skinned_strip_glb(25'000).finish();
    return bytes;
}

void BM_GltfRead50kTriangleSkinnedGlb(benchmark::State& state) {
    const auto& bytes = skinned_glb();
    for (auto _ : state) {
        auto gltf = engine::read_gltf_unstored(bytes, engine::GltfLoaderSettings{});
        if (!gltf)
            state.SkipWithError(gltf.error().message.c_str());
        benchmark::DoNotOptimize(gltf);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_GltfRead50kTriangleSkinnedGlb)->Unit(benchmark::kMillisecond);

void BM_BaselineTinygltfParse50kTriangleSkinnedGlb(benchmark::State& state) {
    const auto& bytes = skinned_glb();
    for (auto _ : state) {
        tinygltf::TinyGLTF parser;
        tinygltf::Model model;
        std::string err;
        std::string warn;
        if (!parser.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                         static_cast<unsigned int>(bytes.size())))
            state.SkipWithError(err.c_str());
        benchmark::DoNotOptimize(model);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BaselineTinygltfParse50kTriangleSkinnedGlb)->Unit(benchmark::kMillisecond);

}  // namespace
