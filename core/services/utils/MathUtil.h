#pragma once
// MathUtil: a random permutation of a list and an overlap test for rectangles of any sign.
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/math/Rect.h"

class MathUtil
{
public:
    MathUtil() = delete;

    // The same elements in a uniformly random order. Fewer than two elements come back as they
    // are, without a draw. Indices are drawn from [0, n) and a repeat is drawn again; each new
    // index adds its element, until all n are taken.
    template <class T> static std::vector<T> RandomSort(std::vector<T> array);

    // Whether the rectangles overlap once both are normalised; shared edges do not count.
    static bool Intersect(engine::Rect a, engine::Rect b);
    // Turns a negative width or height positive, moving x or y by it, so the rectangle covers the
    // same area with its minimum corner at (x, y).
    static void FlipNegative(engine::Rect& r);

private:
    // A new generator per call, seeded from the process generator so seeded runs repeat.
    static std::mt19937 FreshGenerator();
};

template <class T> std::vector<T> MathUtil::RandomSort(std::vector<T> array)
{
    const size_t n = array.size();
    if (n < 2)
        return array;
    std::mt19937 gen = FreshGenerator();
    std::uniform_int_distribution<size_t> pick(0, n - 1);
    std::vector<bool> taken(n, false);
    std::vector<T> out;
    out.reserve(n);
    while (out.size() < n)
    {
        size_t i = pick(gen);
        if (taken[i])
            continue;
        taken[i] = true;
        out.push_back(std::move(array[i]));
    }
    return out;
}
