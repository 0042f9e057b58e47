/*
 * Turns focus changes into reminders: losing focus draws an entry and passes it to
 * SendNotification, gaining focus clears what is pending or shown. Awake decides which component
 * owns m_instance, and the object then survives scene loads so that focus changes keep reaching
 * it.
 */
#include "platform/notifications/LocalNotificationManager.h"

#include <cstdint>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/host/LocalNotifications.h"

namespace
{
bool OnPhone()
{
    return engine::Application::platform() == engine::RuntimePlatform::Android;
}
} // namespace

LocalNotificationManager* LocalNotificationManager::Instance()
{
    // Relies on AddComponent running Awake, which stores m_instance before the return below reads
    // it.
    if (!m_instance)
        engine::GameObject::Create(kObjectName)->AddComponent<LocalNotificationManager>();
    return m_instance.get();
}

void LocalNotificationManager::Awake()
{
    if (m_instance && m_instance.get() != this)
    {
        // Out of the frame at once, freed at its end (not inside the activation that woke it).
        gameObject()->SetActive(false);
        engine::Destroy(gameObject());
        return;
    }
    gameObject()->name = kObjectName;
    m_instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void LocalNotificationManager::OnApplicationFocus(bool focus)
{
    if (!focus)
    {
        // Without entries the range below would be empty and the index would point outside the
        // vector.
        if (randomNotifications.empty())
            return;
        const Notifi& pick =
            randomNotifications[engine::Random::Range(0, static_cast<int>(randomNotifications.size()))];
        SendNotification(pick.title, pick.info, showMinutes, kChannelId, kChannelName);
        return;
    }
    if (OnPhone())
        engine::host::LocalNotifications::CancelAllNotifications();
}

void LocalNotificationManager::SendNotification(const std::string& title, const std::string& info,
                                                int fireMinutes, const std::string& channelId,
                                                const std::string& channelName)
{
    using engine::host::LocalNotifications;
    using engine::host::NotificationStatus;
    if (!OnPhone())
        return;
    LocalNotifications::RegisterNotificationChannel(
        {channelId, channelName, engine::host::NotificationImportance::High, kChannelDescription});

    engine::host::Notification notification;
    notification.title = title;
    notification.text = info;
    // Minutes become seconds in 64 bits, so a large delay cannot overflow an int: 720 minutes adds
    // 43200.
    notification.fireTime = engine::Clock::NowSeconds() + static_cast<int64_t>(fireMinutes) * 60;
    int id = LocalNotifications::SendNotification(notification, channelId);

    // Settles the new id by status: a scheduled one is updated with the same content, a delivered
    // one is cancelled, an unknown one is sent again. The id of that second send is not looked at.
    if (LocalNotifications::CheckScheduledNotificationStatus(id) == NotificationStatus::Scheduled)
    {
        LocalNotifications::UpdateScheduledNotification(id, notification, channelId);
        return;
    }
    if (LocalNotifications::CheckScheduledNotificationStatus(id) == NotificationStatus::Delivered)
    {
        LocalNotifications::CancelNotification(id);
        return;
    }
    if (LocalNotifications::CheckScheduledNotificationStatus(id) == NotificationStatus::Unknown)
        LocalNotifications::SendNotification(notification, channelId);
}
