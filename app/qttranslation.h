#pragma once
// Qt's own dialogs (open, save, print) in Japanese: Qt's translations of its
// texts, loaded the first time such a dialog opens, so that they cost the
// start-up nothing.

namespace ichi {

// Loads Qt's Japanese texts once; false when they are not installed (the
// dialogs then speak English).
bool useQtJapanese();

}  // namespace ichi
