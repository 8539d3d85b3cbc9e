// The typing speed a player is shown, measured on a typist who strikes one key at a
// steady pace, never a wrong one, and waits while nothing can be typed: the level's
// end and the game over show about his own pace, three quarters of it adjusted.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "framework/widgets/WidgetManager.h"
#include "game/common/BTTimer.h"
#include "game/creatures/BonusCreature.h"
#include "game/creatures/BossShot.h"
#include "game/creatures/Piranha.h"
#include "game/creatures/ProjectileBoss.h"
#include "game/creatures/Shark.h"
#include "game/play/Board.h"
#include "game/play/Player.h"
#include "game/shell/GameOverDialog.h"
#include "game/shell/HintDialog.h"
#include "game/shell/MapScreen.h"
#include "tests/flow/FlowFixture.h"

using namespace Zant;
using namespace LevelFiles;

namespace FlowTests {

namespace {

// Updates between two keys of a typist at a pace: five letters make a word, 100
// updates a second.
int UpdatesPerKey(int wpm) { return 60 * 100 / (5 * wpm); }

enum class Session {
    SharksAndPiranhas, // one level of sharks, piranhas, jellyfish and two-word sharks
    PiranhaShoals,     // sharks between shoals of one-letter piranhas (two letters on the white)
    Zapper,            // the same level, the beam fired as a wave of sharks comes in
    TwoLevelsThenOver, // an adventure: level 1 to its end, level 2, then the last diver lost
    Abyss,             // an abyss dive to past 400 feet, then the last diver lost
    Boss,              // a wave of sharks, then the boss's shots
};

// What the player was shown.
struct Shown {
    std::vector<int> levelEndRaw;      // each level's raw figure, as its end reads it
    std::vector<int> levelEndAdjusted; // "Adjusted WPM: %d"
    int gameOver = GameOverDialog::NO_FIGURE; // "WPM: %d"; none when the session has no game over
    std::string trace;
};

struct Case {
    const char* name;
    Session session;
    int wpm;
    bool gameOver;
    const char* boss = "";
};

const Case CASES[] = {
    {"SharksAndPiranhasAt60", Session::SharksAndPiranhas, 60, false},
    {"SharksAndPiranhasAt150", Session::SharksAndPiranhas, 150, false},
    // A piranha's one letter has no time of its own between keys: it is neither in
    // the letters nor in the time of the speed, however many there are.
    {"PiranhaShoalsAt30", Session::PiranhaShoals, 30, false},
    {"PiranhaShoalsAt150", Session::PiranhaShoals, 150, false},
    {"ZapperFiredAt150", Session::Zapper, 150, false},
    {"TwoLevelsAndGameOverAt60", Session::TwoLevelsThenOver, 60, true},
    {"TwoLevelsAndGameOverAt150", Session::TwoLevelsThenOver, 150, true},
    {"AbyssAt150", Session::Abyss, 150, true},
    // The torpedoes' letters count in the speed; the ghost ship's do not.
    {"TorpedoBossAt150", Session::Boss, 150, false, "Torpedo"},
    {"GhostShipAt150", Session::Boss, 150, false, "GhostShip"},
};

} // namespace

class WordsPerMinute : public FlowFixture, public ::testing::WithParamInterface<Case> {
protected:
    // The key that goes on: the rest of the locked word, the treasure word, or the
    // first letter of the creature nearest the diver; 0 when nothing can be typed.
    char NextKey(Board* b) const
    {
        if (b->mPlayer->mState == Player::TREASURE_WORD) {
            const std::string& word = b->mTreasureWord;
            return b->mTreasureTyped < int(word.size()) ? word[size_t(b->mTreasureTyped)] : 0;
        }
        if (Zant::Enemy* locked = b->mLockedEnemy) {
            const size_t typed = b->mTypedText.size();
            return typed < locked->mWord.size() ? locked->mWord[typed] : 0;
        }
        Zant::Enemy* nearest = nullptr;
        auto consider = [&](Zant::Enemy* creature, bool onScreen) {
            if (creature->mActive && (creature->mState == 0 || creature->mState == 6) && onScreen &&
                !creature->mWord.empty() && (nearest == nullptr || creature->mX < nearest->mX))
                nearest = creature;
        };
        for (Shark* shark : b->mSharks)
            consider(shark, shark->mX + 20 < b->mWidth);
        for (Piranha* piranha : b->mPiranhas)
            consider(piranha, piranha->mX + 20 < b->mWidth);
        for (BonusCreature* jelly : b->mBonusCreatures)
            consider(jelly, !jelly->mTaken && jelly->mY + 20 < b->mHeight);
        if (b->mBoss != nullptr)
            for (Projectile* shot : b->mBoss->GetShots())
                consider(shot, shot->mState == Projectile::FLYING);
        return nearest ? nearest->mWord[0] : 0;
    }

