#pragma once
// Waiting in tests for another thread without an event loop: polls a condition until it holds
// or a deadline that only a hang could reach passes. Any thread.

#include <chrono>
#include <thread>

template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
