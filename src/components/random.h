// SPDX-FileCopyrightText: 2026 The elipse developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

// The process-wide pseudo-random generator: MT19937, seeded once on first
// use from 0, so every launch sees the same sequence.
//
// Random(n) returns the upper 32 bits of u * n, u being the generator's next
// output: a value in 0 .. n - 1. Random(0) returns 0 and still takes an output.
int Random(int n);

// Restarts the sequence from the given seed. The program never calls it;
// tests use it to start from a known state.
void RandSeed(std::uint32_t Seed);
