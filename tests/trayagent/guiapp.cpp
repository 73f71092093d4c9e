// The tray agent's tests may build widgets: one QApplication (offscreen) for the whole run.
#include "support/guiappenv.h"

namespace {
[[maybe_unused]] ::testing::Environment *const g_env =
    ::testing::AddGlobalTestEnvironment(new GuiAppEnvironment("trayagent_tests"));
} // namespace
