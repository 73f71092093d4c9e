// Every talkpane test may build widgets: one QApplication for the whole run, made before the
// first test so that no helper makes a bare QCoreApplication first.
#include "support/guiappenv.h"

namespace {

[[maybe_unused]] ::testing::Environment *const g_env =
    ::testing::AddGlobalTestEnvironment(new GuiAppEnvironment("talkpane_tests"));

} // namespace
