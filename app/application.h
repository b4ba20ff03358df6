#pragma once
// What the program sets on the application before the window exists; the
// tests call the same so that they see what a user sees.

class QApplication;

namespace ichi {

void prepareApplication(QApplication& app);

}  // namespace ichi
