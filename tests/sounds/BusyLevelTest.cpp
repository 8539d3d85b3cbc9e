// Busy levels as a player hears them, played by a quick simulated typist (95 % accurate)
// with every sound the game makes going through its own sound manager, music interface
// and music library into the mixer, rendered in the audio device's blocks in step with
// the updates: the X-Treme adventure's first levels (waves of seven to nine fast sharks,
// and long treasure words) and the Easy adventure's (few sharks, but treasure words of
// three and four letters, each finished with a count tone and a burst of bubbles,
// several a second), each at 100 and 150 words a minute from level to level, and an
// abyss dive at 150 from 800 ft through its first boss; each with the volume sliders
// where the game starts them and with both at the top. A real typist also rolls over:
// now and then a second key lands in the same update as the one before it, and a
// slip of the hand sends a burst of three wrong keys at once, and a typist's beat is
// uneven, some keys coming early; those rows add all three, so that a kill, its click,
// a buzz and a creature's entry land in one audio block as in real play. The mix never reaches full
// scale, its limiter reaches at most 3 dB deep at the starting volumes and 6 dB with
// both sliders at the top, no reward or alarm makes room for a hit or a click started
// with it (only for its own rank, or past its onset, where the sum needs it), every
// reward is heard within 1.5 dB of the same sound alone, no sound makes room for one
// that ranks lower, and where no effect sounds the music sits at its level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "framework/sound/BassMusicInterface.h"
#include "framework/sound/DSoundInstance.h"
#include "framework/sound/DSoundManager.h"
#include "framework/sound/SoundInstance.h"
#include "game/common/Simulation.h"
#include "game/play/Player.h"
#include "game/play/SimulationTypist.h"
#include "game/shell/SimulationRunner.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "tests/board/BoardFixture.h"
#include "tests/simulation/SimulationFiles.h"
#include "tests/support/TestSupport.h"
#include "tools/sound/Loudness.h"
#include "tools/sound/SoundChain.h"

using namespace Zant;

