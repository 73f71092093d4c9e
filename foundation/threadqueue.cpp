/*
 * Gives EThreadStackFinalized its fixed runtime_error message.
 */
#include "foundation/threadqueue.h"

EThreadStackFinalized::EThreadStackFinalized()
    : std::runtime_error("Stack is finalized")
{}
