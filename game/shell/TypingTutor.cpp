/*
 * Runs a typing tutor screen: it steps the player through the lessons that LessonManager loads,
 * checks each key against the expected character, times the attempt, judges it and records the
 * outcome in the current profile. The constructor calls MoveForward until the saved lesson is
 * reached. EnterLesson and ResetAttempt set up an attempt. KeyChar and Advance move a cursor
 * (task, line, position) through the lesson's text, and Advance calls EndLesson when the tasks run
 * out. Update drives three timers (a one-second clock, the caret blink and the error blink) and
 * stops while mPauseCount, kept by the focus handlers, is positive. RefreshTexts caches the
 * panel's strings, which Draw, DrawPanel, DrawLines and DrawResults paint each frame.
 */
#include "game/shell/TypingTutor.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/util/StringUtil.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/WidgetManager.h"
#include "game/shell/Lesson.h"
#include "game/shell/LessonManager.h"
#include "game/profile/UserProfile.h"
#include "game/shell/UserProfileMgr.h"
#include "game/shell/WinBTApp.h"

namespace Zant {

namespace {

// Index of the final lesson; MoveForward hides Next once the next index would pass it.
constexpr int LAST_LESSON = LessonManager::NUM_LESSONS - 1;
// Lessons from this one on show whether they were passed.
constexpr int FIRST_JUDGED_LESSON = 8;
constexpr int LINES_PER_PAGE = 4;
// Extra pixels between text lines.
constexpr int CARET_ROOM = 3;

const Color GREEN(0, 255, 0);
// Texts drawn on every frame, made once.
const std::string PASSED_TEXT = "PASSED!";
const std::string FAILED_TEXT = "FAILED!";
const std::string START_TEXT = "Start typing to begin";
const std::string STATISTICS_TEXT = "STATISTICS";
// The side panel between its rules, on whose centre its headings stand.
constexpr int PANEL_LEFT = 472;
constexpr int PANEL_WIDTH = 152;
constexpr int CENTRED = 0;
const std::string RESULTS_TEXT = "Your words per minute (WPM) are shown below. The adjusted WPM is shown just below that. "
                                 "Your adjusted WPM takes into account the number of errors you made while typing.";
const Color WHITE(255, 255, 255);
const Color HEADING_COLOR(0, 200, 230);
// The verdicts' green (0, 220, 0) and red (255, 0, 0) and the clock's red, each
// darkened (scaled towards black, keeping its hue) as far as it takes to read at
// 4.5:1 by itself on the cream panel where it stands.
const Color PASSED_COLOR(0, 124, 0);
const Color FAILED_COLOR(215, 0, 0);
// The clock's red keeps a margin (about 5:1) over the panel's lightest part.
const Color CLOCK_COLOR(182, 0, 0);


// One button's id, label and rectangle. Rows are used by position: MakeButton's place argument and
// the buttons array in AddedToManager both follow this table's order.
struct ButtonPlace {
    int id;
    const char* label;
    int x, y, width, height;
};

// Next, Prev, Back To Menu, Options.
const ButtonPlace BUTTON_PLACES[] = {
    {TypingTutor::NEXT_BUTTON, "Next", 587, 380, 50, 30},
    {TypingTutor::PREV_BUTTON, "Prev", 468, 380, 50, 30},
    {TypingTutor::MENU_BUTTON, "Back To Menu", 466, 447, 170, 25},
    {TypingTutor::OPTIONS_BUTTON, "Options", 466, 425, 170, 25},
};

// KeyChar uses this to let these keys at either end of a line only click.
bool IsLineEndOrSpace(char c) { return c == '\r' || c == '\n' || c == ' '; }

// A one-pixel line from x1 to x2, both ends included, in the current colour.
void HorizontalLine(Graphics* g, int x1, int x2, int y) { g->FillRect(x1, y, x2 - x1 + 1, 1); }

} // namespace

// ---- Construction.

TypingTutor::TypingTutor(WinBTApp* app, const std::string& dataFolder) : mFish(app), mApp(app)
{
    // The disabled look is a half-transparent copy of the button image, made only when that image
    // exists and before MakeButton so every button receives it.
    Image* buttonImage = mApp->GetImage(KeyboardGuide::ImageIndex("dbutton"));
    if (buttonImage != nullptr)
        mDisabledButtonImage = mApp->TransformImagePixels(buttonImage, Color(255, 255, 255, 128));
    // The place numbers index BUTTON_PLACES, so the ids given here match the order of that table.
    mNextButton = MakeButton(0);
    mPrevButton = MakeButton(1);
    mMenuButton = MakeButton(2);
    mOptionsButton = MakeButton(3);

    mLessonManager = new LessonManager(mApp);
    mLessonManager->mDataFolder = dataFolder;

    mSecondTimer = new BTTimer();
    mBlinkTimer = new BTTimer();
    mErrorBlinkTimer = new BTTimer();
    mErrorBlinkTimer->SetDisabled(true);

    // A new player starts with the typing test, everyone else where they left off.
    int start = 0;
    // The saved lesson is clamped into range. A player saved at the test (0) whose test result is
    // 1 starts at lesson 1 instead.
    if (const UserProfile* profile = mApp->mCurProfile) {
        start = std::clamp(profile->mLastLesson, 0, LAST_LESSON);
        if (start == 0 && profile->mLessonResult[0] == 1)
            start = 1;
    }
    // Each MoveForward loads the lesson after the current one, so after call i lesson i should be
    // current; any other index means the load failed, and the loop stops.
    for (int i = 0; i <= start; ++i) {
        MoveForward();
        if (GetLessonIndex() != i)
            break; // a lesson that cannot be read
    }
    // No earlier lesson exists at the test, so Prev is hidden.
    if (GetLessonIndex() == 0)
        mPrevButton->SetVisible(false);
}

// Builds a button over the shared button image, with its id from the table row.
DialogButton* TypingTutor::MakeButton(int place)
{
    auto* button = new DialogButton(mApp->GetImage(KeyboardGuide::ImageIndex("dbutton")), BUTTON_PLACES[place].id,
                                    this);
    button->mDisabledImage = mDisabledButtonImage;
    mApp->DressLightButton(button);
    return button;
}

TypingTutor::~TypingTutor()
{
    // Index is -1 when no lesson is loaded (a failed read), and then nothing is saved.
    const int index = GetLessonIndex();
    if (UserProfile* profile = mApp->mCurProfile; profile != nullptr && index >= 0) {
        // Leaving the typing test moves the player on to the first lesson.
        profile->mLastLesson = index == 0 ? 1 : index;
        if (mApp->mProfileMgr != nullptr)
            mApp->mProfileMgr->WriteUserProfileToRegistry(profile, false, false);
    }
    for (DialogButton* button : {mNextButton, mPrevButton, mMenuButton, mOptionsButton})
        delete button;
    delete mDisabledButtonImage;
    delete mLessonManager;
    delete mSecondTimer;
    delete mBlinkTimer;
    delete mErrorBlinkTimer;
}

// Sizes and labels are applied here, when the tutor joins a manager. The timers are added as
// widgets, and the buttons are brought to front after them so they sit above the tutor.
void TypingTutor::AddedToManager(WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    DialogButton* buttons[] = {mNextButton, mPrevButton, mMenuButton, mOptionsButton};
    for (size_t i = 0; i < std::size(buttons); ++i) {
        const ButtonPlace& place = BUTTON_PLACES[i];
        buttons[i]->Resize(place.x, place.y, place.width, place.height);
        buttons[i]->mLabel = place.label;
    }
    for (BTTimer* timer : {mSecondTimer, mBlinkTimer, mErrorBlinkTimer})
        manager->AddWidget(timer);
    for (DialogButton* button : buttons) {
        manager->AddWidget(button);
        manager->BringToFront(button);
    }
}

// Takes out every widget that AddedToManager put in.
void TypingTutor::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    for (Widget* widget : std::initializer_list<Widget*>{mNextButton, mPrevButton, mMenuButton, mOptionsButton,
                                                         mSecondTimer, mBlinkTimer, mErrorBlinkTimer})
        manager->RemoveWidget(widget);
}

