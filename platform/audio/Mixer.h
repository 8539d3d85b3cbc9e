#pragma once
// The software mixer behind an output: sums the playing sound buffers and any
// attached sources (the music library's renderer) into 16-bit stereo at one rate,
// applies the process-wide wave-out volume and limits the sum below -1 dBFS, so
// effects that pile up never clip. The limiter delays the output by Latency()
// frames (1.5 ms): a sound started now is heard that much later.
// When one-shots start, the mixer looks at the sum they join over the next 200 ms:
// only when it would reach the limiter's ceiling does it make room, by the least whole
// dB that keeps it under (6 at most, and none where that spares the limiter less than
// half a dB), and only from sounds that rank lower (SoundPurpose): the newcomers start
// lower, sounds already playing duck for a moment (and the newcomers they duck for start
// once the duck has glided down, a few ms later); of two hits the one that strikes
// hardest keeps its level. Rewards and alarms rank alike and never give way to a hit
// or a click started with them. Once the lower ranks have made what room they can,
// the rewards and alarms sounding past their onset make room for a newcomer that cannot
// give way (a click, a reward, an alarm), by just what the ceiling needs, so that the
// newest reward is heard at its level; where that is not room enough and a reward or an
// alarm joins, the music ducks under it by just what the ceiling needs (3 dB at most: the
// bed ranks under rewards and alarms); where a reward joins and that is still not room
// enough, the hits that gave way go on to 18 dB, and then the older rewards sounding on
// in their tails too, as far as each stays within 1.3 dB of itself alone over its whole
// length, so that the newest is heard at its level; what the sum needs after that, the newcomers of
// the rank give way together and those still in their onset keep their level. Copies
// of one sound started in one block are one sound, twice as loud. A click never gives
// way, so that neighbouring keys sound alike: the hits it joins make room for it. A
// sound alone, and a loop, keep their level.
// The room lasts 200 ms, and on while the sum would still reach the ceiling without it;
// room made for clicks alone lasts while they strike (their loudest stretch), so that a
// kill started with its word's last click comes back at once and is heard at its level.
// Every change of a playing buffer's gains, and of the music's, glides over a few
// milliseconds.
// The attached sources are pulled MusicLead() frames (20 ms) before they are mixed, so
// that the room made for newcomers sees the music they will really meet over the first
// stretch, where clicks and hits strike (with the block being rendered, 20 ms and more);
// past it, the music counts as it sounded 200 ms before. As the music is pulled, each
// block that starts nothing weighs the sum again where the music is known: where it
// would reach the ceiling, the hits sounding under a click, a reward or an alarm make
// room before it does (by the least whole dB, as newcomers do), so that the limiter,
// and its release over the next click, stay out.
// A reward gives way (among its rank, past its onset, or held on) no further than keeps
// it within 1.3 dB of itself alone over its whole length, the rooms it made before
// counted: what the sum still needs, the limiter takes.
// Render runs on the audio thread; buffers and sources come and go on other threads
// under the same lock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioTypes.h"
#include "platform/audio/PeakLimiter.h"
#include "platform/audio/SoundLog.h"
#include "platform/audio/VolumeLaw.h"

namespace Platform {

class SoundBuffer;
struct PcmData;

class Mixer {
public:
    // A source adds nothing itself: it writes `frames` stereo frames at the mixer's
    // rate into out (int16, interleaved) and returns how many it wrote.
    using SourceFn = int (*)(int16_t* out, int frames, void* user);

    explicit Mixer(uint32_t rate = 44100);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    uint32_t Rate() const { return mRate; }
    // Frames from a frame of the sum to the same frame in the output.
    uint32_t Latency() const { return mLimiter.Latency(); }
    // Renders frames of interleaved stereo into out.
    void Render(int16_t* out, uint32_t frames);

    int AddSource(SourceFn fn, void* user); // returns an id for RemoveSource
    void RemoveSource(int id);

    size_t PlayingVoices();

    // Blocks rendered, and those the limiter turned down (by any amount, in its fall,
    // hold or release): how often the mix leans on its safety net; the lowest gain it
    // applied to any frame: how deep it reached; and the lowest in the last block: what
    // it took from the sounds heard in that block.
    struct LimiterActivity {
        uint64_t blocks = 0;
        uint64_t limited = 0;
        float lowestGain = 1.0f;
        float lastBlockGain = 1.0f;
    };
    LimiterActivity GetLimiterActivity();

