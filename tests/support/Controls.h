// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace Zandrel::Testing {

// The window's control of that object name and type; a failure of the test where there is none.
template <typename T>
T* Control(QWidget* window, const char* name)
{
    T* control = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

} // namespace Zandrel::Testing