// ---- Focus and mouse.

void TypingTutor::GotFocus()
{
    // mPauseCount counts focus losses and never drops below 0. Update does nothing and Draw dims
    // the screen while it is positive.
    Widget::GotFocus();
    mPauseCount = std::max(0, mPauseCount - 1);
    for (DialogButton* button : {mNextButton, mPrevButton, mMenuButton, mOptionsButton})
        button->SetDisabled(false);
}

void TypingTutor::LostFocus()
{
    // A lost focus pauses the tutor and greys the buttons; each is marked dirty so the disabled
    // look is drawn.
    Widget::LostFocus();
    ++mPauseCount;
    MarkDirty();
    for (DialogButton* button : {mNextButton, mPrevButton, mMenuButton, mOptionsButton}) {
        button->SetDisabled(true);
        button->MarkDirty();
    }
}

void TypingTutor::MouseMove(int x, int y)
{
    Widget::MouseMove(x, y);
    mApp->SelectCursor(CURSOR_POINTER);
}

// ---- Buttons.

void TypingTutor::ButtonPress(int id) { mApp->PlaySound(SOUND_BUTTONCLICK); }

// Next and Prev each make the other button visible before moving. The move itself may hide the
// pressed button again at the first or last lesson.
void TypingTutor::ButtonDepress(int id)
{
    switch (id) {
    case NEXT_BUTTON:
        mPrevButton->SetVisible(true);
        MoveForward();
        break;
    case PREV_BUTTON:
        mNextButton->SetVisible(true);
        MoveBack();
        break;
    case MENU_BUTTON:
        MarkDirty();
        // Records that the dialog now open is the quit question.
        mAskedQuit = true;
        mApp->DoMessageDialog2("QUIT?", "Are you sure you want\nto quit the typing tutor?\n", "", true, "YES", "NO");
        break;
    case OPTIONS_BUTTON:
        MarkDirty();
        mApp->ShowOptionsDialog();
        break;
    default:
        break;
    }
}

