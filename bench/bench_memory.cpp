// Memory the player meets. Goals: the peak resident size of a start, first or later,
// at most 90 MB (counter peak_MB, the highest of the starts); resident memory flat
// over a long session: from the 20th to the 170th level of simulated play it grows by
// at most 0.5 MB, that is 0.33 MB per 100 levels (counter growth_MB_per_100_levels,
// with the growth of the heap blocks in use beside it: a leak or a cache grows both,
// memory the allocator keeps only the first).
//
// The accelerated renderer is measured too (the 3D cases, in a private Xvfb server
// with Mesa's GL): a later start with hardware acceleration switched on, and a
// session of simulated play drawn through it in a real window followed by twenty
// switches between window and full screen (counted after ten and after twenty).
// Their counters tell the program's own memory (textures_MB, the textures of its
// pictures) from the heap in use (heap_MB, which holds the GL library's blocks too)
// and from what the GL libraries map (gl_mapped_MB: their code and the shared-memory
// frames of the window), beside the resident size. The renderer keeps its textures
// within a budget (textures_budget_MB); evicted_sets_per_level counts the texture
// sets let go to keep within it, each uploaded again when next drawn.
//
// The starts run the built program from outside, as a player starts it: in a private
// Xvfb server when one is installed and no DISPLAY is given, else through SDL's dummy
// drivers (the counter under_x says which). The long game is played in this process,
// headless, through the application's own flow in simulation mode.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/GameDir.h"
#include "bench/ProgramFolder.h"
#include "framework/app/AppServices.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/util/MersenneTwister.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/common/Simulation.h"
#include "game/play/Board.h"
#include "game/shell/SimulationRunner.h"
#include "game/shell/WinBTApp.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "platform/Window.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// VmRSS and VmHWM of a process in MB (0 when it has gone), and the resident part of
// what the GL libraries map (their code, the window's shared-memory frames).
struct Resident {
    double now = 0;
    double peak = 0;
    double glMapped = 0;
};

// Resident MB of the mappings of a process that belong to the GL stack: the GL, DRI,
// gallium and LLVM libraries and System V shared memory (the frames Mesa shows the
// window through); the count of those segments in sharedSegments.
double GlMappedOf(const std::string& pid, int* sharedSegments = nullptr)
{
    static const std::regex gl("libGL|libEGL|glapi|_dri\\.so|dri/|gallium|libLLVM|libdrm|/SYSV");
    std::ifstream smaps("/proc/" + pid + "/smaps");
    double kilobytes = 0;
    bool counted = false;
    int segments = 0;
    for (std::string line; std::getline(smaps, line);) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos &&
            line.find(':') > line.find(' ')) {
            counted = std::regex_search(line, gl);
            if (line.find("/SYSV") != std::string::npos)
                ++segments;
        } else if (counted && line.rfind("Rss:", 0) == 0) {
            kilobytes += std::atof(line.c_str() + 4);
        }
    }
    if (sharedSegments)
        *sharedSegments = segments;
    return kilobytes / 1024.0;
}

Resident ResidentOf(const std::string& pid)
{
    Resident r;
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            r.now = std::atof(line.c_str() + 6) / 1024.0;
        else if (line.rfind("VmHWM:", 0) == 0)
            r.peak = std::atof(line.c_str() + 6) / 1024.0;
    }
    return r;
}

fs::path ScratchFolder(const char* name)
{
    std::string path = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (mkdtemp(path.data()) == nullptr)
        return {};
    return path;
}

