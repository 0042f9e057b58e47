#pragma once
// LocalNotificationManager: calls the player back. Each time the app loses focus it schedules one
// reminder, drawn at random from randomNotifications, showMinutes ahead; each time focus comes
// back it cancels every notification of the app. Acts only on the phone branch.
//
// Created on first use as the persistent object "[LocalNotificationManager]"; a second one removes
// itself. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class LocalNotificationManager final : public engine::Behaviour
{
public:
    static constexpr const char* kObjectName = "[LocalNotificationManager]";
    static constexpr const char* kChannelId = "channel_id";
    static constexpr const char* kChannelName = "Default Channel";
    static constexpr const char* kChannelDescription = "Generic notifications";
    static constexpr int kReleaseShowMinutes = 720;
    // What the start-up sets on a debug host build.
    static constexpr int kDebugShowMinutes = 30;

    struct Notifi
    {
        std::string title;
        std::string info;
    };

    // The live manager, made (with its object) when there is none. Never null.
    static LocalNotificationManager* Instance();

    // Set once by the start-up.
    std::vector<Notifi> randomNotifications;
    int showMinutes = kReleaseShowMinutes;

    // Schedules one notification fireMinutes from now on the channel (registered on every call),
    // then settles it by the service's status of the new id.
    void SendNotification(const std::string& title, const std::string& info, int fireMinutes,
                          const std::string& channelId, const std::string& channelName);

    void Awake() override;
    void OnApplicationFocus(bool focus) override;

private:
    static inline engine::Ref<LocalNotificationManager> m_instance;
};