namespace {

constexpr double kMusicLufs = -20.0;  // the music bed, as heard
constexpr int kFramesPerUpdate = 441; // 100 updates a second at 44.1 kHz

constexpr double kDefaultDeepestDb = 3.0; // the limiter's deepest reduction at the starting volumes
constexpr double kFullDeepestDb = 6.0;    // with both sliders at the top

struct Busy {
    const char* name;
    const char* config;
    int difficulty; // -1 for the abyss
    int wpm;
    bool full;     // both sliders at the top, else where the game starts them
    int seconds;   // of play
    int startFeet; // the abyss: the depth chosen to start from (its first boss waits at 1000 ft)
    int rolloverEvery = 0; // every so many keys, the next one lands in the same update; 0 never
    int burstEvery = 0;    // every so many keys, three wrong keys land in the same update; 0 never
    int hurryEvery = 0;    // every so many keys, the next one comes early, off the beat; 0 never
};

// The pace the typist keeps between keys, so that with its rollovers and hurried keys
// it types at the row's speed.
int EvenPace(const Busy& busy)
{
    double extra = 0.0;
    for (int every : {busy.rolloverEvery, busy.hurryEvery})
        extra += every > 0 ? 1.0 / every : 0.0;
    return static_cast<int>(std::lround(busy.wpm / (1.0 + extra)));
}

void PrintTo(const Busy& busy, std::ostream* out) { *out << busy.name; }

const Busy kBusy[] = {
    {"XTreme100", "xtreme-cfg.xml", 4, 100, false, 120, 0},
    {"XTreme100Full", "xtreme-cfg.xml", 4, 100, true, 120, 0},
    {"XTreme150", "xtreme-cfg.xml", 4, 150, false, 120, 0},
    {"XTreme150Full", "xtreme-cfg.xml", 4, 150, true, 120, 0},
    {"Easy100", "easy-cfg.xml", 0, 100, false, 120, 0},
    {"Easy100Full", "easy-cfg.xml", 0, 100, true, 120, 0},
    {"Easy150", "easy-cfg.xml", 0, 150, false, 120, 0},
    {"Easy150Full", "easy-cfg.xml", 0, 150, true, 120, 0},
    {"AbyssBoss150", "abyss.xml", -1, 150, false, 120, 800},
    {"AbyssBoss150Full", "abyss.xml", -1, 150, true, 120, 800},
    {"XTreme100Rollovers", "xtreme-cfg.xml", 4, 100, false, 120, 0, 4, 15, 3},
    {"XTreme150Rollovers", "xtreme-cfg.xml", 4, 150, false, 120, 0, 4, 15, 3},
    {"Easy100Rollovers", "easy-cfg.xml", 0, 100, false, 120, 0, 4, 15, 3},
    {"Easy150Rollovers", "easy-cfg.xml", 0, 150, false, 120, 0, 4, 15, 3},
    {"XTreme150RolloversFull", "xtreme-cfg.xml", 4, 150, true, 120, 0, 4, 15, 3},
    {"Easy150RolloversFull", "easy-cfg.xml", 0, 150, true, 120, 0, 4, 15, 3},
};

// The typist's extra keys in the update just played, when the simulated typist pressed
// one in it: the next key it aims at (a rollover), or a burst of wrong ones; and now
// and then a key between two of its beats, at a random update, so keys fall in every
// phase of the audio blocks and against every other sound.
class Rollovers {
public:
    explicit Rollovers(const Busy& busy) : mBusy(busy), mRandom(46) {}
    void AfterUpdate(Board& board, int keyDelay)
    {
        const int delay = std::max(1, keyDelay);
        if (mHurryIn > 0 && --mHurryIn == 0) {
            const char next = SimulationTypist::AimedKey(board, Simulation());
            if (next != 0 && next != SimulationTypist::DONE_KEY) {
                board.HandleKeyChar(next);
                ++hurried;
            }
        }
        if (board.mUpdateCnt % delay != 0 || SimulationTypist::AimedKey(board, Simulation()) == 0)
            return;
        ++mKeys;
        if (mBusy.hurryEvery > 0 && mKeys % mBusy.hurryEvery == 0 && delay > 1)
            mHurryIn = 1 + static_cast<int>(mRandom() % static_cast<unsigned>(delay - 1));
        if (mBusy.rolloverEvery > 0 && mKeys % mBusy.rolloverEvery == 0) {
            const char next = SimulationTypist::AimedKey(board, Simulation());
            if (next != 0 && next != SimulationTypist::DONE_KEY) {
                board.HandleKeyChar(next);
                ++rollovers;
            }
        }
        if (mBusy.burstEvery > 0 && mKeys % mBusy.burstEvery == 0) {
            for (int i = 0; i < 3; ++i)
                board.HandleKeyChar(SimulationTypist::MISS_KEY);
            ++bursts;
        }
    }
    int rollovers = 0;
    int bursts = 0;
    int hurried = 0;

private:
    const Busy& mBusy;
    std::mt19937 mRandom;
    int mKeys = 0;
    int mHurryIn = 0; // updates until a hurried key, 0 for none
};

// The chain's sound manager, counting the channels made for each sound: a channel is
// a copy of the sound that the mixer plays. (A manager without a device of its own,
// handing every call on.)
class CountingSounds : public DSoundManager {
public:
    explicit CountingSounds(SoundManager& real) : DSoundManager(nullptr), mReal(real) {}
    bool Initialized() override { return mReal.Initialized(); }
    using DSoundManager::LoadSoundFile;
    bool LoadSoundFile(unsigned id, const std::string& name, std::string& error) override
    {
        return mReal.LoadSoundFile(id, name, error);
    }
    bool SetBaseVolume(unsigned id, double volume) override { return mReal.SetBaseVolume(id, volume); }
    bool SetBasePan(unsigned id, int pan) override { return mReal.SetBasePan(id, pan); }
    void SetVolume(double volume) override { mReal.SetVolume(volume); }
    SoundInstance* CreateChannel(unsigned id) override
    {
        SoundInstance* channel = mReal.CreateChannel(id);
        if (channel != nullptr)
            made.push_back(static_cast<int>(id));
        return channel;
    }
    bool IsWaitingToBeHeard(unsigned id) override { return mReal.IsWaitingToBeHeard(id); }
    void SetTakeOf(unsigned id, unsigned first) override { mReal.SetTakeOf(id, first); }
    void ReleaseSounds() override { mReal.ReleaseSounds(); }
    void ReleaseChannels() override { mReal.ReleaseChannels(); }
    double ReadMixerVolume() override { return mReal.ReadMixerVolume(); }
    void WriteMixerVolume(double volume) override { mReal.WriteMixerVolume(volume); }
    void SetCooperativeWindow(void* window, bool windowed) override { mReal.SetCooperativeWindow(window, windowed); }