// Starts program with extra environment entries; -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, const fs::path& folder,
            const fs::path& output)
{
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) { return x.rfind(key, 0) == 0; }))
            env.push_back(entry);
    }
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // Started from its own folder, as a player's start is.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A private X server for the starts, when none is given and Xvfb is installed.
class XServer {
public:
    XServer()
    {
        if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0') {
            mDisplay = display;
            return;
        }
        mFolder = ScratchFolder("plindor-bench-x");
        if (mFolder.empty())
            return;
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 5);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"Xvfb", "-displayfd", "5", "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
        if (posix_spawnp(&mPid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        char number[32] = {};
        if (mPid > 0 && read(pipeFds[0], number, sizeof number - 1) > 0)
            mDisplay = ":" + std::to_string(std::atoi(number));
        close(pipeFds[0]);
    }
    ~XServer()
    {
        Stop(mPid);
        if (!mFolder.empty())
            fs::remove_all(mFolder);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when there is no X server to use.
    const std::string& Display() const { return mDisplay; }

private:
    pid_t mPid = -1;
    fs::path mFolder;
    std::string mDisplay;
};

// One start of the program with the per-user folder home: its resident memory once
// the title offers its button (the loading has ended) and its peak until then; false
// when it did not load within 60 s.
bool MeasureStart(const std::string& display, const fs::path& home, Resident& loaded, std::string& error)
{
    const fs::path probe = home / "probe.txt";
    const fs::path output = home / "out.txt";
    std::ofstream(probe).close();
    std::vector<std::string> env = {"PLINDOR_HOME=" + home.string(), "PLINDOR_TEST_PROBE=" + probe.string(),
                                    "PLINDOR_HEADLESS=1", "SDL_AUDIODRIVER=dummy"};
    if (display.empty())
        env.push_back("SDL_VIDEODRIVER=dummy");
    else
        env.push_back("DISPLAY=" + display);
    const fs::path folder = Bench::GameDir();
    const pid_t pid = Spawn({(folder / "plindor").string()}, env, folder, output);
    if (pid <= 0) {
        error = "the program could not be started";
        return false;
    }
    const std::string id = std::to_string(pid);
    // The loader is done once the title offers its button, or the title has gone.
    const std::regex done(" buttons [0-9]+=| screen (menu|map|board)");
    const auto start = std::chrono::steady_clock::now();
    bool found = false;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        std::ifstream in(probe);
        std::stringstream text;
        text << in.rdbuf();
        if (std::regex_search(text.str(), done)) {
            loaded = ResidentOf(id);
            loaded.glMapped = GlMappedOf(id);
            found = true;
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            error = "the program ended before it had loaded (see " + output.string() + ")";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Stop(pid);
    if (!found)
        error = "the program did not load within 60 s";
    return found;
}

// first: every start in a fresh per-user folder (the first start also runs the 3D
// capability test); else every start is a later one, in a folder started once before.
void StartPeak(benchmark::State& state, bool first)
{
    const fs::path folder = Bench::GameDir();
    if (!fs::exists(folder / "plindor")) {
        state.SkipWithError(("no program in " + folder.string() + " (make build first)").c_str());
        return;
    }
    const XServer x;
    double peak = 0, resident = 0;
    int starts = 0;
    for (auto _ : state) {
        const fs::path home = ScratchFolder("plindor-bench-start");
        Resident loaded;
        std::string error;
        bool ok = first || MeasureStart(x.Display(), home, loaded, error);
        ok = ok && MeasureStart(x.Display(), home, loaded, error);
        fs::remove_all(home);
        if (!ok) {
            state.SkipWithError(error.c_str());
            return;
        }
        peak = std::max(peak, loaded.peak);
        resident += loaded.now;
        ++starts;
    }
    state.counters["peak_MB"] = peak;
    state.counters["rss_loaded_MB"] = starts ? resident / starts : 0.0;
    state.counters["under_x"] = x.Display().empty() ? 0 : 1;
}

// A later start with hardware acceleration switched on (as the options dialog leaves
// it): the first start in the folder runs the 3D capability test and caches its
// verdict, the settings then ask for 3D, and the next start is measured.
void StartPeak3D(benchmark::State& state)
{
    const fs::path folder = Bench::GameDir();
    if (!fs::exists(folder / "plindor")) {
        state.SkipWithError(("no program in " + folder.string() + " (make build first)").c_str());
        return;
    }
    const XServer x;
    if (x.Display().empty()) {
        state.SkipWithError("3D needs an X server: install Xvfb or give a DISPLAY");
        return;
    }
    double peak = 0, resident = 0, gl = 0;
    int starts = 0;
    for (auto _ : state) {
        const fs::path home = ScratchFolder("plindor-bench-start3d");
        Resident loaded;
        std::string error;
        bool ok = MeasureStart(x.Display(), home, loaded, error);
        if (ok) {
            Platform::SettingsStore settings((home / "settings.txt").string());
            ok = settings.SetDword("SOFTWARE\\Vorlix\\Plindor", "Is3D", 1);
            if (!ok)
                error = "the settings could not be written";
        }
        ok = ok && MeasureStart(x.Display(), home, loaded, error);
        fs::remove_all(home);
        if (ok && loaded.glMapped <= 0) {
            error = "the program did not draw through GL";
            ok = false;
        }
        if (!ok) {
            state.SkipWithError(error.c_str());
            return;
        }
        peak = std::max(peak, loaded.peak);
        resident += loaded.now;
        gl += loaded.glMapped;
        ++starts;
    }
    state.counters["peak_MB"] = peak;
    state.counters["rss_loaded_MB"] = starts ? resident / starts : 0.0;
    state.counters["gl_mapped_MB"] = starts ? gl / starts : 0.0;
}

// ---- The long game.

double ResidentMegabytes() { return ResidentOf("self").now; }

// What the program holds from the C library's heap (blocks in use, the large mapped
// ones included), whatever the library keeps of what was freed.
double HeapInUseMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

constexpr int FIRST_LEVEL = 20;
constexpr int LAST_LEVEL = 170;

void LevelGrowth(benchmark::State& state)
{
    const Bench::ProgramFolder folder(state);
    if (!folder.Ready())
        return;
    const fs::path scratch = ScratchFolder("plindor-bench-growth");
    auto app = std::make_unique<Bench::QuietApp>();
    app->mWidth = 640;
    app->mHeight = 480;
    if (scratch.empty() || !Zant::LoadHeadlessGame(*app)) {
        state.SkipWithError("the game's files did not load");
        fs::remove_all(scratch);
        return;
    }
    app->mHintsOn = false;
    // The frames are drawn as the program draws them (four times a second of game
    // time here): what drawing keeps for each picture counts as much as the play.
    Zant::MemoryImage screen;
    screen.Create(640, 480);
    app->mWidgetManager->mImage = &screen;
    // An Easy typist at 120 words a minute, 95 % accurate, goes on level after level.
    Zant::SimulationHarness& sim = Zant::Simulation();
    std::ofstream(scratch / Zant::SimulationHarness::CONFIG_FILE) << "1\n0\n120\n95\n-1\n1\n-1\n";
    sim.SetFolder(scratch.string());
    if (sim.ReadSimulationConfig(false) != 0 || !sim.IsOn() || !sim.OpenResultFiles()) {
        state.SkipWithError("the simulation files could not be made");
        fs::remove_all(scratch);
        return;
    }

    double growth = 0, heapGrowth = 0, rssAt1 = 0, rssAt20 = 0, rssAt170 = 0;
    int sessions = 0;
    for (auto _ : state) {
        // One session: game after game, as the program's simulation mode plays them,
        // each new game from its own seed; the levels count on across games.
        int games = 0, levels = 0;
        double rssStart = 0, rssFirst = 0, heapFirst = 0, rssLast = 0, heapLast = 0;
        app->mSimulatedRunDue = true;
        Zant::Board* board = nullptr;
        for (long long update = 0; levels < LAST_LEVEL && update < 1000LL * 60 * 60 * 100; ++update) {
            if (app->mSimulatedRunDue) {
                app->mSimulatedRunDue = false;
                app->mGameSeed = 2026 + 100 * sessions + games++;
                Zant::gGameRandom->Seed(static_cast<uint32_t>(app->mGameSeed));
                app->StartSimulatedRun();
            }
            app->mWidgetManager->UpdateFrame();
            app->FlushWidgetDeletions();
            if (update % 25 == 0) {
                for (Zant::Widget* widget : app->mWidgetManager->mWidgets)
                    widget->MarkDirty();
                app->mWidgetManager->DrawScreen();
            }
            if (app->mBoard == nullptr || app->mBoard == board)
                continue;
            board = app->mBoard;
            // What the first frames of play build (drawing caches) shows from the
            // first level on, as it does over a player's first minutes.
            if (++levels == 1)
                rssStart = ResidentMegabytes();
            if (levels == FIRST_LEVEL) {
                rssFirst = ResidentMegabytes();
                heapFirst = HeapInUseMegabytes();
            }
            rssLast = ResidentMegabytes();
            heapLast = HeapInUseMegabytes();
        }
        if (levels < LAST_LEVEL) {
            state.SkipWithError("the simulated games did not reach the last level");
            break;
        }
        rssAt1 = rssStart;
        rssAt20 = rssFirst;
        rssAt170 = rssLast;
        growth = std::max(growth, (rssLast - rssFirst) * 100.0 / (LAST_LEVEL - FIRST_LEVEL));
        heapGrowth = std::max(heapGrowth, (heapLast - heapFirst) * 100.0 / (LAST_LEVEL - FIRST_LEVEL));
        state.counters["games"] = games;
        ++sessions;
        sim.SetOn(false);
        app->EndGame(false);
        app->FlushWidgetDeletions();
        sim.SetOn(true);
    }
    state.counters["rss_level1_MB"] = rssAt1;
    state.counters["rss_level20_MB"] = rssAt20;
    state.counters["rss_level170_MB"] = rssAt170;
    state.counters["growth_MB_per_100_levels"] = growth;
    state.counters["heap_growth_MB_per_100_levels"] = heapGrowth;
    sim.Reset();
    app->mWidgetManager->mImage = nullptr;
    app.reset();
    fs::remove_all(scratch);
}

// ---- A session drawn through the accelerated renderer.

// The growth is taken from level 8 on, once the textures have filled their budget.
constexpr int FIRST_LEVEL_3D = 8;
constexpr int MIDDLE_LEVEL_3D = 9;
constexpr int LAST_LEVEL_3D = 12;

// Bytes of the textures the program's pictures hold (the views' included).
double TextureMegabytes(Zant::ZantApp& app)
{
    int64_t bytes = 0;
    std::lock_guard<std::recursive_mutex> guard(app.mImageLock);
    for (const Zant::MemoryImage* image : app.mMemoryImageSet) {
        int64_t b = 0;
        int format = 0;
        Zant::D3DInterface::TextureUse(image, b, format);
        bytes += b;
    }
    return double(bytes) / (1024.0 * 1024.0);
}

struct GlMark {
    double rss = 0, heap = 0, textures = 0, gl = 0;
    int segments = 0;
    double evicted = 0; // texture sets let go to keep within the budget
};

GlMark MarkGl(Zant::ZantApp& app)
{
    GlMark m;
    m.rss = ResidentMegabytes();
    m.heap = HeapInUseMegabytes();
    m.textures = TextureMegabytes(app);
    m.gl = GlMappedOf("self", &m.segments);
    if (const Zant::DDInterface* dd = app.mDDInterface; dd != nullptr && dd->mD3DInterface != nullptr)
        m.evicted = double(dd->mD3DInterface->EvictedSets());
    return m;
}

void DrawAndShow(Zant::ZantApp& app)
{
    for (Zant::Widget* widget : app.mWidgetManager->mWidgets)
        widget->MarkDirty();
    app.mWidgetManager->DrawScreen();
    app.Redraw(nullptr);
}

// Simulated play in a real window drawn in 3D (its frames drawn and shown four times
// a second of game time), game after game from level 1 to LAST_LEVEL_3D; then twenty
// switches between window and full screen, each followed by a frame.
void Session3D(benchmark::State& state)
{
    const Bench::ProgramFolder folder(state);
    if (!folder.Ready())
        return;
    static const XServer x; // SDL's video starts once a process: so does the server
    if (x.Display().empty()) {
        state.SkipWithError("3D needs an X server: install Xvfb or give a DISPLAY");
        return;
    }
    setenv("DISPLAY", x.Display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    static Platform::SdlWindowSystem windows;
    static Platform::FakeMessageBoxService boxes;
    Platform::SetMessageBoxes(&boxes);
    std::string error;
    if (!windows.InitVideo(error)) {
        state.SkipWithError(("no SDL video: " + error).c_str());
        return;
    }
    const fs::path scratch = ScratchFolder("plindor-bench-session3d");
    auto app = std::make_unique<Bench::QuietApp>();
    app->mWidth = 640;
    app->mHeight = 480;
    app->SetWindowSystem(&windows);
    app->mWidgetManager = new Zant::WidgetManager(app.get());
    app->mLoadingThreadCompleted = true;
    app->CreateMainWindow();
    windows.ShowMainWindow(true);
    app->Set3DAcceleration(true, true);
    if (!app->Is3D() || app->mDDInterface == nullptr || !app->mDDInterface->mInitialized) {
        state.SkipWithError("3D could not be switched on");
        fs::remove_all(scratch);
        return;
    }
    if (scratch.empty() || !Zant::LoadHeadlessGame(*app)) {
        state.SkipWithError("the game's files did not load");
        fs::remove_all(scratch);
        return;
    }
    app->mHintsOn = false;
    Zant::SimulationHarness& sim = Zant::Simulation();
    std::ofstream(scratch / Zant::SimulationHarness::CONFIG_FILE) << "1\n0\n120\n95\n-1\n1\n-1\n";
    sim.SetFolder(scratch.string());
    if (sim.ReadSimulationConfig(false) != 0 || !sim.IsOn() || !sim.OpenResultFiles()) {
        state.SkipWithError("the simulation files could not be made");
        fs::remove_all(scratch);
        return;
    }
    GlMark atFirst, atLevel1, atMiddle, atLast, beforeSwitches, afterSwitches, after20Switches;
    for (auto _ : state) {
        int games = 0, levels = 0;
        app->mSimulatedRunDue = true;
        Zant::Board* board = nullptr;
        for (long long update = 0; levels < LAST_LEVEL_3D && update < 1000LL * 60 * 60 * 100; ++update) {
            if (app->mSimulatedRunDue) {
                app->mSimulatedRunDue = false;
                app->mGameSeed = 2026 + games++;
                Zant::gGameRandom->Seed(static_cast<uint32_t>(app->mGameSeed));
                app->StartSimulatedRun();
            }
            app->mWidgetManager->UpdateFrame();
            app->FlushWidgetDeletions();
            if (update % 25 == 0) {
                // The window's events are taken in as the main loop would.
                for (Platform::WindowEvent e; windows.PollEvent(e);) {
                }
                DrawAndShow(*app);
            }
            if (app->mBoard == nullptr || app->mBoard == board)
                continue;
            board = app->mBoard;
            ++levels;
            if (levels == 1)
                atLevel1 = MarkGl(*app);
            if (levels == FIRST_LEVEL_3D)
                atFirst = MarkGl(*app);
            if (levels == MIDDLE_LEVEL_3D)
                atMiddle = MarkGl(*app);
            atLast = MarkGl(*app);
        }
        if (levels < LAST_LEVEL_3D) {
            state.SkipWithError("the simulated games did not reach the last level");
            break;
        }
        beforeSwitches = MarkGl(*app);
        for (int i = 0; i < 20; ++i) {
            app->HandleWindowMessage(Platform::Msg::SysKeyDown, 13, 0);
            DrawAndShow(*app);
            if (i == 9)
                afterSwitches = MarkGl(*app);
        }
        after20Switches = MarkGl(*app);
        if (!app->Is3D())
            state.SkipWithError("3D went off during the switches");
    }
    const double per = 100.0 / (LAST_LEVEL_3D - FIRST_LEVEL_3D);
    state.counters["rss_level1_MB"] = atLevel1.rss;
    state.counters["rss_level9_MB"] = atMiddle.rss;
    state.counters["textures_level9_MB"] = atMiddle.textures;
    state.counters["rss_MB"] = atLast.rss;
    state.counters["heap_MB"] = atLast.heap;
    state.counters["textures_MB"] = atLast.textures;
    state.counters["gl_mapped_MB"] = atLast.gl;
    state.counters["growth_MB_per_100_levels"] = (atLast.rss - atFirst.rss) * per;
    state.counters["heap_growth_MB_per_100_levels"] = (atLast.heap - atFirst.heap) * per;
    state.counters["textures_growth_MB_per_100_levels"] = (atLast.textures - atFirst.textures) * per;
    state.counters["switches_rss_growth_MB"] = afterSwitches.rss - beforeSwitches.rss;
    state.counters["switches_heap_growth_MB"] = afterSwitches.heap - beforeSwitches.heap;
    state.counters["switches_gl_mapped_growth_MB"] = afterSwitches.gl - beforeSwitches.gl;
    state.counters["switches_shm_segments_added"] = afterSwitches.segments - beforeSwitches.segments;
    state.counters["switches20_rss_growth_MB"] = after20Switches.rss - beforeSwitches.rss;
    state.counters["switches20_heap_growth_MB"] = after20Switches.heap - beforeSwitches.heap;
    state.counters["textures_budget_MB"] = double(Zant::D3DInterface::DEFAULT_TEXTURE_BUDGET) / (1024.0 * 1024.0);
    state.counters["evicted_sets_per_level"] = (atLast.evicted - atFirst.evicted) / (LAST_LEVEL_3D - FIRST_LEVEL_3D);
    sim.SetOn(false);
    app->EndGame(false);
    app->FlushWidgetDeletions();
    sim.Reset();
    app.reset();
    fs::remove_all(scratch);
}

} // namespace

BENCHMARK_CAPTURE(StartPeak, first, true)->Name("FirstStartPeak/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(StartPeak, later, false)->Name("LaterStartPeak/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LevelGrowth)->Name("LevelGrowth/ours")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(StartPeak3D)->Name("LaterStartPeak3D/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Session3D)->Name("Session3D/ours")->Unit(benchmark::kMillisecond)->Iterations(1);
