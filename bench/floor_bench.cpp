// Floors: the same work as the engine's and the renderer's benchmarks written as plain C++ loops,
// with nothing of the engine around them. They show how far each measured figure is from what
// the machine can do at best, and they run in the same binary, so a loaded machine slows both.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QV_FLOOR_X86 1
#endif

namespace {

// 1,000 per-frame calls: one virtual call on each of 1,000 objects that sit apart in memory as the
// engine's components do (each its own heap block, with other blocks between them).
struct Updater {
    virtual ~Updater() = default;
    virtual void Update() = 0;
};
struct Counter final : Updater {
    void Update() override { ++ticks; }
    int ticks = 0;
    char rest[120] = {};  // about the size of a small component
};

void BM_Floor1000VirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<Updater>> objects;
    std::vector<std::unique_ptr<char[]>> between;  // other allocations spread the objects out
    for (int i = 0; i < 1000; ++i) {
        objects.push_back(std::make_unique<Counter>());
        between.push_back(std::make_unique<char[]>(400));
    }
    std::vector<Updater*> list;
    for (auto& o : objects) list.push_back(o.get());
    for (auto _ : state) {
        for (Updater* u : list) u->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Floor1000VirtualCalls);

// 1,000 routine resumes: bare C++20 coroutines, each waiting one frame in an endless loop.
struct Task {
    struct promise_type {
        Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

Task Loop(int& resumes) {
    for (;;) {
        co_await std::suspend_always{};
        ++resumes;
    }
}

void BM_Floor1000CoroutineResumes(benchmark::State& state) {
    int resumes = 0;
    std::vector<std::coroutine_handle<>> tasks;
    for (int i = 0; i < 1000; ++i) tasks.push_back(Loop(resumes).handle);
    for (auto h : tasks) h.resume();
    for (auto _ : state) {
        for (auto h : tasks) h.resume();
        benchmark::ClobberMemory();
    }
    for (auto h : tasks) h.destroy();
    benchmark::DoNotOptimize(resumes);
}
BENCHMARK(BM_Floor1000CoroutineResumes);

// Blending 5.6 million pixels (the "mixed" render frame's count) of a translucent picture onto a
// 1280x720 frame, eight pixels at a time with AVX2: the least a frame of that many pixels costs.
#ifdef QV_FLOOR_X86
__attribute__((target("avx2"))) void BlendRowAvx2(uint32_t* dst, const uint32_t* src, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaShuffle = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6,
                                                  7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i one = _mm256_set1_epi16(255);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i out[2];
        for (int half = 0; half < 2; ++half) {
            const __m256i s16 = half ? _mm256_unpackhi_epi8(s, zero) : _mm256_unpacklo_epi8(s, zero);
            const __m256i d16 = half ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
            const __m256i a = _mm256_shuffle_epi8(s16, alphaShuffle);
            const __m256i blended = _mm256_add_epi16(_mm256_mullo_epi16(s16, a),
                                                     _mm256_mullo_epi16(d16, _mm256_sub_epi16(one, a)));
            out[half] = _mm256_srli_epi16(blended, 8);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(out[0], out[1]));
    }
    for (; i < n; ++i) dst[i] = src[i];
}

void BM_FloorBlend5600kPixelsAvx2(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("no AVX2 on this CPU");
        return;
    }
    constexpr int kW = 1280, kH = 720, kSprite = 128;
    std::vector<uint32_t> frame(kW * kH, 0xff204060u);
    std::vector<uint32_t> sprite(kSprite * kSprite);
    std::mt19937 rng(7);
    for (uint32_t& p : sprite) p = static_cast<uint32_t>(rng());
    const int sprites = 5'600'000 / (kSprite * kSprite);
    for (auto _ : state) {
        for (int k = 0; k < sprites; ++k) {
            const int x0 = (k * 97) % (kW - kSprite), y0 = (k * 61) % (kH - kSprite);
            for (int y = 0; y < kSprite; ++y)
                BlendRowAvx2(&frame[static_cast<std::size_t>((y0 + y) * kW + x0)], &sprite[y * kSprite],
                             kSprite);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloorBlend5600kPixelsAvx2)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