    std::vector<int> made; // sound ids, in the order their channels were made

private:
    SoundManager& mReal;
};

// Every reward and hit as heard against the same sound alone: the game's channels, counted as
// CountingSounds does, and of each reward the energy of what it played in each block at
// the pile-up's gain in that block, against the same energy at its own level. A channel
// that ends is tallied before the manager may reuse it.
class HeardRewards : public CountingSounds {
public:
    explicit HeardRewards(SoundManager& real) : CountingSounds(real) {}
    SoundInstance* CreateChannel(unsigned id) override
    {
        DropReleased();
        SoundInstance* channel = CountingSounds::CreateChannel(id);
        if (channel != nullptr && id < static_cast<unsigned>(GameAssets::NUM_SOUNDS) &&
            (GameAssets::SOUND_PURPOSES[id] == SoundPurpose::Reward || GameAssets::SOUND_PURPOSES[id] == SoundPurpose::Hit))
            mPlaying.push_back({static_cast<int>(id), static_cast<DSoundInstance*>(channel), mBlocks});
        return channel;
    }
    void ReleaseChannels() override
    {
        for (Tally& tally : mPlaying)
            Finish(tally);
        mPlaying.clear();
        CountingSounds::ReleaseChannels();
    }
    // After each block the mixer rendered.
    void AfterBlock(Platform::Mixer& mixer)
    {
        ++mBlocks;
        for (Tally& tally : mPlaying) {
            Platform::SoundBuffer* buffer = tally.channel->GetBuffer();
            if (buffer == nullptr)
                continue;
            const Platform::PcmData& pcm = *buffer->Data();
            const uint32_t align = std::max<uint32_t>(1, pcm.format.blockAlign);
            uint32_t status = 0, at = 0;
            buffer->GetStatus(&status);
            buffer->GetCurrentPosition(&at);
            const bool playing = (status & Platform::kStatusPlaying) != 0;
            const size_t to = playing ? at / align : pcm.bytes.size() / align;
            double energy = 0.0;
            for (size_t byte = tally.frame * align; byte + 1 < to * align && pcm.format.bitsPerSample == 16; byte += 2) {
                int16_t v;
                std::memcpy(&v, &pcm.bytes[byte], 2);
                energy += static_cast<double>(v) * v;
            }
            // The gain of the block just rendered; in its last, the gain it ended at.
            if (playing)
                tally.gain = mixer.PileGainOf(*buffer);
            tally.alone += energy;
            tally.heard += energy * tally.gain * tally.gain;
            tally.frame = std::max(tally.frame, to);
            tally.done = !playing;
        }
        for (Tally& tally : mPlaying)
            if (tally.done)
                Finish(tally);
        mPlaying.erase(std::remove_if(mPlaying.begin(), mPlaying.end(), [](const Tally& t) { return t.done; }),
                       mPlaying.end());
    }

