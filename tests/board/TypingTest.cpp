// Typed characters: the phase gate, the Dozav Odaziz key, one creature per letter,
// typos and their penalty piranhas, the treasure word and the pearl game.
#include "framework/widgets/WidgetManager.h"
#include "game/creatures/BonusCreature.h"
#include "game/creatures/Clam.h"
#include "game/creatures/Piranha.h"
#include "game/creatures/Shark.h"
#include "game/common/BTTimer.h"
#include "game/play/BonusText.h"
#include "game/play/Player.h"
#include "tests/board/BoardFixture.h"

using namespace Zant;
using namespace BoardTests;
using namespace LevelFiles;

namespace {

// The diver is put in place and the wave is marked not cleared, so letters typed in PLAYING are
// judged against the creatures.
class Typing : public BoardFixture {
protected:
    Typing()
    {
        StartLevel(OneWaveLevel());
        DiverInPlace();
        board->mWaveCleared = false;
    }

    // A shark defaults to x 400 and is added to the board's shark list with the given word.
    Shark* AddShark(const std::string& word, double x = 400.0)
    {
        return Add(board->mSharks, new Shark(app.get()), word, x);
    }
    void Type(const std::string& keys)
    {
        // Each character goes through HandleKeyChar separately, one call per key.
        for (char c : keys)
            board->HandleKeyChar(c);
    }
    // Events the board has not yet drained.
    static bool Pending(Zant::Enemy* creature, int event) { return creature->HasEvent(event); }
};

} // namespace

TEST_F(Typing, TypingASharksWordDestroysItAndScoresIt)
{
    Shark* shark = AddShark("KELP");
    // Lowercase input is stored uppercased, and the first matching letter locks the shark; all
    // three count as letter and accuracy hits.
    Type("kel");
    EXPECT_EQ(board->mLockedEnemy, shark);
    EXPECT_EQ(board->mTypedText, "KEL");
    EXPECT_EQ(board->mLettersHit, 3);
    EXPECT_EQ(board->mAccuracyHits, 3);
    Type("P");
    // Finishing the word only queues a completion event; the score is credited once Run drains it.
    ASSERT_TRUE(Pending(shark, EVENT_WORD_COMPLETED));
    const int value = shark->mPointValue;
    ASSERT_GT(value, 0);
    // A single step credits the shark's points to the score and the wave's accuracy badge. It also
    // clears the lock and the typed text, and adds a "+N PTS" bonus text.
    Run(1);
    EXPECT_EQ(board->mPlayer->mScore, value);
    EXPECT_EQ(board->mLockedEnemy, nullptr);
    EXPECT_EQ(board->mTypedText, "");
    EXPECT_EQ(board->mAccuracyBadge->mWavePoints, value);
    ASSERT_FALSE(board->mBonusTexts.empty());
    EXPECT_EQ(board->mBonusTexts.back()->mText, "+" + std::to_string(value) + " PTS");
}

TEST_F(Typing, ATypoIsCountedAndShown)
{
    AddShark("KELP");
    // A letter that starts no word counts as both a typo and an accuracy miss, and it shows the
    // message and plays the wrong sound.
    Type("Q");
    EXPECT_EQ(board->mTypos, 1);
    EXPECT_EQ(board->mAccuracyMisses, 1);
    EXPECT_EQ(board->mMessageText, "TYPO! \"Q\" doesn't match any enemies");
    EXPECT_EQ(app->sounds.back(), SOUND_WRONG);

    Shark* shark = board->mSharks[0];
    // K locks the shark, then X misses it; the typo is counted, the shark flashes and the lock is
    // kept.
    Type("KX"); // a miss on the locked shark makes it flash
    EXPECT_EQ(shark->mState, Shark::FLASHING);
    EXPECT_EQ(board->mTypos, 2);
    EXPECT_EQ(board->mLockedEnemy, shark);
}