// ---- Moving between lessons.

int TypingTutor::GetLessonIndex() const { return mLesson != nullptr ? mLessonManager->mCurLesson : -1; }

// Once a lesson failed to load (no lesson and a failed file name), the tutor stays stopped. At the
// last lesson nothing loads, but Next is still hidden.
void TypingTutor::MoveForward()
{
    if (mLesson == nullptr && !mLessonManager->GetFailedFile().empty())
        return; // a lesson could not be read: the tutor has stopped
    if (mLessonManager->mCurLesson + 1 < LessonManager::NUM_LESSONS) {
        // The lesson being left has its progress cleared before the next one replaces it.
        if (mLesson != nullptr)
            mLesson->ResetProgress();
        if (!EnterLesson(mLessonManager->LoadLesson()))
            return;
    }
    if (mLessonManager->mCurLesson + 1 > LAST_LESSON)
        mNextButton->SetVisible(false);
    MarkDirty();
}

// Does nothing without a lesson. At lesson 0 it only redraws.
void TypingTutor::MoveBack()
{
    if (mLesson == nullptr)
        return;
    if (mLessonManager->mCurLesson > 0) {
        mLesson->ResetProgress();
        if (!EnterLesson(mLessonManager->PrevLesson()))
            return;
        if (mLessonManager->mCurLesson == 0)
            mPrevButton->SetVisible(false);
    }
    MarkDirty();
}

// A null lesson ends the program: the tutor goes to STATE_RESULTS with no lesson, shows the
// missing-file message and asks the app to close with a fatal exit code. Returns false so the
// callers stop.
bool TypingTutor::EnterLesson(Lesson* lesson)
{
    if (lesson == nullptr) {
        // A lesson file is part of the installation: without it the tutor cannot go
        // on, and the program stops as it does for any missing data file.
        mLesson = nullptr;
        mState = STATE_RESULTS;
        mApp->ShowMessage(WinBTApp::MissingFileMessage(mLessonManager->GetFailedFile()));
        mApp->mExitCode = EXIT_FATAL;
        mApp->mCloseRequest = true;
        MarkDirty();
        return false;
    }
    mLesson = lesson;
    mLesson->ResetProgress();
    ResetAttempt();
    PrepareNextChar();
    return true;
}