    struct Heard {
        int sound;
        size_t block; // the audio block it started in
        double db;    // against itself alone
    };
    std::vector<Heard> heard;

private:
    struct Tally {
        int sound;
        DSoundInstance* channel;
        size_t block; // the blocks rendered before it started
        bool done = false;
        size_t frame = 0;
        float gain = 1.0f;
        double alone = 0.0, heard = 0.0;
    };
    void Finish(Tally& tally)
    {
        tally.done = true;
        if (tally.alone > 0.0)
            heard.push_back({tally.sound, tally.block, 10.0 * std::log10(tally.heard / tally.alone)});
    }
    // A channel the game let go before it ended (stopped) is tallied as far as it played.
    void DropReleased()
    {
        for (Tally& tally : mPlaying)
            if (tally.channel->IsReleased())
                Finish(tally);
        mPlaying.erase(std::remove_if(mPlaying.begin(), mPlaying.end(), [](const Tally& t) { return t.done; }),
                       mPlaying.end());
    }
    std::vector<Tally> mPlaying;
    size_t mBlocks = 0;
};

std::string ReadGameFile(const std::string& name)
{
    std::ifstream in(TestSupport::GameDir() + "/data/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class BusyLevel : public BoardTests::BoardFixture, public testing::WithParamInterface<Busy> {
protected:
    BusyLevel()
    {
        std::string error;
        opened = chain.OpenMusic(TestSupport::GameDir(), error);
        EXPECT_TRUE(opened) << error;
        // The tunes' phase against the typist's keys is chance: PLINDOR_MUSIC_DELAY_MS plays
        // the music that much later (make sound-phases walks the rows through several).
        if (const char* delay = std::getenv("PLINDOR_MUSIC_DELAY_MS"))
            chain.DelayMusic(static_cast<uint32_t>(std::max(0, std::atoi(delay))) * 44100u / 1000u);
        chain.Device().GetMixer()->SetLog(Platform::SoundLog::FromEnvironment());
        for (int id = 0; id < GameAssets::NUM_SOUNDS; ++id)
            EXPECT_TRUE(chain.Sounds().LoadSoundFile(id, TestSupport::GameDir() + "/sounds/" + GameAssets::SOUND_NAMES[id]))
                << GameAssets::SOUND_NAMES[id];
        DeclareSounds(&chain.Sounds());
        // The application's own sound services, as start-up makes them, at its own volumes.
        app->mSoundManager = &rewards;
        app->mMusicInterface = chain.Music();
        const Busy& busy = GetParam();
        app->SetSfxVolume(busy.full ? 1.0 : app->GetSfxVolume());
        app->SetMusicVolume(busy.full ? 1.0 : app->GetMusicVolume());
        // The game's own words: its waves' and the treasure words.
        app->mWordLists.SetDataFolder(TestSupport::GameDir());
        EXPECT_TRUE(app->mWordLists.LoadWordLengthLists() && app->mWordLists.LoadDifficultyWords())
            << app->mWordLists.LoadError();
        app->mAmbienceLoop = chain.Sounds().CreateChannel(SOUND_UNDERWATERLOOP);
        app->playThrough = true;
        // The title's tune is playing when the level begins, as after start-up.
        app->mCurrentSong = -1;
        app->PlaySong(17);
        for (int i = 0; i < 300; ++i)
            app->mMusicInterface->Update();
    }
    ~BusyLevel() override
    {
        // The chain owns what the application borrowed, and goes first.
        app->mAmbienceLoop = nullptr;
        app->mSoundManager = nullptr;
        app->mMusicInterface = nullptr;
        app->playThrough = false;
    }

    // The row's level with its typist, from the first update.
    void StartPlay(const Busy& busy)
    {
        ASSERT_TRUE(opened);
        const std::string config = ReadGameFile(busy.config);
        ASSERT_FALSE(config.empty());
        // One typist, 95 % accurate, from level to level; one that rolls over keeps a
        // slower even pace, so that its extra keys bring it to the row's speed.
        folder.Start("1\n" + std::to_string(busy.difficulty) + "\n" + std::to_string(EvenPace(busy)) +
                     "\n95\n-1\n1\n-1\n");
        Simulation().NextSimulationConfig();
        StartLevel(config, busy.difficulty);
        if (busy.startFeet > 0)
            board->SetAbyssDepth(busy.startFeet);
        Reseed(46);
        Simulation().StartRun(46);
    }

    SimulationTests::SimulationFolder folder;
    GameSoundChain chain;
    HeardRewards rewards{chain.Sounds()};
    bool opened = false;
};

} // namespace

TEST_P(BusyLevel, TheLimiterReachesLittleDepthAndTheMusicKeepsItsLevel)
{
    const Busy& busy = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartPlay(busy));