TEST_F(Typing, OneCreaturePerLetter)
{
    Shark* shark = AddShark("APE");
    auto* jelly = Add(board->mBonusCreatures, new BonusCreature(app.get()), "BAT");
    jelly->mY = 100.0;
    auto* piranha = Add(board->mPiranhas, new Piranha(app.get(), board->mPlayer), "A");
    // All three creatures could take A; only the shark does, so a single letter credits one
    // creature.
    Type("A");
    EXPECT_EQ(board->mLockedEnemy, shark);
    EXPECT_EQ(board->mLettersHit, 1);
    EXPECT_EQ(jelly->mTypedCount, 0);
    EXPECT_EQ(piranha->mTypedCount, 0);
    EXPECT_FALSE(Pending(piranha, EVENT_WORD_COMPLETED));
}

TEST_F(Typing, PiranhasAreFinishedByOneLetterAndNeverStayLocked)
{
    // A one-letter piranha completes at once. It counts as a letter hit but not an accuracy hit,
    // and it never becomes the lock.
    auto* piranha = Add(board->mPiranhas, new Piranha(app.get(), board->mPlayer), "Q");
    Type("Q");
    EXPECT_EQ(board->mLockedEnemy, nullptr);
    EXPECT_EQ(board->mTypedText, "");
    EXPECT_EQ(board->mLettersHit, 1);
    EXPECT_EQ(board->mAccuracyHits, 0);
    EXPECT_TRUE(Pending(piranha, EVENT_WORD_COMPLETED));
}

TEST_F(Typing, PhaseGateAndSpace)
{
    struct Case {
        int phase;
        bool waveCleared;
        bool spacePauses;
        char key;
        int typos;
    };
    // Traced cases: a space in play is never a typo, whether it pauses or not, while Z in play is
    // one. On the floor Z is a typo only while the wave is not cleared, and in BOSS_FIGHT it is
    // one too. EATEN and DESCENDING ignore it.
    const Case cases[] = {
        {Player::PLAYING, false, true, ' ', 0},   {Player::PLAYING, false, false, ' ', 0},
        {Player::PLAYING, false, false, 'Z', 1}, {Player::FLOOR_REACHED, true, false, 'Z', 0},
        {Player::FLOOR_REACHED, false, false, 'Z', 1}, {Player::EATEN, false, false, 'Z', 0},
        {Player::BOSS_FIGHT, false, false, 'Z', 1},    {Player::DESCENDING, false, false, 'Z', 0},
    };
    for (const Case& c : cases) {
        // A space that pauses reaches the application, which does pause the board.
        board->Pause(false);
        board->mPlayer->mState = c.phase;
        board->mWaveCleared = c.waveCleared;
        board->mSpacePauses = c.spacePauses;
        board->mTypos = 0;
        board->ClearLock();
        board->mMessageText.clear();
        Type(std::string(1, c.key));
        EXPECT_EQ(board->mTypos, c.typos) << c.phase << " " << c.key;
        // A message is shown exactly when a typo was counted.
        EXPECT_EQ(board->mMessageText.empty(), c.typos == 0) << c.phase << " " << c.key;
    }
}

TEST_F(Typing, EnterFiresOnlyAtFullChargeAndNeverAtABoss)
{
    // 0.99 is short of full, so Enter is refused and no beam fires.
    board->mPlayer->mCharge = 0.99;
    Type("\r");
    EXPECT_EQ(board->mMessageText, "Not enough power to use dozav odaziz");
    EXPECT_FALSE(board->mPlayer->mZapperFiring);

    board->mPlayer->mCharge = 1.0;
    board->mPlayer->mState = Player::BOSS_FIGHT;
    // A line feed is treated as Enter too; here it is refused at a boss even at full charge.
    Type("\n");
    EXPECT_EQ(board->mMessageText, "Can't use dozav odaziz on a boss!");

    board->mPlayer->mState = Player::PLAYING;
    // At full charge in play, the beam fires, the zapper is marked used and the flash starts at
    // alpha 255.
    Type("\r");
    EXPECT_TRUE(board->mPlayer->mZapperFiring);
    EXPECT_TRUE(board->mZapperUsed);
    EXPECT_EQ(board->mZapperAlpha, 255);
    EXPECT_EQ(board->mMessageText, "Dozav odaziz used, no bonus points awarded");
    Type("\r"); // the beam still moves
    EXPECT_EQ(board->mMessageText, "Not enough power to use dozav odaziz");
}

