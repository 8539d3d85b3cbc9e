/*
 * A two-state image toggle: each mouse-down flips mChecked, reports the new state to the listener
 * and repaints. It draws one of two whole images or, when mCheckedRect is set, a cell of the
 * unchecked image.
 */
#include "framework/widgets/Checkbox.h"

#include "framework/graphics/Graphics.h"
#include "framework/widgets/ButtonListener.h"

namespace Zant {

Checkbox::Checkbox(Image* uncheckedImage, Image* checkedImage, int id, CheckboxListener* listener)
    : mListener(listener), mId(id), mUncheckedImage(uncheckedImage), mCheckedImage(checkedImage)
{
    mDoFinger = true;
    mHasAlpha = ImageBlends(uncheckedImage) || ImageBlends(checkedImage);
}

void Checkbox::Notify()
{
    if (mListener)
        mListener->CheckboxChecked(mId, mChecked);
}

void Checkbox::SetChecked(bool checked)
{
    mChecked = checked;
    // Reports to the listener even when the state does not change.
    Notify();
    MarkDirty();
}

bool Checkbox::IsChecked() { return mChecked; }

void Checkbox::MouseDown(int x, int y, int clickCount)
{
    Widget::MouseDown(x, y, clickCount);
    mChecked = !mChecked;
    Notify();
    MarkDirty();
}

void Checkbox::Draw(Graphics* g)
{
    // In strip mode both looks come from mUncheckedImage, cut out by mCheckedRect or
    // mUncheckedRect, and mCheckedImage is not used.
    if (mCheckedRect.width > 0 && mCheckedRect.height > 0) {
        if (mUncheckedImage)
            g->DrawImage(mUncheckedImage, 0, 0, mChecked ? mCheckedRect : mUncheckedRect);
        return;
    }
    Image* image = mChecked ? mCheckedImage : mUncheckedImage;
    if (image)
        g->DrawImage(image, 0, 0);
}

} // namespace Zant