    Platform::Mixer& mixer = *chain.Device().GetMixer();
    int peak = 0;
    long owed = 0;
    int updates = 0;
    int bossUpdates = 0;
    size_t blocks = 0;
    Dsp::Signal quietLeft, quietRight; // blocks with music and no effect
    Rollovers rollovers(busy);
    size_t soundsSeen = 0;
    int pileUps = 0; // blocks that start three different effects or more
    // Each typing click as the limiter left it over its strike (the block it starts in
    // and the next), and the blocks still to look at for the one started last.
    std::vector<float> clickLimiter;
    int clickBlocksLeft = 0;
    constexpr int kSettleUpdates = 500; // the level tune takes over from the title's in four seconds
    // The simulation keeps the level being played only: the words of the levels
    // before are summed as each new level drops them.
    int treasureWords = 0, levelTreasureWords = 0;
    // The typist goes on from level to level as a player would.
    for (; updates < 100 * busy.seconds && app->mBoard != nullptr; ++updates) {
        app->UpdateOnce();
        const int now = Simulation().CurrentLevel().treasureWords;
        if (now < levelTreasureWords)
            treasureWords += levelTreasureWords;
        levelTreasureWords = now;
        if (app->mBoard != nullptr)
            rollovers.AfterUpdate(*app->mBoard, Simulation().mCurrent.keyDelay);
        if (app->mBoard != nullptr && app->mBoard->BossKind() != -1)
            ++bossUpdates;
        for (owed += kFramesPerUpdate; owed >= static_cast<long>(GameSoundChain::kDeviceBlock);
             owed -= GameSoundChain::kDeviceBlock) {
            // Voices start between blocks: the ones attached now are all this block holds.
            SoundInstance* ambience = app->AmbienceLoop();
            const size_t steady = ambience != nullptr && ambience->IsPlaying() ? 1 : 0;
            const bool noEffect = mixer.PlayingVoices() == steady;
            const bool oneTune = app->mMusicInterface->IsPlaying(0) != app->mMusicInterface->IsPlaying(1);
            Dsp::Signal left, right;
            chain.Record(GameSoundChain::kDeviceBlock, left, right);
            rewards.AfterBlock(mixer);
            ++blocks;
            // The effects this block starts: all those asked for since the last one.
            const std::set<int> started(app->sounds.begin() + static_cast<long>(soundsSeen), app->sounds.end());
            soundsSeen = app->sounds.size();
            if (started.size() >= 3)
                ++pileUps;
            const float limiterGain = mixer.GetLimiterActivity().lastBlockGain;
            if (clickBlocksLeft > 0) {
                clickLimiter.back() = std::min(clickLimiter.back(), limiterGain);
                --clickBlocksLeft;
            }
            if (started.count(SOUND_TYPE) + started.count(SOUND_TYPE2) + started.count(SOUND_TYPE3) > 0) {
                clickLimiter.push_back(limiterGain);
                clickBlocksLeft = 1;
            }
            for (size_t i = 0; i < left.size(); ++i)
                peak = std::max({peak, std::abs(static_cast<int>(left[i] * 32768.0f)),
                                 std::abs(static_cast<int>(right[i] * 32768.0f))});
            if (noEffect && oneTune && updates >= kSettleUpdates) {
                quietLeft.insert(quietLeft.end(), left.begin(), left.end());
                quietRight.insert(quietRight.end(), right.begin(), right.end());
            }
        }
    }
    DropReplacedBoard(*app, board);

