#pragma once

namespace tarvo {

// Where the options dialog opens: on its first tab, or on the port's tab
// when the port could not be opened.
enum class OptionsPage { First, Port };

// What the start-up and shutdown sequences need from whoever shows windows:
// the windowed program opens dialogs, the headless one explains and gives up.
class StartupUi {
public:
    virtual ~StartupUi() = default;
    // Shows the information window and returns when it is closed.
    virtual void showInformation() = 0;
    // Shows the welcome window and returns when it is closed.
    virtual void showWelcome() = 0;
    // Shows the options dialog and returns when it is closed; false when
    // it was cancelled or there is nobody to ask.
    virtual bool showOptions(OptionsPage page) = 0;
    // Whether someone is there to answer the dialogs. Without anyone a
    // device that is missing or refused is waited for instead of asking
    // for another.
    virtual bool isAttended() const { return true; }
    virtual void showMainWindow(bool minimised) = 0;
};

} // namespace tarvo
