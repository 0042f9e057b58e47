/*
 * Turns the answer to a video request into tip, payout and bookkeeping. Show hands the whole
 * request to a callback, which runs the steps in order when the answer arrives.
 */
#include "core/services/RewardedVideo.h"

#include <utility>

#include "core/data/GameData.h"
#include "core/data/Types.h"
#include "core/data/models/TankModel.h"
#include "core/data/models/TaskModel.h"
#include "core/widgets/common/GameTipCtr.h"
#include "platform/ads/PluginManager.h"
#include "platform/host/InternalSDK.h"

void RewardedVideo::CountWatched()
{
    // The count is raised first, so the unlock check runs with this video included.
    GameData::SetWatchAd(GameData::WatchAd() + 1);
    TankModel::GetInstance().UpdateTankUnlock();
}

void RewardedVideo::Show(Request request)
{
    // Arguments may be evaluated in either order, but moving the request only copies the raw owner
    // pointer, so owner reads the same before or after the move.
    PluginManager::Instance()->ShowVideoOrInterstitial(
        request.owner, [request = std::move(request)](bool flag, bool /*isVideo*/)
        {
            // Tested before the flag, so an unwanted answer does not even show the tip.
            if (request.stillWanted && !request.stillWanted())
                return;
            if (!flag)
            {
                GameTipCtr::VideoNotReadyTip();
                return;
            }
            CountWatched();
            if (request.onGranted)
                request.onGranted();
            TaskModel::GetInstance().AddTaskCount(TaskType::VideoTimes, 1);
            if (!request.successEvent.empty())
            {
                if (request.successParams)
                    InternalSDK::LogEventWithName(request.successEvent, request.successParams());
                else
                    InternalSDK::LogEventWithName(request.successEvent);
            }
            if (request.afterSuccess)
                request.afterSuccess();
        });
}
