#pragma once
// The scroll bar beside a dialog's list, in the list's own skin: a track of the
// list's deep glass in its brass frame, and a thumb of lighter glass framed in
// brass, instead of the stock grey bar.
#include "framework/widgets/ScrollbarWidget.h"

namespace Zant {

class DialogScrollbar : public ScrollbarWidget {
public:
    DialogScrollbar(int id, ScrollListener* listener);

    void Draw(Graphics* g) override;
    void DrawThumb(Graphics* g, int x, int y, int w, int h) override;
    void MouseMove(int x, int y) override;
    void MouseLeave() override;

private:
    // The thumb lights under the mouse, not while the mouse is over the empty track.
    void SetOverThumb(bool over);
    bool mOverThumb = false;
};

} // namespace Zant
