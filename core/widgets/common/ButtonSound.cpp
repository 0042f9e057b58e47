/*
 * Hands a button's sound to ButtonSoundOverride alone when that is set, otherwise to the audio
 * service.
 */
#include "core/widgets/common/ButtonSound.h"

#include "core/services/audio/AudioManager.h"

void PlayButtonClickSound(const std::string& resourcePath)
{
    if (ButtonSoundOverride)
    {
        ButtonSoundOverride(resourcePath);
        return;
    }
    AudioManager::Instance()->PlaySoundEffect(resourcePath, 1, 0, true);
}
