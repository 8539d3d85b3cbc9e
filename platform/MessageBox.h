#pragma once
// Message boxes go through SDL and are also printed to stderr. With
// PLINDOR_HEADLESS=1 a box is only printed and answered with its default button.
#include <string>
#include <vector>

namespace Platform {

enum class BoxButtons { Ok, YesNo, OkCancel };
enum class BoxIcon { None, Error, Warning, Information, Question };
enum class BoxAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    std::string title;
    std::string text;
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    BoxAnswer defaultAnswer = BoxAnswer::Ok; // answered in headless mode
};

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual BoxAnswer Show(const MessageBoxRequest& request) = 0;
};

// SDL message boxes (usable before SDL_Init), echoed to stderr.
class SdlMessageBoxService : public MessageBoxService {
public:
    BoxAnswer Show(const MessageBoxRequest& request) override;
};

// Records what was asked and gives scripted answers (the default when none is left).
class FakeMessageBoxService : public MessageBoxService {
public:
    BoxAnswer Show(const MessageBoxRequest& request) override;
    std::vector<MessageBoxRequest> shown;
    std::vector<BoxAnswer> answers;
};

// The text with every line longer than width characters broken at its last space
// (or '/') within the width, or cut at the width where it has none: the system's box
// draws each line at its full length, however wide the screen.
std::string WrapBoxText(const std::string& text, size_t width);

bool IsHeadless();
MessageBoxService& GetMessageBoxes();
void SetMessageBoxes(MessageBoxService* service); // null restores the SDL one

inline BoxAnswer ShowMessageBox(const MessageBoxRequest& request) { return GetMessageBoxes().Show(request); }

} // namespace Platform
