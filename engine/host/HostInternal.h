#pragma once
// Glue between Host and the stand-ins. Not for game code.
#include <filesystem>
#include <string_view>

namespace engine::host::detail
{
void ResetActivity();
void ResetVibrator();
void ResetDevice();
void ResetAds();
void ResetNotifications();
void ResetNetwork();
void ResetHttp();

void AdvanceAds(float scaledDt, float unscaledDt);
void PollHttp();

// Called after the data folder changed.
void LoadNotifications();

// Writes through a temporary file and a rename, so a crash leaves the old or the new file whole.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text);
} // namespace engine::host::detail
