// The frame tests run with one application object (offscreen): the programs' own.
#include "frame/guardedapplication.h"
#include "support/guiappenv.h"

namespace {
[[maybe_unused]] ::testing::Environment *const g_env =
    ::testing::AddGlobalTestEnvironment(new GuiAppEnvironment(
        "frame_tests", [](int &argc, char **argv) -> std::unique_ptr<QApplication> {
            return std::make_unique<frame::GuardedApplication>(argc, argv);
        }));
} // namespace
