#pragma once

// The active window for the widget tests. Only the active window has the
// keyboard focus: in any other, setFocus() only notes the widget that gets it
// later, no focus leaves a field, the window's shortcuts do not reach it and
// QApplication::focusWidget() is not in it. A multiple-document area has an
// active child window only while the program has the active window, and
// activates one again when it gets it back. A window system makes a window
// active some time after it is asked to (on a loaded machine, well after the
// window is exposed), so a test waits for that before steps that need it.

#include <QTest>
#include <QWidget>

// Shows window (a top-level widget; nothing changes when it is shown
// already), asks the window system to make it the active window and waits
// until it is. True once it is active, false when it did not become active
// within Qt Test's usual wait.
[[nodiscard]] inline bool ShowActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