// The clock stays disabled until the first key press in KeyChar. A timed lesson's countdown starts
// from mLessonTime.
void TypingTutor::ResetAttempt()
{
    mTimeLeft = mLesson->mLessonTime;
    mCurTask = mErrors = mCorrect = mTyped = 0;
    mState = STATE_WAITING;
    mFirstTry = true;
    mElapsed = 0;
    mExpectedChar = ' ';
    mGuide.ResetFingers();
    mGuide.Clear();
    mFirstVisibleLine = 0;
    mSecondTimer->SetDisabled(true);
    RefreshTexts();
}

// Returns null when there is no lesson or mCurTask has passed the last task; Advance uses that
// null to detect the lesson's end.
LessonTask* TypingTutor::CurrentTask() const
{
    if (mLesson == nullptr || mCurTask < 0 || mCurTask >= int(mLesson->mTasks.size()))
        return nullptr;
    return &mLesson->mTasks[size_t(mCurTask)];
}

// Reads the character at the task's current line and position and resets mFirstTry, so the next
// wrong key counts one error.
void TypingTutor::PrepareNextChar()
{
    mGuide.Clear();
    const LessonTask* task = CurrentTask();
    if (task == nullptr)
        return;
    mExpectedChar = task->mLines[size_t(task->mCurLine)][size_t(task->mCurPos)];
    mGuide.Prepare(mExpectedChar);
    mFirstTry = true;
}

// ---- Typing.

void TypingTutor::PlayTypeSound() { mApp->PlaySound(SOUND_TYPE + mApp->GetGameRandom().Next() % 3); }

// The first accepted key moves from waiting to typing and starts the one-second clock. Keys are
// ignored entirely in results or without a task.
void TypingTutor::KeyChar(char c)
{
    MarkDirty();
    LessonTask* task = CurrentTask();
    if (mState == STATE_RESULTS || task == nullptr)
        return;
    if (mState == STATE_WAITING) {
        mSecondTimer->SetDisabled(false);
        mSecondTimer->Reset();
        mState = STATE_TYPING;
        mFish.Clear();
    }
    mApp->SelectCursor(CURSOR_NONE);

    const std::string& line = task->mLines[size_t(task->mCurLine)];
    const int pos = task->mCurPos;
    // A space or line end at either end of a line only clicks: it is neither progress
    // nor an error.
    if ((pos == 0 || pos == int(line.size()) - 1) && IsLineEndOrSpace(c)) {
        PlayTypeSound();
        return;
    }
    // Only the first miss on a character adds an error; repeated misses just play the wrong sound.
    // Typing 'x', then 'y', then the expected 'a' gives 1 error and 1 typed character, but no
    // correct one.
    if (c != mExpectedChar) {
        if (mFirstTry) {
            mErrorBlinkTimer->SetDisabled(false);
            mErrorBlinkTimer->Reset();
            mShowHighlights = true;
            mFirstTry = false;
            ++mErrors;
            RefreshTexts();
        }
        mApp->PlaySound(SOUND_WRONG);
        return;
    }
    // A right key stops the error blink and restarts the caret blink with the underline shown.
    mErrorBlinkTimer->SetDisabled(true);
    mShowHighlights = true;
    mShowUnderline = true;
    mBlinkTimer->Reset();
    PlayTypeSound();
    ++mTyped;
    // mCorrect counts characters typed right on the first try, which feeds the adjusted WPM and
    // the accuracy.
    if (mFirstTry)
        ++mCorrect;
    Advance();
    // Advance may have ended the lesson; then the state is STATE_RESULTS and no next character is
    // prepared.
    if (mState == STATE_TYPING)
        PrepareNextChar();
}

