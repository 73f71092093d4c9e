#pragma once
// One QApplication for a whole widget test program, made before the first test and destroyed
// after the last, on the main thread. Register it once per test program:
//   ::testing::AddGlobalTestEnvironment(new GuiAppEnvironment("name"));

#include <QApplication>

#include <gtest/gtest.h>
#include <memory>

class GuiAppEnvironment : public ::testing::Environment
{
public:
    explicit GuiAppEnvironment(const char *programName);
    void SetUp() override;
    void TearDown() override;

private:
    int m_argc = 1;
    char m_name[32] = {};
    char *m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};