TEST_F(Typing, TheBeamClearsTheCreaturesItSweeps)
{
    // The sharks are stopped so their x stays at 300 and 600, and only the beam's progress decides
    // which one is swept.
    Shark* near = AddShark("KELP", 300.0);
    Shark* far = AddShark("REEF", 600.0);
    near->SetVelX(0.0);
    far->SetVelX(0.0);
    board->mPlayer->mCharge = 1.0;
    Type("\r");
    Run(30); // the beam reaches x 380 (+16)
    EXPECT_TRUE(near->mZapped);
    EXPECT_FALSE(far->mZapped);
    const int score = board->mPlayer->mScore;
    EXPECT_GT(score, 0);
    // 100 more steps finish the sweep, the firing flag clears and the charge is left at 0.
    Run(100);
    EXPECT_FALSE(board->mPlayer->mZapperFiring);
    EXPECT_EQ(board->mPlayer->mCharge, 0.0);
}

TEST_F(Typing, PenaltyPiranhasInPiranhaWavesOnly)
{
    // In this level the penalty comes after 3 typos, and its speed is 0.9.
    StartLevel(File(Level(Wave("Piranhas", LevelFiles::Enemy("Blue"))),
                    Defaults(Value("NumForPenalty", "3") + Value("PenaltySpeed", "0.9"))));
    DiverInPlace();
    board->mWaveCleared = false;
    // This piranha's word is Q, so the typed 1s match nothing and each counts as a typo.
    Add(board->mPiranhas, new Piranha(app.get(), board->mPlayer), "Q");
    // The wave in play is the one laid out last.
    board->SpawnWaves();
    ASSERT_EQ(config->GetPrevWaveKind(), WAVE_PIRANHAS);
    const size_t before = board->mPiranhas.size();
    // Two typos spawn nothing. The third spawns a piranha at x 590, which is 640 minus 50, with
    // speed 0.9, and resets the penalty count to 0.
    Type("11");
    EXPECT_EQ(board->mPiranhas.size(), before);
    Type("1");
    ASSERT_EQ(board->mPiranhas.size(), before + 1);
    EXPECT_EQ(board->mPenaltyTypos, 0);
    EXPECT_EQ(board->mPiranhas.back()->mVelX, 0.9);
    EXPECT_EQ(board->mPiranhas.back()->mX, 640 - 50);

    // Calling the spawner directly, the fifth call gives 0.4 × 1.7 = 0.68 and the sixth 0.68 × 1.7
    // = 1.156.
    for (int i = 0; i < 4; ++i)
        board->SpawnPenaltyCreature();
    board->SpawnPenaltyCreature();
    EXPECT_DOUBLE_EQ(board->mPiranhas.back()->mVelX, 0.4 * 1.7);
    board->SpawnPenaltyCreature();
    EXPECT_DOUBLE_EQ(board->mPiranhas.back()->mVelX, 0.4 * 1.7 * 1.7);
}

TEST_F(Typing, NoPenaltyInASharkWave)
{
    AddShark("KELP");
    // Seven typos outside a piranha wave spawn no penalty piranha.
    Type("1111111");
    EXPECT_EQ(board->mPiranhas.size(), 0u);
}

TEST_F(Typing, TreasureWordTypoCostsFiveSecondsAboveFive)
{
    board->mPlayer->mState = Player::TREASURE_WORD;
    board->mTreasureWord = "PEARL";
    // A treasure typo takes 5 seconds off only above 5: 5.0 stays 5.0, while 5.5 drops to 0.5.
    for (double clock : {5.0, 5.5}) {
        board->mEndTimer = clock;
        Type("X");
        EXPECT_EQ(board->mEndTimer, clock > 5.0 ? clock - 5.0 : clock);
    }
    EXPECT_EQ(board->mMessageText, "TYPO! \"X\" doesn't match!");
    EXPECT_EQ(board->mTreasureTypos, 2);
    // In this phase Enter is matched as a character, so it counts as a third treasure typo.
    Type("\r"); // Enter is an ordinary character here
    EXPECT_EQ(board->mTreasureTypos, 3);
}

