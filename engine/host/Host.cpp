#include "engine/host/Host.h"

#include <atomic>
#include <fstream>
#include <system_error>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/host/HostInternal.h"
#include "engine/host/MainThreadQueue.h"

namespace engine::host
{
namespace
{
std::optional<std::filesystem::path>& DataFolderSlot()
{
    static std::optional<std::filesystem::path> folder;
    return folder;
}

std::atomic<std::thread::id>& MainThreadId()
{
    static std::atomic<std::thread::id> id{};
    return id;
}
} // namespace

void Host::Poll(float scaledDt, float unscaledDt)
{
    MainThreadId().store(std::this_thread::get_id());
    // A negative delta counts as 0, so the ads' timers never run backwards.
    detail::AdvanceAds(scaledDt < 0 ? 0 : scaledDt, unscaledDt < 0 ? 0 : unscaledDt);
    detail::PollHttp();
    MainThreadQueue::Drain();
}

void Host::Reset()
{
    detail::ResetHttp();
    detail::ResetAds();
    detail::ResetNotifications();
    detail::ResetActivity();
    detail::ResetVibrator();
    detail::ResetDevice();
    detail::ResetNetwork();
    MainThreadQueue::Clear();
    DataFolderSlot().reset();
    Application::SetPlatform(RuntimePlatform::Android);
}

void Host::SetDataFolder(const std::filesystem::path& folder)
{
    // Stored first, because the load that follows is meant to run after the folder has changed.
    DataFolderSlot() = folder;
    detail::LoadNotifications();
}

const std::optional<std::filesystem::path>& Host::dataFolder()
{
    return DataFolderSlot();
}

bool Host::IsMainThread()
{
    std::thread::id main = MainThreadId().load();
    // A default-constructed id names no thread; it is what the slot holds before the first Poll.
    return main == std::thread::id{} || main == std::this_thread::get_id();
}

namespace detail
{
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec)
    {
        Debug::LogError("host: cannot create folder " + path.parent_path().string() + ": " + ec.message());
        return false;
    }
    // Sits beside the target (notifications.json.tmp), so the rename stays within one folder. The
    // inner block closes the stream before that rename.
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out)
        {
            Debug::LogError("host: cannot write " + tmp.string());
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec)
    {
        Debug::LogError("host: cannot replace " + path.string() + ": " + ec.message());
        // Reuses ec, so the rename's error has to be logged before this.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}
} // namespace detail
} // namespace engine::host