    // Plays the current board for a number of updates (or until the level is done) at
    // a pace; a key goes only when one can be typed and the pace allows it. The
    // zapper, when asked, is fired once, as the given wave comes in: that wave's
    // words are all typed after it.
    void Play(int wpm, int updates, int zapperWave = -1, int keyBudget = 1 << 30)
    {
        const int interval = UpdatesPerKey(wpm);
        int idle = interval;
        int waves = 0;
        int reading = 0;
        bool wasCleared = app->mBoard->mWaveCleared;
        for (int u = 0; u < updates; ++u) {
            Board* b = app->mBoard;
            if (b->mPlayer->mState == Player::LEVEL_COMPLETE || keys >= keyBudget)
                return;
            // A hint stops the game until the player has read it and let it go.
            if (app->FindDialog(HintDialog::ID) != nullptr && ++reading > 100) {
                Press(HintDialog::ID + Dialog::ID_YES);
                reading = 0;
            }
            if (wasCleared && !b->mWaveCleared && ++waves == zapperWave) {
                b->mPlayer->mCharge = 1.0;
                b->HandleKeyChar('\r');
                zapperFired = b->mZapperUsed;
                idle = 0;
            }
            wasCleared = b->mWaveCleared;
            if (++idle >= interval) {
                if (const char key = NextKey(b)) {
                    b->HandleKeyChar(key);
                    idle = 0;
                    ++keys;
                }
            }
            Run(1);
            ++played;
        }
    }

    // The last diver goes: the game is over, with its dialog.
    GameOverDialog* LoseLastDiver()
    {
        Board* b = app->mBoard;
        b->mPlayer->mLives = 0;
        b->HandlePlayerDeath();
        return dynamic_cast<GameOverDialog*>(app->FindDialog(GameOverDialog::DIALOG_ID));
    }

    void NoteLevelEnd(Shown& shown)
    {
        Board* b = app->mBoard;
        shown.levelEndRaw.push_back(b->GetRawWpm());
        shown.levelEndAdjusted.push_back(b->GetAdjustedWpm());
        std::ostringstream line;
        line << "level " << b->mPlayer->mLevelIndex + 1 << ": raw " << b->GetRawWpm() << ", adjusted "
             << b->GetAdjustedWpm() << ", hits " << b->mAccuracyHits << " misses "
             << b->mAccuracyMisses << " typing " << b->mTypingTime << " ms, play " << b->mGameClock->GetElapsed()
             << " ms, boss " << (b->mBoss != nullptr ? b->mBoss->mEnemyType : -1) << ", keys " << keys << ", updates " << played << ", phase " << b->mPlayer->mState << "\n";
        shown.trace += line.str();
    }

    // Sharks enough to keep a typist busy.
    static std::string Shoal()
    {
        return "<Enemy Type=\"Blue\">\n" + Value("MinNumber", "6") + Value("MaxNumber", "8") + "</Enemy>\n";
    }

    static std::string Shoal(const std::string& type)
    {
        return "<Enemy Type=\"" + type + "\">\n" + Value("MinNumber", "6") + Value("MaxNumber", "8") + "</Enemy>\n";
    }

    static std::string PiranhaLevel()
    {
        return File(Level(Sharks() + Wave("Piranhas", Shoal("Blue")) + Sharks() + Wave("Piranhas", Shoal("White")) +
                          Wave("Sharks", Shoal()) + Wave("Piranhas", Shoal("Blue")) + Sharks()));
    }