TEST_F(Typing, FinishedTreasureWordIgnoresKeysUntilTheNextWord)
{
    board->mPlayer->mState = Player::TREASURE_WORD;
    board->mTreasureWord = "SEA";
    // Completing the word clears it, counts one word done, scores 50 and releases 50 bubbles.
    Type("SEA");
    EXPECT_EQ(board->mTreasureWord, "");
    EXPECT_EQ(board->mTreasureWordsDone, 1);
    EXPECT_EQ(board->mPlayer->mScore, 50); // Easy: the first word is worth 50
    EXPECT_EQ(board->mBubbles.size(), 50u);
    // With no word pending, further keys are neither matched nor counted as typos.
    Type("AB");
    EXPECT_EQ(board->mTreasureTypos, 0);
}

TEST_F(Typing, PearlPairsPayOneHundredThenTwoHundredThousand)
{
    StartLevel(File(Level(Value("BonusLevel", "1"))));
    board->mPlayer->mState = Player::TREASURE_WORD;
    const char* letters = "ABCD";
    for (int i = 0; i < 4; ++i) {
        // Four clams showing A to D let two typed letters form a pair.
        auto* clam = new Clam(app.get(), 1);
        clam->SetWord(std::string(1, letters[i]));
        clam->mState = Clam::SHOWING_LETTER;
        board->mClams.push_back(clam);
    }
    // The first pair pays 100000, and the second pays 200000 more, bringing the score to 300000.
    Type("AB");
    EXPECT_EQ(board->mPlayer->mScore, 100000);
    EXPECT_EQ(board->mPearlMatches, 1);
    Type("CD");
    EXPECT_EQ(board->mPlayer->mScore, 300000);
    EXPECT_EQ(board->mPearlMatches, 2);
}

TEST_F(Typing, KeysThatAreNoLettersNeverReachTheWords)
{
    // Escape, Backspace, Tab and Ctrl+letter arrive as characters too; in every
    // phase that takes letters they are no typos, no hits and no message.
    struct Case {
        int phase;
        char key;
    };
    const Case cases[] = {
        {Player::PLAYING, 27},       {Player::PLAYING, 8},         {Player::PLAYING, 9},
        {Player::PLAYING, 1},        {Player::PLAYING, 26},        {Player::PLAYING, 127},
        {Player::BOSS_FIGHT, 27},    {Player::FLOOR_REACHED, 27},  {Player::TREASURE_WORD, 27},
        {Player::TREASURE_WORD, 8},  {Player::TREASURE_WORD, 17},  {Player::TREASURE_WORD, 127},
    };
    AddShark("KELP");
    // Each case resets the counters, the lock, the message, the sounds and a 30-second end timer,
    // so any effect of the key would show.
    for (const Case& c : cases) {
        board->mPlayer->mState = c.phase;
        board->mTreasureWord = "PEARL";
        board->mTreasureTyped = 0;
        board->mEndTimer = 30.0;
        board->mTypos = board->mTreasureTypos = board->mAccuracyMisses = 0;
        board->ClearLock();
        board->mMessageText.clear();
        app->sounds.clear();
        Type(std::string(1, c.key));
        const std::string what = std::to_string(c.phase) + " key " + std::to_string(int(c.key));
        // The summed counters, the empty message and sound list, and the untouched timer show that
        // the key had no effect as a typo, a hit or a penalty.
        EXPECT_EQ(board->mTypos + board->mTreasureTypos + board->mAccuracyMisses, 0) << what;
        EXPECT_EQ(board->mMessageText, "") << what;
        EXPECT_TRUE(app->sounds.empty()) << what;
        EXPECT_EQ(board->mEndTimer, 30.0) << what;
    }
}
