#pragma once
// One QApplication for a whole widget test program, made before the first test and destroyed
// after the last, on the main thread. Register it once per test program:
//   ::testing::AddGlobalTestEnvironment(new GuiAppEnvironment("name"));
// A program that tests an application class of its own gives a factory that makes it.

#include <QApplication>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

class GuiAppEnvironment : public ::testing::Environment
{
public:
    using Factory = std::function<std::unique_ptr<QApplication>(int &argc, char **argv)>;

    explicit GuiAppEnvironment(const char *programName, Factory makeApp = {});
    void SetUp() override;
    void TearDown() override;

private:
    int m_argc = 1;
    char m_name[32] = {};
    char *m_argv[2] = {m_name, nullptr};
    Factory m_makeApp;
    std::unique_ptr<QApplication> m_app;
};