// Moves one character on, wrapping to the next line at the line's end. For example, on a
// 10-character line, position 9 becomes 10, which wraps to the next line at position 0. Past the
// last line it moves to the next task, or ends the lesson when none is left.
void TypingTutor::Advance()
{
    LessonTask* task = CurrentTask();
    if (++task->mCurPos >= int(task->mLines[size_t(task->mCurLine)].size())) {
        task->mCurPos = 0;
        ++task->mCurLine;
    }
    if (task->mCurLine >= int(task->mLines.size())) {
        ++mCurTask;
        task = CurrentTask();
        if (task == nullptr) {
            EndLesson();
            return;
        }
        task->mCurLine = 0;
        task->mCurPos = 0;
        // A new task starts on its first page.
        mFirstVisibleLine = 0;
        RefreshTexts();
    }
    // The text is shown in pages of four lines.
    if (task->mCurLine % LINES_PER_PAGE == 0)
        mFirstVisibleLine = task->mCurLine;
}

// ---- Updates.

void TypingTutor::Update()
{
    // While typing, the error highlight toggles every 400 ms or so, and each full second adds to
    // mElapsed. Only a timed lesson (mLessonTime not -1) counts down, and it ends the lesson when
    // fewer than 1 second is left. Outside typing, fish are added every fifth update up to
    // MAX_FISH.
    Widget::Update();
    if (mPauseCount > 0)
        return;
    if (mState == STATE_TYPING) {
        if (mErrorBlinkTimer->GetElapsed() > 399) {
            mShowHighlights = !mShowHighlights;
            mErrorBlinkTimer->Reset();
            MarkDirty();
        }
        if (mSecondTimer->GetElapsed() > 999) {
            ++mElapsed;
            bool timeUp = false;
            if (mLesson->mLessonTime != -1) {
                --mTimeLeft;
                RefreshTexts();
                timeUp = mTimeLeft < 1;
            }
            if (timeUp) {
                EndLesson();
                mSecondTimer->SetDisabled(true);
            } else {
                mSecondTimer->Reset();
            }
        }
    }
    // The caret underline toggles about every half second, both before and during typing.
    if (mState == STATE_WAITING || mState == STATE_TYPING) {
        if (mBlinkTimer->GetElapsed() > 499) {
            MarkDirty();
            mBlinkTimer->Reset();
            mShowUnderline = !mShowUnderline;
        }
    }
    if (mState == STATE_WAITING || mState == STATE_RESULTS) {
        if (mUpdateCnt % 5 == 0 && mFish.Count() < TutorFish::MAX_FISH)
            mFish.Add(mWidth, mHeight);
        mFish.Update();
        MarkDirty();
    }
}

// ---- Results.

TypingTutor::Results TypingTutor::ComputeResults(int elapsedSeconds, int typed, int correct, int errors)
{
    // A word is counted as five characters, hence the 0.2 factor. For example, 300 correct
    // characters in 120 seconds is 300 × 0.2 / 2 = 30 adjusted WPM. Accuracy is correct / (correct
    // + errors) × 100, so 90 correct and 10 errors give 90. Zero seconds or zero keys leave those
    // fields untouched.
    Results r;
    if (elapsedSeconds > 0) {
        const double minutes = elapsedSeconds / 60.0;
        r.adjWpm = std::max(0, int(correct * 0.2 / minutes));
        r.rawWpm = std::max(0, int(typed * 0.2 / minutes));
    }
    if (errors + correct > 0)
        r.accuracy = int(double(correct) / (errors + correct) * 100);
    return r;
}

// Maps adjusted WPM to a level name by lower bounds; for example, 45 gives "Hard" and 29 gives
// "Easy".
const char* TypingTutor::TypingLevel(int adjWpm)
{
    if (adjWpm >= 80)
        return "^5600D4^X-Treme";
    if (adjWpm >= 60)
        return "^5600D4^Expert";
    if (adjWpm >= 40)
        return "^5600D4^Hard";
    if (adjWpm >= 30)
        return "^5600D4^Normal";
    return "^5600D4^Easy";
}