    // A busy stretch with hundreds of effects.
    EXPECT_EQ(updates, 100 * busy.seconds) << "the game ended early";
    EXPECT_GT(app->sounds.size(), 300u);
    if (busy.startFeet > 0) {
        EXPECT_GT(bossUpdates, 100 * 10) << "the boss was not met";
    } else {
        EXPECT_GT(treasureWords + levelTreasureWords, 10) << "the treasure words were not typed";
    }
    const Platform::Mixer::LimiterActivity activity = mixer.GetLimiterActivity();
    EXPECT_EQ(activity.blocks, blocks);
    const double deepestDb = 20.0 * std::log10(1.0 / activity.lowestGain);
    const double share = static_cast<double>(activity.limited) / static_cast<double>(std::max<uint64_t>(activity.blocks, 1));
    std::printf("%s: limiter at most %.2f dB deep, in %.1f %% of %llu blocks; %.0f s with the boss; %d rollovers, "
                "%d typo bursts, %d hurried keys; %d blocks start three effects or more\n",
                busy.name, deepestDb, 100.0 * share, static_cast<unsigned long long>(activity.blocks),
                bossUpdates / 100.0, rollovers.rollovers, rollovers.bursts, rollovers.hurried, pileUps);
    if (busy.rolloverEvery > 0) {
        EXPECT_GT(rollovers.rollovers, 50) << "the typist did not roll over";
    }
    if (busy.burstEvery > 0) {
        EXPECT_GT(rollovers.bursts, 10) << "no typo bursts";
    }
    if (busy.hurryEvery > 0) {
        EXPECT_GT(rollovers.hurried, 50) << "the typist kept an even beat";
        EXPECT_GT(pileUps, 20) << "effects seldom piled up in one block";
    }
    EXPECT_LE(deepestDb, busy.full ? kFullDeepestDb : kDefaultDeepestDb);
    EXPECT_LT(peak, 32767) << "a sample at full scale";
    // Where the limiter takes more than 1 dB from a click, it stands out from the keys
    // around it: how often, printed (a click's peak alone comes near the ceiling, and a
    // kill at its floor under it still reaches it now and then).
    const size_t clicksCut = static_cast<size_t>(
        std::count_if(clickLimiter.begin(), clickLimiter.end(), [](float gain) { return gain < 0.891f; }));
    const float clickDeepest = clickLimiter.empty() ? 1.0f : *std::min_element(clickLimiter.begin(), clickLimiter.end());
    std::printf("  typing clicks: %zu, %zu of them cut by the limiter more than 1 dB over their strike (deepest %.2f dB)\n",
                clickLimiter.size(), clicksCut, -20.0 * std::log10(clickDeepest));

