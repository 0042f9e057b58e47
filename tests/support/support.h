#pragma once
// Shared fixtures for the tests.
#include <filesystem>
#include <string>

namespace testsupport
{
// A fresh empty folder under the system temp folder, unique per call.
std::filesystem::path MakeTempDir(const std::string& tag);
} // namespace testsupport
