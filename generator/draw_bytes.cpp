#include "generator/draw_bytes.hpp"

#include <cstdlib>

namespace zxmaze {
namespace {

// One loop, compiled twice: the compiler turns it into 8 draws per instruction where AVX-512DQ
// has 64-bit multiplies, and into plain code for the portable build. The mix's last step leaves
// the top byte as it is, so it is left out.
inline void FillTopBytesLoop(std::uint64_t state, std::uint8_t* out, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        out[k] = static_cast<std::uint8_t>(RandomSource::MixUpToLastStep(state + (k + 1) * RandomSource::kGamma) >> 56);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define ZXMAZE_HAS_VECTOR_KERNELS 1
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) void FillTopBytesVector(std::uint64_t state,
                                                                                      std::uint8_t* out,
                                                                                      std::size_t count) {
    FillTopBytesLoop(state, out, count);
}
#endif

void FillTopBytesPortable(std::uint64_t state, std::uint8_t* out, std::size_t count) {
    FillTopBytesLoop(state, out, count);
}

}  // namespace

KernelChoice DefaultKernelChoice() {
#ifdef ZXMAZE_HAS_VECTOR_KERNELS
    if (std::getenv("ZXMAZE_PORTABLE") != nullptr) return KernelChoice::Portable;
    __builtin_cpu_init();
    const bool vector = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
    return vector ? KernelChoice::Vector : KernelChoice::Portable;
#else
    return KernelChoice::Portable;
#endif
}

void FillTopBytes(std::uint64_t state, std::uint8_t* out, std::size_t count, KernelChoice kernels) {
#ifdef ZXMAZE_HAS_VECTOR_KERNELS
    if (kernels == KernelChoice::Vector) {
        FillTopBytesVector(state, out, count);
        return;
    }
#endif
    (void)kernels;
    FillTopBytesPortable(state, out, count);
}

std::size_t DrawStream::Refill(std::size_t position) {
    // The draws not yet taken move to the front; the rest of the batch follows them.
    const std::size_t kept = kBatch - position;
    std::memmove(bytes_.data(), bytes_.data() + position, kept);
    base_ += position * RandomSource::kGamma;  // wraps modulo 2^64, as the draws do
    FillTopBytes(base_ + kept * RandomSource::kGamma, bytes_.data() + kept, kBatch - kept, kernels_);
    return 0;
}

}  // namespace zxmaze
