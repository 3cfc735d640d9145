#pragma once

namespace tarvo {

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
    // there is nobody to ask.
    virtual bool showOptions() = 0;
    virtual void showMainWindow(bool minimised) = 0;
};

} // namespace tarvo
