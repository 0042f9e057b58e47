#pragma once
// Shared fixtures for the tests.
#include <filesystem>
#include <string>

namespace testsupport
{
// A fresh empty folder under the system temp folder, unique per call. It is removed when the
// process that made it exits normally (a forked child's exit leaves its parent's folders alone);
// TREADLINE_KEEP_TEMP=1 keeps them all for a look after the run.
std::filesystem::path MakeTempDir(const std::string& tag);
} // namespace testsupport