    // Of each purpose: the one-shots started (copies in one block as one), those made
    // room for others by starting lower or ducking while they play, those of them that
    // made room with nothing of their rank or above keeping its level (for sounds that
    // rank lower), those that made room among their own rank as newcomers, those that
    // made room past their onset for a later newcomer (rewards and alarms), and the
    // lowest gain any of them got so.
    struct PileActivity {
        struct Purpose {
            uint64_t started = 0;
            uint64_t lowered = 0;
            uint64_t loweredForLess = 0;
            uint64_t loweredAmongRank = 0;
            uint64_t loweredPastOnset = 0;
            float lowestGain = 1.0f;
        };
        Purpose purposes[kSoundPurposes];
        const Purpose& Of(SoundPurpose purpose) const { return purposes[static_cast<int>(purpose)]; }
        // How often the music ducked under a reward or an alarm, and how deep.
        uint64_t musicDucked = 0;
        float musicLowestGain = 1.0f;
    };
    PileActivity GetPileActivity();

    // The gain a pile-up gives the buffer now: 1 when it gives no way or plays no more.
    float PileGainOf(const SoundBuffer& buffer);
    // The gain the music is ducked to now (1 when it makes no room).
    float MusicPileGain();

    // Where each one-shot's start and the blocks the limiter turns down by half a dB
    // or more are written down, or null (see SoundLog.h).
    void SetLog(std::unique_ptr<SoundLog> log);

    // Output frames over which a playing buffer's gains move from silence to full.
    uint32_t GlideFrames() const { return mGlideFrames; }
    // How long after a pile-up starts the room made for it lasts.
    uint32_t PileFrames() const { return mPileFrames; }
    // Frames from a source's pull to the frame of the sum it is mixed into.
    uint32_t MusicLead() const { return mMusicLead; }

private:
    friend class SoundBuffer;
    // Sets the status and joins the voices in one step, so a voice that is just
    // finishing cannot clear the status of a new Play. A buffer with a fade that
    // joins rises from silence.
    void Attach(SoundBuffer* buffer, uint32_t status);
    // A buffer with a fade that leaves while it sounds leaves a tail behind: its
    // sound from where it was, falling to silence.
    void Detach(SoundBuffer* buffer);
    void SetCursor(SoundBuffer* buffer, uint64_t cursor);
    uint64_t GetCursor(const SoundBuffer* buffer);

    // A cursor walking through PCM data at a step (32.32 frames per output frame).
    struct Playhead {
        const PcmData* data;
        uint64_t& cursor;
        uint64_t step;
        bool looping;
    };
    // What a fading buffer leaves when it stops.
    struct Tail {
        std::shared_ptr<const PcmData> data;
        uint64_t cursor;
        uint64_t step;
        bool looping;
        float left, right; // gains now
        float fall;        // per frame
    };

