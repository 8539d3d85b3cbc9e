#pragma once
// The ways through the game that a player who knows it takes to a place he has not
// yet seen (WalkReach.h names them): from what is shown now, which control in
// reach is a step toward it, and which leaves a screen or dialog he is done with.
// Only the game's own controls are named here (menu buttons, links, list rows,
// tabs, dialog answers); the player still clicks them as any other.
#include <string>

namespace Zant {
class Dialog;
class UserProfile;
class WinBTApp;
class Widget;
} // namespace Zant

namespace Walk {

// A place a player aims a click at: a control, or a row of a list or a tab of a
// tabbed panel (each of which a player picks as he would a button).
struct WalkTarget {
    Zant::Widget* widget;
    int x, y, width, height;
    std::string name;
    int row = -1; // the list row or the tab a target is (-1: the control itself)
};

class WalkGuide {
public:
    explicit WalkGuide(Zant::WinBTApp& app) : mApp(app) {}

    // Whether a click on t is a step toward the sought place named wanted.
    bool Toward(const std::string& wanted, const WalkTarget& t) const;
    // Whether a click on t leaves the screen or dialog on top, on the way back to
    // the menu; never one on the way to wanted.
    bool Leaves(const std::string& wanted, const WalkTarget& t) const;
    // Whether the tutor shows the typing test, not yet ended, and wanted is its
    // result: the player types it through.
    bool TypesTheTestThrough(const std::string& wanted) const;
    // Whether the menu shows with nothing over it.
    bool AtMenu() const;
    // Whether the current player has dived deep enough to be offered the abyss's list.
    static bool Deep(const Zant::UserProfile* profile);

private:
    Zant::Dialog* TopDialog() const;
    bool InTutor() const;
    // Whether the screen or dialog shown now is a stop on the way to wanted.
    bool OnTheWay(const std::string& wanted) const;

    Zant::WinBTApp& mApp;
};

} // namespace Walk
