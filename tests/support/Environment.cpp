// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Environment.h"

#include <cstdlib>

namespace veltrano::test {
namespace {

// Changes one process environment variable and puts its earlier state back on destruction, so
// nested overrides of the same name must end in reverse order.
void assign(const std::string &name, const char *value) {
    if (value != nullptr)
        ::setenv(name.c_str(), value, 1);
    else
        ::unsetenv(name.c_str());
}

} // namespace

EnvironmentOverride::EnvironmentOverride(std::string name, const char *value)
    : m_name(std::move(name)) {
    // Copied before assign(), since setenv may invalidate the pointer from getenv; empty
    // m_previous means the variable was unset.
    if (const char *previous = std::getenv(m_name.c_str()))
        m_previous = previous;
    assign(m_name, value);
}

EnvironmentOverride::~EnvironmentOverride() {
    assign(m_name, m_previous ? m_previous->c_str() : nullptr);
}

} // namespace veltrano::test
