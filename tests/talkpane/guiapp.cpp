// Every talkpane test may build widgets: one QApplication for the whole run, made before the
// first test so that no helper makes a bare QCoreApplication first.
#include <QApplication>

#include <gtest/gtest.h>
#include <memory>

namespace {

class GuiApp : public testing::Environment
{
public:
    void SetUp() override
    {
        if (!QCoreApplication::instance())
            _app = std::make_unique<QApplication>(_argc, _argv);
    }
    void TearDown() override { _app.reset(); }

private:
    int _argc = 1;
    char _arg0[16] = "talkpane_tests";
    char *_argv[2] = {_arg0, nullptr};
    std::unique_ptr<QApplication> _app;
};

[[maybe_unused]] testing::Environment *const guiApp =
    testing::AddGlobalTestEnvironment(new GuiApp); // gtest owns it

} // namespace