    void RenderChunk(int16_t* out, uint32_t frames);
    // Pulls the sources' next frames into the music ring, MusicLead() ahead of the sum.
    void PullSources(uint32_t frames);
    // Makes room in the sum for the one-shots that joined since the last block, when it
    // needs it (see the top of this file).
    void SettleOnsets();
    // In a block that starts nothing: where the sum, over the stretch where the music is
    // known, would reach the ceiling, the hits sounding under a higher rank make room.
    void SettleAhead();
    // Where the room made for a pile-up has lasted its time, the sounds that made it
    // come back to their level, as far as the sum leaves room (see the top of this file).
    void EndRoom();
    void LogStart(const SoundBuffer& voice);
    // Where clicks join and no one-shot sounding or joining outranks a hit, the hits give
    // way for the clicks alone: the output frames until the longest of the clicks' loudest
    // stretches ends, from where it starts; else 0.
    uint32_t ClicksStrikeFrames() const;
    // The one-shots that give way to this block's newcomers: those that rank lower, and
    // the hits a click joins, but never a click; of one rank only, the newcomers but
    // the hardest-striking, or a newcomer that strikes less hard than one of its rank
    // still in its loudest stretch.
    void ChooseGivingWay();
    // How RoomNeeded weighs: in whole dB, where what stays is a given; in whole dB, as far
    // as the ceiling needs, where rewards or alarms can give way after; just enough, where
    // what stays is a given; just enough, as far as the ceiling needs (what sounds past
    // its onset, before the newcomers of its rank give way).
    enum class Room { Whole, BeforeOneRank, JustEnough, AsFarAsNeeded };
    // The largest gain, in steps of 1 dB down to kLowestPileGain, at which the voices
    // in givingWay leave the sum of the next mPileFrames under the limiter's ceiling
    // (or within kWorthGivingWay of what the rest reaches alone, when that is over it;
    // 1 when the whole sum reaches no more than kWorthGivingWay over the ceiling),
    // with the music as it will sound where it has been pulled, and past that as it
    // sounded mPileFrames before.
    // The newcomers are laid newcomersAt frames into the next mPileFrames, where they
    // will start. Asked for JustEnough, the gain is the largest, to a hundredth of a dB,
    // that leaves the sum under the ceiling (or within half a dB of what stays).
    // The gain goes no lower than `lowest`.
    float RoomNeeded(const std::vector<SoundBuffer*>& givingWay, uint32_t newcomersAt, Room room,
                     float lowest = kLowestPileGain);
    // Lays the next mPileFrames of the sum in two parts: what gives way, at its own
    // level, and the rest as it will sound (for RoomNeeded).
    // Voices in leftOut are not laid at all.
    void LayAhead(const std::vector<SoundBuffer*>& givingWay, uint32_t newcomersAt,
                  const std::vector<SoundBuffer*>* leftOut = nullptr);
    // The peak of the sum laid ahead with what gives way at the gain, music included (at
    // the gain it is ducked to, or at `music`).
    double AheadPeak(float gain) const { return AheadPeak(gain, mMusicGain); }
    double AheadPeak(float gain, float music) const;
    // The music ducks under a newcomer reward or alarm that the rest leaves no room (asked
    // only where one joins): by just what the ceiling needs over the sum laid with the
    // newcomers at newcomersAt, to kLowestMusicGain at most. True when it ducks.
    bool SettleMusic(uint32_t newcomersAt);
    // Where its room has lasted its time, the music comes back as far as the sum leaves room.
    void EndMusicRoom();
    // The largest music gain from `lowest` up to `highest` that leaves the sum laid ahead
    // under `ceiling`; `lowest` when none does.
    float MusicGainUnder(float lowest, float highest, double ceiling) const;
    // Rewards and alarms never give way to lower ranks. Where two or more of them sound
    // (copies as one), this block's newcomers among them are gathered in mOneRank: once
    // the lower ranks and those past their onset have made what room they can, they give
    // way together by just what the limiter's ceiling needs, those in their onset keeping
    // their level.
    bool GatherOneRank();
    void SettleOneRank(uint32_t newcomersAt);
    // Rewards and alarms past their onset, sounding on in their tails, were not started
    // with this block's newcomers: where a newcomer joins that cannot give way itself (a
    // click, or a reward or an alarm), they are gathered in mPastOnset and make room for
    // it, by just what the ceiling needs, before it gives way (the newcomers waiting for
    // their duck to glide down).
    bool GatherPastOnset();
    // True when they duck.
    bool SettlePastOnset();
    // The lowest gain a reward past its onset may give way to from where it stands, so
    // that over its whole length it is heard within kTailBudget of itself alone (`lowest`
    // where the rest of it holds too little to matter).
    // The rooms it made before count: what it lost to them is spent of that budget, and
    // where the budget is spent the floor is its level.
    float TailFloor(const SoundBuffer& voice, float lowest) const;
    // Of the data's energy, the share still to come from the frame on.
    static double RestShare(const PcmData& data, uint64_t frame);
    // Every block, before it is mixed: a reward giving way (among its rank as a newcomer,
    // past its onset, or held on while the sum needs it) never goes below its TailFloor,
    // so that over its whole length it is heard within kTailBudget of itself alone.
    void KeepRewardsWithinTheirBudget();
    // Where a newcomer reward still meets the ceiling once the music has ducked, the hits
    // that gave way for it go on giving way, past the floor (to kLowestTailGain): a reward
    // is never the one turned down for a hit.
    void SettleHitsUnderAReward(uint32_t newcomersAt);
    // Where a newcomer reward still meets the ceiling once the music has ducked, the
    // rewards sounding on in their tails make the rest of the room, deeper than the
    // floor (to kLowestTailGain): the newest reward is the one the player just earned.
    void SettleOlderRewards(uint32_t newcomersAt);
    // Of this block's newcomers, the first with the same data as the voice (itself when
    // it starts alone or is no newcomer): copies started in one block are one sound.
    const SoundBuffer* FirstCopy(const SoundBuffer& voice) const;
    // How hard the voice and its copies of this block strike together.
    double CopiesStrike(const SoundBuffer& voice) const;
    static bool IsOneShot(const SoundBuffer& voice);
    // How hard a voice strikes as heard: its strike at its volume and pile-up gain.
    static double HeardStrike(const SoundBuffer& voice);
    // The gains a voice is mixed at now: volume, pan and, unless not asked, its pile gain.
    static void TargetGains(const SoundBuffer& voice, bool withPile, float& left, float& right);
    // Adds one voice into the accumulator; false when it reached its end.
    bool MixVoice(SoundBuffer& voice, int32_t* accum, uint32_t frames);
    uint64_t StepOf(const SoundBuffer& voice) const;
    // Adds frames at fixed Q15 gains; false when data that does not loop ran out
    // (the cursor then back at 0).
    static bool Walk(Playhead head, int32_t* accum, uint32_t frames, int32_t gl, int32_t gr);
    // Adds frames while the gains move towards the targets by at most `move` a
    // frame, and at the targets after that.
    static bool Glide(Playhead head, int32_t* accum, uint32_t frames, float& left, float& right, float targetLeft,
                      float targetRight, float move);

