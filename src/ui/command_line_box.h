#pragma once

namespace tarvo {

class frm_main;

// The menu entry "CLI": asks for one command in a box titled "Command Line
// Interface" and runs it; Cancel runs nothing.
void runCommandLineBox(frm_main& main);

} // namespace tarvo
