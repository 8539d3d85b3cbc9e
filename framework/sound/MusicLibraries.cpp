/*
 * Loads the two music libraries at run time, one shared instance per kind, counted by Acquire and
 * Release under a per-kind mutex. The first Acquire opens the library from MusicLibraryFolder and
 * fills its function table by name. If the library exports the render entry, that Acquire also
 * registers it as a source on the shared audio output, which pulls samples through PullMusic. A
 * missing library or entry point ends the program after a message box. When the last user releases
 * it, the instance is deleted, leaving the mixer before the library is unloaded.
 */
#include "framework/sound/MusicLibraries.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

namespace Zant {

namespace {

std::mutex gFolderLock;
std::string gFolder;
bool gFolderSet = false;

// Stores the symbol cast to the slot's function type; on a miss, records the name and leaves the
// slot untouched.
template <class Fn>
bool Find(const Platform::SharedLibrary& lib, const char* name, Fn& slot, std::string& missing)
{
    void* p = lib.Symbol(name);
    if (!p) {
        missing = name;
        return false;
    }
    slot = reinterpret_cast<Fn>(p);
    return true;
}

// The field's name is stringized, so each table field must be spelled as its exported symbol; the
// first miss returns false from the enclosing lookup.
#define PLINDOR_FIND(field)                                                                                          \
    if (!Find(lib, #field, api.field, missing))                                                                      \
    return false

[[noreturn]] void FatalLibraryError(const std::string& text)
{
    Platform::MessageBoxRequest box;
    box.title = "Error";
    box.text = text;
    box.icon = Platform::BoxIcon::Error;
    Platform::ShowMessageBox(box);
    // std::_Exit skips buffered-stream flushing, atexit handlers and destructors, so every output
    // stream is flushed by hand first.
    std::fflush(nullptr);
    // Nothing can play without the library; leave at once, as a fatal start-up error.
    std::_Exit(1);
}

// user is the LoadedMusicLibrary that ConnectOutput registered with the mixer, and the frame count
// returned is its render's.
int PullMusic(int16_t* out, int frames, void* user)
{
    return static_cast<LoadedMusicLibrary*>(user)->render(out, frames);
}

// One shared instance per library kind, counted by its users.
template <class Instance>
struct SharedInstance {
    std::mutex lock;
    std::atomic<int> useCount{0};
    Instance* instance = nullptr;
};

SharedInstance<BassInstance> gBass;
SharedInstance<FModInstance> gFMod;

template <class Instance, class LookupFn>
Instance* Acquire(SharedInstance<Instance>& shared, const char* fileName, LookupFn lookup)
{
    std::lock_guard<std::mutex> guard(shared.lock);
    // The count rises before loading, and a failed load never returns, so each returned instance
    // is matched by one count.
    shared.useCount.fetch_add(1);
    if (!shared.instance) {
        auto instance = std::make_unique<Instance>();
        if (!instance->library.Open(MusicLibraryFolder() + "/" + fileName)) {
            // The box keeps the game's words; the log says what was wrong with the file.
            Platform::DebugOutput("Cannot load " + std::string(fileName) + ": " + instance->library.Error() + "\n");
            FatalLibraryError(std::string("Can't find ") + fileName + ".");
        }
        std::string missing;
        if (!lookup(*instance, missing))
            FatalLibraryError(missing + " function not found in " + fileName);
        instance->ConnectOutput();
        // Ownership passes to shared.instance and is given up only in Release.
        shared.instance = instance.release();
    }
    return shared.instance;
}

template <class Instance>
void Release(SharedInstance<Instance>& shared)
{
    std::lock_guard<std::mutex> guard(shared.lock);
    // fetch_sub returns the old count: from 2 it becomes 1 and the instance stays; from 1 it
    // becomes 0 and the instance is deleted. The count is then set to 0, so an extra Release
    // cannot leave it negative.
    if (shared.useCount.fetch_sub(1) - 1 < 1) {
        delete shared.instance;
        shared.instance = nullptr;
        shared.useCount = 0;
    }
}

} // namespace

LoadedMusicLibrary::~LoadedMusicLibrary()
{
    // Leave the mixer before the code it calls is unloaded.
    if (output)
        output->GetMixer().RemoveSource(sourceId);
    output.reset();
    library.Close();
}

void LoadedMusicLibrary::ConnectOutput()
{
    // Without the render export there is no output and sourceId stays 0, so the destructor skips
    // the mixer.
    render = reinterpret_cast<MusicRenderFn>(library.Symbol(kMusicRenderEntry));
    if (!render)
        return;
    output = Platform::AudioOutput::Acquire();
    if (output)
        sourceId = output->GetMixer().AddSource(&PullMusic, this);
}

void SetMusicLibraryFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(gFolderLock);
    gFolder = folder;
    gFolderSet = true;
}

std::string MusicLibraryFolder()
{
    std::lock_guard<std::mutex> guard(gFolderLock);
    // A folder that was set wins even when empty. Otherwise the program's folder is looked up on
    // every call, with "." when it is unknown.
    if (gFolderSet)
        return gFolder;
    std::string folder;
    if (!Platform::ProgramFolder(folder))
        folder = ".";
    return folder;
}

bool LookupBassEntryPoints(const Platform::SharedLibrary& lib, BassApi& api, std::string& missing)
{
    PLINDOR_FIND(BASS_Init);
    PLINDOR_FIND(BASS_Free);
    PLINDOR_FIND(BASS_Stop);
    PLINDOR_FIND(BASS_Start);
    PLINDOR_FIND(BASS_SetGlobalVolumes);
    PLINDOR_FIND(BASS_ChannelStop);
    PLINDOR_FIND(BASS_ChannelPause);
    PLINDOR_FIND(BASS_ChannelResume);
    PLINDOR_FIND(BASS_ChannelSetAttributes);
    PLINDOR_FIND(BASS_ChannelIsActive);
    PLINDOR_FIND(BASS_MusicLoad);
    PLINDOR_FIND(BASS_MusicPlay);
    PLINDOR_FIND(BASS_MusicPlayEx);
    PLINDOR_FIND(BASS_StreamCreateFile);
    PLINDOR_FIND(BASS_StreamFree);
    PLINDOR_FIND(BASS_StreamPlay);
    return true;
}

bool LookupFModEntryPoints(const Platform::SharedLibrary& lib, FModApi& api, std::string& missing)
{
    PLINDOR_FIND(FSOUND_SetBufferSize);
    PLINDOR_FIND(FSOUND_SetHWND);
    PLINDOR_FIND(FSOUND_Init);
    PLINDOR_FIND(FSOUND_Close);
    PLINDOR_FIND(FSOUND_Sample_Load);
    PLINDOR_FIND(FSOUND_Sample_Alloc);
    PLINDOR_FIND(FSOUND_Sample_Free);
    PLINDOR_FIND(FSOUND_Sample_Lock);
    PLINDOR_FIND(FSOUND_Sample_Unlock);
    PLINDOR_FIND(FSOUND_Sample_SetLoopPoints);
    PLINDOR_FIND(FSOUND_Sample_GetLength);
    PLINDOR_FIND(FSOUND_Sample_GetDefaults);
    PLINDOR_FIND(FSOUND_Sample_GetMode);
    PLINDOR_FIND(FSOUND_PlaySound);
    PLINDOR_FIND(FSOUND_StopSound);
    PLINDOR_FIND(FSOUND_SetVolume);
    PLINDOR_FIND(FSOUND_SetPaused);
    PLINDOR_FIND(FSOUND_SetLoopMode);
    PLINDOR_FIND(FSOUND_IsPlaying);
    PLINDOR_FIND(FSOUND_Stream_OpenFile);
    PLINDOR_FIND(FSOUND_Stream_Close);
    PLINDOR_FIND(FSOUND_Stream_Play);
    PLINDOR_FIND(FMUSIC_LoadSong);
    PLINDOR_FIND(FMUSIC_PlaySong);
    PLINDOR_FIND(FMUSIC_StopSong);
    PLINDOR_FIND(FMUSIC_SetLooping);
    PLINDOR_FIND(FMUSIC_SetOrder);
    PLINDOR_FIND(FMUSIC_SetPaused);
    PLINDOR_FIND(FMUSIC_SetMasterVolume);
    PLINDOR_FIND(FMUSIC_IsPlaying);
    return true;
}

#undef PLINDOR_FIND

BassInstance* AcquireBassLibrary()
{
    return Acquire(gBass, kBassLibraryName, [](BassInstance& bass, std::string& missing) {
        // The two optional entries are read without failing and stay null when the library lacks
        // them; only the table lookup can end the program.
        bass.musicFree = reinterpret_cast<BassMusicFreeFn>(bass.library.Symbol(kBassMusicFreeEntry));
        bass.loadStop = reinterpret_cast<MusicLoadStopFn>(bass.library.Symbol(kMusicLoadStopEntry));
        return LookupBassEntryPoints(bass.library, bass.api, missing);
    });
}

void ReleaseBassLibrary() { Release(gBass); }
// Reads the atomic without the lock, so the value can be stale once used.
int BassLibraryUseCount() { return gBass.useCount.load(); }

FModInstance* AcquireFModLibrary()
{
    return Acquire(gFMod, kFModLibraryName, [](FModInstance& fmod, std::string& missing) {
        return LookupFModEntryPoints(fmod.library, fmod.api, missing);
    });
}

void ReleaseFModLibrary() { Release(gFMod); }
int FModLibraryUseCount() { return gFMod.useCount.load(); }

} // namespace Zant
