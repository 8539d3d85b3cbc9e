// Reads the heard levels of a recording of the real program off the recording itself,
// with the mixer's sound log (PLINDOR_SOUND_LOG) saying where each effect started and
// at what gain:
//   mixcheck <rec.raw> <sounds.log> <sounds folder> [--each]
// rec.raw is SDL's disk driver's output (16-bit stereo, 44.1 kHz): the mixer's frames,
// after the blocks of silence the driver wrote while the device was still paused
// (whole device blocks; the tool finds how many). For each start the tool lays the effect's own samples, at the volume
// and pan the log gives, against the recording with the other logged effects taken
// out, and finds the gain it is heard at (a least-squares fit; the music is what is
// left over); a click is fitted over its first 50 ms above 2 kHz, where the music
// leaves it clear. It prints:
// - each kind's heard loudness (BS.1770, the effect alone at its volume plus the gain
//   found) against its target, and every reward's;
// - the clicks: each one's level over its first 50 ms as heard (its take's loudness
//   alone plus the gain found there), and how far apart neighbouring clicks are, in
//   steady typing (starts 50 to 400 ms apart) and in rollovers (under 50 ms);
// - r2 at each focus change: the window's silence (150 ms and more of nothing) and the
//   40 ms before and after it, judged as the song-change test judges a tick;
// - the limiter's deepest reduction and how often it turns the sum down, from the log.
// --each also lists every click with the gain its pile-up gave it and the gain found.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sound/Effects.h"
#include "tools/sound/Loudness.h"

using namespace Zant;

namespace {

constexpr double kRate = 44100.0;
constexpr size_t kClickWindow = 2205; // 50 ms
constexpr double kRolloverSeconds = 0.050;
constexpr double kStreamGapSeconds = 0.400;
constexpr double kClickBandHz = 2000.0;

struct Start {
    size_t frame;
    std::string name, purpose;
    double volume, pile, left, right;
    double gain = 1.0; // heard, found from the recording: pile-up and limiter together
};

bool ReadWav(const std::string& path, Dsp::Signal& mono)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    const auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
    };
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = u32(at + 4);
        if (size > bytes.size() - at - 8)
            return false;
        if (id == "fmt " && size >= 16) {
            channels = static_cast<uint8_t>(bytes[at + 10]);
            rate = u32(at + 12);
            bits = static_cast<uint8_t>(bytes[at + 22]);
        } else if (id == "data") {
            if (channels != 1 || bits != 16 || rate != 44100)
                return false; // the sound maker writes 16-bit mono at the output rate
            mono.resize(size / 2);
            for (size_t i = 0; i < mono.size(); ++i)
                mono[i] = static_cast<int16_t>(u32(at + 8 + 2 * i) & 0xFFFF) / 32768.0f;
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

double TurnAt(const Dsp::Signal& x, size_t i) { return std::fabs(x[i] - 3.0 * x[i - 1] + 3.0 * x[i - 2] - x[i - 3]); }

// The sharpest turn in [from, to) against the sharpest the sound makes itself within
// 2 ms on either side.
double WorstTurnRatio(const Dsp::Signal& left, const Dsp::Signal& right, size_t from, size_t to)
{
    const size_t around = 88, spread = 4;
    from = std::max(from, around + 3);
    to = std::min(to, left.size() - around);
    double worst = 0.0;
    for (size_t b = from; b < to; ++b) {
        const auto turn = [&](size_t i) { return std::max(TurnAt(left, i), TurnAt(right, i)); };
        double own = 0.0;
        for (size_t i = b - around; i <= b + around; ++i)
            if (i + spread < b || i > b + spread)
                own = std::max(own, turn(i));
        worst = std::max(worst, turn(b) / std::max(own, 1e-6));
    }
    return worst;
}

double Target(const std::string& purpose)
{
    const Effects::Kind kind = purpose == "click"    ? Effects::Kind::Click
                               : purpose == "hit"    ? Effects::Kind::Hit
                               : purpose == "reward" ? Effects::Kind::Reward
                                                     : Effects::Kind::Alarm;
    return Effects::LevelOf(kind).lufs;
}

struct Spread {
    std::vector<double> gaps;
    size_t overWithLimiter = 0; // pairs over 1 dB apart with the limiter at work on one of them
    void Add(double a, double b, bool limiter)
    {
        gaps.push_back(std::fabs(a - b));
        overWithLimiter += gaps.back() > 1.0 && limiter ? 1 : 0;
    }
    void Print(const char* what) const
    {
        if (gaps.empty()) {
            std::printf("  %s: no pairs\n", what);
            return;
        }
        std::vector<double> g = gaps;
        std::sort(g.begin(), g.end());
        const size_t over = static_cast<size_t>(std::count_if(g.begin(), g.end(), [](double x) { return x > 1.0; }));
        std::printf("  %s: %zu pairs, median %.2f dB, 95th %.2f dB, largest %.2f dB, %zu over 1 dB (%zu of them with "
                    "the limiter turning one of the two down half a dB or more)\n",
                    what, g.size(), g[g.size() / 2], g[g.size() * 95 / 100], g.back(), over, overWithLimiter);
    }
};

} // namespace