void TypingTutor::EndLesson()
{
    // A limit of -1 means "no limit". The replacements are values every attempt meets, since
    // adjusted WPM and accuracy are never below 0. Required tasks default to all of them, and a
    // stated 0 becomes -5 so the task count always passes.
    const int maxErrors = mLesson->mMaxErrors != -1 ? mLesson->mMaxErrors : INT_MAX;
    const int minWpm = mLesson->mMinWpm != -1 ? mLesson->mMinWpm : -50;
    int minTasks = mLesson->mMinTasks != -1 ? mLesson->mMinTasks : int(mLesson->mTasks.size());
    if (minTasks == 0)
        minTasks = -5;
    const int minAccuracy = mLesson->mMinAccuracy != -1 ? mLesson->mMinAccuracy : -10;

    mApp->SelectCursor(CURSOR_POINTER);
    mState = STATE_RESULTS;
    const Results r = ComputeResults(mElapsed, mTyped, mCorrect, mErrors);
    mRawWpm = r.rawWpm;
    mAdjWpm = r.adjWpm;
    mAccuracy = r.accuracy;
    // mCurTask counts finished tasks, so an attempt cut off by the clock passes only if enough
    // tasks were completed.
    const bool passed =
        mErrors <= maxErrors && mAdjWpm >= minWpm && mCurTask >= minTasks && mAccuracy >= minAccuracy;
    RecordResults(passed);

    mGuide.ResetFingers();
    mGuide.Clear();
    mSecondTimer->SetDisabled(true);
    RefreshTexts();

    // Lessons ask whether to view stats. The test (lesson 0) instead shows its WPM summary and
    // level, and then offers only a return to the menu.
    if (GetLessonIndex() > 0) {
        mAskedViewStats = true;
        mApp->DoMessageDialog2("VIEW STATS?", "Would you like to view your typing stats?", "", true, "YES", "NO");
    } else {
        mAskedQuit = true;
        mApp->DoMessageDialog("Test Completed!",
                              FormatString("Your raw Words Per Minute score is %d WPM. Adjusted for the number of "
                                           "errors you made, your final WPM is:\n\n      ^5600D4^%d Words Per "
                                           "Minute\n\n   ^000000^Your typing level is: %s.\n\n\n\n",
                                           mRawWpm, mAdjWpm, TypingLevel(mAdjWpm)),
                              "Return to Main Menu", false);
    }
}

// Without a profile, only a pass is kept, on the lesson itself. With a profile, the three
// statistics, the adjusted WPM and the last lesson are stored, and the profile is saved when a
// profile manager exists.
void TypingTutor::RecordResults(bool passed)
{
    const int index = GetLessonIndex();
    UserProfile* profile = mApp->mCurProfile;
    if (profile == nullptr) {
        if (passed)
            mLesson->mResult = 1;
        return;
    }
    profile->AddLessonStat1(mRawWpm, index);
    profile->AddLessonStat2(mAdjWpm, index);
    profile->AddLessonStat3(mAccuracy, index);
    // A failure overwrites only a stored -1, so a stored 1 or 0 is left as it is.
    int& stored = profile->mLessonResult[size_t(index)];
    if (passed) {
        stored = 1;
        mLesson->mResult = 1;
    } else if (stored == -1) {
        // A lesson once passed stays passed.
        stored = 0;
        mLesson->mResult = 0;
    }
    profile->AddWpm(mAdjWpm);
    profile->mLastLesson = index;
    if (mApp->mProfileMgr != nullptr)
        mApp->mProfileMgr->WriteUserProfileToRegistry(profile, false, false);
}

// ---- Drawing.

