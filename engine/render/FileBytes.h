#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine
{
// The whole of a regular file in one read (a byte-at-a-time stream read of a large font costs
// milliseconds at start-up). False, with bytes empty, when it is not a readable regular file.
bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes);
} // namespace engine
