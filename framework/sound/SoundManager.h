#pragma once
// The interface through which the application and the game load and play effects.
#include <string>

#include "platform/audio/AudioTypes.h"

namespace Zant {

// What an effect tells the player: when effects pile up, the ones that rank lower
// make room (a click for a hit, both for a reward or an alarm).
using SoundPurpose = Platform::SoundPurpose;

class SoundInstance;

class SoundManager {
public:
    virtual ~SoundManager() = default;
    virtual bool Initialized() = 0;
    // False when the sound cannot be loaded; error then names the file and the problem
    // (a damaged file, or none of the name at all), for the loader to show.
    virtual bool LoadSoundFile(unsigned int id, const std::string& name, std::string& error) = 0;
    bool LoadSoundFile(unsigned int id, const std::string& name)
    {
        std::string error;
        return LoadSoundFile(id, name, error);
    }
    virtual bool SetBaseVolume(unsigned int id, double volume) = 0;
    virtual bool SetBasePan(unsigned int id, int pan) = 0;
    virtual void SetVolume(double volume) = 0;
    virtual SoundInstance* CreateChannel(unsigned int id) = 0;
    // Whether a copy of the sound started earlier, or of another take of it, has not
    // been heard yet: one started now would begin at the same sample and only make
    // that one sound louder.
    virtual bool IsWaitingToBeHeard(unsigned int id) { return false; }
    // The sound under id is another take of the one under first (a click recorded three
    // times, played at random): for IsWaitingToBeHeard they are one sound.
    virtual void SetTakeOf(unsigned int id, unsigned int first) {}
    // The purpose of the sound under id, for the copies made from now on (a hit unless told).
    virtual void SetPurpose(unsigned int id, SoundPurpose purpose) {}
    virtual void ReleaseSounds() = 0;
    virtual void ReleaseChannels() = 0;
    virtual double ReadMixerVolume() = 0;
    virtual void WriteMixerVolume(double volume) = 0;
    virtual void Flush() {}
    virtual void SetCooperativeWindow(void* window, bool isWindowed) = 0;
};

} // namespace Zant