void TypingTutor::RefreshTexts()
{
    // The tutor draws these texts itself: one that changes (the clock's, every
    // second) is drawn at once, not at the caret's next blink.
    const auto set = [this](std::string& text, std::string value) {
        if (text != value) {
            text = std::move(value);
            MarkDirty();
        }
    };
    // set marks the widget dirty only when a text actually changes. The time pads seconds below
    // ten, so 65 seconds gives "TIME 1:05". Progress is finished tasks over all tasks; for
    // example, 2 of 5 gives "40% COMPLETE".
    const int index = GetLessonIndex();
    set(mTitleText, index == 0 ? std::string("TYPING TEST") : FormatString("LESSON %d", index));
    set(mTimeText, mTimeLeft % 60 < 10 ? FormatString("TIME %d:0%d", mTimeLeft / 60, mTimeLeft % 60)
                                       : FormatString("TIME %d:%d", mTimeLeft / 60, mTimeLeft % 60));
    const size_t tasks = mLesson != nullptr ? mLesson->mTasks.size() : 0;
    set(mProgressText, FormatString("%d%% COMPLETE", tasks > 0 ? int(mCurTask * 100 / int(tasks)) : 0));
    set(mErrorsText, FormatString("%d ERRORS", mErrors));
    set(mRawWpmText, FormatString("%d WPM", mRawWpm));
    set(mAdjWpmText, FormatString("%d WPM Adjusted", mAdjWpm));
    set(mAccuracyText, FormatString("%d%% Accuracy", mAccuracy));
}

// Sums the widths of the first count characters, capped at the line's length; DrawLines uses it to
// place the underline.
int TypingTutor::TypedWidth(Font* font, const std::string& line, int count) const
{
    int width = 0;
    for (int i = 0; i < count && i < int(line.size()); ++i)
        width += font->CharWidth(line[size_t(i)]);
    return width;
}

// Layers, back to front: water, fish (hidden while typing), background, then the panel. A pause
// darkens the left 464 pixels and centres "PAUSED" on x 231 there.
void TypingTutor::Draw(Graphics* g)
{
    if (Image* water = mApp->GetImage(IMAGE_WATER1))
        g->DrawImage(water, 0, 0);
    if (mState != STATE_TYPING)
        mFish.Draw(g);
    if (Image* background = mApp->GetImage(KeyboardGuide::ImageIndex("tutor_bg")))
        g->DrawImage(background, 0, 0);
    if (mLesson != nullptr)
        DrawPanel(g);

    if (mPauseCount > 0) {
        g->SetColor(Color(0, 0, 0, 128));
        g->FillRect(0, 0, 464, mHeight);
        if (Font* font = mApp->mFontSwiss24) {
            static const std::string PAUSED = "PAUSED";
            g->SetFont(font);
            g->SetColor(Color(200, 200, 200));
            g->DrawString(PAUSED, 231 - font->StringWidth(PAUSED) / 2,
                          mHeight / 2 - font->GetHeight() / 2 + font->GetAscent());
        }
    }
}

// The verdict stands beside the title only from FIRST_JUDGED_LESSON on, and only once the lesson
// has a result of 1 or 0. In results, the statistics replace the description, lines, clock and
// progress.
void TypingTutor::DrawPanel(Graphics* g)
{
    Font* font = mApp->mFontMyriad14Bold;
    const int index = GetLessonIndex();
    if (font != nullptr) {
        g->SetFont(font);
        g->SetColor(Color::Black);
        WriteString(g, mTitleText, 472, 75);
        if (index >= FIRST_JUDGED_LESSON && mLesson->mResult == 1) {
            g->SetColor(PASSED_COLOR);
            WriteString(g, PASSED_TEXT, 472, 75, 145, 1);
        } else if (index >= FIRST_JUDGED_LESSON && mLesson->mResult == 0) {
            g->SetColor(FAILED_COLOR);
            WriteString(g, FAILED_TEXT, 472, 75, 145, 1);
        }
    }
    g->SetColor(Color::Black);
    HorizontalLine(g, 472, 617, 86);

    // The keyboard guide is drawn in every state, after the title and before the state-dependent
    // parts.
    mGuide.Draw(g, mApp, font, mShowHighlights);

    if (mState == STATE_RESULTS) {
        DrawResults(g);
        return;
    }
    if (mApp->mFontGillSans10Bold != nullptr) {
        g->SetFont(mApp->mFontGillSans10Bold);
        g->SetColor(Color::Black);
        WriteWordWrapped(g, Rect(472, 95, 152, 127), mLesson->mDescription);
    }
    const LessonTask* task = CurrentTask();
    if (font != nullptr && task != nullptr) {
        g->SetFont(font);
        g->SetColor(HEADING_COLOR);
        WriteWordWrapped(g, Rect(10, 5, 460, 55), task->mHeading);
        DrawLines(g, *task);
    }

    g->SetColor(Color::Black);
    HorizontalLine(g, 472, 624, 247);
    // The clock appears only for timed lessons.
    if (mLesson->mLessonTime != -1 && mApp->mFontRockwell13 != nullptr) {
        g->SetFont(mApp->mFontRockwell13);
        g->SetColor(CLOCK_COLOR);
        WriteString(g, mTimeText, PANEL_LEFT, 270, PANEL_WIDTH, CENTRED);
    }
    g->SetColor(Color::Black);
    HorizontalLine(g, 472, 624, 280);
    if (font != nullptr) {
        g->SetFont(font);
        g->SetColor(Color::Black);
        if (mState == STATE_WAITING) {
            WriteString(g, START_TEXT, 472, 300);
        } else {
            WriteString(g, mProgressText, 472, 300);
            WriteString(g, mErrorsText, 472, 310 + font->GetHeight());
        }
    }
}