int main(int argc, char** argv)
{
    const bool each = argc == 5 && std::string(argv[4]) == "--each";
    if (argc != 4 && !each) {
        std::fprintf(stderr, "usage: mixcheck <rec.raw> <sounds.log> <sounds folder> [--each]\n");
        return 2;
    }
    std::ifstream raw(argv[1], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    const size_t frames = bytes.size() / 4;
    if (frames < 44100) {
        std::fprintf(stderr, "%s: less than a second of sound\n", argv[1]);
        return 1;
    }
    Dsp::Signal left(frames), right(frames);
    for (size_t i = 0; i < frames; ++i) {
        int16_t l, r;
        std::memcpy(&l, &bytes[4 * i], 2);
        std::memcpy(&r, &bytes[4 * i + 2], 2);
        left[i] = l / 32768.0f;
        right[i] = r / 32768.0f;
    }

    std::vector<Start> starts;
    double deepest = 1.0;
    std::vector<std::pair<size_t, double>> limited; // blocks the limiter turned down half a dB or more
    std::ifstream log(argv[2]);
    for (std::string line; std::getline(log, line);) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "start") {
            Start s{};
            in >> s.frame >> s.name >> s.purpose >> s.volume >> s.pile >> s.left >> s.right;
            if (in && s.frame < frames)
                starts.push_back(s);
        } else if (kind == "limiter") {
            size_t frame;
            double gain;
            if (in >> frame >> gain) {
                deepest = std::min(deepest, gain);
                limited.emplace_back(frame, gain);
            }
        }
    }
    std::map<std::string, Dsp::Signal> sounds;
    // The recording's lead: the whole device blocks of silence before the mixer's first
    // frame, where the first starts fit the recording best.
    constexpr size_t kDeviceBlock = 1024;
    for (const Start& s : starts)
        if (!sounds.count(s.name) && !ReadWav(std::string(argv[3]) + "/" + s.name + ".wav", sounds[s.name])) {
            std::fprintf(stderr, "%s/%s.wav: not a 16-bit mono WAV at 44.1 kHz\n", argv[3], s.name.c_str());
            return 1;
        }

    size_t lead = 0;
    double bestFit = -1e30;
    for (size_t blocks = 0; blocks <= 16; ++blocks) {
        double fit = 0.0;
        for (size_t k = 0; k < std::min<size_t>(starts.size(), 40); ++k) {
            const Start& s = starts[k];
            const Dsp::Signal& pcm = sounds[s.name];
            const size_t at = s.frame + blocks * kDeviceBlock;
            double cross = 0.0, own = 0.0;
            for (size_t i = 0; i < std::min(pcm.size(), kClickWindow) && at + i < frames; ++i) {
                cross += (left[at + i] * s.left + right[at + i] * s.right) * pcm[i];
                own += (s.left * s.left + s.right * s.right) * pcm[i] * pcm[i];
            }
            fit += own > 0.0 ? cross / (s.volume * own) : 0.0;
        }
        if (fit > bestFit) {
            bestFit = fit;
            lead = blocks * kDeviceBlock;
        }
    }
    for (Start& s : starts)
        s.frame += lead;
    for (auto& block : limited)
        block.first += lead;
    // The limiter's lowest gain over a click's first 50 ms (its blocks are 1024 frames).
    const auto limiterOver = [&](size_t from) {
        double gain = 1.0;
        for (const auto& [frame, g] : limited)
            if (frame < from + kClickWindow && frame + kDeviceBlock > from)
                gain = std::min(gain, g);
        return gain;
    };
    starts.erase(std::remove_if(starts.begin(), starts.end(), [&](const Start& s) { return s.frame >= frames; }),
                 starts.end());

    // The effects alone as the log says they were mixed, and then fitted to the
    // recording: twice, the second time taking the others out at the gains found. The
    // clicks are fitted again over the part of the band the music leaves them (above
    // kClickBandHz), where a click stands well clear of the bed.
    std::map<std::string, Dsp::Signal> highSounds;
    for (const auto& [name, pcm] : sounds) {
        Dsp::Signal high = pcm;
        for (int order = 0; order < 2; ++order)
            Dsp::HighPass(high, kClickBandHz);
        highSounds[name] = std::move(high);
    }
    Dsp::Signal highLeft = left, highRight = right;
    for (int order = 0; order < 2; ++order) {
        Dsp::HighPass(highLeft, kClickBandHz);
        Dsp::HighPass(highRight, kClickBandHz);
    }
    for (Start& s : starts)
        s.gain = s.pile;
    std::vector<double> nullFits;
    for (int pass = 0; pass < 3; ++pass) {
        const bool clicks = pass == 2;
        const Dsp::Signal& recL = clicks ? highLeft : left;
        const Dsp::Signal& recR = clicks ? highRight : right;
        std::map<std::string, Dsp::Signal>& pcms = clicks ? highSounds : sounds;
        Dsp::Signal effectsL(frames, 0.0f), effectsR(frames, 0.0f);
        for (const Start& s : starts) {
            const Dsp::Signal& pcm = pcms[s.name];
            for (size_t i = 0; i < pcm.size() && s.frame + i < frames; ++i) {
                effectsL[s.frame + i] += static_cast<float>(s.gain * s.volume * s.left * pcm[i]);
                effectsR[s.frame + i] += static_cast<float>(s.gain * s.volume * s.right * pcm[i]);
            }
        }
        // The gain at which the start's own samples, laid from `at`, best fit the
        // recording less every other effect.
        const auto fit = [&](const Start& s, size_t at, bool own) {
            const Dsp::Signal& pcm = pcms[s.name];
            const size_t n = std::min(s.purpose == "click" ? kClickWindow : pcm.size(), frames - std::min(frames, at));
            double cross = 0.0, energy = 0.0;
            for (size_t i = 0; i < n; ++i) {
                const double rl = s.volume * s.left * pcm[i], rr = s.volume * s.right * pcm[i];
                const double xl = recL[at + i] - effectsL[at + i] + (own ? s.gain * rl : 0.0);
                const double xr = recR[at + i] - effectsR[at + i] + (own ? s.gain * rr : 0.0);
                cross += xl * rl + xr * rr;
                energy += rl * rl + rr * rr;
            }
            return energy > 0.0 ? cross / energy : 1.0;
        };
        std::vector<double> found(starts.size());
        for (size_t k = 0; k < starts.size(); ++k)
            found[k] = clicks && starts[k].purpose != "click" ? starts[k].gain : fit(starts[k], starts[k].frame, true);
        // The fit's own noise: the same click laid a quarter second later, where the
        // recording holds no start of it, should fit at 0.
        if (clicks)
            for (const Start& s : starts)
                if (s.purpose == "click" && s.frame + static_cast<size_t>(0.25 * kRate) + kClickWindow < frames)
                    nullFits.push_back(fit(s, s.frame + static_cast<size_t>(0.25 * kRate), false));
        for (size_t k = 0; k < starts.size(); ++k)
            starts[k].gain = found[k];
    }

    // Focus changes: spans where the window's mute left nothing at all. A start that
    // sounds into one is cut by the mute, not by the mix: it is left out of the levels.
    std::vector<std::pair<size_t, size_t>> mutes;
    {
        size_t quietFrom = 0;
        bool quiet = false;
        for (size_t i = 0; i <= frames; ++i) {
            const bool silent = i < frames && std::fabs(left[i]) * 32768.0f <= 8.0f && std::fabs(right[i]) * 32768.0f <= 8.0f;
            if (silent && !quiet) {
                quietFrom = i;
                quiet = true;
            } else if (!silent && quiet) {
                quiet = false;
                if (i - quietFrom >= static_cast<size_t>(0.15 * kRate) && quietFrom > 0 && i < frames)
                    mutes.emplace_back(quietFrom, i);
            }
        }
    }
    const auto muted = [&](const Start& s) {
        const size_t end = s.frame + sounds[s.name].size();
        return std::any_of(mutes.begin(), mutes.end(), [&](const std::pair<size_t, size_t>& m) {
            return s.frame < m.second && end + static_cast<size_t>(0.05 * kRate) > m.first;
        });
    };
    size_t cut = 0;
    for (const Start& s : starts)
        cut += muted(s) ? 1 : 0;

    // Heard loudness: the effect alone at its volume, plus the gain it was heard at.
    std::map<std::string, double> aloneLufs, clickLufs;
    const auto alone = [&](const Start& s, size_t length) {
        const Dsp::Signal& pcm = sounds[s.name];
        Dsp::Signal l(std::min(length, pcm.size())), r(l.size());
        for (size_t i = 0; i < l.size(); ++i) {
            l[i] = static_cast<float>(s.volume * s.left * pcm[i]);
            r[i] = static_cast<float>(s.volume * s.right * pcm[i]);
        }
        return Dsp::IntegratedLoudness(l, r);
    };
    std::printf("%zu starts over %.1f s (the recording leads by %zu frames), %zu of them cut by a focus loss; the "
                "limiter's deepest: %.2f dB, %.1f %% of blocks turned down half a dB or more\n",
                starts.size(), frames / kRate, lead, cut, -20.0 * std::log10(deepest),
                100.0 * static_cast<double>(limited.size()) * kDeviceBlock / static_cast<double>(frames));
    std::map<std::string, std::vector<double>> byKind;
    std::printf("rewards and alarms as heard (target, LUFS as heard, of which the pile-up's gain and the fit's):\n");
    for (const Start& s : starts) {
        if (muted(s))
            continue;
        const std::string key = s.name + "@" + std::to_string(s.volume) + "," + std::to_string(s.left) + "," + std::to_string(s.right);
        if (!aloneLufs.count(key))
            aloneLufs[key] = alone(s, sounds[s.name].size());
        const double heard = aloneLufs[key] + 20.0 * std::log10(std::max(s.gain, 1e-6));
        byKind[s.purpose].push_back(heard - Target(s.purpose));
        if (s.purpose == "reward" || s.purpose == "alarm")
            std::printf("  %8.3f s %-12s target %.1f heard %6.2f LUFS (%+.2f LU)  pile %.2f dB, fit %+.2f dB\n",
                        s.frame / kRate, s.name.c_str(), Target(s.purpose), heard, heard - Target(s.purpose),
                        20.0 * std::log10(s.pile), 20.0 * std::log10(std::max(s.gain, 1e-6)));
    }
    std::printf("by kind, heard against target (LU): count, lowest, median, highest, outside 1.5 LU\n");
    for (auto& [kind, offsets] : byKind) {
        std::sort(offsets.begin(), offsets.end());
        const size_t outside = static_cast<size_t>(
            std::count_if(offsets.begin(), offsets.end(), [](double x) { return std::fabs(x) > 1.5; }));
        std::printf("  %-7s %4zu  %+.2f  %+.2f  %+.2f  %zu\n", kind.c_str(), offsets.size(), offsets.front(),
                    offsets[offsets.size() / 2], offsets.back(), outside);
    }

    // Clicks over their strike.
    Spread steady, rollover;
    std::vector<double> clickDb;
    size_t gaveWay = 0;
    const Start* last = nullptr;
    double lastLevel = 0.0;
    bool lastLimited = false;
    for (const Start& s : starts) {
        if (s.purpose != "click" || s.name == "wrong")
            continue;
        if (muted(s)) {
            last = nullptr;
            continue;
        }
        const std::string key = s.name + "@" + std::to_string(s.volume) + "," + std::to_string(s.left) + "," + std::to_string(s.right);
        if (!clickLufs.count(key))
            clickLufs[key] = alone(s, kClickWindow);
        const double level = clickLufs[key] + 20.0 * std::log10(std::max(s.gain, 1e-6));
        clickDb.push_back(20.0 * std::log10(std::max(s.gain, 1e-6)));
        gaveWay += s.pile < 0.999 ? 1 : 0;
        if (each)
            std::printf("  click %8.3f s %-6s pile-up %+.0f dB, limiter %+.2f dB, heard %+.2f dB\n", s.frame / kRate,
                        s.name.c_str(), 20.0 * std::log10(s.pile), 20.0 * std::log10(limiterOver(s.frame)),
                        20.0 * std::log10(std::max(s.gain, 1e-6)));
        if (last != nullptr) {
            const double apart = (static_cast<double>(s.frame) - static_cast<double>(last->frame)) / kRate;
            const bool limiter = lastLimited || limiterOver(s.frame) < 0.999;
            if (apart < kRolloverSeconds)
                rollover.Add(level, lastLevel, limiter);
            else if (apart < kStreamGapSeconds)
                steady.Add(level, lastLevel, limiter);
        }
        last = &s;
        lastLevel = level;
        lastLimited = limiterOver(s.frame) < 0.999;
    }
    if (!clickDb.empty()) {
        std::sort(clickDb.begin(), clickDb.end());
        std::printf("typing clicks: %zu, %zu of them started lower for a pile-up; heard against the take alone: "
                    "lowest %+.2f dB, median %+.2f, highest %+.2f\n",
                    clickDb.size(), gaveWay, clickDb.front(), clickDb[clickDb.size() / 2], clickDb.back());
    }
    if (!nullFits.empty()) {
        double sum = 0.0;
        for (double g : nullFits)
            sum += g * g;
        const double sigma = std::sqrt(sum / static_cast<double>(nullFits.size()));
        std::printf("the click fit's own noise: %.3f of a click's gain (1 sigma; %.2f dB at a click's level)\n", sigma,
                    20.0 * std::log10(1.0 + sigma));
    }
    std::printf("neighbouring clicks, their levels over the first 50 ms as heard (alone:");
    for (const auto& [take, lufs] : clickLufs)
        std::printf(" %s %.2f", take.substr(0, take.find('@')).c_str(), lufs);
    std::printf(" LUFS):\n");
    steady.Print("steady typing");
    rollover.Print("rollovers");

    std::printf("focus changes (r2, a tick from 4):\n");
    for (const auto& [from, to] : mutes) {
        const size_t judged = static_cast<size_t>(0.04 * kRate);
        std::printf("  lost at %.3f s: r2 %.2f; back at %.3f s: r2 %.2f\n", from / kRate,
                    WorstTurnRatio(left, right, from - judged, from + 50), to / kRate,
                    WorstTurnRatio(left, right, to - 50, to + judged));
    }
    return 0;
}
