// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QString;

namespace Zandrel::Testing {

// Runs the action on the next modal window (dialog, message box) once it is shown,
// from inside its event loop.
void WhenModalAppears(std::function<void(QWidget*)> action);
// The same for the next modal window that is the one wanted.
void WhenModalAppears(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action);

// Reads the text of the next message box and closes it.
void WhenMessageBoxAppears(std::function<void(const QString& text)> read);

// Clicks the button with this caption ("Save", "Discard", "Render and Save"...) in
// the next message box, after noting its text if asked.
void AnswerMessageBox(const QString& button, QString* text = nullptr);

// Accepts or cancels the next new-project dialog, after setting its fields if sizes are given.
void AcceptNewDialog(int width = 0, int height = 0);
void CancelNewDialog();

// Stops waiting for the windows that have not come, and names them: the test that
// waited for them fails (a wait left over would answer a later test's window).
std::vector<std::string> GiveUpWaiting();

} // namespace Zandrel::Testing
