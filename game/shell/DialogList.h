#pragma once
// The list of the game's list dialogs (players, start depths): centred lines on a
// deep aqua glass panel with a brass frame and a dark edge, as the other panels.
#include "framework/graphics/Color.h"
#include "framework/widgets/ListWidget.h"

namespace Zant {

// The list's deep glass, its dark edge and its brass frame, worn too by the
// scroll bar beside it.
constexpr Color DIALOG_LIST_GLASS{23, 79, 108};
constexpr Color DIALOG_LIST_EDGE{10, 20, 32};
constexpr Color DIALOG_LIST_BRASS{184, 137, 59};

class DialogList : public ListWidget {
public:
    DialogList(Font* font, ListListener* listener);

    void Draw(Graphics* g) override;
};

} // namespace Zant
