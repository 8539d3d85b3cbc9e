// The long walk's account of the places it reached: a place counts once a visit to
// it lasted long enough for its still texts to be judged.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/walk/WalkReach.h"

namespace {

using Shown = std::vector<std::string>;

bool Missed(const Walk::WalkReach& reach, const std::string& name)
{
    const std::vector<std::string> missed = reach.Missed();
    return std::find(missed.begin(), missed.end(), name) != missed.end();
}

// The frames of a walk, checked every 20 updates: each visit a run of frames.
struct Visit {
    Shown shown;
    int frames;
};

Walk::WalkReach Walked(const std::vector<Visit>& visits)
{
    Walk::WalkReach reach;
    for (const Visit& visit : visits)
        for (int i = 0; i < visit.frames; ++i)
            reach.Note(visit.shown, 20);
    return reach;
}

} // namespace

TEST(WalkReach, APlaceCountsOnlyAfterALongVisit)
{
    const Shown menu = {"menu"};
    const Shown hall = {"hall of fame"};
    const Shown menuOptions = {"menu", "dialog Zant::OptionsDialog \"OPTIONS\""};
    const Shown tutorOptions = {"tutor: lesson", "dialog Zant::OptionsDialog \"OPTIONS\""};
    struct Case {
        const char* what;
        std::vector<Visit> visits;
        const char* place;
        bool reached;
    } cases[] = {
        {"never shown", {{menu, 40}}, "the Hall of Fame", false},
        // Eleven frames 20 updates apart span 200 updates: a text just 2 s up is not
        // yet judged.
        {"shown 2 s", {{hall, 11}}, "the Hall of Fame", false},
        {"shown 2.6 s", {{hall, 14}}, "the Hall of Fame", true},
        {"two short visits do not add up", {{hall, 8}, {menu, 1}, {hall, 8}}, "the Hall of Fame", false},
        {"a dialog by its kind, whatever its header", {{menuOptions, 14}}, "options from the menu", true},
        {"options over the tutor are not options from the menu", {{tutorOptions, 20}}, "options from the menu",
         false},
        {"options over the tutor", {{tutorOptions, 20}}, "options from the tutor", true},
        {"a page shown under a dialog", {{tutorOptions, 20}}, "the tutor's lesson", true},
        {"a place is its name's start, not any part of it", {{{"board: adventure", "board: boss fight"}, 20}},
         "a boss", true},
        {"the test's result is not the test's page alone", {{{"tutor: test"}, 20}}, "the typing test's result",
         false},
    };
    for (const Case& c : cases) {
        const Walk::WalkReach reach = Walked(c.visits);
        EXPECT_EQ(!Missed(reach, c.place), c.reached) << c.what << "\n" << reach.Report();
    }
}

TEST(WalkReach, EveryPlaceOfTheGameIsSought)
{
    // The frame checker's names of every screen and dialog a player meets.
    const Shown all = {"title", "menu", "hall of fame", "chart", "statistics: adventure", "statistics: abyss",
                       "statistics: tutor", "tutor: lesson", "tutor: test", "tutor: test, results",
                       "board: adventure", "board: abyss", "board: shipwreck", "board: boss", "board: level end",
                       "dialog Zant::OptionsDialog \"OPTIONS\"", "dialog Zant::SelectUserDialog",
                       "dialog Zant::NewUserDialog", "dialog Zant::DeleteUserDialog", "dialog Zant::GameOverDialog",
                       "dialog Zant::AbyssModeDialog"};
    Walk::WalkReach reach;
    EXPECT_EQ(reach.Missed().size(), Walk::SOUGHT_PLACES.size());
    for (int i = 0; i < 14; ++i)
        reach.Note(all, 20);
    EXPECT_TRUE(reach.Missed().empty()) << reach.Report();
}

TEST(WalkReach, PlacesOutsideGamesAreToldApart)
{
    Walk::WalkReach reach;
    EXPECT_TRUE(reach.MissedOutsideGames());
    // Every place a game shows, long: those outside games are still to be seen.
    Shown inGames;
    for (const Walk::SoughtPlace& place : Walk::SOUGHT_PLACES)
        if (place.inGame)
            inGames.insert(inGames.end(), place.parts.begin(), place.parts.end());
    for (int i = 0; i < 14; ++i)
        reach.Note(inGames, 20);
    EXPECT_TRUE(reach.MissedOutsideGames());
    // And the others: nothing is left outside games.
    Shown outside;
    for (const Walk::SoughtPlace& place : Walk::SOUGHT_PLACES)
        if (!place.inGame)
            outside.insert(outside.end(), place.parts.begin(), place.parts.end());
    for (int i = 0; i < 14; ++i)
        reach.Note(outside, 20);
    EXPECT_FALSE(reach.MissedOutsideGames()) << reach.Report();
}

TEST(WalkReach, APlaceIsReachedWhenItsFirstLongVisitIsComplete)
{
    const Shown menu = {"menu"};
    const Shown hall = {"hall of fame"};
    struct Case {
        const char* what;
        std::vector<Visit> visits;
        int reachedAt; // updates; -1: not reached
    } cases[] = {
        {"never long", {{menu, 10}, {hall, 8}}, -1},
        // 14 frames 20 updates apart: the visit spans 260 updates at the 14th.
        {"at once", {{hall, 14}}, 280},
        {"after the menu", {{menu, 10}, {hall, 14}}, 480},
        {"a short visit first", {{hall, 5}, {menu, 1}, {hall, 20}}, 400},
        {"a later long visit does not move it", {{hall, 14}, {menu, 1}, {hall, 30}}, 280},
    };
    for (const Case& c : cases) {
        const Walk::WalkReach reach = Walked(c.visits);
        EXPECT_EQ(reach.ReachedAt("the Hall of Fame"), c.reachedAt) << c.what << "\n" << reach.Report();
    }
    // The last place reached is when the walk reached all.
    Walk::WalkReach reach;
    EXPECT_EQ(reach.AllReachedAt(), -1);
    for (const Walk::SoughtPlace& place : Walk::SOUGHT_PLACES) {
        Shown parts(place.parts.begin(), place.parts.end());
        for (int i = 0; i < 14; ++i)
            reach.Note(parts, 20);
        EXPECT_EQ(reach.AllReachedAt(), place.name == Walk::SOUGHT_PLACES.back().name ? reach.ReachedAt(place.name) : -1)
            << place.name;
    }
    EXPECT_EQ(reach.AllReachedAt(), int(Walk::SOUGHT_PLACES.size()) * 280);
}
