#pragma once
// What the program sets on the application before the window exists; the
// tests call the same so that they see what a user sees.

#include <functional>

class QApplication;
class QWidget;

namespace ichi {

void prepareApplication(QApplication& app);

// The whole program, as main runs it: the application, the window, the event
// loop. `beforeShow`, when given, sees the window just before it is shown
// (the start-up benchmark puts its probe there).
int runProgram(int argc, char** argv, const std::function<void(QWidget&)>& beforeShow = {});

}  // namespace ichi
