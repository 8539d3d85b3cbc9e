/*
 * Keeps, for each sought place, the length of the visit going on and the longest visit so far.
 * Note feeds it at each checked frame with the names shown and the updates since the last frame. A
 * place counts as shown when every one of its parts begins some shown name. A visit grows across
 * consecutive Note calls that show the place and starts again at 0 after one that does not. The
 * first time a longest visit reaches LONG_VISIT, the running update count is kept as the place's
 * reach time. Missed, ReachedAt, AllReachedAt and Report read the three maps in the order of
 * SOUGHT_PLACES.
 */
#include "tests/walk/WalkReach.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace Walk {

namespace {

// Updates are 10 ms each, so 6000 make a game-minute: 4800 updates print as 0.8.
std::string Minute(int updates)
{
    std::ostringstream s;
    s << std::fixed << std::setprecision(1) << updates / 6000.0;
    return s.str();
}

} // namespace

// The order here is the order Missed and Report use. Parts are prefixes, so a dialog part that
// stops at its kind matches whatever header follows it.
const std::vector<SoughtPlace> SOUGHT_PLACES = {
    {"the title", {"title"}},
    {"the menu", {"menu"}},
    {"options from the menu", {"menu", "dialog Zant::OptionsDialog"}},
    {"the Hall of Fame", {"hall of fame"}},
    {"the players", {"dialog Zant::SelectUserDialog"}},
    {"a new player", {"dialog Zant::NewUserDialog"}},
    {"a player deleted", {"dialog Zant::DeleteUserDialog"}},
    {"statistics: adventure", {"statistics: adventure"}},
    {"statistics: abyss", {"statistics: abyss"}},
    {"statistics: tutor", {"statistics: tutor"}},
    {"the tutor's lesson", {"tutor: lesson"}},
    {"the typing test", {"tutor: test"}},
    {"the typing test's result", {"tutor: test, results"}},
    {"options from the tutor", {"tutor:", "dialog Zant::OptionsDialog"}},
    {"the adventure", {"board: adventure"}, true},
    {"a shipwreck", {"board: shipwreck"}, true},
    {"a boss", {"board: boss"}, true},
    {"a level's end", {"board: level end"}, true},
    {"the chart", {"chart"}, true},
    {"game over", {"dialog Zant::GameOverDialog"}, true},
    {"the abyss's list", {"dialog Zant::AbyssModeDialog"}},
    {"the abyss", {"board: abyss"}, true},
};

bool WalkReach::Shows(const SoughtPlace& place, const std::vector<std::string>& shown)
{
    // rfind(part, 0) == 0 is a prefix test. Each part may be matched by a different shown name,
    // which is how "menu" plus an options dialog tells options over the menu from options over the
    // tutor.
    return std::all_of(place.parts.begin(), place.parts.end(), [&](const char* part) {
        return std::any_of(shown.begin(), shown.end(),
                           [&](const std::string& s) { return s.rfind(part, 0) == 0; });
    });
}

void WalkReach::Note(const std::vector<std::string>& shown, int updates)
{
    // The clock moves before places are judged, so a reach time includes this frame's updates.
    mNow += updates;
    for (const SoughtPlace& place : SOUGHT_PLACES) {
        const auto current = mCurrent.find(place.name);
        // A frame that does not show the place ends its visit; the next showing starts again from
        // 0, so short visits never add up.
        if (!Shows(place, shown)) {
            if (current != mCurrent.end())
                mCurrent.erase(current);
            continue;
        }
        // A visit is timed from the first frame it was seen in.
        const int visit = current != mCurrent.end() ? current->second + updates : 0;
        // With 20 updates a frame, consecutive frames give 0, 20, … 260; the 14th frame is the
        // first at or past 250, and it is reached at mNow 280.
        mCurrent[place.name] = visit;
        // operator[] creates a 0 entry on the first showing, so a place shown only briefly reads 0
        // while one never shown reads -1.
        int& longest = mLongest[place.name];
        longest = std::max(longest, visit);
        // emplace leaves an existing entry untouched, so the first crossing is kept and later long
        // visits never move it.
        if (longest >= LONG_VISIT)
            mReachedAt.emplace(place.name, mNow);
    }
}

int WalkReach::LongestVisit(const std::string& name) const
{
    const auto it = mLongest.find(name);
    // -1 means never shown. Any visit, even one of 0, gives 0 or more.
    return it != mLongest.end() ? it->second : -1;
}

bool WalkReach::Unread(const std::vector<std::string>& shown) const
{
    return std::any_of(SOUGHT_PLACES.begin(), SOUGHT_PLACES.end(), [&](const SoughtPlace& place) {
        // True while the screen holds some place whose texts still lack a long visit.
        return Shows(place, shown) && LongestVisit(place.name) < LONG_VISIT;
    });
}

int WalkReach::ReachedAt(const std::string& name) const
{
    const auto it = mReachedAt.find(name);
    return it != mReachedAt.end() ? it->second : -1;
}

int WalkReach::AllReachedAt() const
{
    int last = 0;
    for (const SoughtPlace& place : SOUGHT_PLACES) {
        const int at = ReachedAt(place.name);
        // A single unreached place makes the whole answer -1.
        if (at < 0)
            return -1;
        last = std::max(last, at);
    }
    return last;
}

std::vector<std::string> WalkReach::Missed() const
{
    std::vector<std::string> missed;
    for (const SoughtPlace& place : SOUGHT_PLACES)
        if (LongestVisit(place.name) < LONG_VISIT)
            missed.push_back(place.name);
    return missed;
}

bool WalkReach::MissedOutsideGames() const
{
    return std::any_of(SOUGHT_PLACES.begin(), SOUGHT_PLACES.end(), [&](const SoughtPlace& place) {
        // Only places with inGame false count here.
        return !place.inGame && LongestVisit(place.name) < LONG_VISIT;
    });
}

std::string WalkReach::Report() const
{
    std::ostringstream s;
    // Dividing by 100 turns 10 ms updates into seconds: 250 prints as 2.5.
    s << "longest visit (game-seconds; " << LONG_VISIT / 100.0 << " needed), and the game-minute it was first long:";
    for (const SoughtPlace& place : SOUGHT_PLACES) {
        const int longest = LongestVisit(place.name);
        s << "\n  " << place.name << ": ";
        if (longest < 0)
            s << "never shown";
        else
            s << longest / 100.0;
        // The minute is printed only once the place has a long visit.
        if (const int at = ReachedAt(place.name); at >= 0)
            s << " (minute " << Minute(at) << ")";
    }
    // Printed only when every place is reached; the value is the latest reach time.
    if (const int all = AllReachedAt(); all >= 0)
        s << "\nthe last place reached at game-minute " << Minute(all);
    return s.str();
}

} // namespace Walk