    // Rewards and alarms never make room for a hit or a click, only among themselves
    // where the sum needs it; clicks never, so that neighbouring keys sound alike; and
    // no sound made room for one that ranks lower but a hit for a click.
    const Platform::Mixer::PileActivity piles = mixer.GetPileActivity();
    const char* const purposeNames[] = {"clicks", "hits", "rewards", "alarms"};
    for (int p = 0; p < Platform::kSoundPurposes; ++p) {
        std::printf("  %s: %llu started, %llu made room (down to %.1f dB)\n", purposeNames[p],
                    static_cast<unsigned long long>(piles.purposes[p].started),
                    static_cast<unsigned long long>(piles.purposes[p].lowered),
                    20.0 * std::log10(piles.purposes[p].lowestGain));
        if (p != static_cast<int>(SoundPurpose::Hit)) {
            EXPECT_EQ(piles.purposes[p].loweredForLess, 0u) << purposeNames[p] << " made room for a sound that ranks lower";
        }
    }
    EXPECT_EQ(piles.Of(SoundPurpose::Click).lowered, 0u) << "a click turned down";
    EXPECT_GT(piles.Of(SoundPurpose::Reward).started, 10u) << "too few rewards to tell";
    // Past its onset a reward or an alarm was not started with what joins it: there it
    // may make room.
    for (SoundPurpose purpose : {SoundPurpose::Reward, SoundPurpose::Alarm}) {
        const Platform::Mixer::PileActivity::Purpose& of = piles.Of(purpose);
        std::printf("  %s: %llu made room among their rank, %llu past their onset\n",
                    purposeNames[static_cast<int>(purpose)], static_cast<unsigned long long>(of.loweredAmongRank),
                    static_cast<unsigned long long>(of.loweredPastOnset));
        EXPECT_EQ(of.lowered, of.loweredAmongRank + of.loweredPastOnset)
            << purposeNames[static_cast<int>(purpose)] << " turned down for a hit or a click started with it";
    }
    // Every reward is heard at its level: what the mix turned it down by, over its whole
    // length, within the 1.5 LU its kind is levelled to. The levels are those of the
    // starting volumes; with both sliders at the top only the limiter's depth is a goal.
    rewards.ReleaseChannels();
    std::vector<HeardRewards::Heard> heardRewards, heardHits;
    for (const HeardRewards::Heard& h : rewards.heard)
        (GameAssets::SOUND_PURPOSES[h.sound] == SoundPurpose::Reward ? heardRewards : heardHits).push_back(h);
    // Hits and kills as heard, printed: they give way to a reward started with them, so
    // only the rewards' levels are a goal here.
    if (!heardHits.empty()) {
        const auto quietestHit = std::min_element(heardHits.begin(), heardHits.end(),
                                                  [](const HeardRewards::Heard& a, const HeardRewards::Heard& b) { return a.db < b.db; });
        std::printf("  hits: %zu heard, the quietest %s at %.2f dB against itself alone, %zu under 1.5 dB\n",
                    heardHits.size(), GameAssets::SOUND_NAMES[quietestHit->sound], quietestHit->db,
                    static_cast<size_t>(std::count_if(heardHits.begin(), heardHits.end(),
                                                      [](const HeardRewards::Heard& h) { return h.db < -1.5; })));
    }
    ASSERT_GT(heardRewards.size(), 10u) << "too few rewards to tell";
    const auto quietest = std::min_element(heardRewards.begin(), heardRewards.end(),
                                           [](const HeardRewards::Heard& a, const HeardRewards::Heard& b) { return a.db < b.db; });
    const size_t under = static_cast<size_t>(std::count_if(heardRewards.begin(), heardRewards.end(),
                                                           [](const HeardRewards::Heard& h) { return h.db < -1.5; }));
    std::printf("  rewards: %zu heard, the quietest %s at %.2f dB against itself alone, %zu under 1.5 dB\n",
                heardRewards.size(), GameAssets::SOUND_NAMES[quietest->sound], quietest->db, under);
    for (const HeardRewards::Heard& reward : heardRewards)
        if (reward.db < -1.5)
            std::printf("  %s in block %zu (%.3f s) heard at %.2f dB\n", GameAssets::SOUND_NAMES[reward.sound],
                        reward.block, reward.block * GameSoundChain::kDeviceBlock / 44100.0, reward.db);
    if (!busy.full) {
        EXPECT_EQ(under, 0u) << "rewards heard under their level, the quietest " << GameAssets::SOUND_NAMES[quietest->sound];
    }
    std::printf("  the music ducked under a reward or an alarm %llu times (down to %.1f dB)\n",
                static_cast<unsigned long long>(piles.musicDucked), 20.0 * std::log10(piles.musicLowestGain));
    // At the starting volumes, the music bed's level where no effect sounds.
    if (!busy.full) {
        ASSERT_GT(quietLeft.size(), static_cast<size_t>(5 * Dsp::kRate)) << "too little music without effects to measure";
        EXPECT_NEAR(Dsp::IntegratedLoudness(quietLeft, quietRight), kMusicLufs, 1.5);
    }
    RecordProperty("limiterDeepestDb", std::to_string(deepestDb));
    RecordProperty("limitedBlocks", static_cast<int>(activity.limited));
    RecordProperty("blocks", static_cast<int>(activity.blocks));
    RecordProperty("bossSeconds", bossUpdates / 100);
    RecordProperty("musicWithoutEffectsSeconds", static_cast<int>(quietLeft.size() / Dsp::kRate));
}