// Draws one page of the task, one character at a time, reusing mCharText's first character. Before
// typing starts or while paused, typedCount is 0, so all text is white. Lines before the current
// one are fully green, and the current line is green up to mCurPos.
void TypingTutor::DrawLines(Graphics* g, const LessonTask& task)
{
    Font* font = g->GetFont();
    const bool typing = mState == STATE_TYPING && mPauseCount == 0;
    const int last = std::min(mFirstVisibleLine + LINES_PER_PAGE, int(task.mLines.size()));
    // A whole line's height and a little more from one line to the next: the caret
    // under the current letter stays clear of the line below.
    const int step = font->GetHeight() + CARET_ROOM;
    int y = 65;
    for (int i = mFirstVisibleLine; i < last; ++i, y += step) {
        const std::string& line = task.mLines[size_t(i)];
        // Lines drawn a character at a time: the typed part green, the rest white.
        const int typedCount = !typing ? 0 : i < task.mCurLine ? int(line.size()) : i == task.mCurLine ? task.mCurPos : 0;
        int x = 16;
        for (int k = 0; k < int(line.size()); ++k) {
            mCharText[0] = line[size_t(k)];
            g->SetColor(k < typedCount ? GREEN : WHITE);
            g->DrawString(mCharText, x, y);
            x += font->CharWidth(mCharText[0]);
        }
        if (i == task.mCurLine && mShowUnderline && task.mCurPos < int(line.size())) {
            const int start = 16 + TypedWidth(font, line, task.mCurPos);
            g->SetColor(WHITE);
            HorizontalLine(g, start, start + font->CharWidth(line[size_t(task.mCurPos)]), y + 5);
        }
    }
}

// Shows the explanation text, a ruled "STATISTICS" heading and the three result strings cached by
// RefreshTexts.
void TypingTutor::DrawResults(Graphics* g)
{
    g->SetColor(Color::Black);
    if (mApp->mFontGillSans10Bold != nullptr) {
        g->SetFont(mApp->mFontGillSans10Bold);
        WriteWordWrapped(g, Rect(472, 95, 152, 127), RESULTS_TEXT);
    }
    HorizontalLine(g, 472, 624, 257);
    HorizontalLine(g, 472, 624, 295);
    if (Font* font = mApp->mFontMyriad14Bold) {
        g->SetFont(font);
        WriteString(g, STATISTICS_TEXT, PANEL_LEFT, 282, PANEL_WIDTH, CENTRED);
        WriteString(g, mRawWpmText, 472, 315);
        WriteString(g, mAdjWpmText, 472, 335);
        WriteString(g, mAccuracyText, 472, 355);
    }
}

} // namespace Zant
