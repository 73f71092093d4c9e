// The invitedesk tests run with one QApplication (offscreen).
#include "support/guiappenv.h"

namespace {
[[maybe_unused]] ::testing::Environment *const g_env =
    ::testing::AddGlobalTestEnvironment(new GuiAppEnvironment("invitedesk_tests"));
} // namespace