INSTANTIATE_TEST_SUITE_P(Levels, BusyLevel, testing::ValuesIn(kBusy),
                         [](const testing::TestParamInfo<Busy>& info) { return std::string(info.param.name); });

namespace {

// The same play, with the channels the game makes counted.
class FastTyping : public BusyLevel {
protected:
    FastTyping() { app->mSoundManager = &counting; }
    ~FastTyping() override { app->mSoundManager = nullptr; }
    CountingSounds counting{chain.Sounds()};
};

// The click's three takes are one sound to the ear.
int SoundOf(int id) { return id == SOUND_TYPE2 || id == SOUND_TYPE3 ? SOUND_TYPE : id; }

const Busy kTypists[] = {
    {"XTreme150", "xtreme-cfg.xml", 4, 150, false, 60, 0, 4, 15, 3},
    {"Easy150", "easy-cfg.xml", 0, 150, false, 60, 0, 4, 15, 3},
};

} // namespace

// However fast the keys come, each effect the game asks for is heard: a copy of it
// starts in the first block after the update that asked, unless one already waits for
// that block (a rollover's second click, a burst's buzzes: one sound, heard once). A
// copy still sounding from an earlier block stands for nothing: the new one strikes again.
TEST_P(FastTyping, EveryClickAndKillIsHeardInItsBlock)
{
    const Busy& busy = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartPlay(busy));
    Rollovers rollovers(busy);
    size_t asked = app->sounds.size(), made = counting.made.size();
    long owed = 0;
    int blocks = 0, heard = 0, silent = 0;
    std::map<int, int> silentBySound;
    for (int updates = 0; updates < 100 * busy.seconds && app->mBoard != nullptr; ++updates) {
        app->UpdateOnce();
        if (app->mBoard != nullptr)
            rollovers.AfterUpdate(*app->mBoard, Simulation().mCurrent.keyDelay);
        for (owed += kFramesPerUpdate; owed >= static_cast<long>(GameSoundChain::kDeviceBlock);
             owed -= GameSoundChain::kDeviceBlock) {
            std::map<int, int> copies; // of each sound asked for since the last block: the copies made
            for (; asked < app->sounds.size(); ++asked)
                copies.emplace(SoundOf(app->sounds[asked]), 0);
            for (; made < counting.made.size(); ++made)
                ++copies[SoundOf(counting.made[made])];
            for (const auto& [sound, count] : copies) {
                EXPECT_LE(count, 1) << GameAssets::SOUND_NAMES[sound] << " started twice in block " << blocks;
                if (count == 0) {
                    ++silent;
                    ++silentBySound[sound];
                } else {
                    ++heard;
                }
            }
            Dsp::Signal left, right;
            chain.Record(GameSoundChain::kDeviceBlock, left, right);
            ++blocks;
        }
    }
    DropReplacedBoard(*app, board);
    EXPECT_GT(heard, 200) << "too few effects to tell";
    EXPECT_GT(rollovers.rollovers + rollovers.bursts, 20);
    EXPECT_EQ(silent, 0) << "effects asked for and never started (seed 46, " << busy.name << ")";
    for (const auto& [sound, count] : silentBySound)
        ADD_FAILURE() << GameAssets::SOUND_NAMES[sound] << ": " << count << " times silent";
}

INSTANTIATE_TEST_SUITE_P(Typists, FastTyping, testing::ValuesIn(kTypists),
                         [](const testing::TestParamInfo<Busy>& info) { return std::string(info.param.name); });
