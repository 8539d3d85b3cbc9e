/*
 * A dialog that can be answered by typing. A key passed by the gate is looked up first in the no
 * list, which starts with Escape, and then in the yes list; the matching answer goes to the
 * listener as a button release. A key in both lists answers no. With mUseKeys false, any key
 * passed by the gate closes the dialog instead. AddKey skips keys already listed.
 */
#include "game/shell/KeyDialog.h"

#include "framework/app/ZantApp.h"
#include "framework/widgets/WidgetManager.h"

namespace Zant {

namespace {
constexpr char KEY_ESCAPE = 27;
}

KeyDialog::KeyDialog(ZantApp* listener, Image* componentImage, Image* buttonImage, int dialogId, bool isModal,
                     const std::string& header, const std::string& lines, const std::string& footer, int buttonMode)
    : Dialog(componentImage, buttonImage, dialogId, isModal, header, lines, footer, buttonMode),
      mNoKeys(1, KEY_ESCAPE), mListener(listener)
{
    mTextAlign = -1;
}

void KeyDialog::AddKey(char key)
{
    if (mYesKeys.find(key) == std::string::npos)
        mYesKeys += key;
}

void KeyDialog::RemoveKey(char key)
{
    const size_t at = mNoKeys.find(key);
    if (at != std::string::npos)
        mNoKeys.erase(at, 1);
}

void KeyDialog::AddedToManager(WidgetManager* manager)
{
    Dialog::AddedToManager(manager);
    mKeyGate.Open(*manager);
}

void KeyDialog::KeyChar(char c)
{
    if (mWidgetManager != nullptr && !mKeyGate.Lets(*mWidgetManager))
        return;
    if (!mUseKeys) {
        mListener->RemoveDialog(mId);
        return;
    }
    if (mNoKeys.find(c) != std::string::npos)
        mListener->ButtonDepress(mId + ID_NO);
    else if (mYesKeys.find(c) != std::string::npos)
        mListener->ButtonDepress(mId + ID_YES);
}

} // namespace Zant
