#pragma once
// A uniformly random order of a list, drawn from the engine's seedable generator (so a seeded run
// repeats its offers). A list of fewer than two entries comes back as it is.
#include <utility>
#include <vector>

#include "engine/core/Time.h"

template <class T> std::vector<T> RandomOrder(std::vector<T> items)
{
    // Fisher-Yates: every permutation equally likely, n - 1 draws, always ends.
    for (int i = static_cast<int>(items.size()) - 1; i > 0; --i)
    {
        int j = engine::Random::Range(0, i + 1);
        if (j != i)
            std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
    }
    return items;
}
