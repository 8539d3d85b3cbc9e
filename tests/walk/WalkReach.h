#pragma once
// The places a long walk must show, each long enough for its still texts to be
// judged: every screen and dialog of the game, by the names the frame checker's
// reach count gives them (PlacesShown). A place not reached means its texts went
// unjudged, so a long walk that misses one fails.
#include <map>
#include <string>
#include <vector>

namespace Walk {

// A place sought, shown when each of its parts begins a place shown ("tutor:"
// for any page of the tutor; a dialog by its kind, whatever its header).
struct SoughtPlace {
    const char* name;
    std::vector<const char*> parts;
    bool inGame = false; // shown by a game in play (reached by playing on)
};
extern const std::vector<SoughtPlace> SOUGHT_PLACES;

class WalkReach {
public:
    // A visit this long (game updates of 10 ms) is one in which a still text has stood
    // the 2 s it must stand to be judged, with time to spare for the checks between.
    static constexpr int LONG_VISIT = 250;

    // The places shown at one checked frame, `updates` updates after the last one:
    // a place shown at both is taken as shown all the time between.
    void Note(const std::vector<std::string>& shown, int updates);
    // The longest visit (updates) to each sought place so far.
    int LongestVisit(const std::string& name) const;
    // Whether a sought place is shown now and its longest visit still short of a long one.
    bool Unread(const std::vector<std::string>& shown) const;
    // The sought places with no long visit yet, in the order of the list.
    std::vector<std::string> Missed() const;
    // Whether a place no game in play shows has no long visit yet.
    bool MissedOutsideGames() const;
    // The game time (updates since the walk began) at which a sought place's first
    // long visit was complete; -1 while it has none.
    int ReachedAt(const std::string& name) const;
    // When the last sought place was reached: -1 while any is missed.
    int AllReachedAt() const;
    // Each sought place's longest visit and when it was first reached, one a line.
    std::string Report() const;

    static bool Shows(const SoughtPlace& place, const std::vector<std::string>& shown);

private:
    std::map<std::string, int> mCurrent; // updates of the visit going on
    std::map<std::string, int> mLongest;
    std::map<std::string, int> mReachedAt;
    int mNow = 0; // updates noted so far
};

} // namespace Walk