    struct Source {
        int id;
        SourceFn fn;
        void* user;
    };

    static constexpr uint32_t kChunk = 1024;
    // The most a one-shot gives way (-6 dB); what the sum still needs, the limiter takes.
    static constexpr float kLowestPileGain = 0.501f;
    // The most a hit or an older reward's tail gives way for a newer reward (-18 dB): the
    // ear is on the reward just earned.
    static constexpr float kLowestTailGain = 0.126f;
    // What a reward's heard level may lose over its whole length to the room its tail
    // makes (as an energy ratio, -1.3 dB): rewards are levelled to within 1.5 LU.
    static constexpr double kTailBudget = 0.741;
    // What giving way must spare the limiter at least (0.5 dB), or it is not worth it.
    static constexpr double kWorthGivingWay = 1.0593;
    // The rank from which sounds never give way to lower ones (rewards and alarms).
    static constexpr int kNeverBelow = RankOf(SoundPurpose::Reward);
    // The most the music ducks under a reward or an alarm (-3 dB): a short dip of the
    // bed, not a hole in it.
    static constexpr float kLowestMusicGain = 0.708f;
    uint32_t mRate;
    uint32_t mGlideFrames;
    float mGlideMove; // per frame
    uint32_t mPileFrames;
    // How long a sound's onset lasts, where its attack is heard (50 ms, as its strike is
    // measured): past it the sound is in its tail.
    uint32_t mOnsetFrames;
    std::mutex mLock;
    std::vector<SoundBuffer*> mVoices;
    std::vector<Tail> mTails;
    std::vector<Source> mSources;
    int mNextSourceId = 1;
    std::vector<int32_t> mAccum;
    std::vector<int16_t> mScratch;
    PeakLimiter mLimiter;
    LimiterActivity mLimiterActivity;
    PileActivity mPileActivity;
    std::vector<SoundBuffer*> mGivingWay;
    std::vector<SoundBuffer*> mOneRank;
    std::vector<SoundBuffer*> mPastOnset;
    std::vector<SoundBuffer*> mEnding;
    std::vector<int32_t> mAheadKept, mAheadGiving; // the next mPileFrames of the sum, in two parts
    size_t mAheadFrames; // of them, those AheadPeak weighs
    uint32_t mMusicLead;
    // The sources' frames, a ring of stereo frames by frame number: the last mPileFrames
    // mixed and those pulled ahead of the sum.
    std::vector<int32_t> mMusic;
    uint64_t mMusicPulled; // frame number of the next frame to pull
    // The gain the music is ducked to, the gain it is heard at (gliding there), and the
    // output frames the room made for a newcomer lasts.
    float mMusicGain = 1.0f, mMusicHeard = 1.0f;
    uint32_t mMusicHold = 0;
    uint64_t mFramesRendered = 0;
    std::unique_ptr<SoundLog> mLog;
    // The blocks the log names: those the limiter turns down by half a dB or more.
    static constexpr float kLoggedDepth = 0.944f;
};

// The process-wide wave-out volume, 0..1 (default 1.0): the last gain on every
// mixer's output. Stored with 1/65535 resolution, as a mixer control would keep it.
double GetWaveOutVolume();
void SetWaveOutVolume(double volume);

} // namespace Platform