    static std::string MixedLevel()
    {
        return File(Level(Sharks() + Wave("Piranhas", LevelFiles::Enemy("Blue")) + Wave("Sharks", Shoal()) +
                          Wave("Bonus", LevelFiles::Enemy("Standard")) + Wave("Sharks", LevelFiles::Enemy("Black")) +
                          Sharks()));
    }

    Shown RunSession(Session session, int wpm, const std::string& boss)
    {
        Shown shown;
        switch (session) {
        case Session::SharksAndPiranhas:
        case Session::Zapper:
            StartLevel(MixedLevel());
            Play(wpm, 4000, session == Session::Zapper ? 4 : -1);
            NoteLevelEnd(shown);
            break;
        case Session::PiranhaShoals:
            StartLevel(PiranhaLevel());
            Play(wpm, 5000);
            NoteLevelEnd(shown);
            break;
        case Session::TwoLevelsThenOver: {
            NewPlayerAtMenu("Ann");
            Press(100);
            Press(600);
            Play(wpm, 6000);
            NoteLevelEnd(shown);
            FinishLevel();
            Run(2);
            Type(" ");
            Play(wpm, 1500);
            NoteLevelEnd(shown);
            if (GameOverDialog* over = LoseLastDiver())
                shown.gameOver = over->mWordsPerMinute;
            break;
        }
        case Session::Boss:
            StartLevel(File(Level(Sharks() + LevelFiles::Boss(boss))));
            Play(wpm, 6000);
            NoteLevelEnd(shown);
            break;
        case Session::Abyss:
            StartLevel(BoardTests::AbyssFile(Level(Sharks() + Wave("Piranhas", LevelFiles::Enemy("Blue")) +
                                                   Wave("Sharks", Shoal()))),
                       -1);
            // Thirty seconds of keys: past the 25 s of typing a dive needs to be judged.
            Play(wpm, 40000, -1, wpm * 5 / 2);
            NoteLevelEnd(shown);
            // Deep enough for the dive to be judged.
            board->mAbyssDepth = 450;
            if (GameOverDialog* over = LoseLastDiver())
                shown.gameOver = over->mWordsPerMinute;
            break;
        }
        return shown;
    }

    ~WordsPerMinute() override
    {
        // The flow's own board goes with the flow.
        if (board == app->mBoard)
            board = nullptr;
    }

    int keys = 0;
    int played = 0;
    bool zapperFired = false;
};

TEST_P(WordsPerMinute, ASteadyTypistIsShownHisOwnPace)
{
    const Case& c = GetParam();
    const Shown shown = RunSession(c.session, c.wpm, c.boss);
    SCOPED_TRACE(shown.trace + "game over: " + std::to_string(shown.gameOver));
    // The paces are whole updates between keys; a word's end is seen an update
    // after its last key. Five per cent either way holds that, and no word's first
    // gap left out (a third more on words of three letters) or a zapped wave's
    // words counted without their time.
    const double low = 0.95, high = 1.05;
    ASSERT_FALSE(shown.levelEndRaw.empty());
    EXPECT_EQ(zapperFired, c.session == Session::Zapper);
    for (size_t i = 0; i < shown.levelEndRaw.size(); ++i) {
        EXPECT_GE(shown.levelEndRaw[i], low * c.wpm) << "level " << i + 1;
        EXPECT_LE(shown.levelEndRaw[i], high * c.wpm) << "level " << i + 1;
        EXPECT_GE(shown.levelEndAdjusted[i], low * 0.75 * c.wpm) << "level " << i + 1;
        EXPECT_LE(shown.levelEndAdjusted[i], high * 0.75 * c.wpm) << "level " << i + 1;
    }
    if (c.gameOver) {
        EXPECT_GE(shown.gameOver, low * 0.75 * c.wpm);
        EXPECT_LE(shown.gameOver, high * 0.75 * c.wpm);
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, WordsPerMinute, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace FlowTests
