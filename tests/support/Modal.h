#pragma once

#include <QWidget>

#include <functional>

namespace Zandrel::Testing {

// Runs the action on the next modal window (dialog, message box) once it is shown,
// from inside its event loop.
void WhenModalAppears(std::function<void(QWidget*)> action);

// Accepts or cancels the next new-project dialog, after setting its fields if sizes are given.
void AcceptNewDialog(int width = 0, int height = 0);
void CancelNewDialog();

} // namespace Zandrel::Testing
