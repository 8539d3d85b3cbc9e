#pragma once
// The start of the program goes in named steps, from the entry point to the title's
// first frame and on through the loading behind it. Before each step the start looks
// whether the program was told to end (SIGTERM, SIGINT: the session closing); from
// then on it begins nothing, and the program ends as a quit on the title does.
//
// A test names a step in PLINDOR_TEST_END_AT: the program then says each step it
// begins on stderr ("Start step: <name>") and sends itself SIGTERM as that one
// begins, which shows where the start stops.
namespace Zant {

enum class StartStep {
    // On the main thread, before the first frame.
    Video,
    Properties,
    Settings,
    Window, // the display, which launches the 3D test
    Sound,
    Music,
    StoreCheck,
    TitleImages,
    Profiles,
    Images,
    Fonts,
    Simulation,
    Threads,
    FirstFrame,
    // On the loading thread.
    Songs,
    LoadingFonts,
    WordLists,
    LevelFiles,
    Pictures,
    Sounds,
    COUNT
};

const char* StartStepName(StartStep step);

class StartSteps {
public:
    static constexpr const char* ENV_END_AT = "PLINDOR_TEST_END_AT";

    StartSteps();
    // False once the program was told to end; otherwise the step begins.
    bool Begin(StartStep step);
    // Told to end: the check made between units of work within a step.
    static bool EndRequested();

private:
    int mEndAt = -1;
};

} // namespace Zant
