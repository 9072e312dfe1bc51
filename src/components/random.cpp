// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#include "random.h"

#include <random>

namespace {

std::mt19937 &generator()
{
    static std::mt19937 engine(0);
    return engine;
}

} // namespace

int Random(int n)
{
    // Drawn before the check, so a negative n advances the sequence too.
    const std::uint64_t u = generator()();
    if (n <= 0)
        return 0;
    // With u below 2^32 the 64-bit product cannot overflow; u = 2^31 and n = 6 give 3.
    return static_cast<int>((u * static_cast<std::uint64_t>(n)) >> 32);
}

void RandSeed(std::uint32_t Seed)
{
    generator().seed(Seed);
}
